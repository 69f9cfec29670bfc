// The main road end to end, as a user runs it: New opens the slide editor on
// the default transition; "Прямоугольник" from the add-layer menu adds a
// rectangle; at the end of the bar a press on it is answered with a key frame
// and it is dragged 200 px to the right; Save names it "Wave", the list shows
// it and the host program's stand-in is told once. Edit "Wave" shows the same
// layers, key frames, document and pixels; Cancel tells nobody. A picture of
// the editor after the drag is kept (also as real X windows under Xvfb).
#include "TransitionRoadFixture.h"

#include "DocumentFormat.h"
#include "InterfaceTexts.h"
#include "KeyFrameBrowser.h"
#include "KeyFrames.h"
#include "Layer.h"
#include "PanelEngine3D.h"
#include "ProjectWriter.h"
#include "RenderThread.h"
#include "SceneLock.h"
#include "SlideContainer.h"
#include "TestSupport.h"
#include "VeyProjectFile.h"

#include <QAction>
#include <QBuffer>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

namespace {

using editorsavetest::answerNameDialog;
using editorsavetest::TransitionRoad;
using editorsavetest::userTransitions;
using editortest::colourDistance;
using editortest::distinctColours;
using editortest::waitFor;

int channelDistance(const QColor& A, const QColor& B) {
    return std::max(
        {std::abs(A.red() - B.red()), std::abs(A.green() - B.green()), std::abs(A.blue() - B.blue())});
}

QColor shown(TFormEditor& e, const QPoint& At) {
    const QImage frame = e.PanelPlayer->Frame();
    return frame.valid(At) ? frame.pixelColor(At) : QColor();
}

// The bounds of the pixels that differ clearly between two frames.
QRect changedBounds(const QImage& A, const QImage& B) {
    QRect bounds;
    if (A.size() != B.size()) return bounds;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (colourDistance(A.pixelColor(x, y), B.pixelColor(x, y)) > 60) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A point of the panel in fractions of the show's letterboxed viewport, and back.
QPointF inShow(TFormEditor& e, const QPoint& At) {
    const TRenderThread& t = *e.RenderThread;
    const int top = e.PanelPlayer->height() - t.mY.load() - t.mHeight.load();
    return QPointF(double(At.x() - t.mX.load()) / t.mWidth.load(), double(At.y() - top) / t.mHeight.load());
}
QPoint inPanel(TFormEditor& e, const QPointF& At) {
    const TRenderThread& t = *e.RenderThread;
    const int top = e.PanelPlayer->height() - t.mY.load() - t.mHeight.load();
    return QPoint(t.mX.load() + qRound(At.x() * t.mWidth.load()), top + qRound(At.y() * t.mHeight.load()));
}

// The colour most of the pixels of Bounds show in B that differ clearly
// from A.
QColor mostChanged(const QImage& A, const QImage& B, const QRect& Bounds) {
    std::map<QRgb, int> counts;
    for (int y = Bounds.top(); y <= Bounds.bottom(); ++y)
        for (int x = Bounds.left(); x <= Bounds.right(); ++x)
            if (A.valid(x, y) && B.valid(x, y) && colourDistance(A.pixelColor(x, y), B.pixelColor(x, y)) > 60)
                ++counts[B.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& L, const auto& R) { return L.second < R.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

// Where Image shows Colour.
QRect areaOf(const QImage& Image, const QColor& Colour) {
    QRect found;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (colourDistance(Image.pixelColor(x, y), Colour) < 40) found |= QRect(x, y, 1, 1);
    return found;
}

// One more frame reaches the panel after Action.
bool frameAfter(TFormEditor& e, const std::function<void()>& Action) {
    const int64_t before = e.FramesToPanel();
    Action();
    return waitFor([&] { return e.FramesToPanel() > before; });
}

// The bar moved to its start or end, and a frame drawn after that: one
// that was under way may still show the time before.
bool seek(TFormEditor& e, bool ToEnd) {
    return frameAfter(e,
                      [&] {
                          const int64_t position = ToEnd ? e.TrackBar->Max() : e.TrackBar->Min();
                          e.TrackBar->SetPosition(position);
                          e.TrackBarChangePosMoving(e.TrackBar, msProgress, position);
                      }) &&
           frameAfter(e, [&] { e.RenderThread->renderOneFrameAndStop(); });
}

void mouse(TFormEditor& e, QEvent::Type Type, const QPoint& At) {
    const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(Type, QPointF(At), e.PanelPlayer->mapToGlobal(QPointF(At)),
                      Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(e.PanelPlayer, &event);
}

QStringList layerRows(TFormEditor& e) {
    QStringList rows;
    for (int i = 0; i < e.LayerListArea.ListBoxLayers->count(); ++i)
        rows << e.LayerListArea.ListBoxLayers->item(i)->text();
    return rows;
}

struct TKeyFrameCopy {
    double Time = 0;
    std::vector<double> Values;
};

// Key-frame values compare to 1e-6, but the colours, which documents keep
// as 8-bit channels, to half a step of 1/255.
double toleranceOf(size_t Value) {
    const auto in = [Value](TKeyFrameValues First, TKeyFrameValues Last) {
        return Value >= First && Value <= Last;
    };
    const bool colour = in(KeyFrameValueShadowColorX, KeyFrameValueShadowColorZ) ||
                        in(KeyFrameValueConturColorX, KeyFrameValueConturColorZ) ||
                        in(KeyFrameValueColorX, KeyFrameValueColorZZ);
    return colour ? 0.5 / 255 + 1e-9 : 1e-6;
}

std::vector<TKeyFrameCopy> keyFramesOf(TLayer* Layer) {
    std::vector<TKeyFrameCopy> copies;
    for (int i = 0; Layer && i < Layer->mKeyFrames.Count(); ++i) {
        const TKeyFrame* k = Layer->mKeyFrames[i];
        copies.push_back({k->time, std::vector<double>(k->KeyFrameValue.begin(), k->KeyFrameValue.end())});
    }
    return copies;
}

// The document of a template as SaveAsTemplate writes it for Slide.
QString templateDocumentOf(TSlide* Slide, const QString& MinAppVer, const QString& MinAppDate) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TProjectFile file;
    file.AttachStream(&buffer, false);
    TElementDocXML* root = file.AddElementXML(kTemplateRoot);
    QStringList sources, names;
    SaveSlideToXML(1, Slide, &file, root, false, false, &sources, &names, true, false, false, false);
    file.WriteString(root, QStringLiteral("MinAppVer"), MinAppVer);
    file.WriteString(root, QStringLiteral("MinAppDate"), MinAppDate);
    return file.SimploXML()->AsString();
}

QString storedDocument(const QString& FileName) {
    TProjectFile file;
    file.SetFileName(FileName);
    file.OpenFile(true);
    return file.SimploXML() ? file.SimploXML()->AsString() : QString();
}

// The layers of a template document, without what each run gives anew: the
// layers' run-time ids and whether they were drawn yet.
QString layersOf(const QString& Document) {
    const qsizetype from = Document.indexOf(QStringLiteral("<LayerCount>"));
    const qsizetype to = Document.indexOf(QStringLiteral("<MinAppVer>"));
    if (from < 0 || to < from) return QString();
    QString layers = Document.mid(from, to - from);
    layers.remove(QRegularExpression(QStringLiteral("<Id>[^<]*</Id>")));
    layers.remove(QRegularExpression(QStringLiteral("<FirstRender>[^<]*</FirstRender>")));
    return layers;
}

QRect rectIn(const QWidget* Window, const QWidget* Child) {
    return Child ? QRect(Child->mapTo(Window, QPoint(0, 0)), Child->size()) : QRect();
}

// What the first session saw, to be seen again.
struct TSession {
    QStringList Layers;
    int RectangleIndex = -1;
    std::vector<TKeyFrameCopy> KeyFrames;
    QPoint OldPlace, NewPlace;
    // The same places in fractions of the show's viewport (a window of
    // another size shows the show at another scale).
    QPointF OldInShow, NewInShow;
    QColor OldAtStart, NewAtEnd, OldAtEnd;
    QColor Rectangle;
    bool Asked = false;
    bool ClosedBySave = false;
};

TEST_F(TransitionRoad, NewEditsSavesTellsTheHostAndEditShowsTheSameTransition) {
    TSession first;
    const int saved = inEditor(
        [&] { form->ButtonNewClick(); },
        [&](TFormEditor& e) {
            // The editor at the default size of a common screen (the offscreen
            // screen is smaller), so that the shapes are large in the preview.
            e.resize(1300, 760);
            ASSERT_TRUE(waitFor([&] {
                e.RenderThread->renderOneFrameAndStop();
                return e.PanelPlayer->Frame().size() == e.PanelPlayer->size() && e.PanelPlayer->width() > 600;
            })) << "the preview follows the window's size";
            // ---- "Прямоугольник" from the add-layer menu, at the start of the bar
            QAction* rectangle = nullptr;
            for (QAction* a : e.findChildren<QAction*>())
                if (a->text() == QStringLiteral("Прямоугольник")) rectangle = a;
            if (!rectangle) {
                ADD_FAILURE() << "no \"Прямоугольник\" in the add-layer menu";
                return;
            }
            ASSERT_TRUE(seek(e, false));
            // The picture before the rectangle is one drawn with every texture of
            // the slides loaded: one drawn earlier makes the whole view "change".
            QImage bare;
            ASSERT_TRUE(waitFor([&] {
                if (!frameAfter(e, [&] { e.RenderThread->renderOneFrameAndStop(); })) return false;
                bare = e.PanelPlayer->Frame();
                return e.RenderThread->mWasAllLoaded.load();
            })) << "the slides' pictures never loaded";
            rectangle->trigger();
            QRect changed;
            ASSERT_TRUE(waitFor([&] {
                changed = changedBounds(bare, e.PanelPlayer->Frame());
                return changed.width() > 40 && changed.height() > 40;
            })) << "the rectangle never showed";
            TSlide* slide = e.GetCurrentSlide();
            TLayer* layer = slide->GetCurrentLayer();
            ASSERT_NE(layer, nullptr) << "the added layer is selected";
            // The change holds the selection's handles too (the turning one above
            // the layer and the centre's dot): the rectangle's own colour is the
            // one most changed pixels show.
            first.Rectangle = mostChanged(bare, e.PanelPlayer->Frame(), changed);
            const QRect bounds = areaOf(e.PanelPlayer->Frame(), first.Rectangle);
            ASSERT_TRUE(bounds.width() > 40 && bounds.height() > 30);
            first.OldPlace = QPoint(bounds.left() + bounds.width() / 4, bounds.center().y());
            first.NewPlace = first.OldPlace + QPoint(200, 0);
            first.OldInShow = inShow(e, first.OldPlace);
            first.NewInShow = inShow(e, first.NewPlace);

            // ---- at the end: a press asks for a key frame (Yes), the next one drags
            ASSERT_TRUE(seek(e, true));
            ASSERT_TRUE(waitFor([&] {
                std::lock_guard<TSceneLock> hold(SlideContainer->lock());
                return !layer->mKeyFrames.GetCurrent();
            })) << "the end of the bar has no key frame yet";
            const QPoint grip = bounds.center() + QPoint(-bounds.width() / 4, bounds.height() / 5);
            mouse(e, QEvent::MouseButtonPress, grip);
            mouse(e, QEvent::MouseButtonRelease, grip);
            first.Asked =
                editorMessages.contains(QStringLiteral("Добавить ключевой кадр для данного времени?"));
            ASSERT_EQ(layer->mKeyFrames.Count(), 2) << "a key frame at the end";
            // The preview shows the new key frame's handles before the next press.
            const int64_t answered = e.FramesToPanel();
            ASSERT_TRUE(waitFor([&] { return e.FramesToPanel() > answered; }));
            mouse(e, QEvent::MouseButtonPress, grip);
            for (int dx = 20; dx <= 200; dx += 20)
                ASSERT_TRUE(frameAfter(e, [&] { mouse(e, QEvent::MouseMove, grip + QPoint(dx, 0)); }));
            ASSERT_TRUE(frameAfter(e, [&] { mouse(e, QEvent::MouseButtonRelease, grip + QPoint(200, 0)); }));
            first.NewAtEnd = shown(e, first.NewPlace);
            first.OldAtEnd = shown(e, first.OldPlace);
            ASSERT_TRUE(seek(e, false));
            first.OldAtStart = shown(e, first.OldPlace);
            ASSERT_TRUE(seek(e, true));

            // ---- the editor as a picture, after the drag
            ASSERT_TRUE(waitFor(
                [&] { return e.LayerListArea.ListBoxLayers->count() == int(slide->Layers().size()); }));
            e.PageControl->setCurrentWidget(e.PageSlide); // the page with the layer list
            QCoreApplication::processEvents();
            const QImage shot = e.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QString path = wctest::screenshotPath(
                QStringLiteral("slide-editor-road-%1.png").arg(QGuiApplication::platformName()));
            EXPECT_TRUE(shot.save(path));
            std::printf("screenshot: %s\n", qPrintable(path));
            const QPoint inShot = e.PanelPlayer->mapTo(&e, first.NewPlace);
            EXPECT_LT(colourDistance(shot.pixelColor(inShot), first.Rectangle), 40)
                << "the preview shows the rectangle";
            for (const QWidget* part : {static_cast<const QWidget*>(e.LayerListArea.ListBoxLayers),
                                        static_cast<const QWidget*>(e.KeyFrameArea.KeyFrameBrowser)}) {
                ASSERT_NE(part, nullptr);
                EXPECT_TRUE(part->isVisible()) << qPrintable(part->objectName());
                EXPECT_GT(distinctColours(shot, rectIn(&e, part)), 8)
                    << qPrintable(part->objectName()) << " looks empty";
            }

            first.Layers = layerRows(e);
            const std::vector<TLayer*> layers = slide->Layers();
            first.RectangleIndex = int(std::find(layers.begin(), layers.end(), layer) - layers.begin());
            first.KeyFrames = keyFramesOf(layer);

            // ---- Save, named in the dialog
            answerNameDialog(QStringLiteral("Wave"));
            e.ButtonSave->click();
            first.ClosedBySave = !e.isVisible();
        });
    EXPECT_TRUE(first.Asked) << "the press at the end asked for a key frame";
    EXPECT_LT(colourDistance(first.OldAtStart, first.Rectangle), 40)
        << "the rectangle at its old place at the start";
    EXPECT_LT(colourDistance(first.NewAtEnd, first.Rectangle), 40)
        << "the rectangle at its new place at the end";
    EXPECT_GT(colourDistance(first.OldAtEnd, first.Rectangle), 40) << "the old place is left at the end";
    ASSERT_EQ(saved, erSaved);
    EXPECT_TRUE(first.ClosedBySave);
    EXPECT_TRUE(editorMessages.filter(MSG_ERR_SAVE_TEMPLATE).isEmpty());

    const QString folder = userTransitions() + QStringLiteral("Wave/");
    const QString file = folder + QStringLiteral("Template.tmpfs");
    EXPECT_TRUE(QFileInfo(file).isFile());
    const QImage preview(folder + QStringLiteral("Preview.jpg"));
    EXPECT_EQ(preview.width(), 800);
    EXPECT_NEAR(preview.height(), 450, 1);
    ASSERT_EQ(form->BrowserTransitions->Count(), 1);
    EXPECT_EQ(form->BrowserTransitions->Item(0).Caption, QStringLiteral("Wave"));
    const QString document = storedDocument(file);
    EXPECT_FALSE(document.isEmpty());

    // ---- Edit "Wave": the same transition again, then Cancel
    editorMessages.clear();
    TSession again;
    QString written;
    form->BrowserTransitions->SetSelectedIndex(0);
    const int cancelled =
        inEditor([&] { form->ButtonEditClick(); },
                 [&](TFormEditor& e) {
                     TSlide* slide = e.GetCurrentSlide();
                     ASSERT_TRUE(waitFor([&] {
                         return e.LayerListArea.ListBoxLayers->count() == int(slide->Layers().size());
                     }));
                     again.Layers = layerRows(e);
                     const std::vector<TLayer*> layers = slide->Layers();
                     if (first.RectangleIndex >= 0 && first.RectangleIndex < int(layers.size()))
                         again.KeyFrames = keyFramesOf(layers[size_t(first.RectangleIndex)]);
                     written = templateDocumentOf(slide, e.TemplateAppVer, e.TemplateAppDate);
                     ASSERT_TRUE(seek(e, false));
                     again.OldAtStart = shown(e, inPanel(e, first.OldInShow));
                     ASSERT_TRUE(seek(e, true));
                     again.NewAtEnd = shown(e, inPanel(e, first.NewInShow));
                     e.ButtonCancel->click();
                 });
    EXPECT_EQ(cancelled, erCancel);
    EXPECT_EQ(again.Layers, first.Layers);
    ASSERT_EQ(again.KeyFrames.size(), first.KeyFrames.size());
    for (size_t i = 0; i < first.KeyFrames.size(); ++i) {
        EXPECT_NEAR(again.KeyFrames[i].Time, first.KeyFrames[i].Time, 1e-6) << i;
        ASSERT_EQ(again.KeyFrames[i].Values.size(), first.KeyFrames[i].Values.size());
        for (size_t v = 0; v < first.KeyFrames[i].Values.size(); ++v)
            EXPECT_NEAR(again.KeyFrames[i].Values[v], first.KeyFrames[i].Values[v], toleranceOf(v))
                << i << " value " << v;
    }
    EXPECT_EQ(layersOf(written), layersOf(document)) << "the edited slide writes the layers that were saved";
    EXPECT_LE(channelDistance(again.OldAtStart, first.OldAtStart), 1);
    EXPECT_LE(channelDistance(again.NewAtEnd, first.NewAtEnd), 1);
    EXPECT_TRUE(windowMessages.isEmpty()) << qPrintable(windowMessages.join(QLatin1Char('\n')));
    EXPECT_EQ(standIn->end(), 1) << "told once, for the save only";
}

} // namespace
