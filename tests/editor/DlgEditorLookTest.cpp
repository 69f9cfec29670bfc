// The slide editor as a new user meets it: its menus popped with real
// right-clicks, a page change while the preview plays, the strip and the
// position bar with their pictures, captions and glyphs of the bars at the
// smallest and the default size, the Animation page inside its width, the
// Layer page's thumbnail, and screenshots of the whole window (kept in
// build/screenshots/, also run as real X windows under Xvfb).
#include "EditorTestSupport.h"

#include "ActionsEditorPageSlide.h"
#include "ActionsHistorySlide.h"
#include "ControlArt.h"
#include "ImageButton.h"
#include "ImageLists.h"
#include "KeyFrameBrowser.h"
#include "KeyFrames.h"
#include "LayerFactories.h"
#include "QzSpinEdit.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "SlideLayerUtils.h"
#include "TImage32.h"
#include "TestSupport.h"
#include "TextFit.h"
#include "VeyEffectLayers.h"
#include "WebLinks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <cstdio>

namespace {

using editortest::colourDistance;
using editortest::waitFor;

// Helpers for driving the real editor window. They work on the base fixture's editor and on the
// global SlideContainer, so a test has to open the editor before it adds layers, grabs pictures or
// clicks.
class EditorLook : public editortest::EditorFixture {
protected:
    void TearDown() override {
        // A test that stops at a failed ASSERT leaves its menu open. The active popup belongs to
        // the whole application, so the next test would find it in openPopup() or where it expects
        // no popup.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        // The links outlive a test, and the Slide page test sets a site address. They are put back
        // here so that the next test does not start with it.
        SetWebLinks(DefaultWebLinks(QString()));
        editortest::EditorFixture::TearDown();
    }
    // The open editor's slide with one more layer, selected; the pages show it.
    template <class Make> TLayer* addSelected(Make make) {
        // Make has to append its layer at the end of the current slide, because the selection is
        // set to index Count() - 1. With three layers after the call, index 2 is selected. Make
        // runs before the scene lock is taken here, since the 3-D text maker takes that lock
        // itself.
        TSlide* slide = SlideContainer->getCurrentSlide();
        TLayer* layer = make(slide);
        {
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            slide->setSelected(slide->Count() - 1);
        }
        editor->mSelectedUpdate = 1;
        // The counter is read before the wait, so that only a later fill ends it: from 3, the wait
        // goes on until at least 4. Without this the caller could look at pages that still show
        // the previous selection.
        const int filled = editor->PagesFilled;
        EXPECT_TRUE(waitFor([&] { return editor->PagesFilled > filled; })) << "the pages show the new layer";
        return layer;
    }
    TLayer* addPhoto(const QString& File) {
        return addSelected(
            [&](TSlide* slide) { return AddImageLayer(1, slide, File, false, 0, nullptr, 0.4f); });
    }
    // The screenshot test searches the preview for this same red, so the two values have to change
    // together.
    TLayer* addPhoto() { return addPhoto(picture(QStringLiteral("photo.png"), QColor(200, 40, 40))); }
    QImage shoot(TFormEditor& e, const QString& Name) {
        QCoreApplication::processEvents();
        QImage shot = e.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The platform name is part of the file name, so that an offscreen run and a run with real
        // X windows do not overwrite each other's pictures.
        const QString path = wctest::screenshotPath(
            QStringLiteral("slide-editor-%1-%2.png").arg(Name, QGuiApplication::platformName()));
        EXPECT_TRUE(shot.save(path));
        std::printf("screenshot: %s\n", qPrintable(path));
        return shot;
    }
    void resizeTo(TFormEditor& e, QSize Size) {
        e.resize(Size);
        // The window's own size can change before its layout has followed. After shrinking from
        // 1300 to 920 the top panel may still have its old width, so the wait also asks for a
        // panel narrower than the window. The events handled afterwards let the remaining layout
        // work run.
        EXPECT_TRUE(waitFor([&] { return e.size() == Size && e.PanelPlayerTop->width() < Size.width(); }));
        QCoreApplication::processEvents();
    }
    // A right click as the user makes it: press and release of the right
    // button at Pos of Target.
    // (through the window, as the system delivers it, so that the context
    // menu event follows).
    static void rightClick(QWidget* Target, QPoint Pos) {
        // Target's window has to be shown already, since windowHandle() is null until a native
        // window exists. The position is given in Target's coordinates and mapped to those of the
        // window that receives the click.
        QWidget* top = Target->window();
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, Target->mapTo(top, Pos));
    }
    static QMenu* openPopup() {
        // The predicate stores the popup it finds. After a timeout, or when the popup is not a
        // QMenu, the result is null and the caller's comparison with the expected menu fails. An
        // earlier menu has to be closed first, or it would be returned at once.
        QMenu* menu = nullptr;
        waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
                3000);
        return menu;
    }
    // Looks by object name, not by caption, so the language does not matter. Only the menu's
    // direct actions are searched, and a missing name gives null.
    static QAction* item(QMenu* Menu, const char* Name) {
        for (QAction* a : Menu->actions())
            if (a->objectName() == QLatin1String(Name)) return a;
        return nullptr;
    }
};

// ---- menus ------------------------------------------------------------------------------------

TEST_F(EditorLook, RightClickOnThePreviewOpensTheEditMenuEnabledForTheSelectedLayer) {
    slideWithBackground(4.0);
    TFormEditor& e = open();
    addPhoto();
    rightClick(e.PanelPlayer, QPoint(20, 20));
    QMenu* menu = openPopup();
    ASSERT_EQ(menu, e.PopupMenuEdit) << "a right click on the preview opens the edit menu";
    // A selected photo and an empty clipboard.
    LayerClipboard.reset();
    // The first opening came before the clipboard was emptied. Closing and opening again makes the
    // states checked below those of an opening with an empty clipboard.
    menu->close();
    rightClick(e.PanelPlayer, QPoint(20, 20));
    ASSERT_EQ(openPopup(), e.PopupMenuEdit);
    // The states expected for a photo that was added last and is therefore the slide's last layer:
    // it can be copied, cut, deleted and doubled, while paste and the move entry are off.
    const struct {
        const char* Name;
        bool Enabled;
    } items[] = {{"ItemCopyLayer", true}, {"ItemCutLayer", true},    {"ItemPasteLayer", false},
                 {"ItemDelLayer", true},  {"ItemMoveLayer1", false}, {"ItemDoubleLayer", true}};
    for (const auto& row : items) {
        QAction* a = item(menu, row.Name);
        ASSERT_TRUE(a) << row.Name << " is in the menu";
        EXPECT_TRUE(a->isVisible()) << row.Name;
        EXPECT_EQ(a->isEnabled(), row.Enabled) << row.Name;
    }
    // "Дублировать" is reached from the menu and adds the copy.
    const int before = SlideContainer->getCurrentSlide()->Count();
    // Read before the action is triggered, so that a refill during the trigger itself also counts.
    // The layer count is checked directly after the trigger, which requires the copy to be made
    // within the call.
    const int lists = e.LayerListsFilled;
    item(menu, "ItemDoubleLayer")->trigger();
    menu->close();
    EXPECT_EQ(SlideContainer->getCurrentSlide()->Count(), before + 1);
    ASSERT_TRUE(waitFor([&] { return e.LayerListsFilled > lists; })) << "the list shows the copy";
    // Copy from the menu fills the clipboard; the next opening offers paste.
    rightClick(e.PanelPlayer, QPoint(20, 20));
    // This comparison also keeps the menu pointer usable: it was found equal to PopupMenuEdit
    // above, so as long as each opening gives that same object, the items can be looked up through
    // it.
    ASSERT_EQ(openPopup(), e.PopupMenuEdit);
    item(menu, "ItemCopyLayer")->trigger();
    menu->close();
    ASSERT_TRUE(LayerClipboard);
    rightClick(e.PanelPlayer, QPoint(20, 20));
    ASSERT_EQ(openPopup(), e.PopupMenuEdit);
    EXPECT_TRUE(item(menu, "ItemPasteLayer")->isEnabled());
    // The expected state is taken from the button on the key-frame area, so the check is that menu
    // and button agree, whichever state the layer order gives.
    EXPECT_EQ(item(menu, "ItemMoveLayer1")->isEnabled(), e.KeyFrameArea.ButtonMoveTop->isEnabled());
    menu->close();
    LayerClipboard.reset();
    // The layer list offers the same menu.
    QListWidget* list = e.LayerListArea.ListBoxLayers;
    // The list has to be on the current page to receive a click. The click goes to the viewport
    // because that is the child widget of a list that gets the mouse events over its rows.
    e.PageControl->setCurrentWidget(e.PageSlide);
    rightClick(list->viewport(), list->viewport()->rect().center());
    EXPECT_EQ(openPopup(), e.PopupMenuEdit);
}

TEST_F(EditorLook, RightClickOnTheWindowOpensItsMenuWithUndoAndRedo) {
    slideWithBackground(4.0);
    TFormEditor& e = open();
    addPhoto();
    // A point of the bottom bar between its buttons.
    QPoint free(-1, e.PanelEditorBottom->height() / 2);
    // Walks right from the save button's edge along the bar's middle line and stops at the first x
    // where childAt() finds no child. An x of -1 stands for nothing found yet, which the assertion
    // below turns into a failure. A click on a button would go to that button and not to the bar.
    for (int x = e.ButtonSaveFrame->geometry().right(); x < e.PanelEditorBottom->width() && free.x() < 0; ++x)
        if (!e.PanelEditorBottom->childAt(QPoint(x, free.y()))) free.setX(x);
    ASSERT_GE(free.x(), 0) << "the bar has room between its buttons";
    rightClick(e.PanelEditorBottom, free);
    QMenu* menu = openPopup();
    ASSERT_EQ(menu, e.PopupMenuForm);
    // Separators and hidden entries are left out, and the list is compared in menu order, so a
    // reordered entry fails as well as a missing one.
    QStringList names;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible()) names << a->objectName();
    EXPECT_EQ(names, QStringList({QStringLiteral("ItemAddImage2"), QStringLiteral("ItemAddText2"),
                                  QStringLiteral("ItemUndo"), QStringLiteral("ItemRedo")}));
    // Whether there is something to undo is asked of the history, so the test does not depend on
    // adding the photo having been recorded.
    EXPECT_EQ(item(menu, "ItemUndo")->isEnabled(), e.HistoryManager->UndoActive());
    EXPECT_FALSE(item(menu, "ItemRedo")->isEnabled());
    menu->close();
    // One recorded change, undone: the menu redoes it.
    e.MouseArea.ButtonImageZoomInClick();
    // The zoom step has to be in the history before it is undone; otherwise the redo entry checked
    // below would have nothing behind it.
    ASSERT_TRUE(e.HistoryManager->UndoActive());
    e.ButtonUndoClick();
    rightClick(e.PanelEditorBottom, free);
    ASSERT_EQ(openPopup(), e.PopupMenuForm);
    EXPECT_TRUE(item(menu, "ItemRedo")->isEnabled());
    item(menu, "ItemRedo")->trigger();
    menu->close();
    // After the redo the change is back on the undo side and nothing is left to redo.
    EXPECT_TRUE(e.HistoryManager->UndoActive());
    EXPECT_FALSE(e.HistoryManager->RedoActive());
}

TEST_F(EditorLook, PreviewOnlyOpensNoMenu) {
    slideWithBackground(4.0);
    TFormEditor& e = open(false);
    // Both modes are set before show(), so the window is in preview-only mode from its first
    // appearance.
    e.SetTemplateMode(QString(), true);
    e.SetOnlyPreviewMode(true);
    e.show();
    // The clicks wait until a frame has reached the panel, so that the missing menu is not simply
    // due to a window that is still starting.
    ASSERT_TRUE(waitFor([&] { return e.FramesToPanel() > 0; }));
    rightClick(e.PanelPlayer, QPoint(20, 20));
    rightClick(e.PanelEditorBottom, QPoint(e.PanelEditorBottom->width() / 2, 5));
    // A menu gets one round of event handling in which to appear before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QApplication::activePopupWidget());
}

// ---- playback -------------------------------------------------------------------------------

TEST_F(EditorLook, ChoosingAPageWhilePlayingPausesThePreview) {
    // Much longer than the 4.0 used elsewhere, so that playback does not reach its end during the
    // test. A preview that stopped by itself would make the last check pass without any pause.
    slideWithBackground(30.0);
    TFormEditor& e = open();
    e.ButtonPlayClick(e.ButtonPlay);
    ASSERT_TRUE(e.IsPlaying());
    QTabBar* tabs = e.PageControl->tabBar();
    // The tab itself is clicked, as a user does it, and not setCurrentWidget() called, so the
    // whole path from the mouse to the pause is covered.
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(e.PageControl->indexOf(e.PageAnimation)).center());
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageAnimation);
    EXPECT_FALSE(e.IsPlaying()) << "the page change pauses the preview";
}

// ---- painted controls ------------------------------------------------------------------------

// How many pixels of Rect lie within 40 of Colour.
int pixelsNear(const QImage& Image, const QRect& Rect, const QColor& Colour) {
    // The bounds are inclusive, as QRect's right() and bottom() are. Points outside the picture
    // count as no match: valid() is tested first, so pixelColor() is never asked for them.
    int near = 0;
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x)
            near += Image.valid(x, y) && colourDistance(Image.pixelColor(x, y), Colour) < 40;
    return near;
}

// The most saturated colour of a picture: the one its drawing is told by.
QColor keyColour(const QImage& Picture) {
    // White has saturation 0, so the first opaque pixel with some colour replaces it.
    // Half-transparent pixels are skipped because they mix with the background once drawn. A
    // picture that is empty or grey gives white back, which the caller catches by its saturation
    // check.
    QColor best(Qt::white);
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x) {
            const QColor c = Picture.pixelColor(x, y);
            if (c.alpha() == 255 && c.hsvSaturation() > best.hsvSaturation()) best = c;
        }
    return best;
}

TEST_F(EditorLook, TheStripShowsTheKeyFramesAndTheBarItsThumb) {
    slideWithBackground(4.0);
    TFormEditor& e = open();
    TLayer* photo = addPhoto();
    {
        // The key frames are changed under the scene lock, and the layer takes over the new one.
        // The strip is not told of this direct change, so it is refreshed by hand after the lock
        // is released.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        auto second = std::make_unique<TKeyFrame>();
        second->time = 0.5;
        photo->mKeyFrames.AddWithSort(std::move(second));
    }
    e.KeyFrameArea.UpdateKeyFrameBrowser();
    TKeyFrameBrowser* strip = e.KeyFrameArea.KeyFrameBrowser;
    // The strip's bar runs from 8 pixels in to 8 pixels before its end.
    const auto xOf = [strip](double At) { return 8 + int(At * (strip->width() - 16)); };
    const QColor key = keyColour(ControlArt(QStringLiteral("KeyFrame.Key")));
    ASSERT_GT(key.hsvSaturation(), 100) << "the key-frame picture was made";
    const QImage stripShot = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (double at : {0.0, 0.5}) {
        const int x = xOf(at);
        EXPECT_GT(pixelsNear(stripShot, QRect(x - 8, 0, 17, stripShot.height()), key), 8)
            << "a key frame is drawn at " << at;
    }
    EXPECT_EQ(pixelsNear(stripShot, QRect(xOf(0.25) - 8, 0, 17, stripShot.height()), key), 0)
        << "nothing between the key frames";

    // The colour is sampled from the thumb's own picture, so the check follows the artwork when it
    // is redrawn. Nothing has been played, so the thumb is looked for in the bar's first 20
    // columns.
    const QColor thumb = ControlArt(QStringLiteral("PosBar.Thumb")).pixelColor(6, 10);
    const QImage barShot = e.TrackBar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(pixelsNear(barShot, QRect(0, 0, 20, barShot.height()), thumb), 20)
        << "the position bar's thumb stands at the start";
}

// ---- sizes -----------------------------------------------------------------------------------

// A button of a bar shows its whole caption, or its glyph alone with the
// caption as its hint; never a fragment and never a blank.
void expectWholeOrGlyph(const QList<QPushButton*>& Buttons, const QString& Where) {
    for (QPushButton* b : Buttons) {
        // isVisible() is also false when a parent is hidden. Buttons on a page that is not the
        // current one are therefore passed over; to have them checked, show their page first.
        if (!b->isVisible()) continue;
        SCOPED_TRACE(qPrintable(Where + QLatin1Char(' ') + b->objectName()));
        if (b->text().isEmpty()) {
            EXPECT_FALSE(b->icon().isNull()) << "a button without caption has a glyph";
            EXPECT_FALSE(b->toolTip().isEmpty()) << "and its caption as hint";
        } else {
            // A caption 60 pixels wide with a 16 pixel icon needs 60 + 16 + 4 + 8 = 88 pixels;
            // without an icon it needs 68.
            const int needed = b->fontMetrics().horizontalAdvance(b->text()) +
                               (b->icon().isNull() ? 0 : b->iconSize().width() + 4) + 8;
            EXPECT_GE(b->width(), needed) << "the caption " << qPrintable(b->text()) << " is whole";
        }
    }
}

TEST_F(EditorLook, BarsShowWholeCaptionsOrGlyphsAtTheSmallestAndTheDefaultSize) {
    slideWithBackground(4.0);
    TFormEditor& e = open();
    addPhoto();
    // The smallest size, and the default size on a 1366 x 768 screen (20/21
    // of its width; its height is below the smallest).
    for (const QSize& size : {QSize(920, 724), QSize(1300, 724)}) {
        resizeTo(e, size);
        const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        expectWholeOrGlyph(e.PanelPlayerTop->findChildren<QPushButton*>(), at);
        expectWholeOrGlyph(e.PanelEditorBottom->findChildren<QPushButton*>(), at);
        expectWholeOrGlyph(e.PageSlide->findChildren<QPushButton*>(), at);
        // Stricter than the shared check: on this bar a button needs its glyph even while its
        // caption is shown.
        for (QPushButton* b : e.PanelPlayerTop->findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            EXPECT_FALSE(b->icon().isNull()) << qPrintable(b->objectName()) << " has its glyph";
        }
        // Wide enough, the add and camera buttons show their captions.
        if (size.width() > 1200) {
            EXPECT_FALSE(e.ButtonAddLayer->text().isEmpty());
        }
    }
    for (const char* name : {"ButtonZoom1", "ButtonZoom2"}) {
        auto* zoom = e.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(zoom);
        EXPECT_FALSE(zoom->icon().isNull()) << name;
        EXPECT_FALSE(zoom->toolTip().isEmpty()) << name;
    }
    EXPECT_TRUE(MissingControlArt().isEmpty()) << qPrintable(MissingControlArt().join(QLatin1Char(' ')));
}

// The page tabs and the tool bar's captions fit in English, German and
// French ("Diapositive", "Effets de diapositive") at the smallest, a middle
// and the default size. The bars' buttons stand apart and the slide counter
// ("Diapositive 1 sur 1") shows beside the bottom buttons from the moment
// the window takes its size, before any event is handled: a screen may be
// drawn then, and whether the counter shows never depends on whether it
// showed before.
TEST_F(EditorLook, TabsAndToolBarCaptionsFitInEnglishGermanAndFrench) {
    slideWithBackground(4.0);
    const auto barsApart = [](TFormEditor& e, const QString& At) {
        // The result is compared with an empty list and not just tested for being empty, so that a
        // failure prints what overlaps.
        EXPECT_EQ(wctest::overlaps(e.PanelPlayerTop, At), QStringList());
        EXPECT_EQ(wctest::overlaps(e.PanelEditorBottom, At), QStringList());
        EXPECT_TRUE(e.PanelIndexSlide->isVisibleTo(&e)) << qPrintable(At) << " the slide counter shows";
        EXPECT_GE(e.LabelIndexSlide->width(),
                  e.LabelIndexSlide->fontMetrics().horizontalAdvance(e.LabelIndexSlide->text()))
            << qPrintable(At) << " " << qPrintable(e.LabelIndexSlide->text());
    };
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}, std::pair{1, "fr"}}) {
        // The editor is opened inside the scope, so that its window is built in this language. The
        // code beside the number only goes into messages and file names.
        wctest::LanguageScope scope(language);
        TFormEditor& e = open();
        // 920 x 724 comes first and again last, after 1300, so the smallest size is reached both
        // from a fresh window and by shrinking a wide one, and has to pass the same checks both
        // times.
        for (const QSize& size : {QSize(920, 724), QSize(1000, 740), QSize(1300, 724), QSize(920, 724)}) {
            const QString at =
                QStringLiteral("%1 %2x%3").arg(QLatin1String(code)).arg(size.width()).arg(size.height());
            // A plain resize with no events handled, so barsApart() sees the state at once.
            // resizeTo() then asks for the same size and waits for the layout before the second
            // check.
            e.resize(size);
            barsApart(e, at + QStringLiteral(" (at once)"));
            resizeTo(e, size);
            barsApart(e, at);
            expectWholeOrGlyph(e.PanelPlayerTop->findChildren<QPushButton*>(), at);
            const QTabBar* bar = e.PageControl->tabBar();
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i)) continue;
                EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + 8)
                    << qPrintable(at) << " tab " << qPrintable(bar->tabText(i));
                // A wide enough tab can still be pushed past the end of the bar, so its whole
                // rectangle has to lie inside.
                EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << qPrintable(at) << " tab " << i;
            }
            // 1300 gives "default", 1000 gives "1000" and 920 gives "min". Both passes at 920 use
            // the same file name.
            shoot(e, QStringLiteral("tabs-%1-%2")
                         .arg(QLatin1String(code), size.width() > 1200  ? QStringLiteral("default")
                                                   : size.width() > 920 ? QStringLiteral("1000")
                                                                        : QStringLiteral("min")));
        }
    }
}

TEST_F(EditorLook, TheAnimationPageFitsItsWidth) {
    slideWithBackground(4.0);
    TFormEditor& e = open();
    // Shown by force so that the widgets inside it are measured too; hidden ones are skipped
    // below.
    e.KeyFrameArea.PanelListKeyFrames->setVisible(true);
    const struct {
        const char* Kind;
        std::function<TLayer*(TSlide*)> Make;
    } kinds[] = {
        {"photo",
         [&](TSlide* s) {
             return AddImageLayer(1, s, picture(QStringLiteral("p.png"), Qt::red), false, 0, nullptr, 0.4f);
         }},
        {"3-D text",
         [](TSlide* s) {
             // The raw pointer is taken before the move, because the slide owns the layer
             // afterwards. It stays valid for as long as the slide keeps the layer.
             auto made = std::make_unique<TVeyLayer3DText>();
             TLayer* l = made.get();
             std::lock_guard<TSceneLock> hold(SlideContainer->lock());
             s->Add(std::move(made));
             return l;
         }},
    };
    for (const auto& kind : kinds) {
        addSelected(kind.Make);
        e.PageControl->setCurrentWidget(e.PageAnimation);
        QCoreApplication::processEvents();
        const int right = e.PageAnimation->width();
        for (QWidget* w : e.PageAnimation->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(e.PageAnimation) || w->width() <= 0) continue;
            // Maps the widget's last pixel column to the page, through any panels in between. On a
            // page 300 wide, a widget ending at column 299 passes and one ending at 300 fails.
            const int wRight = w->mapTo(e.PageAnimation, QPoint(w->width() - 1, 0)).x();
            EXPECT_LT(wRight, right) << kind.Kind << ": " << qPrintable(w->objectName()) << " ("
                                     << w->metaObject()->className() << ") passes the page's right edge";
        }
    }
    // The loop ends with the 3-D text, so that is the layer the page shows here.
    shoot(e, QStringLiteral("animation-3dtext"));
}

TEST_F(EditorLook, TheLayerPageThumbnailShowsTheWholePicture) {
    // Four quarters of four colours, larger than the box.
    QImage quarters(400, 300, QImage::Format_RGB32);
    const QColor colours[4] = {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220),
                               QColor(230, 200, 20)};
    {
        // The inner block ends the painter before the picture is saved. The index runs by rows: i
        // % 2 is the column and i / 2 the row, so 2 fills the lower left quarter, from (0, 150).
        QPainter p(&quarters);
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRect((i % 2) * 200, (i / 2) * 150, 200, 150), colours[i]);
    }
    const QString file = dir.file(QStringLiteral("quarters.png"));
    ASSERT_TRUE(quarters.save(file));
    slideWithBackground(4.0);
    TFormEditor& e = open();
    addPhoto(file);
    e.PageControl->setCurrentWidget(e.PageLayer);
    TImage32* box = e.Image32Photo;
    // The box's hint turning into the file's path serves as the sign that the thumbnail is there;
    // a grab before that could show an empty box.
    ASSERT_TRUE(waitFor([&] { return box->toolTip() == file; })) << "the thumbnail is loaded";
    const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int w = shot.width(), h = shot.height();
    // Fitted 120 x 90 into the box: each quarter fills its corner.
    for (int i = 0; i < 4; ++i) {
        // Samples the middle of each quarter. In a box of 120 x 90, i = 3 gives (90, 67). If only
        // a cut-out of the picture were shown, a corner would carry a neighbour's colour.
        const QPoint at((i % 2) ? w * 3 / 4 : w / 4, (i / 2) ? h * 3 / 4 : h / 4);
        EXPECT_LT(colourDistance(shot.pixelColor(at), colours[i]), 40) << "quarter " << i;
    }
    // The page's spin edits keep a line's height.
    for (auto* spin : e.PageControlLayers->currentWidget()->findChildren<TsBaseSpinEdit*>()) {
        if (!spin->isVisible()) continue;
        EXPECT_LT(spin->height(), 40) << qPrintable(spin->objectName());
    }
}

TEST_F(EditorLook, TheGlowHelpShowsItsPicture) {
    slideWithBackground(4.0);
    TFormEditor& e = open();
    QImage picture;
    // Takes the place of the box's modal loop, which would wait for a user. The box is only used
    // during this call, so its picture is copied out for the checks after the click.
    e.AddArea.RunModal = [&](QDialog& Box) {
        Box.show();
        auto* image = Box.findChild<QLabel*>(QStringLiteral("Image1"));
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns an int. The null test on the next line therefore guards the grab.
        EXPECT_TRUE(image);
        if (image) picture = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString path = wctest::screenshotPath(
            QStringLiteral("slide-editor-glow-help-%1.png").arg(QGuiApplication::platformName()));
        EXPECT_TRUE(Box.grab().save(path));
        std::printf("screenshot: %s\n", qPrintable(path));
        return 2;
    };
    e.AddArea.ButtonHelpRenderMode[0]->click();
    ASSERT_FALSE(picture.isNull());
    // A blank label would have only a few colours, so more than 50 different ones show that a real
    // picture was drawn.
    EXPECT_GT(editortest::distinctColours(picture, picture.rect()), 50) << "the box's picture is drawn";
}

// ---- the Slide page --------------------------------------------------------------------------

TEST_F(EditorLook, TheSlidePageShowsTheLengthsAndTheLessonOnlyWithASite) {
    {
        // A strip the user closed earlier stays closed: start without one.
        TRegistry reg;
        ASSERT_TRUE(OpenSharedSettingsKey(&reg));
        reg.DeleteValue(QStringLiteral("FormEditorPV"));
    }
    slideWithBackground(4.0);
    TFormEditor& e = open();
    resizeTo(e, QSize(920, 724));
    for (auto* edit : {e.EditDurationSlide, e.EditDurationTransition}) {
        EXPECT_TRUE(edit->isVisible()) << qPrintable(edit->objectName());
        EXPECT_GT(edit->height(), 15);
        EXPECT_LT(edit->height(), 40) << "a spin edit keeps a line's height";
    }
    for (QPushButton* plus : {e.ButtonAddSlideTime, e.ButtonAddAnimTime})
        EXPECT_LE(plus->width(), 40);
    // isHidden() tells whether the strip itself was hidden, regardless of its parents. The answer
    // therefore does not depend on the current page, or on the window being shown at all, as in
    // the last opening below.
    EXPECT_TRUE(e.PanelVideo->isHidden()) << "no site address: no lesson strip";
    // The window is destroyed before the links change, so that the next one is built with the new
    // address. The reference e is invalid from here on.
    editor.reset();

    SetWebLinks(DefaultWebLinks(QStringLiteral("http://127.0.0.1/")));
    TFormEditor& withSite = open();
    EXPECT_FALSE(withSite.PanelVideo->isHidden())
        << "with a site address the lesson is offered: hiding it without one did not count as closing it";
    // The close is a real click followed by a new editor, so the last check shows that the choice
    // outlives the window that took it.
    withSite.ButtonCloseVideo->click();
    editor.reset();
    EXPECT_TRUE(open(false).PanelVideo->isHidden()) << "closed by the user, it stays closed";
}

TEST_F(EditorLook, EveryLayerKindHasItsOwnBadge) {
    // Filled by a lambda called on the spot, because a vector of unique_ptr cannot be built from
    // an initializer list, which would copy. A new layer kind has to be added here by hand to be
    // covered.
    const std::vector<std::unique_ptr<TLayer>> kinds = [] {
        std::vector<std::unique_ptr<TLayer>> v;
        v.push_back(std::make_unique<TVeyLayerImage>());
        v.push_back(std::make_unique<TVeyLayerText>());
        v.push_back(std::make_unique<TVeyLayerVideo>());
        v.push_back(std::make_unique<TVeyLayerClipart>());
        v.push_back(std::make_unique<TVeyLayerRectangle>());
        v.push_back(std::make_unique<TVeyLayerParticles>());
        v.push_back(std::make_unique<TVeyLayerMask>());
        v.push_back(std::make_unique<TVeyLayerAnimPath>());
        v.push_back(std::make_unique<TVeyLayerGIF>());
        v.push_back(std::make_unique<TVeyLayerSlide>());
        v.push_back(std::make_unique<TVeyLayerTriangle>());
        v.push_back(std::make_unique<TVeyLayerEllipse>());
        v.push_back(std::make_unique<TVeyLayerStar>());
        v.push_back(std::make_unique<TVeyLayerSunlight>());
        v.push_back(std::make_unique<TVeyLayerSnow>());
        return v;
    }();
    for (const auto& layer : kinds) {
        QString name;
        // Starts at -1, so an index that was never filled in does not pass for the first picture
        // of the list.
        int32_t icon = -1;
        GetLayerDisplayName(layer.get(), name, icon);
        EXPECT_FALSE(ImageListPicture(TImageList::ImageListLayerIcons, icon).isNull())
            << typeid(*layer).name() << " icon " << icon;
    }
    // The final slide has a picture of its own, not the starting one's.
    EXPECT_NE(ImageListPicture(TImageList::ImageListLayerIcons, 9),
              ImageListPicture(TImageList::ImageListLayerIcons, 10));
}

// ---- screenshots -----------------------------------------------------------------------------

TEST_F(EditorLook, ScreenshotsAtTheSmallestAndTheDefaultSize) {
    slideWithBackground(4.0);
    TFormEditor& e = open();
    addPhoto();
    // The photo's picture is loaded and drawn first.
    ASSERT_TRUE(waitFor([&] {
        // Each round of the wait asks for a fresh frame, because the picture may not be loaded
        // when the first one is drawn. More than 200 pixels near the photo's red count as the
        // photo being visible.
        e.RenderThread->renderOneFrameAndStop();
        const QImage frame = e.PanelPlayer->Frame();
        return pixelsNear(frame, frame.rect(), QColor(200, 40, 40)) > 200;
    })) << "the photo shows in the preview";
    shoot(e, QStringLiteral("default"));
    resizeTo(e, QSize(920, 724));
    // The first shot was taken at the size the editor opened with; these follow at the smallest
    // size, with the page's object name in the file name to keep them apart.
    for (QWidget* page : {e.PageSlide, e.PageLayer, e.PageAnimation}) {
        e.PageControl->setCurrentWidget(page);
        shoot(e, QStringLiteral("minimum-") + page->objectName());
    }
}

} // namespace
