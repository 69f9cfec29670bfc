// Adding layers in the slide editor with its render thread on headless EGL:
// the add menus with their choosers answered by the test, the duplicate, the
// slide-layer and light-leak frames, the glow help box, the light-leak
// opacity file, and the show and hide animation chooser down to the
// preview's pixels.
#include "EditorTestSupport.h"

#include "ImageButton.h"

#include "ActionsHistorySlide.h"
#include "ActionsTitles.h"
#include "AudioDecoder.h"
#include "DlgGallery.h"
#include "DlgGalleryCategory.h"
#include "DlgHelpRenderMode.h"
#include "DlgShowHideLayers.h"
#include "EditorLauncher.h"
#include "EffectsAndCropData.h"
#include "FrameLayerSunlight.h"
#include "FrameSlideLayers.h"
#include "ImageUtils.h"
#include "KeyFrames.h"
#include "LanguageScope.h"
#include "LayerFactories.h"
#include "MetafileBytes.h"
#include "Numbers.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "ScreenGrab.h"
#include "TImage32.h"
#include "TextFiles.h"
#include "VeyAppDataUtils.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "WebLinks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

// Declared by hand because the catalogue test calls it directly, so the parameter list here has to
// match the definition; a mismatch shows only at link time. It maps a picture under
// Images/Animation/Preview to the .gif of the same subfolder and name under Images/Animation/Anim.
QString CatalogueGifFile(const QString& Chosen);

namespace {

using editortest::colourDistance;
using editortest::EditorFixture;
using editortest::waitFor;

// Gives the tests their sample files, two counters and a way to answer the galleries. The tests
// read layers() and records() before a command and check the difference afterwards, so they do not
// depend on what the setup itself left on the slide or in the undo history.
class AddLayers : public EditorFixture {
protected:
    // QImage::save picks the format from the suffix in Name, so the caller decides by name whether
    // a PNG or a JPEG is written. A second call with the same name replaces the earlier file,
    // which is why tests that need different pictures use different names.
    QString picture(const QString& Name, QColor Colour, QSize Size = QSize(32, 24)) {
        QImage image(Size, QImage::Format_RGB32);
        image.fill(Colour);
        const QString file = dir.file(Name);
        image.save(file);
        return file;
    }
    // Asks ffmpeg's test source for 0.4 s at 10 frames a second, so four frames that differ and
    // make the GIF an animated one. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value; on failure the path is still returned and the test is marked failed.
    QString gif(const QString& Name) {
        const QString file = dir.file(Name);
        EXPECT_TRUE(
            wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("testsrc=s=32x32:d=0.4:r=10")},
                                   file));
        return file;
    }
    // The background counts as a layer too: a slide from slideWithBackground() with one picture
    // added gives 2.
    int layers(TSlide* Slide) const { return int(Slide->Layers().size()); }
    // The number of snapshots in the undo history. A command that adds several layers at once must
    // still raise it by 1, and a command that adds nothing must leave it as it was.
    int records() const { return editor->HistoryManager->Count(); }
    // Answers the galleries: the file to choose and what was asked.
    void gallery(const QString& Answer) {
        // Answer is captured by value because callers often pass a temporary. An empty Answer is
        // how the tests cancel a gallery. Each request is noted as folder, bar, preselected file,
        // so a gallery opened with nothing preselected leaves a text that ends in the bar.
        editor->AddArea.ChooseFromGallery = [this, Answer](const QString& Folder, const QString& Selected,
                                                           bool, bool) {
            galleryAsked << Folder + QLatin1Char('|') + Selected;
            return Answer;
        };
    }
    // Calling gallery() again changes the answer but keeps these entries, so later checks in a
    // longer test look at last() and not at the whole list.
    QStringList galleryAsked;
};

// Waits until a user could point at W at At (its centre when null): its
// window exposed, W laid out and shown, and W (or a child of it) the widget
// under that point. A frame just made is laid out some time later on a busy
// machine; a click before that lands nowhere. The point, or null when the
// wait ran out.
QPoint pointable(QWidget* W, QPoint At = QPoint()) {
    // Assigned inside the wait and returned after it, so the caller clicks at the very point that
    // passed the last check.
    QPoint at;
    const bool ready = waitFor([&] {
        if (!W->isVisible() || W->width() <= 0 || W->height() <= 0) return false;
        // windowHandle() is null until the native window has been created, so both cases count as
        // not ready yet and the wait goes on.
        const QWindow* handle = W->window()->windowHandle();
        if (!handle || !handle->isExposed()) return false;
        // QPoint(0, 0) is null for Qt, so a caller cannot ask for the top left corner: that value
        // means the centre. The centre is worked out anew on every try because a layout still
        // under way can change W's size.
        at = At.isNull() ? W->rect().center() : At;
        // childAt() returns the topmost visible child, so another widget lying over W makes the
        // check fail. It returns null where only the window itself is, so W has to be a child of
        // its window. A descendant is accepted because a container such as a scroll area is
        // covered by its viewport.
        QWidget* under = W->window()->childAt(W->mapTo(W->window(), at));
        return under && (under == W || W->isAncestorOf(under));
    });
    EXPECT_TRUE(ready) << qPrintable(W->objectName()) << " is never there to be pointed at";
    return ready ? at : QPoint();
}

// The click goes to W in W's own coordinates. False means that nothing was clicked; pointable()
// has then already recorded the failure, so a caller only has to decide whether it can go on.
bool clickWhenShown(QWidget* W, QPoint At = QPoint()) {
    const QPoint at = pointable(W, At);
    if (at.isNull()) return false;
    QTest::mouseClick(W, Qt::LeftButton, {}, at);
    return true;
}

// ---- the add menus ----------------------------------------------------------------------------

TEST_F(AddLayers, ThreePicturesOneAnimatedGifMakeThreeLayersWithOneSnapshot) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    // The order matters: the GIF stands between two still pictures, so the kind of layer has to be
    // decided for each file, and the last file is a still picture, which the cast further down
    // relies on.
    const QStringList files{picture(QStringLiteral("a.png"), Qt::red), gif(QStringLiteral("b.gif")),
                            picture(QStringLiteral("c.jpg"), Qt::blue)};
    // Takes the place of the file dialog for this test. Multi has to be true, since a dialog for a
    // single file could never return three.
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString& Filters, bool Multi) {
        EXPECT_TRUE(Multi);
        EXPECT_TRUE(Filters.startsWith(QStringLiteral("Все изображения")));
        return files;
    };
    const int before = layers(slide), recordsBefore = records();
    // Starts on the slide page, so the switch to the layer page checked at the end must come from
    // the command.
    e.PageControl->setCurrentWidget(e.PageSlide);
    e.AddArea.ItemAddImage->trigger();
    ASSERT_EQ(layers(slide), before + 3);
    EXPECT_EQ(records(), recordsBefore + 1) << "one snapshot for the three";
    // Counts by the real type of the layer and not by its file name, so a GIF loaded as a plain
    // still picture would give 0.
    int gifs = 0;
    for (TLayer* l : slide->Layers())
        gifs += dynamic_cast<TVeyLayerGIF*>(l) != nullptr;
    EXPECT_EQ(gifs, 1);
    TLayer* selected = slide->GetCurrentLayer();
    ASSERT_NE(selected, nullptr);
    // The static_cast is not checked at run time. It holds because the last file is a .jpg, which
    // becomes an image layer.
    EXPECT_EQ(static_cast<TVeyLayerImage*>(selected)->EffectsAndCropData->FileName, files.last())
        << "the last one is selected";
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageLayer);
    EXPECT_TRUE(e.IsModified);
}

// The photo dialog offers only the kinds of file the picture loader reads: a
// small file of each kind it lists is made (by Qt, by ffmpeg, or written
// record by record) and read back.
TEST_F(AddLayers, EveryKindOfFileThePhotoDialogOffersIsRead) {
    slideWithBackground();
    TFormEditor& e = open();
    QString filters;
    // The command is run just to get at its filter text: the hook stores it and answers with no
    // files, so the slide is left alone.
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString& Filters, bool) {
        filters = Filters;
        return QStringList();
    };
    e.AddArea.ItemAddImage->trigger();
    // In Qt's filter format groups are parted by two semicolons and each reads "Name (*.a *.b)".
    // The first group is cut out, the text after its opening bracket is taken, the closing bracket
    // is chopped off and the rest is split at spaces: "Pictures (*.png *.jpg)" gives "*.png" and
    // "*.jpg".
    const QString all = filters.section(QStringLiteral(";;"), 0, 0);
    const QString inside = all.mid(all.indexOf(QLatin1Char('(')) + 1).chopped(1);
    const QStringList patterns = inside.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Without this a filter text in another shape could leave the list empty, and the loop below
    // would pass without checking a single file.
    ASSERT_GE(patterns.size(), 5) << filters.toStdString();
    for (const QString& pattern : patterns) {
        // Skips the star and the dot: "*.png" becomes "png".
        const QString ext = pattern.mid(2);
        SCOPED_TRACE(ext.toStdString());
        const QString file = dir.file(QStringLiteral("sample.") + ext);
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(Qt::red);
        bool made = false;
        if (ext == QLatin1String("wmf") || ext == QLatin1String("emf")) {
            made = wctest::writeFileBytes(file, ext == QLatin1String("wmf") ? wctest::TwoColourWmf()
                                                                            : wctest::TwoColourEmf());
        } else {
            // Qt's own writer is tried first, with the format taken from the suffix except for
            // "cur", which is named outright. When it returns false the right side of the || runs
            // and ffmpeg writes one red 16 x 16 frame, leaving the format to the suffix.
            made = red.save(file, ext == QLatin1String("cur") ? "cur" : nullptr) ||
                   wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"),
                                           QStringLiteral("-i"), QStringLiteral("color=c=red:s=16x16"),
                                           QStringLiteral("-frames:v"), QStringLiteral("1")},
                                          file);
        }
        // Stops the test instead of skipping the kind, so a suffix newly added to the dialog needs
        // a way to make a sample of it here.
        ASSERT_TRUE(made) << "offered, but no sample of it can be made to check it";
        TBitmap32 picture;
        // The loader reports through its return value: an empty string means success, anything
        // else is the error text. The width is checked as well, so a bitmap left empty does not
        // pass.
        EXPECT_EQ(LoadPictureToBitmap32(&picture, file, 64, 64, true), QString());
        EXPECT_GT(picture.Width(), 0);
    }
}

// Two rounds share one body. The text file alone must add no layer and no undo step; the same file
// next to a good picture must add one of each. Both rounds must give exactly one message that
// names the bad file, and the log is read once at the end.
TEST_F(AddLayers, AFileThatIsNoPictureIsNamedLoggedAndLeftOut) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    // The .jpg suffix makes it look like a picture by name, so it can be refused only after its
    // contents have been read.
    const QString text = dir.file(QStringLiteral("notes.jpg"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are notes, not a picture\n");
    }
    const QString good = picture(QStringLiteral("good.png"), Qt::green);
    // AppLog is global. It is created after the editor is open and reset at the end, so the log
    // belongs to this test and does not stay behind for the next one.
    AppLog = std::make_unique<TAppLog>();
    const struct {
        QStringList Files;
        int Added, Records;
    } cases[] = {{{text}, 0, 0}, {{text, good}, 1, 1}};
    for (const auto& c : cases) {
        // The fixture collects message texts here. The list is emptied for each round because
        // exactly one message is expected per round.
        asked.clear();
        e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool) { return c.Files; };
        const int before = layers(slide), recordsBefore = records();
        e.AddArea.ItemAddImage->trigger();
        EXPECT_EQ(layers(slide), before + c.Added) << c.Files.size() << " files";
        EXPECT_EQ(records(), recordsBefore + c.Records) << "nothing added, nothing to undo";
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(text))) << qPrintable(asked[0]);
    }
    QFile log(AppLog->LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The message shows the path with the system's own separators, while the log is searched for
    // the path as Qt writes it, so the two checks are not interchangeable.
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("cannot open ") + text));
    AppLog.reset();
}

// A truncated clip: named to the user, logged, and neither a layer, an undo
// step nor a change mark left behind; a good clip beside it is still added.
TEST_F(AddLayers, ADamagedVideoIsNamedLoggedAndLeavesNothing) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    const QString good = dir.file(QStringLiteral("good.mp4"));
    // One second of 64 x 48 at 10 frames a second. It serves twice: whole as the good clip and,
    // cut short, as the damaged one, so the cut is the single difference between them.
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=64x48:d=1:r=10"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       good));
    const QString broken = dir.file(QStringLiteral("broken.mp4"));
    {
        // The block closes both files at its end, which writes the cut copy out before the editor
        // opens it.
        QFile in(good), out(broken);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        // Keeps the first third of the bytes. Unless told otherwise ffmpeg writes an MP4's index
        // at the end of the file, so the copy begins like a proper clip but has lost what a reader
        // needs to find its frames.
        out.write(in.read(in.size() / 3));
    }
    AppLog = std::make_unique<TAppLog>();
    const struct {
        QStringList Files;
        int Added, Records;
        bool Modified;
    } cases[] = {{{broken}, 0, 0, false}, {{broken, good}, 1, 1, true}};
    for (const auto& c : cases) {
        asked.clear();
        // Cleared in each round just before the command, so its value afterwards tells what the
        // command did and nothing of the rounds before.
        e.IsModified = false;
        e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool) { return c.Files; };
        const int before = layers(slide), recordsBefore = records();
        e.AddArea.ItemAddVideo->trigger();
        EXPECT_EQ(layers(slide), before + c.Added) << c.Files.size() << " files";
        EXPECT_EQ(records(), recordsBefore + c.Records) << "nothing added, nothing to undo";
        EXPECT_EQ(bool(e.IsModified), c.Modified);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(broken))) << qPrintable(asked[0]);
    }
    QFile log(AppLog->LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("cannot open ") + broken));
    AppLog.reset();
}

// "Video with transparency" with a WebM clip whose right half is clear (VP9
// keeps alpha in a stream of its own, which FFmpeg's own decoder drops): the
// slide shows through that half, and only the left half is drawn.
TEST_F(AddLayers, AVideoWithTransparencyShowsTheSlideThroughItsClearPart) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    const QString clip = dir.file(QStringLiteral("alpha.webm"));
    // geq keeps brightness and colour and sets the alpha by column: 255 for X below 32, 0 from 32
    // on. The pixel format is yuva420p both in the filter and for the encoder, as the alpha plane
    // would be dropped otherwise, and alternate reference frames are off because libvpx does not
    // encode transparency with them.
    ASSERT_TRUE(wctest::makeWithFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=red:s=64x48:r=10:d=1,format=yuva420p,"
                        "geq=lum='lum(X,Y)':cb='cb(X,Y)':cr='cr(X,Y)':a='if(lt(X,W/2),255,0)'"),
         QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuva420p"), QStringLiteral("-auto-alt-ref"), QStringLiteral("0")},
        clip));
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool) { return QStringList{clip}; };
    const int before = layers(slide);
    e.AddArea.ItemAddVideoAlpha->trigger();
    ASSERT_EQ(layers(slide), before + 1);
    // The red part of the frame: its box, and the background beside it.
    struct TRed {
        // The smallest rectangle round all red pixels. Only the left 32 of the clip's 64 columns
        // are opaque, so width to height must come near 32 / 48, about 0.67; a clip drawn without
        // its alpha would give 64 / 48, about 1.33, far outside the tolerance of 0.12.
        QRect Box;
        QColor Right, Background;
    } red;
    const auto look = [&] {
        const QImage frame = e.PanelPlayer->Frame();
        const TRenderThread& t = *e.RenderThread;
        // look() runs again for every frame tried, and the box is built by uniting pixels, so a
        // box left from an earlier frame would falsify the new one.
        red = {};
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QColor c = frame.pixelColor(x, y);
                // The limits leave room because compression and scaling shift a pure red a little.
                // Uniting the empty rectangle with a 1 x 1 one gives that pixel, and later ones
                // stretch the box.
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60) red.Box |= QRect(x, y, 1, 1);
            }
        if (red.Box.isEmpty()) return false;
        const int y = red.Box.center().y();
        // Both halves of the clip are equally wide, so half a box width past the red edge is the
        // middle of the clear half: a box from 200 to 299 is sampled at 299 + 50 = 349. The
        // minimum keeps the point inside the frame.
        red.Right = frame.pixelColor(std::min(frame.width() - 1, red.Box.right() + red.Box.width() / 2), y);
        // Four pixels in from the left edge of the slide area and in the same row, so the two
        // samples differ only in how far they lie from the clip.
        red.Background = frame.pixelColor(t.mX + 4, y);
        return true;
    };
    // Each try asks for one new frame and searches that one, because the clip's picture need not
    // be there in the first frame drawn after the layer was added.
    ASSERT_TRUE(waitFor([&] {
        return frameAfter([&] { e.RenderThread->renderOneFrameAndStop(); }) && look();
    })) << "the clip's opaque half shows";
    // 32 x 48 pixels of the clip are opaque: a box twice as high as wide.
    EXPECT_NEAR(double(red.Box.width()) / red.Box.height(), 32.0 / 48.0, 0.12)
        << red.Box.width() << " x " << red.Box.height();
    // A distance and not equality, since the two points lie in different places of the slide and
    // go through the renderer separately.
    EXPECT_LT(colourDistance(red.Right, red.Background), 30)
        << "the clear half shows the slide: " << qPrintable(red.Right.name()) << " against "
        << qPrintable(red.Background.name());
}

// The slide starts with 10 video layers and 20 clips are chosen, so the first 5 fit, 10 + 5 = 15,
// and the rest are refused together with one message. The five that were added still share one
// undo step. The second half checks that at the limit the message comes instead of the file
// dialog.
TEST_F(AddLayers, VideosStopAtFifteenWithOneMessage) {
    TSlide* slide = slideWithBackground();
    {
        // The slide belongs to the container that the render thread draws from, so layers are put
        // in under the scene lock. The block gives the lock back before the editor is opened.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        for (int i = 0; i < 10; ++i)
            slide->Add(std::make_unique<TVeyLayerVideo>());
    }
    TFormEditor& e = open();
    const QString clip = dir.file(QStringLiteral("clip0.mp4"));
    ASSERT_TRUE(wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=64x48:d=0.5:r=10"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       clip));
    QStringList clips{clip};
    // clip0 to clip19 make 20 different files. They are byte copies, so ffmpeg has to run once
    // only.
    for (int i = 1; i < 20; ++i) {
        clips << dir.file(QStringLiteral("clip%1.mp4").arg(i));
        ASSERT_TRUE(QFile::copy(clip, clips.last()));
    }
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString& Filters, bool) {
        EXPECT_TRUE(Filters.startsWith(QStringLiteral("Все форматы видео")));
        return clips;
    };
    const int recordsBefore = records();
    e.AddArea.ItemAddVideo->trigger();
    // The ten layers made above have no file and count as well: the limit goes by the type of the
    // layer, not by whether its clip could be loaded.
    int videos = 0;
    for (TLayer* l : slide->Layers())
        videos += dynamic_cast<TVeyLayerVideo*>(l) != nullptr;
    EXPECT_EQ(videos, 15);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Невозможно добавить на слайд более 15 слоев видео.")});
    EXPECT_EQ(records(), recordsBefore + 1);
    // At the limit the chooser does not open.
    asked.clear();
    bool opened = false;
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool) {
        opened = true;
        return clips;
    };
    // The other video command, on purpose of the same limit: with 15 video layers present it must
    // give its message and leave the hook above uncalled.
    e.AddArea.ItemAddVideoAlpha->trigger();
    EXPECT_FALSE(opened);
    EXPECT_EQ(asked.size(), 1);
}

// Eight commands are run and each is cancelled. Four of them ask for files through OpenFilesDialog
// and four go through a gallery, which is why galleryAsked ends with 4 entries; that number also
// shows that the commands did get as far as asking.
TEST_F(AddLayers, CancelledChoosersAddAndRecordNothing) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    e.AddArea.OpenFilesDialog = [](const QString&, const QString&, bool) { return QStringList(); };
    gallery(QString());
    const int before = layers(slide), recordsBefore = records();
    for (QAction* item : {e.AddArea.ItemAddImage, e.AddArea.ItemAddImage2, e.AddArea.ItemAddVideo,
                          e.AddArea.ItemAddVideoAlpha, e.AddArea.ItemAddGIF, e.AddArea.ItemAddClipart,
                          e.AddArea.ItemAddSunlightLayer, e.AddArea.ItemAddShape5})
        item->trigger();
    EXPECT_EQ(layers(slide), before);
    EXPECT_EQ(records(), recordsBefore);
    EXPECT_EQ(galleryAsked.size(), 4);
}

// Ctrl+Z, Ctrl+Y and Delete do in the window what its menus' undo, redo and
// delete do; in the caption's text box they stay the box's own (Delete
// removes a letter, never the layer).
TEST_F(AddLayers, UndoRedoAndDeleteKeysActOnLayersButNotInsideATextBox) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    // Qt delivers keyboard shortcuts only within the active window, so the test waits for
    // activation before it sends a key.
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e, wctest::waitBoundMs()));
    const int before = layers(slide);
    e.findChild<QAction*>(QStringLiteral("ItemAddShape4"))->trigger();
    ASSERT_EQ(layers(slide), before + 1);
    // The list takes the focus because it has no undo or delete of its own for these keys; the
    // text box tried later is the opposite case.
    QListWidget* list = e.LayerListArea.ListBoxLayers;
    list->setFocus();
    ASSERT_TRUE(waitFor([&] { return list->hasFocus(); }));
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(layers(slide), before) << "Ctrl+Z takes the rectangle back";
    QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(layers(slide), before + 1) << "Ctrl+Y brings it again";

    TVeyLayerText* caption = nullptr;
    {
        // Added straight to the slide and not through a command, so this layer leaves no undo
        // step. The lock covers just the insertion, as the render thread is already at work.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        caption = AddTextLayer(slide, QStringLiteral("Hello"), nullptr);
    }
    selectLayer(caption);
    // The editor follows a new selection a little later, so the text page must have come up before
    // its text box can take the focus.
    ASSERT_TRUE(waitFor([&] { return e.PageControlLayers->currentIndex() == lpText; }));
    e.PageControl->setCurrentWidget(e.PageLayer);
    e.EditText->setFocus();
    ASSERT_TRUE(waitFor([&] { return e.EditText->hasFocus(); }));
    // With the cursor at the start Delete has a letter in front of it to remove, so "Hello"
    // becomes "ello"; at the end of the text the key would do nothing and prove nothing.
    e.EditText->moveCursor(QTextCursor::Start);
    QTest::keyClick(e.EditText, Qt::Key_Delete);
    EXPECT_EQ(e.EditText->toPlainText(), QStringLiteral("ello"));
    // The two are the rectangle brought back by Ctrl+Y and the caption.
    EXPECT_EQ(layers(slide), before + 2) << "Delete in the text box deleted a layer";
    EXPECT_TRUE(asked.isEmpty()) << "Delete in the text box asked to delete the layer";

    list->setFocus();
    ASSERT_TRUE(waitFor([&] { return list->hasFocus(); }));
    // Answers the next message box with Yes. It is set here and not earlier, because the Delete
    // pressed in the text box must not have asked at all.
    answers = {IDYES};
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(asked.size(), 1) << "asked first, as the delete button does";
    EXPECT_EQ(layers(slide), before + 1) << "Delete on the list deletes the selected layer";
    // By now the caption should be gone, so its address is only looked for among the layers left
    // and the object itself is not touched.
    const std::vector<TLayer*> left = slide->Layers();
    EXPECT_EQ(std::count(left.begin(), left.end(), static_cast<TLayer*>(caption)), 0);
}

TEST_F(AddLayers, RectangleFromTheMenuByItsNameAndTheHiddenItemsWaitForTheirChoosers) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    // Looked up by object name, so renaming the action breaks this test even where the menu still
    // works.
    auto* rectangle = e.findChild<QAction*>(QStringLiteral("ItemAddShape4"));
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->text(), QStringLiteral("Прямоугольник"));
    // A submenu appears in its parent through its menuAction(), so that is what the popup of the
    // add button must contain.
    EXPECT_TRUE(e.PopupMenuLayers->actions().contains(e.AddArea.MenuAddShape->menuAction()));
    const int before = layers(slide), recordsBefore = records();
    rectangle->trigger();
    EXPECT_EQ(layers(slide), before + 1);
    EXPECT_EQ(records(), recordsBefore + 1);
    EXPECT_NE(slide->GetCurrentLayer(), nullptr);
    EXPECT_EQ(e.PageControlLayers->currentIndex(), lpShape);
    EXPECT_TRUE(e.AddArea.ItemAddAnimImage->isVisible()); // the living-photo editor is there
    EXPECT_TRUE(e.AddArea.ItemAddAnimPathLayer->isVisible()) << "the travel map is built";
    EXPECT_TRUE(e.AddArea.ItemAddMask->isVisible()) << "the mask frames are built";
    EXPECT_TRUE(e.AddArea.ItemAddVideoMask->isVisible());
    EXPECT_TRUE(e.AddArea.ItemAnimText->isVisible()) << "the animated-text wizard is built";
}

// First the path mapping alone, then the command that uses it. A catalogue picture whose animation
// does not exist must add nothing, record nothing and stay silent, unlike the broken pictures and
// clips above, which are reported to the user.
TEST_F(AddLayers, CatalogueGifPreviewLoadsItsAnimationAndAMissingOneAddsNothing) {
    const QString program = ProgramFolder();
    EXPECT_EQ(CatalogueGifFile(program + QStringLiteral("Images/Animation/Preview/Cats/Cat 1.jpg")),
              program + QStringLiteral("Images/Animation/Anim/Cats/Cat 1.gif"));
    EXPECT_EQ(CatalogueGifFile(program + QStringLiteral("images/animation/PREVIEW/Cats/Cat 1.jpg")),
              program + QStringLiteral("Images/Animation/Anim/Cats/Cat 1.gif"))
        << "the folder is compared in lower case";
    const QString other = dir.file(QStringLiteral("mine.gif"));
    EXPECT_EQ(CatalogueGifFile(other), other) << "a file from the open-file button is taken as it is";

    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    // The catalogue's preview names an animation that is not shipped.
    gallery(program + QStringLiteral("Images/Animation/Preview/Cats/No such cat.jpg"));
    const int before = layers(slide), recordsBefore = records();
    e.AddArea.ItemAddGIF->trigger();
    EXPECT_EQ(layers(slide), before);
    EXPECT_EQ(records(), recordsBefore);
    EXPECT_TRUE(asked.isEmpty()) << "no message";
    EXPECT_EQ(galleryAsked, QStringList{QStringLiteral("Images\\Animation\\Preview|")});
    // One chosen through the open-file button is added.
    gallery(gif(QStringLiteral("mine.gif")));
    // This file lies outside the catalogue folder, so CatalogueGifFile() hands it back unchanged,
    // and now there is a real GIF behind the path.
    e.AddArea.ItemAddGIF->trigger();
    EXPECT_EQ(layers(slide), before + 1);
    EXPECT_NE(dynamic_cast<TVeyLayerGIF*>(slide->GetCurrentLayer()), nullptr);
}

// Leaves ChooseFromGallery as the editor set it and answers one step further in, inside the
// gallery dialogs themselves. That way the folder and the open-file button are read from the real
// dialogs.
TEST_F(AddLayers, CommandsOpenTheirGalleriesOnTheirFolders) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    const QString leak = picture(QStringLiteral("leak.png"), Qt::yellow);
    QStringList opened;
    // The return value is the dialog's result: 1 accepts the file put into GalleryFile, 2 cancels.
    // One hook serves the galleries with categories, the other the plain one.
    GalleryCategoryAnswer() = [&](TFormGalleryCategory& Gallery) {
        // isHidden() tells whether the button itself was hidden, whatever the state of its dialog;
        // isVisible() would also be false when the dialog is not on the screen.
        opened << Gallery.GalleryFolderName +
                      (Gallery.ButtonOpenFile->isHidden() ? QString() : QStringLiteral(" +file"));
        Gallery.GalleryFile = leak;
        return 1;
    };
    GalleryAnswer() = [&](TFormGallery& Gallery) {
        opened << Gallery.GalleryFolderName +
                      (Gallery.ButtonOpenFile->isHidden() ? QString() : QStringLiteral(" +file"));
        return 2;
    };
    // The hooks are shared by the whole process and hold references to locals of this test, so
    // they are cleared on every way out, an early return by an ASSERT included.
    const auto reset = qScopeGuard([] {
        GalleryCategoryAnswer() = nullptr;
        GalleryAnswer() = nullptr;
    });
    const int before = layers(slide);
    // The order of the four commands is the order of the expected list below.
    e.AddArea.ItemAddSunlightLayer->trigger();
    e.AddArea.ItemAddClipart->trigger();
    e.AddArea.ItemAddShape5->trigger();
    e.AddArea.ItemAddGIF->trigger(); // the catalogue lets a file of one's own be chosen
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Images\\Sunlight"), QStringLiteral("Clipart"),
                                   QStringLiteral("Resources\\Shapes"),
                                   QStringLiteral("Images\\Animation\\Preview +file")}));
    // The light leak, the clipart and the GIF were given the picture and add a layer each.
    EXPECT_EQ(layers(slide), before + 3) << "the shapes gallery was cancelled";
}

// A shape as a user adds it: "Добавить слой" clicked, the "Фигуры" submenu
// opened by the mouse, "Звезду" clicked. The new star is selected on its
// page and the preview has the keys, so an arrow at once nudges it.
TEST_F(AddLayers, AStarClickedInTheShapesMenuTakesThePreviewsArrowsAtOnce) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = openActive();
    const int before = layers(slide), recordsBefore = records();
    QTest::mouseClick(e.ButtonAddLayer, Qt::LeftButton);
    QMenu* menu = e.PopupMenuLayers;
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    // actionGeometry() is in the menu's own coordinates, so the centre of the rectangle can be
    // handed to the mouse events as it is.
    const QRect shapes = menu->actionGeometry(e.AddArea.MenuAddShape->menuAction());
    ASSERT_TRUE(shapes.isValid());
    // A menu makes the entry under the pointer its current one when the mouse moves, so the move
    // comes before the click, as it does with a real mouse.
    QTest::mouseMove(menu, shapes.center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, shapes.center());
    QMenu* sub = e.AddArea.MenuAddShape;
    ASSERT_TRUE(waitFor([&] { return sub->isVisible(); }));
    const QPoint star = sub->actionGeometry(e.AddArea.ItemAddShape2).center();
    QTest::mouseMove(sub, star);
    QTest::mouseClick(sub, Qt::LeftButton, {}, star);
    ASSERT_TRUE(waitFor([&] { return layers(slide) == before + 1; }));
    EXPECT_TRUE(waitFor([&] { return !menu->isVisible() && !sub->isVisible(); }));
    EXPECT_EQ(records(), recordsBefore + 1);
    TLayer* added = slide->GetCurrentLayer();
    ASSERT_NE(dynamic_cast<TVeyLayerStar*>(added), nullptr);
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageLayer);
    EXPECT_EQ(e.PageControlLayers->currentIndex(), lpShape);
    EXPECT_EQ(e.PagesArea.LabelShape1->text(), QStringLiteral("Толщина:"));
    ASSERT_TRUE(waitFor([&] { return e.PanelPlayer->hasFocus(); })) << "the preview has the keys";
    // Read before the key is sent, because a new star's place on the slide is not assumed here,
    // only the step away from it.
    const double x0 = added->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueTranslateX];
    // Sent to whatever holds the focus and not to the preview by name. The wait above has shown
    // these to be the same, so the key takes the way a real one would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    // One press moves the layer by 0.05 to the left; the first key frame holds the position.
    EXPECT_NEAR(added->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueTranslateX], x0 - 0.05, 1e-9);
}

// "Фотографию" and "Клипарт" clicked in the menu of "Добавить слой": each
// asks its own chooser, adds its kind of layer with one undo step and shows
// it selected on the Layer page.
TEST_F(AddLayers, APhotoAndAClipartClickedInTheAddMenu) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = openActive();
    const QString photo = picture(QStringLiteral("menu.png"), Qt::red);
    const QString clipart = picture(QStringLiteral("clip.png"), Qt::green);
    // Hides the fixture's list of the same name: here it holds what the two choosers were asked
    // for, in the order they were opened, and no message texts.
    QStringList asked;
    e.AddArea.OpenFilesDialog = [&](const QString&, const QString& Filters, bool) {
        // Keeps the name of the first filter group, the part before its opening bracket.
        asked << Filters.section(QLatin1Char('('), 0, 0).trimmed();
        return QStringList{photo};
    };
    GalleryCategoryAnswer() = [&](TFormGalleryCategory& Gallery) {
        asked << Gallery.GalleryFolderName;
        Gallery.GalleryFile = clipart;
        return 1;
    };
    const auto reset = qScopeGuard([] { GalleryCategoryAnswer() = nullptr; });
    // Opens the menu with the button and clicks Item in it.
    const auto pick = [&](QAction* Item) {
        // Returned to for each pick, so that the layer page found afterwards was brought up by
        // that pick and not left over from the one before.
        e.PageControl->setCurrentWidget(e.PageSlide);
        QTest::mouseClick(e.ButtonAddLayer, Qt::LeftButton);
        QMenu* menu = e.PopupMenuLayers;
        // An ASSERT inside a lambda leaves just the lambda, so the test goes on after a menu that
        // never opened; the layer count asserted after each pick() ends it then.
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
        const QPoint at = menu->actionGeometry(Item).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        EXPECT_TRUE(waitFor([&] { return !menu->isVisible(); }));
    };
    const int before = layers(slide), recordsBefore = records();

    pick(e.AddArea.ItemAddImage);
    ASSERT_TRUE(waitFor([&] { return layers(slide) == before + 1; }));
    auto* added = dynamic_cast<TVeyLayerImage*>(slide->GetCurrentLayer());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->EffectsAndCropData->FileName, photo);
    EXPECT_EQ(records(), recordsBefore + 1);
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageLayer);
    EXPECT_EQ(e.PageControlLayers->currentIndex(), lpPhoto);

    pick(e.AddArea.ItemAddClipart);
    ASSERT_TRUE(waitFor([&] { return layers(slide) == before + 2; }));
    EXPECT_NE(dynamic_cast<TVeyLayerClipart*>(slide->GetCurrentLayer()), nullptr);
    EXPECT_EQ(records(), recordsBefore + 2);
    EXPECT_EQ(e.PageControl->currentWidget(), e.PageLayer);
    EXPECT_EQ(e.PageControlLayers->currentIndex(), lpClipart);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Все изображения"), QStringLiteral("Clipart")}));
}

TEST_F(AddLayers, DuplicateGetsANewIdAndMovesOnlyItsFirstKeyFrame) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    // Puts the layer on the slide without going through a command: it adds no undo step and does
    // not select the layer, which the first trigger below needs.
    TVeyLayerImage* source =
        AddImageLayer(1, slide, picture(QStringLiteral("p.png"), Qt::green), false, 0, nullptr, 0.4f);
    ASSERT_NE(source, nullptr);
    // The picture is fitted once its texture is in: its values are taken after.
    ASSERT_TRUE(waitFor(
        [&] { return e.RenderThread->renderOneFrameAndWait() && e.RenderThread->mWasAllLoaded.load(); }));
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        auto second = std::make_unique<TKeyFrame>();
        // The second key frame takes the values of the first and differs only in its time, so an
        // offset applied to the wrong one, or to both, shows at once.
        second->KeyFrameValue = source->mKeyFrames.GetItems(0)->KeyFrameValue;
        second->time = 0.5;
        // The key frames take ownership of the new one, so second is empty after this line.
        source->mKeyFrames.AddWithSort(std::move(second));
    }
    ASSERT_EQ(source->mKeyFrames.Count(), 2);
    // These are copies. The checks at the end compare the source against them, which would prove
    // nothing if they were references into the source.
    const auto first = source->mKeyFrames.GetItems(0)->KeyFrameValue;
    const auto second = source->mKeyFrames.GetItems(1)->KeyFrameValue;
    // The command as the edit menu offers it.
    QAction* duplicate = e.AddArea.ItemDoubleLayer;
    duplicate->trigger();
    EXPECT_EQ(layers(slide), 2) << "nothing without a selected layer";

    // The picture was added last, so it is the last index; the assertion that follows confirms it.
    SlideContainer->setSelectedLayer(int(slide->Layers().size()) - 1);
    ASSERT_EQ(slide->GetCurrentLayer(), source);
    QListWidget* list = e.LayerListArea.ListBoxLayers;
    ASSERT_TRUE(waitFor([&] { return list->currentRow() >= 0; })) << "the list shows the original picked";
    const int rowsBefore = list->count();
    const int recordsBefore = records();
    // Whether the command is enabled follows the selection a little later, and triggering a
    // disabled action does nothing.
    ASSERT_TRUE(waitFor([&] { return duplicate->isEnabled(); }));
    duplicate->trigger();
    ASSERT_EQ(layers(slide), 3);
    TLayer* clone = slide->GetCurrentLayer();
    ASSERT_NE(clone, source);
    // The copy is the one picked afterwards, in the list too.
    const auto pickedInList = [&]() -> TLayer* {
        // An item of the list carries the address of its layer as an integer in Qt::UserRole. It
        // is cast back just to be compared with the copy.
        const QListWidgetItem* item = list->currentItem();
        return item ? reinterpret_cast<TLayer*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
    };
    EXPECT_TRUE(waitFor([&] { return list->count() == rowsBefore + 1 && pickedInList() == clone; }))
        << "the list's pick is row " << list->currentRow();
    ASSERT_NE(dynamic_cast<TVeyLayerImage*>(clone), nullptr);
    EXPECT_NE(clone->mUniqueId, source->mUniqueId);
    EXPECT_EQ(records(), recordsBefore + 1);
    ASSERT_EQ(clone->mKeyFrames.Count(), 2);
    const TKeyFrame* c0 = clone->mKeyFrames.GetItems(0);
    const TKeyFrame* c1 = clone->mKeyFrames.GetItems(1);
    // The copy's first key frame moves by 0.15 in both directions, so the copy does not lie
    // exactly on the original. The later key frame has to keep its values to the last bit, hence
    // EXPECT_EQ further down.
    EXPECT_NEAR(c0->KeyFrameValue[KeyFrameValueTranslateX], first[KeyFrameValueTranslateX] + 0.15, 1e-9);
    EXPECT_NEAR(c0->KeyFrameValue[KeyFrameValueTranslateY], first[KeyFrameValueTranslateY] + 0.15, 1e-9);
    EXPECT_EQ(c1->KeyFrameValue[KeyFrameValueTranslateX], second[KeyFrameValueTranslateX]);
    EXPECT_EQ(c1->KeyFrameValue[KeyFrameValueTranslateY], second[KeyFrameValueTranslateY]);
    EXPECT_EQ(source->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueTranslateX],
              first[KeyFrameValueTranslateX])
        << "the original stays";
    EXPECT_TRUE(e.IsModified);
}

// A duplicate made while the preview plays stops it first, before the scene
// is locked for the copy: the stop is heard with the slide still as it was,
// and the render thread goes on to draw the copy.
TEST_F(AddLayers, DuplicateWhilePlayingStopsBeforeItCopies) {
    // A slide of 30 s gives the preview enough to play, so it does not reach the end by itself
    // before the duplicate is made.
    TSlide* slide = slideWithBackground(30.0);
    TFormEditor& e = open();
    AddImageLayer(1, slide, picture(QStringLiteral("p.png"), Qt::green), false, 0, nullptr, 0.4f);
    ASSERT_TRUE(waitFor(
        [&] { return e.RenderThread->renderOneFrameAndWait() && e.RenderThread->mWasAllLoaded.load(); }));
    SlideContainer->setSelectedLayer(int(slide->Layers().size()) - 1);
    // A host that notes the moment the editor pauses the music, which is part of stopping the
    // preview. The base method runs first, so the host's own behaviour stays as it is.
    struct TStopWatcher : editortest::TEditorHost {
        std::function<void()> OnPause;
        void MusicPause() override {
            TEditorHost::MusicPause();
            if (OnPause) OnPause();
        }
    } watcher;
    // Minus one tells a stop that never happened apart from a stop heard with no layers.
    int layersAtStop = -1;
    watcher.OnPause = [&] { layersAtStop = layers(slide); };
    // The watcher lives on the stack, so the editor's own host is put back right after the
    // command, before a failing check could leave the test with the editor still pointing at it.
    THostWindowLink* const ownHost = e.Host;
    e.Host = &watcher;
    e.ButtonPlayClick(e.ButtonPlay);
    ASSERT_TRUE(e.IsPlaying());
    ASSERT_TRUE(nextFrame()) << "the preview plays";
    // The button hides the layer selection while playing: select it again.
    SlideContainer->setSelectedLayer(int(slide->Layers().size()) - 1);
    const int before = layers(slide);
    e.AddArea.ItemDoubleLayerClick();
    e.Host = ownHost;
    // Equal to the count before the copy: with the stop coming after the copy the watcher would
    // have seen one layer more.
    EXPECT_EQ(layersAtStop, before) << "stopped before the copy was made";
    EXPECT_EQ(layers(slide), before + 1);
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_FALSE(e.ButtonPlay->Down());
    EXPECT_EQ(e.TrackBar->Position(), 0);
    EXPECT_TRUE(nextFrame()) << "the render thread draws after the copy";
}

// ---- the video libraries let go when the editor closes -------------------------------------

// Whether a library whose file name holds Name is mapped into the process.
bool mapped(const char* Name) {
    // On Linux this lists the files mapped into the process, and the text is searched for a part
    // of a name, so "libavcodec" matches whatever version follows it. A file that cannot be read
    // gives false as well.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(Name);
}

// Three editor sessions, each adding a red clip through the add menu, seeing
// it in the preview and closing through Cancel. Held across the first, an
// audio decoder keeps the media library and FFmpeg mapped (the clip library
// still goes); after the second nothing holds them and FFmpeg leaves the
// process; the third opens everything again.
TEST_F(AddLayers, ClosingTheEditorUnloadsFfmpegUnlessAUserRemains) {
    if (!AppDataManager) InitAppDataManager();
    const QString clip = dir.file(QStringLiteral("red.mp4"));
    // The clip has a red picture and a sine tone, because the same file is opened by the audio
    // decoder below and shown by the editor.
    ASSERT_TRUE(
        wctest::makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("color=c=red:s=64x48:r=10:d=1"), QStringLiteral("-f"),
                                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=1"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                               clip));
    TActionsTitles titles(&host);
    // Lets EditTemplate() open a slide editor. The sessions use that one, reached through the
    // global FormEditor, and not the fixture's editor; the guard takes the registration back
    // however the test ends.
    RegisterSlideEditor(nullptr, &host);
    const auto cleanup = qScopeGuard([] { UnregisterSlideEditor(); });
    // One session; true when the clip's red reached the preview.
    const auto session = [&] {
        bool shown = false;
        // EditTemplate() does not return until its editor closes, so the work inside it is queued
        // beforehand and runs from the editor's own event loop. The references to locals hold
        // because session() is still waiting at that point.
        QTimer::singleShot(0, [&] {
            TFormEditor* e = FormEditor;
            ASSERT_NE(e, nullptr);
            // Closes the editor on every way out of the lambda, a failed assertion included;
            // without it EditTemplate() would wait for ever.
            const auto close = qScopeGuard([e] { clickWhenShown(e->ButtonCancel); });
            // The added clip changes the slide, so any question on the way out is answered with No
            // and the session ends as cancelled.
            e->MessageBox = [](const QString&, int) { return int(IDNO); };
            e->AddArea.OpenFilesDialog = [&](const QString&, const QString&, bool) {
                return QStringList{clip};
            };
            e->AddArea.ItemAddVideo->trigger();
            shown = waitFor([e] {
                const QImage frame = e->PanelPlayer->Frame();
                // Every second pixel in both directions is enough for a clip that fills a whole
                // area, and looks at about a quarter of the frame.
                for (int y = 0; y < frame.height(); y += 2)
                    for (int x = 0; x < frame.width(); x += 2) {
                        const QColor c = frame.pixelColor(x, y);
                        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) return true;
                    }
                return false;
            });
        });
        EXPECT_EQ(titles.EditTemplate(TTemplateSender::NewTransition, false), erCancel);
        // The editor's close lets the libraries go once the events queued
        // before this one have run.
        bool settled = false;
        QTimer::singleShot(0, [&] { settled = true; });
        // waitFor() keeps the event loop going, so what the editor's close has queued runs before
        // this timer and the mapping checks after the session see its effect.
        EXPECT_TRUE(waitFor([&] { return settled; }));
        return shown;
    };

    // Opened before the first session and held across it, so that closing the editor meets a
    // second user of the media library.
    auto decoder = std::make_unique<TAudioDecoder>();
    ASSERT_TRUE(decoder->Open(clip));
    EXPECT_TRUE(session()) << "the clip shows";
    EXPECT_FALSE(mapped("libClipdeck.so")) << "no clip is left: the clip library goes";
    EXPECT_TRUE(mapped("libMediabridge.so")) << "the decoder still uses the media library";
    EXPECT_TRUE(mapped("libavcodec")) << "and with it FFmpeg";
    decoder.reset();
    // Waited for and not read at once, because the library is let go from the event loop some time
    // after the decoder is destroyed.
    EXPECT_TRUE(waitFor([&] { return !mapped("libMediabridge.so") && !mapped("libavcodec"); }))
        << "its last user gone a moment after the close, FFmpeg goes without another session";

    EXPECT_TRUE(session()) << "the clip library opened again shows the clip";
    EXPECT_FALSE(mapped("libClipdeck.so"));
    EXPECT_FALSE(mapped("libMediabridge.so"));
    EXPECT_FALSE(mapped("libavcodec")) << "nothing uses FFmpeg after the editor closed";

    // Shows that the unloading did not leave anything behind that would stop the libraries from
    // being loaded again in the same process.
    EXPECT_TRUE(session()) << "FFmpeg opened again shows the clip";
}

// ---- the slide-layer frame and the glow help --------------------------------------------------

TEST_F(AddLayers, DefaultTransitionsSlideLayersTellWhichSlideTheyStandForWithOneFrame) {
    if (!AppDataManager) InitAppDataManager();
    TActionsTitles titles(&host);
    RegisterSlideEditor(nullptr, &host);
    // Collected while the editor is open and checked after it has closed, when its layers and
    // frames no longer exist.
    struct TSeen {
        int SlideLayers = 0;
        QStringList Texts;
        bool SameFrame = false, OnItsPage = false;
        std::vector<double> Scale, Angle;
    } seen;
    // Queued before EditTemplate() starts to wait and run from inside it. An ASSERT in here ends
    // only this lambda, and the guard just below then closes the editor.
    QTimer::singleShot(0, [&] {
        TFormEditor* e = FormEditor;
        ASSERT_NE(e, nullptr);
        // However the checks below end, the editor is closed.
        const auto close = qScopeGuard([e] { e->ButtonCancel->click(); });
        TSlide* slide = e->GetCurrentSlide();
        ASSERT_NE(slide, nullptr);
        EXPECT_EQ(FormLayerSlide, nullptr);
        const std::vector<TLayer*> all = slide->Layers();
        TFormLayerSlide* first = nullptr;
        for (size_t i = 0; i < all.size(); ++i) {
            auto* layer = dynamic_cast<TVeyLayerSlide*>(all[i]);
            if (!layer) continue;
            ++seen.SlideLayers;
            SlideContainer->setSelectedLayer(int(i));
            // Calls the editor's timer handler by hand, so the frame for the new selection is made
            // now and not at the next tick.
            e->TimerOpenGLTimer();
            if (!FormLayerSlide) break;
            if (!first) first = FormLayerSlide;
            // Compared by address: selecting the second slide layer has to fill the frame made for
            // the first one and not make another.
            seen.SameFrame = FormLayerSlide == first;
            seen.OnItsPage = e->PageControlLayers->currentIndex() == lpLayerSlide &&
                             FormLayerSlide->parentWidget() == e->LayerPages[lpLayerSlide];
            // The letter comes from the layer, the rest from the label in the frame, so a layer
            // marked as the current slide and labelled as the second would show up as "A Слайд
            // №2".
            seen.Texts << QStringLiteral("%1 %2")
                              .arg(layer->mCurrentSlide ? 'A' : 'B')
                              .arg(FormLayerSlide->LabelLayerSlideNum->text());
            // The buttons are tried on the first slide layer found. Scale is filled by then, so
            // the second one gives its text and moves on.
            if (FormLayerSlide != first || !seen.Scale.empty()) continue;
            // The frame's own buttons, clicked once each is there to be
            // clicked: zoom, a quarter turn, then back to the default; each
            // step waited for.
            QTabBar* tabs = e->PageControl->tabBar();
            // The frame lies on the layer page, whose tab is clicked first so that the buttons
            // become visible and can be pointed at.
            ASSERT_TRUE(clickWhenShown(tabs, tabs->tabRect(e->PageControl->indexOf(e->PageLayer)).center()));
            TKeyFrame* k = layer->mKeyFrames.GetItems(0);
            ASSERT_NE(k, nullptr);
            // A placement still pending would overwrite the steps when drawn.
            ASSERT_TRUE(waitFor([&] {
                // The frame is awaited before the lock is taken, and the lock covers just the
                // read. Held across the wait it could keep the render thread from drawing the very
                // frame waited for.
                e->RenderThread->renderOneFrameAndWait();
                std::lock_guard<TSceneLock> hold(SlideContainer->lock());
                return !k->IsFoundNewPosition;
            }));
            const auto scale = [k] { return k->KeyFrameValue[KeyFrameValueScaleX]; };
            const auto angle = [k] { return k->KeyFrameValue[KeyFrameValueAngleOXY]; };
            const double scale0 = scale(), angle0 = angle();
            // Each button comes with the condition that tells its click has taken effect. From
            // scale 1 and angle 0 the steps must give 1.08 after the first, 90 degrees after the
            // second, and 1 and 0 again after the third.
            const std::pair<QAbstractButton*, std::function<bool()>> steps[] = {
                {FormLayerSlide->ButtonSlideZoomIn, [&] { return scale() != scale0; }},
                {FormLayerSlide->ButtonRotateSlide2, [&] { return angle() != angle0; }},
                {FormLayerSlide->ButtonResetScale, [&] { return scale() == 1 && angle() == 0; }}};
            for (const auto& [button, done] : steps) {
                ASSERT_TRUE(clickWhenShown(button));
                EXPECT_TRUE(waitFor(done)) << qPrintable(button->objectName());
                seen.Scale.push_back(scale());
                seen.Angle.push_back(angle());
            }
        }
    });
    EXPECT_EQ(titles.EditTemplate(TTemplateSender::NewTransition, false), erCancel);
    UnregisterSlideEditor();
    EXPECT_EQ(seen.SlideLayers, 2);
    // Sorted so that the check does not depend on the order in which the two layers lie on the
    // slide.
    seen.Texts.sort();
    EXPECT_EQ(seen.Texts, (QStringList{QStringLiteral("A Слайд №1"), QStringLiteral("B Слайд №2")}))
        << "the outgoing slide is the first, the incoming the second";
    EXPECT_TRUE(seen.SameFrame) << "made once";
    EXPECT_TRUE(seen.OnItsPage);
    // Stops here if the steps were cut short, since the lines below index into both lists.
    ASSERT_EQ(seen.Scale.size(), 3u);
    EXPECT_NEAR(seen.Scale[0], 1.08, 1e-9) << "zoomed in by one step from the default";
    EXPECT_NEAR(seen.Angle[1], 90, 1e-9) << "a quarter turn clockwise";
    EXPECT_NEAR(seen.Scale[2], 1, 1e-9);
    EXPECT_NEAR(seen.Angle[2], 0, 1e-9) << "back to the default position";
    EXPECT_EQ(FormLayerSlide, nullptr) << "freed when the editor hides";
}

TEST_F(AddLayers, GlowHelpCloseAddsNothingAndItsLinkAddsALightLeak) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    const QString leak = picture(QStringLiteral("leak.png"), Qt::yellow);
    gallery(leak);
    QString title;
    // Takes the place of the modal loop: the box is never shown, its button is pressed from code
    // and the result it leaves is handed back.
    e.AddArea.RunModal = [&](QDialog& Box) {
        title = Box.windowTitle();
        Box.findChild<QPushButton*>(QStringLiteral("ButtonEdit"))->click();
        return Box.result();
    };
    const int before = layers(slide);
    // The buttons of this array open the same help box; this run uses the first and the one
    // further down uses index 4, so two different places are covered.
    e.AddArea.ButtonHelpRenderMode[0]->click();
    EXPECT_EQ(title, QStringLiteral("Режим свечения"));
    EXPECT_EQ(layers(slide), before);
    EXPECT_TRUE(galleryAsked.isEmpty());
    // The global pointer must be null again once the box is done, or the next one would be
    // mistaken for open.
    EXPECT_EQ(FormHelpRenderMode, nullptr);

    // The box shown as the program shows it; its link clicked where it is
    // drawn (the first letters of "Посмотреть..."), once the box is there.
    e.AddArea.RunModal = [](QDialog& Box) { return Box.exec(); };
    int clicks = 0;
    // Set up before the button is clicked, because that click does not return until the box has
    // closed. The callback returns false as long as it does not have the box, or the link in it,
    // in a state to be clicked.
    wctest::whenModalShown([&](QWidget* Box) {
        auto* help = qobject_cast<TFormHelpRenderMode*>(Box);
        if (!help) return false;
        QLabel* link = help->LabelLink;
        // Two letters in from the left edge of the text. The label can be wider than its text, so
        // its centre might lie beside the link, where a click opens nothing.
        const QPoint at(link->contentsRect().left() +
                            link->fontMetrics().horizontalAdvance(QStringLiteral("По")),
                        link->contentsRect().center().y());
        if (pointable(link, at).isNull()) return false;
        // Counted before the click, which closes the box; the check after it makes sure the
        // callback got to the link once.
        ++clicks;
        QTest::mouseClick(link, Qt::LeftButton, {}, at);
        return true;
    });
    e.AddArea.ButtonHelpRenderMode[4]->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(galleryAsked, QStringList{QStringLiteral("Images\\Sunlight|")});
    ASSERT_EQ(layers(slide), before + 1);
    EXPECT_NE(dynamic_cast<TVeyLayerSunlight*>(slide->GetCurrentLayer()), nullptr);
}

// ---- light leaks ------------------------------------------------------------------------------

TEST_F(AddLayers, LightLeakFrameAddReplaceAndAFileThatYieldsNoLayer) {
    TSlide* slide = slideWithBackground();
    TFormEditor& e = open();
    const QString leak = picture(QStringLiteral("leak.png"), Qt::yellow);
    gallery(leak);
    e.AddArea.ItemAddSunlightLayer->trigger();
    auto* layer = dynamic_cast<TVeyLayerSunlight*>(slide->GetCurrentLayer());
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(FormLayerSunlight, nullptr);
    EXPECT_EQ(e.PageControlLayers->currentIndex(), lpLayerSunlight);
    EXPECT_EQ(FormLayerSunlight->Image32Texture->toolTip(), leak);
    EXPECT_FALSE(FormLayerSunlight->LabelNoMask->isHidden());
    EXPECT_EQ(FormLayerSunlight->LabelNoMask->text(), QStringLiteral("(маска не выбрана)"));
    EXPECT_FALSE(FormLayerSunlight->ButtonMaskClear1->isEnabled());
    EXPECT_EQ(FormLayerSunlight->ButtonSelectMask->text(), QStringLiteral("Выбрать маску"));
    EXPECT_TRUE(FormLayerSunlight->ButtonSaveAlpha->isHidden());

    // The same picture again records nothing; another one replaces it.
    const int recordsBefore = records();
    // The gallery still answers with the picture the layer already has, so the command has nothing
    // to change and must not leave an empty undo step.
    FormLayerSunlight->ButtonReplace->click();
    EXPECT_EQ(galleryAsked.last(), QStringLiteral("Images\\Sunlight|") + leak)
        << "preselects the current file";
    EXPECT_EQ(records(), recordsBefore);
    const QString other = picture(QStringLiteral("other.png"), Qt::cyan);
    gallery(other);
    FormLayerSunlight->ButtonReplace->click();
    EXPECT_EQ(records(), recordsBefore + 1);
    EXPECT_EQ(FormLayerSunlight->Image32Texture->toolTip(), other);
    // A double click on the picture opens the gallery as the button does.
    const QString third = picture(QStringLiteral("third.png"), Qt::magenta);
    gallery(third);
    const QPoint onPicture = pointable(FormLayerSunlight->Image32Texture);
    ASSERT_FALSE(onPicture.isNull());
    QTest::mouseDClick(FormLayerSunlight->Image32Texture, Qt::LeftButton, {}, onPicture);
    QTest::mouseRelease(FormLayerSunlight->Image32Texture, Qt::LeftButton, {}, onPicture);
    EXPECT_EQ(galleryAsked.last(), QStringLiteral("Images\\Sunlight|") + other);
    EXPECT_TRUE(waitFor([&] { return FormLayerSunlight->Image32Texture->toolTip() == third; }));
    EXPECT_EQ(records(), recordsBefore + 2);
    // The frame's zoom button zooms the leak by one step. A new picture is
    // placed to cover the slide when the render thread first draws it: the
    // step is counted from there.
    TKeyFrame* k = slide->GetCurrentLayer()->mKeyFrames.GetItems(0);
    // A pending placement would overwrite a zoom when it is drawn. As in the slide-layer test, the
    // frame is awaited first and the flag is read under the lock afterwards.
    const auto placed = [&] {
        e.RenderThread->renderOneFrameAndWait();
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return !k->IsFoundNewPosition;
    };
    ASSERT_TRUE(waitFor(placed)) << "the leak is never placed";
    // Taken after the placement, because the scale that covers the slide depends on the picture;
    // the zoom is checked as a factor of 1.08 on it and not as a fixed value.
    const double scale = k->KeyFrameValue[KeyFrameValueScaleX];
    ASSERT_TRUE(clickWhenShown(FormLayerSunlight->ButtonZoomIn));
    EXPECT_TRUE(waitFor([&] {
        return std::abs(k->KeyFrameValue[KeyFrameValueScaleX] - scale * 1.08) < 1e-9;
    })) << k->KeyFrameValue[KeyFrameValueScaleX]
        << " after " << scale;

    // A double click on "(маска не выбрана)" chooses a mask as "Выбрать..." does.
    QString maskFolder;
    // The answer 2 cancels the mask gallery, so the check is about which folder it opens and the
    // layer stays without a mask.
    GalleryAnswer() = [&](TFormGallery& Gallery) {
        maskFolder = Gallery.GalleryFolderName;
        return 2;
    };
    const auto reset = qScopeGuard([] { GalleryAnswer() = nullptr; });
    QTest::mouseDClick(FormLayerSunlight->LabelNoMask, Qt::LeftButton);
    EXPECT_EQ(maskFolder, QStringLiteral("Masks"));

    // A confirmed file that yields no layer: nothing added, still modified.
    gallery(dir.file(QStringLiteral("gone.png")));
    // Cleared so that the mark found below was set by this call. It is set once the gallery has
    // been confirmed, even though the file gives no layer.
    e.IsModified = false;
    const int before = layers(slide);
    EXPECT_EQ(AddSunlightLayerFromGallery(1, &e), nullptr);
    EXPECT_EQ(layers(slide), before);
    EXPECT_TRUE(e.IsModified);
    // The light-leak frame is freed when the editor hides, not when it is destroyed, so the global
    // pointer must be null already here.
    e.hide();
    EXPECT_EQ(FormLayerSunlight, nullptr);
}

TEST_F(AddLayers, RememberedOpacityKeepsOtherLinesAndStartsTheNextLayer) {
    const QString leak = picture(QStringLiteral("Leak 1.png"), Qt::yellow);
    // Params.dat lies beside the pictures and holds one "name=percent" line for each. Names are
    // matched without regard to case: saving for "Leak 1.png" replaces "leak 1.png=80" in its
    // place with "Leak 1.png=35" and leaves the other line alone.
    ASSERT_TRUE(WriteTextLines(dir.file(QStringLiteral("Params.dat")),
                               {QStringLiteral("Other.png=50"), QStringLiteral("leak 1.png=80")}));
    // Rounded before the cast, because a product such as 0.35 * 100 can come out a hair below the
    // whole number and int() would then cut it to one less.
    ASSERT_TRUE(SaveSunlightOpacity(leak, int(Round(0.35 * 100))));
    QStringList lines;
    ASSERT_TRUE(ReadTextLines(dir.file(QStringLiteral("Params.dat")), &lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Other.png=50"), QStringLiteral("Leak 1.png=35")}));
    const QString second = picture(QStringLiteral("Leak 2.png"), Qt::yellow);
    ASSERT_TRUE(SaveSunlightOpacity(second, 70));
    ASSERT_TRUE(ReadTextLines(dir.file(QStringLiteral("Params.dat")), &lines));
    // A picture with no line yet gets one of its own, so the two lines become three.
    EXPECT_EQ(lines.size(), 3);

    TSlide* slide = slideWithBackground();
    open();
    TVeyLayerSunlight* layer = AddSunlightLayer(1, slide, leak, nullptr);
    ASSERT_NE(layer, nullptr);
    // The file holds whole percent, the key frame a fraction: 35 becomes 0.35, in place of the
    // opacity a new light leak would otherwise start with.
    EXPECT_NEAR(layer->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAlpha], 0.35, 1e-9);
}

TEST_F(AddLayers, RememberedOpacityLeavesTheOldFileWhenTheFolderCannotBeWritten) {
    QStringList lines;
    const QString locked = dir.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(WriteTextLines(locked + QStringLiteral("/Params.dat"), {QStringLiteral("x.png=10")}));
    // The folder loses its right to be written while Params.dat keeps its own. Writing over the
    // file in place would still succeed, so the failure expected below means that a save has to go
    // through a new file in the folder.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Asked while the folder is locked. A user such as root may write in spite of the missing
    // right, and then the test has nothing to show and is skipped.
    const bool writable = QFileInfo(locked).isWritable();
    const bool saved = SaveSunlightOpacity(locked + QStringLiteral("/x.png"), 20);
    // The rights are given back before anything can end the test, so the temporary folder can be
    // removed afterwards.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (writable) GTEST_SKIP() << "running with rights over every folder";
    EXPECT_FALSE(saved);
    ASSERT_TRUE(ReadTextLines(locked + QStringLiteral("/Params.dat"), &lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("x.png=10")});
}

// ---- the show and hide animation chooser -------------------------------------------------------

class AnimationChooser : public AddLayers {
protected:
    // Prepares an open editor on a 5 s slide with one selected picture. A skip in the base SetUp()
    // returns only from that function, so it has to be asked about here before going on. The
    // picture is black so that the fade test can tell it from the background.
    void SetUp() override {
        AddLayers::SetUp();
        if (IsSkipped()) return;
        slide = slideWithBackground(5.0);
        open();
        layer = AddImageLayer(1, slide, picture(QStringLiteral("p.png"), Qt::black), false, 0, nullptr, 0.4f);
        ASSERT_NE(layer, nullptr);
        SlideContainer->setSelectedLayer(int(slide->Layers().size()) - 1);
        // Thumbnails made here, so the chooser does not depend on shipped pictures.
        thumb = picture(QStringLiteral("thumb.png"), Qt::gray);
    }
    // Makes a chooser that is not shown. The order counts: the thumbnails must be in place before
    // LoadFromLayer() fills the view, since a preset without its picture gets no item, and the
    // slide's length must be known because the layer stores its times as fractions of it.
    std::unique_ptr<TFormShowHideLayers> chooser(bool Show) {
        auto c = std::make_unique<TFormShowHideLayers>(editor.get());
        withThumbnails(*c);
        c->SlideDuration = slide->mTimeLength;
        c->LoadFromLayer(layer, Show);
        return c;
    }
    void withThumbnails(TFormShowHideLayers& c) {
        for (auto* list :
             {&c.AnimationCategoryClassic, &c.AnimationCategoryMasks, &c.AnimationCategoryParticles})
            for (TLayerAnimationPreset& p : *list)
                p.PreviewPath = thumb;
    }
    TSlide* slide = nullptr;
    TVeyLayerImage* layer = nullptr;
    QString thumb;
};

TEST_F(AnimationChooser, PresetTablesAndTheLayerOpensOnItsPreset) {
    auto c = chooser(true);
    ASSERT_EQ(c->AnimationCategoryClassic.size(), 14u);
    ASSERT_EQ(c->AnimationCategoryMasks.size(), 60u);
    ASSERT_EQ(c->AnimationCategoryParticles.size(), 4u);
    // A set drops duplicates, so 60 entries left of the 60 masks prove that none is listed twice.
    const std::set<int> masks(GradientMaskOrder().begin(), GradientMaskOrder().end());
    EXPECT_EQ(masks.size(), 60u) << "each mask once";
    // The order maps a position in the view to the number of a mask: position 4 is mask 44, and
    // the preset at that position must therefore use 44.jpg.
    EXPECT_EQ(GradientMaskOrder()[4], 44);
    EXPECT_EQ(GradientMaskOrder()[59], 43);
    EXPECT_TRUE(
        c->AnimationCategoryMasks[4].AnimationMask.endsWith(QStringLiteral("Resources/Transitions/44.jpg")));
    EXPECT_TRUE(c->AnimationCategoryMasks[4].PreviewPath == thumb);
    EXPECT_EQ(c->AnimationCategoryParticles[2].AnimationParams,
              (std::array<double, 10>{0.09, 2, 1, 0, 0.4, -0.75, 0.75, 2.5, 10, 0}));

    layer->ShowAnimation = saLine2;
    layer->ShowAnimationEnabled = true;
    c = chooser(true);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Появление слоя"));
    EXPECT_EQ(c->CheckBoxTransitions->text(), QStringLiteral("Включить анимацию появления слоя"));
    EXPECT_EQ(TFormEditor::Tag(c->BrowserTransitions), acStandard);
    // Item 0 is the slot for no animation, so an item is its preset's index plus one: saLine2 is
    // preset 6 and opens on item 7.
    EXPECT_EQ(c->SelectedItem(), 7);
    EXPECT_TRUE(c->CheckBoxTransitions->isChecked());
    EXPECT_TRUE(c->ButtonTransitions1->isChecked());
    EXPECT_FALSE(c->ButtonTransitions2->isChecked());
    EXPECT_EQ(c->BrowserTransitions->count(), 15) << "the no-animation slot and the 14 presets";

    // Particle parameters changed elsewhere: the particles, on the slot.
    layer->HideAnimation = saParticles;
    layer->HideAnimationEnabled = true;
    // These are the numbers of particle preset 0, so the chooser opens on item 1. With the fifth
    // changed from 0.6 to 0.61 no preset fits any more; the layer still has particles, so their
    // category is shown, but on slot 0.
    layer->HideAnimationParam = {0.025, 0, 0, 0, 0.6, -0.75, 0.75, 2.5, 10, 0};
    c = chooser(false);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Скрытие слоя"));
    EXPECT_EQ(TFormEditor::Tag(c->BrowserTransitions), acParticles);
    EXPECT_EQ(c->SelectedItem(), 1);
    layer->HideAnimationParam[4] = 0.61;
    c = chooser(false);
    EXPECT_EQ(TFormEditor::Tag(c->BrowserTransitions), acParticles);
    EXPECT_EQ(c->SelectedItem(), 0);
}

TEST_F(AnimationChooser, ClosedVideoHintStaysClosedAndItsLessonOpensThePage) {
    editortest::TOpenedPages pages;
    const QStringList& opened = pages.Urls;
    chooser(true)->PanelHintVideo->setVisible(true); // whatever an earlier run left
    {
        // The block destroys this chooser before the last one is made, so what that one shows must
        // come from the stored setting and not from a shared object.
        auto c = chooser(true);
        EXPECT_FALSE(c->PanelHintVideo->isHidden());
        c->ButtonVideo->click();
        c->ButtonCloseVideo->click();
    }
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].contains(QStringLiteral("layers-transitions.php"))) << opened[0].toStdString();
    EXPECT_TRUE(chooser(true)->PanelHintVideo->isHidden()) << "remembered in the shared key";
}

// Changing the category selects slot 0, and slot 0 unticks the box. Saving in that state switches
// the animation off but still writes the kind and parameters of preset 0 of the category on view,
// so the layer's saLine2 becomes saParticles.
TEST_F(AnimationChooser, CategoryButtonSelectsNoAnimationWhichAppliesDisabledWithPresetZerosKind) {
    layer->ShowAnimation = saLine2;
    layer->ShowAnimationEnabled = true;
    auto c = chooser(true);
    c->ButtonTransitions3->click();
    EXPECT_EQ(TFormEditor::Tag(c->BrowserTransitions), acParticles);
    EXPECT_EQ(c->SelectedItem(), 0);
    EXPECT_FALSE(c->CheckBoxTransitions->isChecked());
    EXPECT_TRUE(c->ButtonTransitions3->isChecked());
    EXPECT_FALSE(c->ButtonTransitions1->isChecked());
    c->SelectItem(2);
    EXPECT_TRUE(c->CheckBoxTransitions->isChecked()) << "another thumbnail ticks it again";
    c->SelectItem(0);
    EXPECT_FALSE(c->CheckBoxTransitions->isChecked());
    c->SaveToLayer(layer, true);
    EXPECT_FALSE(layer->ShowAnimationEnabled);
    EXPECT_EQ(layer->ShowAnimation, saParticles) << "preset 0 of the shown category";
    EXPECT_EQ(layer->ShowAnimationParam, c->AnimationCategoryParticles[0].AnimationParams);
}

// On the 5 s slide an animation that reaches the end stays there when its length changes: length 2
// moves the start to 5 - 2 = 3, length 1 to 4. A start of 2 with length 1 ends at 3, away from the
// end, so length 1.5 leaves that start at 2.
TEST_F(AnimationChooser, DisappearingAnimationStaysPinnedToTheSlideEnd) {
    auto c = chooser(false);
    struct TStep {
        TsQzDecimalSpinEdit* Edit;
        double Value, Start;
    };
    const TStep steps[] = {
        {c->EditStartTime, 4, 4},    {c->EditDurationTime, 1, 4}, {c->EditDurationTime, 2, 3},
        {c->EditDurationTime, 1, 4}, {c->EditStartTime, 2, 2},    {c->EditDurationTime, 1.5, 2},
    };
    for (const TStep& s : steps) {
        // The text goes into the inner line edit, as typing would put it there. It needs the
        // separator the spin box uses: with a comma 1.5 must be written as "1,5".
        s.Edit->Edit()->setText(
            QString::number(s.Value).replace(QLatin1Char('.'), TsBaseSpinEdit::DecimalSeparator()));
        EXPECT_NEAR(c->EditStartTime->Value(), s.Start, 1e-9)
            << s.Edit->objectName().toStdString() << " := " << s.Value;
    }
    EXPECT_TRUE(c->CheckBoxTransitions->isChecked()) << "an edit ticks the animation";
}

// Appearing runs from 0.2 * 5 = 1 s for 0.4 * 5 = 2 s and so ends at 3 s. Disappearing from 2.6 s
// overlaps it by 0.4 s and is let through; from 2.4 s it overlaps by 0.6 s and asks, so the limit
// lies between the two.
TEST_F(AnimationChooser, OverlapOfAppearAndDisappearAsks) {
    layer->ShowAnimationEnabled = true;
    layer->ShowAnimationStart = 0.2;  // 1 s
    layer->ShowAnimationLength = 0.4; // 2 s
    struct TCase {
        double Start;
        bool Asks;
    };
    for (const TCase& t : {TCase{2.6, false}, TCase{2.4, true}}) {
        auto c = chooser(false);
        c->SelectItem(1);
        c->EditStartTime->Edit()->setText(
            QString::number(t.Start).replace(QLatin1Char('.'), TsBaseSpinEdit::DecimalSeparator()));
        c->EditDurationTime->Edit()->setText(QStringLiteral("1"));
        asked.clear();
        // With this answer to the question the save must report false; in the case that does not
        // ask it stays unused.
        answers = {7};
        EXPECT_EQ(c->ButtonSaveClick(), !t.Asks) << t.Start;
        EXPECT_EQ(asked.size(), t.Asks ? 1 : 0) << t.Start;
    }
}

TEST_F(AnimationChooser, GradientMaskLoadsAndReopensOnItsThumbnail) {
    // Mask 2's picture, drawn here in place of the shipped one.
    const QString mask = picture(QStringLiteral("2.jpg"), Qt::gray, QSize(64, 64));
    auto c = chooser(true);
    c->AnimationCategoryMasks[2].AnimationMask = mask;
    // Item numbers count within the category on view, so the masks are brought up before item 3 is
    // selected.
    c->ButtonTransitions2->click();
    c->SelectItem(3); // preset 2: mask 2
    c->SaveToLayer(layer, true);
    EXPECT_TRUE(layer->ShowAnimationEnabled);
    EXPECT_EQ(layer->ShowAnimation, saGradientMask);
    // Saving also loads the mask's picture into the layer; a path that could not be read would
    // leave the gradient invalid.
    EXPECT_TRUE(layer->ShowGradient.valid());
    c = chooser(true);
    EXPECT_EQ(TFormEditor::Tag(c->BrowserTransitions), acMasks);
    EXPECT_EQ(c->SelectedItem(), 3);
}

TEST_F(AnimationChooser, MissingThumbnailShiftsNothingAndAZeroLengthSlideWritesNothing) {
    auto c = chooser(true);
    // Preset 2 loses its picture and so its item, leaving 14 of 15. Item 6 now stands in row 5 but
    // must still mean preset 5, saLine; counting rows instead would pick item 7, saLine2.
    c->AnimationCategoryClassic[2].PreviewPath = dir.file(QStringLiteral("missing.png"));
    c->ShowCategory(acStandard, -1);
    EXPECT_EQ(c->BrowserTransitions->count(), 14);
    c->SelectItem(6); // preset 5
    c->SaveToLayer(layer, true);
    EXPECT_EQ(layer->ShowAnimation, saLine) << "the chosen item keeps its own preset";

    const double start = layer->ShowAnimationStart;
    c->SelectItem(8);
    c->EditStartTime->SetValue(1);
    // Times are stored as seconds divided by the slide's length, which a length of 0 does not
    // allow. The save then has to write nothing at all, so the kind stays saLine as well although
    // item 8 was selected.
    c->SlideDuration = 0;
    c->SaveToLayer(layer, true);
    EXPECT_EQ(layer->ShowAnimationStart, start);
    EXPECT_EQ(layer->ShowAnimation, saLine);
}

TEST_F(AnimationChooser, ApplyThroughTheEditorRecordsOnceAndCancelChangesNothing) {
    TFormEditor& e = *editor;
    const int recordsBefore = records();
    // Answers as a cancelled dialog without touching it, which must leave both the history and the
    // layer as they were.
    e.AddArea.RunModal = [](QDialog&) { return 2; };
    EXPECT_EQ(ShowLayerAnimationDialog(&e, true), 2);
    EXPECT_EQ(records(), recordsBefore);
    EXPECT_FALSE(layer->ShowAnimationEnabled);

    // ShowLayerAnimationDialog() makes the chooser itself, so this hook is the first place to
    // reach it. The thumbnails are replaced here and the category is shown again, because the view
    // was filled before with the shipped ones.
    e.AddArea.RunModal = [this](QDialog& Box) {
        auto& c = static_cast<TFormShowHideLayers&>(Box);
        EXPECT_EQ(FormShowHideLayers, &c);
        withThumbnails(c);
        c.ShowCategory(acStandard, -1);
        c.SelectItem(1);
        c.EditStartTime->SetValue(0);
        c.EditDurationTime->SetValue(1);
        c.CheckBoxTransitions->setChecked(true);
        c.ButtonSave->click();
        return Box.result();
    };
    EXPECT_EQ(ShowLayerAnimationDialog(&e, true), 1);
    EXPECT_EQ(FormShowHideLayers, nullptr);
    EXPECT_EQ(records(), recordsBefore + 1);
    EXPECT_TRUE(layer->ShowAnimationEnabled);
    EXPECT_EQ(layer->ShowAnimation, saAlpha);
    // One second of the 5 s slide: 1 / 5 = 0.2.
    EXPECT_NEAR(layer->ShowAnimationLength, 0.2, 1e-9);
    EXPECT_TRUE(e.IsModified);

    SlideContainer->setSelectedLayer(0); // the background is no picture layer
    // What kind of layer the background is depends on the fixture, so the refusal is checked only
    // when it is not an image layer.
    if (!dynamic_cast<TLayerImage*>(slide->GetCurrentLayer())) {
        EXPECT_EQ(ShowLayerAnimationDialog(&e, true), 2);
    }
}

// The chooser worked as a user works it, opened by the editor: a click on a
// thumbnail ticks the box and one on "Без анимации" unticks it, a category
// button shows its own thumbnails, a double click applies; Enter on the
// thumbnails and Enter in a start just typed apply; Esc changes nothing.
TEST_F(AnimationChooser, ThumbnailsClickedDoubleClickedAndTheDialogsKeys) {
    TFormEditor& e = *editor;
    // The centre of item Item's thumbnail in the view.
    auto point = [](TFormShowHideLayers& C, int Item) {
        QListWidget* list = C.BrowserTransitions;
        // A list view lays its items out later than they are added, and until then
        // visualItemRect() does not give their real places.
        list->doItemsLayout();
        // Found by the item number stored in Qt::UserRole and not by row, as the two part when a
        // preset has no thumbnail.
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toInt() == Item)
                return list->visualItemRect(list->item(row)).center();
        ADD_FAILURE() << "no item " << Item;
        return QPoint();
    };
    // Each run: what the user does in the shown chooser.
    std::function<void(TFormShowHideLayers&)> act;
    // Shows the box without a modal loop of its own, lets act play the user and returns the result
    // that the box was left with. act is held by reference, so the runs below change it and keep
    // this hook.
    e.AddArea.RunModal = [&](QDialog& Box) {
        auto& c = static_cast<TFormShowHideLayers&>(Box);
        withThumbnails(c);
        c.ShowCategory(acStandard, 0);
        Box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Box, wctest::waitBoundMs()));
        act(c);
        return Box.result();
    };
    const int before = records();

    act = [&](TFormShowHideLayers& c) {
        QWidget* view = c.BrowserTransitions->viewport();
        QTest::mouseClick(view, Qt::LeftButton, {}, point(c, 3));
        EXPECT_EQ(c.SelectedItem(), 3);
        EXPECT_TRUE(c.CheckBoxTransitions->isChecked());
        QTest::mouseClick(view, Qt::LeftButton, {}, point(c, 0));
        EXPECT_FALSE(c.CheckBoxTransitions->isChecked());
        QTest::mouseClick(c.ButtonTransitions3, Qt::LeftButton);
        EXPECT_EQ(TFormEditor::Tag(c.BrowserTransitions), acParticles);
        EXPECT_EQ(c.BrowserTransitions->count(), 5) << "the slot and four particle thumbnails";
        QTest::mouseClick(c.ButtonTransitions1, Qt::LeftButton);
        EXPECT_TRUE(c.ButtonTransitions1->isChecked());
        EXPECT_FALSE(c.ButtonTransitions3->isChecked());
        // A double click as the window system delivers it: a click, then
        // the second press as a double click, and its release.
        const QPoint at = point(c, 2);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    };
    EXPECT_EQ(ShowLayerAnimationDialog(&e, true), 1) << "the double click applies";
    EXPECT_EQ(records(), before + 1);
    EXPECT_TRUE(layer->ShowAnimationEnabled);
    EXPECT_EQ(layer->ShowAnimation, saMozaikaBox);

    act = [&](TFormShowHideLayers& c) {
        QTest::mouseClick(c.BrowserTransitions->viewport(), Qt::LeftButton, {}, point(c, 6));
        QTest::keyClick(c.BrowserTransitions, Qt::Key_Return);
    };
    EXPECT_EQ(ShowLayerAnimationDialog(&e, true), 1) << "Enter on the thumbnails applies";
    EXPECT_EQ(records(), before + 2);
    EXPECT_EQ(layer->ShowAnimation, saLine);

    // A start of 1 s typed over the old one, and Enter at once: 1 s of 5.
    act = [&](TFormShowHideLayers& c) {
        QTest::mouseClick(c.BrowserTransitions->viewport(), Qt::LeftButton, {}, point(c, 1));
        QLineEdit* start = c.EditStartTime->Edit();
        start->setFocus();
        // Selects the old text so that the typed "1" replaces it; otherwise it would be added to
        // the digits already there.
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("1"));
        QTest::keyClick(start, Qt::Key_Return);
    };
    EXPECT_EQ(ShowLayerAnimationDialog(&e, true), 1) << "Enter in the start applies";
    EXPECT_EQ(records(), before + 3);
    EXPECT_EQ(layer->ShowAnimation, saAlpha);
    // Enter has to take over the number still being typed before it applies: 1 s of 5 s is 0.2.
    EXPECT_NEAR(layer->ShowAnimationStart, 0.2, 1e-9);

    act = [&](TFormShowHideLayers& c) {
        QTest::mouseClick(c.BrowserTransitions->viewport(), Qt::LeftButton, {}, point(c, 4));
        QTest::keyClick(c.BrowserTransitions, Qt::Key_Escape);
    };
    // The chooser gives 2 for a cancel and not QDialog::Rejected, which is 0 in Qt. Item 4 had
    // been selected, yet the layer keeps the saAlpha of the run before.
    EXPECT_EQ(ShowLayerAnimationDialog(&e, true), 2) << "Esc answers as Cancel";
    EXPECT_EQ(records(), before + 3);
    EXPECT_EQ(layer->ShowAnimation, saAlpha);
}

// The editor's "Появление слоя" and "Скрытие слоя" buttons clicked with the
// mouse: each opens the chooser on the selected layer in its own mode; its
// "Применить" writes the choice with one undo step, its "Отмена" nothing.
TEST_F(AnimationChooser, TheShowAndHideButtonsClickedOpenTheChooserForTheLayer) {
    TFormEditor& e = *editor;
    layer->ShowAnimation = saLine2;
    layer->ShowAnimationEnabled = true;
    e.PageControl->setCurrentWidget(e.PageAnimation);
    QPushButton* appear = e.KeyFrameArea.ButtonLayerShowParams;
    QPushButton* disappear = e.KeyFrameArea.ButtonLayerHideParams;
    ASSERT_TRUE(appear && disappear);
    // The buttons follow the selected layer and become enabled a little later, so both are waited
    // for before a click is sent.
    ASSERT_TRUE(
        waitFor([&] { return appear->isVisible() && appear->isEnabled() && disappear->isEnabled(); }));
    const int before = records();

    QString title;
    // Has to be set up before the button is clicked, since the click returns only after the
    // chooser has closed. Returning false for any other window leaves the callback waiting for the
    // right one.
    wctest::whenModalShown([&](QWidget* w) {
        auto* c = qobject_cast<TFormShowHideLayers*>(w);
        if (!c) return false;
        title = c->windowTitle();
        EXPECT_TRUE(c->CheckBoxTransitions->isChecked()) << "opened on the layer's own animation";
        // Six pixels from the left edge, on the box itself. The widget can be wider than its
        // caption, and a click in the empty part to the right would not toggle it.
        QTest::mouseClick(c->CheckBoxTransitions, Qt::LeftButton, {},
                          QPoint(6, c->CheckBoxTransitions->height() / 2));
        EXPECT_FALSE(c->CheckBoxTransitions->isChecked());
        QTest::mouseClick(c->ButtonSave, Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(appear, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Появление слоя"));
    EXPECT_FALSE(layer->ShowAnimationEnabled) << "the unticked box was applied";
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(FormShowHideLayers, nullptr);

    // Emptied so that a chooser that never opened cannot pass with the title of the first one.
    title.clear();
    QString tick;
    wctest::whenModalShown([&](QWidget* w) {
        auto* c = qobject_cast<TFormShowHideLayers*>(w);
        if (!c) return false;
        title = c->windowTitle();
        tick = c->CheckBoxTransitions->text();
        EXPECT_FALSE(c->CheckBoxTransitions->isChecked());
        QTest::mouseClick(c->ButtonCancel, Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(disappear, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Скрытие слоя"));
    EXPECT_EQ(tick, QStringLiteral("Включить анимацию скрытия слоя"));
    EXPECT_FALSE(layer->HideAnimationEnabled);
    // Still one more than at the start: the step from the first dialog and none from this one.
    EXPECT_EQ(records(), before + 1) << "cancelled: no undo step";
}

// The chooser with its shipped thumbnails as a person sees it, in English,
// German and French, at its smallest and its usual size (kept in
// build/screenshots/): titled, every caption whole and in the language.
TEST_F(AnimationChooser, TheChooserInThreeLanguagesAtBothSizes) {
    layer->HideAnimation = saLine2;
    layer->HideAnimationEnabled = true;
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}, std::pair{1, "fr"}}) {
        // Set before the chooser is made, because the captions are taken while it is built; the
        // scope puts the earlier language back at the end of each round.
        wctest::LanguageScope scope(language);
        for (const bool smallest : {true, false}) {
            const std::string name =
                std::string("show-hide-chooser-") + code + (smallest ? "-minimum" : "-default");
            SCOPED_TRACE(name);
            // Built directly and not by chooser(), which would put the flat grey test picture in
            // place of every shipped thumbnail.
            TFormShowHideLayers c(editor.get());
            c.PanelHintVideo->setVisible(true);
            c.SlideDuration = slide->mTimeLength;
            c.LoadFromLayer(layer, false);
            if (smallest) c.resize(c.minimumSizeHint());
            c.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&c, wctest::waitBoundMs()));
            EXPECT_EQ(c.windowTitle(), CAPTION_SHOW_HIDE_LAYERS_FORM_2);
            EXPECT_FALSE(c.windowTitle().isEmpty());
            EXPECT_EQ(c.SelectedItem(), 7) << "the layer's own animation";
            for (QWidget* w : c.findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                QString text;
                if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
                // Labels that wrap are left out: they can be narrower than their text and use more
                // lines instead.
                if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap()) text = l->text();
                if (text.isEmpty()) continue;
                // A push button's hint has a width of the style's; its text needs its own.
                const int need = qobject_cast<QPushButton*>(w) ? w->fontMetrics().horizontalAdvance(text) + 6
                                                               : w->sizeHint().width();
                EXPECT_GE(w->width(), need) << text.toStdString() << " is cut";
                // The program's own texts are Russian, so a Cyrillic letter in one of these
                // languages means a caption that was not translated.
                for (const QChar ch : text)
                    EXPECT_NE(ch.script(), QChar::Script_Cyrillic) << text.toStdString();
                const QRect at(w->mapTo(&c, QPoint(0, 0)), w->size());
                EXPECT_TRUE(c.rect().contains(at)) << text.toStdString() << " leaves the window";
            }
            const QRect view(c.BrowserTransitions->mapTo(&c, QPoint(0, 0)), c.BrowserTransitions->size());
            // Thumbnails are drawn some time after the window is exposed, so the picture is taken
            // again until the view shows more than 20 colours; an empty view has far fewer. The
            // count is checked once more on the picture that is kept.
            const QImage shot = wctest::grabWhen(
                c, [&](const QImage& s) { return wctest::distinctColours(s, view, 2) > 20; });
            EXPECT_GT(wctest::distinctColours(shot, view, 2), 20) << "the thumbnails were never drawn";
            ASSERT_TRUE(wctest::saveScreenshot(shot, QString::fromStdString(name)));
        }
    }
}

TEST_F(AnimationChooser, OneSecondFadeInShowsTheLayerHalfWayAtHalfASecond) {
    TFormEditor& e = *editor;
    {
        auto c = chooser(true);
        c->SelectItem(1); // saAlpha
        c->EditStartTime->SetValue(0);
        c->EditDurationTime->SetValue(1);
        c->CheckBoxTransitions->setChecked(true);
        c->SaveToLayer(layer, true);
    }
    ASSERT_TRUE(layer->ShowAnimationEnabled);
    // The frames below are asked for one at a time, so the render thread must have come to rest
    // first.
    ASSERT_TRUE(waitFor([&] { return e.RenderThread->isStopped(); }));
    // One paused frame at that instant: the layer's centre and the slide's
    // background beside the layer.
    struct TSample {
        QColor Centre, Background;
    };
    auto at = [&](double Seconds) {
        // The track bar's range covers the whole slide, so 0.5 s of 5 s is a tenth of its maximum.
        const int64_t position = std::llround(e.TrackBar->Max() * Seconds / slide->mTimeLength);
        // Asked twice, so a frame of the instant before cannot be the one read.
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(waitFor([&] { return e.RenderThread->isStopped(); }));
            EXPECT_TRUE(frameAfter([&] { e.TrackBarChangePosMoving(e.TrackBar, msProgress, position); }));
        }
        const QImage frame = e.PanelPlayer->Frame();
        const TRenderThread& t = *e.RenderThread;
        // The render thread counts rows from the bottom, as OpenGL does, and the image from the
        // top. With a frame 600 high, mY 50 and mHeight 400 the middle of the slide is row 600 -
        // 50 - 200 = 350.
        const int y = frame.height() - t.mY - t.mHeight / 2;
        return TSample{frame.pixelColor(t.mX + t.mWidth / 2, y), frame.pixelColor(t.mX + 4, y)};
    };
    // The pictures reach the texture cache through its load thread.
    TSample shown;
    // At 3 s the fade is long over, so this is the layer at full strength. It is sampled again
    // until the picture has been loaded, and the last sample serves as the reference for the two
    // checks below.
    ASSERT_TRUE(waitFor([&] {
        shown = at(3.0);
        return colourDistance(shown.Centre, shown.Background) > 150;
    })) << "the layer must stand out from the background";
    // After a tenth of the fade the centre must lie nearer to the background than to the finished
    // layer; no exact shade is asked for.
    const TSample early = at(0.1);
    EXPECT_LT(colourDistance(early.Centre, early.Background), colourDistance(early.Centre, shown.Centre))
        << "only beginning to appear";
    const TSample half = at(0.5);
    // Half way through a one-second fade each channel should be the mean of background and layer:
    // from 200 to 0 that is 100, and 70 to 130 passes. The background is taken from the same frame
    // as the centre.
    const QColor& from = half.Background;
    const QColor& to = shown.Centre;
    EXPECT_NEAR(half.Centre.red(), (from.red() + to.red()) / 2, 30);
    EXPECT_NEAR(half.Centre.green(), (from.green() + to.green()) / 2, 30);
    EXPECT_NEAR(half.Centre.blue(), (from.blue() + to.blue()) / 2, 30);
}

} // namespace
