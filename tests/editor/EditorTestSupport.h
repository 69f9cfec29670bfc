#pragma once
// The slide editor tests share one setting: the application's layer classes,
// both texture caches with their load thread, both geometry pools, the scene
// container and the main clock, as the main window's preview builds them; a
// stand-in of the main window that logs what the editor asks of it; message
// boxes answered from a list; pictures made at run time; and helpers that
// wait (bounded) for the editor's render thread.

#include "DlgEditor.h"

#include "ActionsEditorPageSlide.h"
#include "GeometryContainer.h"
#include "HistoryFakes.h"
#include "LanguageScope.h"
#include "LoadThread.h"
#include "MyTimer.h"
#include "PanelEngine3D.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "ScreenGrab.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TestSupport.h"
#include "TextureContainerGroup.h"
#include "VeyAppDataUtils.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"
#include "VeyTempManager.h"
#include "Waiting.h"
#include "WebLinks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace editortest {

// The main window as far as the editor reaches it.
class TEditorHost : public historytest::TFakeHost {
public:
    void StartRenderAfterEditor(int GpuNum, bool Restore, bool Draw) override {
        Calls << QStringLiteral("StartRenderAfterEditor %1 %2").arg(GpuNum).arg(Restore ? 1 : 0) +
                     (Draw ? QString() : QStringLiteral(" no-frame"));
    }
    void SaveCurrentSlideForEditor() override { Calls << QStringLiteral("SaveCurrentSlideForEditor"); }
    void MusicPlay(int64_t Ms) override { Calls << QStringLiteral("MusicPlay %1").arg(Ms); }
    void MusicPause() override { Calls << QStringLiteral("MusicPause"); }
    void PrepareEditor() override { Calls << QStringLiteral("PrepareEditor"); }
    void StartRender() override { Calls << QStringLiteral("StartRender"); }
    void FillVolumeMapAll() override { Calls << QStringLiteral("FillVolumeMapAll"); }
    void ShowTemplatesPage(const QString& CategoryId) override {
        Calls << QStringLiteral("ShowTemplatesPage ") + CategoryId;
    }
    // The storyboard's slide rules as the templates controller relies on them.
    TSlide* NewSlide(int, bool EditTemplateMode, int) override {
        auto* slide = new TSlide();
        SlideContainer->Add(slide, true);
        if (!EditTemplateMode) Frames.push_back(false);
        return slide;
    }
    bool SeekToSlide(TSlide* Slide, bool, bool, bool) override {
        const int index = SlideContainer->IndexOf(Slide);
        if (index >= 0) SlideContainer->SetSelectedSlide(index);
        return index >= 0;
    }
    bool DeleteSlide(int Index) override {
        if (Index < 0 || Index >= SlideContainer->Count()) return false;
        SlideContainer->DeleteSlide(Index);
        return true;
    }
    // What the main window's still-frame save does meanwhile; none: nothing.
    std::function<void(TRenderThread*)> SaveFrame;
    void StartSaveFrame(TRenderThread* Thread, const QString&, const QString&) override {
        if (SaveFrame) SaveFrame(Thread);
    }
    QStringList calls(const QString& Prefix) const {
        return Calls.filter(QRegularExpression(QLatin1Char('^') + Prefix));
    }
};

// Waits (serving events) until done() or the bound; whether done() held.
using wctest::waitFor;

inline int colourDistance(const QColor& A, const QColor& B) {
    return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue());
}

// Distinct colours of Image within Rect (a drawn control has many).
inline int distinctColours(const QImage& Image, const QRect& Rect) {
    return wctest::distinctColours(Image, Rect);
}

// The editor at Size, laid out anew (its pages reach the window's right
// edge) and painted, since the new layout reaches the screen later; false
// when the layout never came.
inline bool resizedAndPainted(TFormEditor& Editor, QSize Size) {
    Editor.resize(Size);
    const bool laidOut = wctest::waitFor([&] {
        const int right = Editor.PageControl->mapTo(&Editor, QPoint(Editor.PageControl->width(), 0)).x();
        return Editor.size() == Size && right <= Editor.width() && right >= Editor.width() - 12;
    });
    Editor.repaint();
    return laidOut;
}

// What every editor test needs of the document: its number format and the
// application's layer classes. False when the suite runs outside CTest.
// Collects the pages the editor would open in the browser, with the site's
// links pointed at this machine; both are put back when it goes.
class TOpenedPages {
public:
    TOpenedPages() : FShellOpen(EditorShellOpen()), FLinks(*CurrentWebLinks()) {
        EditorShellOpen() = [this](const QString& Url) { Urls << Url; };
        SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1/")));
    }
    ~TOpenedPages() {
        EditorShellOpen() = FShellOpen;
        SetWebLinks(FLinks);
    }
    TOpenedPages(const TOpenedPages&) = delete;
    TOpenedPages& operator=(const TOpenedPages&) = delete;
    QStringList Urls;

private:
    std::function<void(const QString&)> FShellOpen;
    TWebLinks FLinks;
};

inline bool prepareDocument() {
    if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) return false;
    TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
    RegisterVeyLayerClasses();
    RegisterVeyEffectLayerClasses();
    return true;
}

// The user's preset files go to Folder while it lives.
class OwnAppData {
public:
    explicit OwnAppData(const QString& Folder) {
        if (!AppDataManager) InitAppDataManager();
        FOld = AppDataManager->AppDirectory;
        AppDataManager->AppDirectory = Folder;
    }
    ~OwnAppData() {
        if (AppDataManager) AppDataManager->AppDirectory = FOld;
    }
    OwnAppData(const OwnAppData&) = delete;
    OwnAppData& operator=(const OwnAppData&) = delete;

private:
    QString FOld;
};

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!prepareDocument()) GTEST_SKIP() << "run through CTest";
        // QTest's double click leaves its button down: a test after one would
        // drag instead of moving the pointer (no hover would reach a widget).
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        CreateTextureGroups();
        for (auto& pool : GeometryContainers)
            pool = std::make_unique<TGeometryContainer>();
        SlideContainer = std::make_unique<TSlideContainer>();
        ContextTimers[0] = std::make_unique<TMyTimer>();
        loadThread = std::make_unique<TLoadThread>(true);
        loadThread->Start();
        host.Scene = SlideContainer.get();
    }
    void TearDown() override {
        editor.reset();
        if (loadThread) {
            loadThread->Close();
            loadThread->Terminate();
            loadThread->WaitFor();
            loadThread.reset();
        }
        SlideContainer.reset();
        for (auto& pool : GeometryContainers)
            pool.reset();
        DestroyTextureGroups();
        ContextTimers[0].reset();
    }

    // The scene's only slide: Length seconds, a coloured background.
    TSlide* slideWithBackground(double Length = 2.0) {
        TSlide* slide = SlideContainer->GetItems(0);
        slide->mTimeLength = Length;
        slide->Add(std::make_unique<TVeyLayerBackground>());
        SlideContainer->updateSlideTime();
        return slide;
    }

    // A new editor, shown (its render thread running) unless Show is false.
    TFormEditor& open(bool Show = true) {
        editor = std::make_unique<TFormEditor>(nullptr, &host);
        editor->MessageBox = [this](const QString& Text, int) {
            wctest::expectShownInLanguage(Text);
            asked << Text;
            return answers.isEmpty() ? 2 : answers.takeFirst();
        };
        if (Show) {
            editor->show();
            EXPECT_TRUE(waitFor([this] { return editor->FramesToPanel() > 0; }))
                << "no frame reached the panel";
        }
        return *editor;
    }

    // A new editor shown at a size where every page fits and made the active
    // window, so that keys and focus reach its controls as a user's do.
    TFormEditor& openActive() {
        TFormEditor& e = open(false);
        e.resize(1100, 760);
        e.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&e, wctest::waitBoundMs()));
        EXPECT_TRUE(makeActive(e));
        return e;
    }

    // Window made the active one, as a user's click on it makes it; true once
    // it is.
    static bool makeActive(QWidget& Window) {
        Window.activateWindow();
        QApplication::setActiveWindow(&Window);
        return waitFor([&] { return Window.isActiveWindow(); });
    }

    // One more frame reaches the panel (of a preview that draws by itself).
    bool nextFrame() {
        const int64_t before = editor->FramesToPanel();
        return waitFor([&] { return editor->FramesToPanel() > before; });
    }

    // Does Ask, which asks the paused preview for a frame, and waits for a
    // frame after it. The frames are counted before the ask: the render
    // thread may deliver its answer before Ask even returns.
    bool frameAfter(const std::function<void()>& Ask) {
        const int64_t before = editor->FramesToPanel();
        Ask();
        return waitFor([&] { return editor->FramesToPanel() > before; });
    }

    // Selects Layer of the current slide and lets the tick fill its page.
    void selectLayer(TLayer* Layer) {
        TSlide* slide = SlideContainer->getCurrentSlide();
        int index = -1;
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            for (int i = 0; i < slide->Count(); ++i)
                if (slide->GetItems(i) == Layer) index = i;
        }
        ASSERT_GE(index, 0);
        SlideContainer->setSelectedLayer(index);
        editor->mSelectedUpdate = 1;
        editor->TimerOpenGLTimer();
    }

    // A click on Layer's row of the layer list (refilled first unless
    // Refill is false: the refill fills the layer's page too), as a user
    // chooses a layer; false when the list has no row of it.
    bool clickLayerRow(const TLayer* Layer, bool Refill = true) {
        if (Refill) {
            editor->mWasCreate = 1;
            editor->TimerOpenGLTimer();
        }
        QListWidget* list = editor->LayerListArea.ListBoxLayers;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).value<quintptr>() == quintptr(Layer)) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  editor->LayerListArea.ActionsPageSlide->RowRect(row).center());
                return true;
            }
        return false;
    }

    double clockTime() const { return ContextTimers[1] ? ContextTimers[1]->Get() : -1; }

    // A small picture of one colour in the test's folder.
    QString picture(const QString& name, QColor colour) {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = dir.file(name);
        image.save(file);
        return file;
    }

    TEditorHost host;
    std::unique_ptr<TLoadThread> loadThread;
    std::unique_ptr<TFormEditor> editor;
    QStringList asked;
    QList<int> answers;
    wctest::TempDir dir;
};

// An editor fixture for layers with media: the temporary files the cropped
// and framed pictures are written to, textures up to 2048, and clips made by
// the ffmpeg tool.
class MediaFixture : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        if (!TempManager) InitTempManager();
        if (TextureContainerGroups[0]) TextureContainerGroups[0]->mMaxTextureSize = 2048;
    }
    // A clip of Seconds (small and slow: only its length matters).
    QString clip(const QString& Name, int Seconds) {
        const QString file = dir.file(Name);
        EXPECT_TRUE(
            wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("testsrc=s=32x24:r=2:d=%1").arg(Seconds),
                                    QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                   file));
        return file;
    }
};

} // namespace editortest
