// The program as a new user meets it, in a home of its own: the transition
// list, "Create transition" pressed at once (its click also activates the
// window, which sets off the start-up work), then the slide editor's Add
// layer menu: a caption from the style chooser and a photo from the file
// dialog, each one undo step, undone with the editor's undo button, and the
// editor cancelled.
#include "DlgEditor.h"
#include "DlgGalleryText.h"
#include "DlgWipecrafter.h"

#include "ActionsHistorySlide.h"
#include "EditorAddArea.h"
#include "EffectsAndCropData.h"
#include "Layer.h"
#include "MainForm.h"
#include "ProgramStart.h"
#include "ScreenGrab.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TestSupport.h"
#include "VeyOpenGLLayers.h"
#include "Waiting.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

template <typename T> T* topLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<T*>(w); found && found->isVisible()) return found;
    return nullptr;
}

// How many layers of kind T the slide the editor shows holds.
template <typename T> int layersOf(TFormEditor& Editor) {
    TSlide* slide = Editor.GetCurrentSlide();
    if (!slide) return -1;
    int n = 0;
    for (TLayer* layer : slide->Layers())
        n += dynamic_cast<T*>(layer) != nullptr;
    return n;
}

// Everything the editor does runs inside its own modal loop, from the poll
// that found it; the steps record what they saw for the checks after it.
struct TRoad {
    QString Picture;
    bool EditorSeen = false;
    bool StartupDoneBeforeEditor = false;
    int CaptionsAtStart = -1, PhotosAtStart = -1, CaptionsAdded = -1, PhotosAdded = -1;
    int CaptionsAfterUndo = -1, PhotosAfterUndo = -1;
    int RecordsAfterAdding = -1;
    QString PhotoFile;
    bool HistoryOnShownSlide = false;

    void drive(TFormEditor& E, TFormWipecrafter& List) {
        EditorSeen = true;
        StartupDoneBeforeEditor = List.TimerOnActivate->property("tag").toInt() == 1;
        // The host window's first activation comes only now, inside the
        // editor's loop (the click came before the window's events ran): its
        // new-project timer runs out while the layers are added below and has
        // to wait for the editor to close.
        EXPECT_TRUE(wctest::waitFor([&] { return MainForm && !MainForm->IsFirstActivation; }));
        // A check that fails below must not leave the editor's loop running.
        const auto closeEditor = qScopeGuard([&E] {
            if (E.isVisible()) QTest::mouseClick(E.ButtonCancel, Qt::LeftButton);
        });
        CaptionsAtStart = layersOf<TVeyLayerText>(E);
        PhotosAtStart = layersOf<TVeyLayerImage>(E);
        // The Add layer button drops its menu under itself; an item chosen
        // closes the menu first.
        QMenu* menu = E.PopupMenuLayers;
        ASSERT_TRUE(menu);
        const auto dropMenu = [&] {
            QTest::mouseClick(E.ButtonAddLayer, Qt::LeftButton);
            const bool shown = wctest::waitFor([&] { return menu->isVisible(); });
            menu->hide();
            return shown;
        };
        ASSERT_TRUE(menu->actions().contains(E.AddArea.ItemAddText));
        ASSERT_TRUE(menu->actions().contains(E.AddArea.ItemAddImage));
        ASSERT_TRUE(dropMenu());

        // Add layer › Caption › "Add to slide".
        bool chooser = false;
        wctest::whenModalShown([&](QWidget* w) {
            auto* gallery = dynamic_cast<TFormGalleryText*>(w);
            if (!gallery) return false;
            chooser = true;
            if (!wctest::waitFor([&] { return gallery->ButtonOk->isEnabled(); })) return false;
            QTest::mouseClick(gallery->ButtonOk, Qt::LeftButton);
            return true;
        });
        E.AddArea.ItemAddText->trigger();
        EXPECT_TRUE(chooser) << "the style chooser opens from the caption item";
        CaptionsAdded = layersOf<TVeyLayerText>(E) - CaptionsAtStart;

        // Add layer › Photo, a picture chosen in the file dialog.
        wctest::whenModalShown([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) return false;
            dialog->selectFile(Picture);
            QMetaObject::invokeMethod(dialog, "accept");
            return true;
        });
        ASSERT_TRUE(dropMenu());
        E.AddArea.ItemAddImage->trigger();
        PhotosAdded = layersOf<TVeyLayerImage>(E) - PhotosAtStart;
        if (TSlide* slide = E.GetCurrentSlide())
            for (TLayer* layer : slide->Layers())
                if (auto* photo = dynamic_cast<TVeyLayerImage*>(layer))
                    PhotoFile = photo->EffectsAndCropData->FileName;
        RecordsAfterAdding = E.HistoryManager->Count();
        HistoryOnShownSlide = E.HistoryManager->Slide() == E.GetCurrentSlide();

        QTest::mouseClick(E.ButtonUndo, Qt::LeftButton);
        QTest::mouseClick(E.ButtonUndo, Qt::LeftButton);
        CaptionsAfterUndo = layersOf<TVeyLayerText>(E);
        PhotosAfterUndo = layersOf<TVeyLayerImage>(E);

        QTest::mouseClick(E.ButtonCancel, Qt::LeftButton);
    }
};

TEST(TransitionEditorRoad, NewTransitionTakesACaptionAndAPhotoFromTheAddLayerMenu) {
    // A home nobody has used: no settings, no transitions, no start-up done.
    wctest::TempDir home;
    for (const char* folder : {"config", "data", "cache", "tmp"})
        ASSERT_TRUE(QDir().mkpath(home.file(QLatin1String(folder))));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.file(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.file(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.file(QStringLiteral("cache")).toUtf8());
    qputenv("TMPDIR", home.file(QStringLiteral("tmp")).toUtf8());

    TRoad road;
    road.Picture = home.file(QStringLiteral("photo.png"));
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    ASSERT_TRUE(picture.save(road.Picture));

    TProgramStartHooks hooks;
    hooks.MessageBox = [](const QString& text, int, const QString&) {
        ADD_FAILURE() << "start-up message: " << text.toStdString();
        return 1;
    };
    hooks.RunLoop = [&road] {
        TFormWipecrafter* list = topLevel<TFormWipecrafter>();
        if (!list) {
            ADD_FAILURE() << "no transition list";
            return 1;
        }
        wctest::whenModalShown([&road, list](QWidget* w) {
            auto* editor = dynamic_cast<TFormEditor*>(w);
            if (!editor) return false;
            road.drive(*editor, *list);
            return true;
        });
        // At once, as a quick user: nothing has run the window's events yet.
        EXPECT_TRUE(list->ButtonNew->isEnabled());
        QTest::mouseClick(list->ButtonNew, Qt::LeftButton);
        QTest::mouseClick(list->ButtonClose, Qt::LeftButton);
        return 0;
    };
    EXPECT_EQ(StartProgram(hooks), 0);

    ASSERT_TRUE(road.EditorSeen) << "the editor opens from \"Create transition\"";
    EXPECT_TRUE(road.StartupDoneBeforeEditor) << "the start-up work runs before the editor opens";
    EXPECT_EQ(road.CaptionsAdded, 1);
    EXPECT_EQ(road.PhotosAdded, 1);
    EXPECT_EQ(road.PhotoFile, road.Picture);
    EXPECT_EQ(road.RecordsAfterAdding, 2) << "one undo step per added layer";
    EXPECT_TRUE(road.HistoryOnShownSlide) << "the undo history records the slide the editor shows";
    EXPECT_EQ(road.CaptionsAfterUndo, road.CaptionsAtStart);
    EXPECT_EQ(road.PhotosAfterUndo, road.PhotosAtStart);
    EXPECT_EQ(topLevel<TFormEditor>(), nullptr);
}

} // namespace
