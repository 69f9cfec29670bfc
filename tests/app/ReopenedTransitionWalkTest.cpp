// A walk once saw the program vanish: a saved transition of many layers
// reopened through Edit, a click on the position bar, then a click on a video
// layer's name in the layer list. The walk again, round after round, with
// photos, videos, a GIF, a living photo and snow in the transition, through
// the real host window, the transition editor window and the slide editor
// with its render thread; the sanitizer run runs it too.
#include "TransitionRoadFixture.h"

#include "EditorAddArea.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "LoadThread.h"
#include "PosBar.h"
#include "ProgramFolder.h"
#include "RenderThread.h"
#include "TThumbnailGrid.h"
#include "TestSupport.h"
#include "VeyOpenGLLayers.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <dlfcn.h>
#include <mutex>

namespace {

using editorsavetest::answerNameDialog;
using editorsavetest::TransitionRoad;
using editortest::waitFor;

// Rounds of the walk; WC_WALK_ROUNDS asks for more (or fewer) by hand.
int rounds() {
    const int asked = qEnvironmentVariableIntValue("WC_WALK_ROUNDS");
    return asked > 0 ? asked : 20;
}

class ReopenedTransitionWalk : public TransitionRoad {
protected:
    // The transition "Walk": photos and a GIF, clips and snow through the Add
    // layer menu's items, a living photo through the document's factory (its
    // own editor is a window of its own), saved by the Save button.
    void makeTransition() {
        QStringList pictures = editorsavetest::roadPhotos(dir, 20, {320, 240});
        const QString gif = dir.file(QStringLiteral("anim.gif"));
        ASSERT_TRUE(wctest::makeRgbGif(gif));
        pictures << gif;
        const QStringList videos = editorsavetest::roadClips(dir, 3, {320, 240}, 4);
        const int result = inEditor(
            [&] { form->ButtonNewClick(); },
            [&](TFormEditor& e) {
                e.AddArea.OpenFilesDialog = [&](const QString&, const QString& Filters, bool) {
                    return Filters.contains(QStringLiteral("*.mp4")) ? videos : pictures;
                };
                e.AddArea.ItemAddImage->trigger();
                e.AddArea.ItemAddVideo->trigger();
                e.AddArea.ItemAddSnow->trigger();
                {
                    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
                    ASSERT_TRUE(AddAnimatedImageLayer(1, e.GetCurrentSlide(), pictures[0], nullptr, 1.f, {},
                                                      {}, {}, QString(), QString(), QString()));
                }
                e.HistoryManager->AddRecord();
                e.IsModified = true;
                answerNameDialog(QStringLiteral("Walk"));
                e.ButtonSave->click();
            });
        ASSERT_EQ(result, erSaved);
        ASSERT_EQ(form->BrowserTransitions->Count(), 1);
    }

    // The slide's layers of kind T.
    template <class T> std::vector<T*> layersOf(TFormEditor& E) {
        std::vector<T*> found;
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        if (TSlide* slide = E.GetCurrentSlide())
            for (TLayer* layer : slide->Layers())
                if (auto* t = dynamic_cast<T*>(layer)) found.push_back(t);
        return found;
    }
    static int rowOf(TFormEditor& E, const TLayer* Layer) {
        QListWidget* list = E.LayerListArea.ListBoxLayers;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).value<quintptr>() == quintptr(Layer)) return row;
        return -1;
    }

    wctest::TempDir dir;
};

TEST_F(ReopenedTransitionWalk, PositionBarThenAVideosNameRoundAfterRound) {
    // The video plug-in is let go at exit, and FFmpeg with it; the blocks that
    // FFmpeg keeps for the whole process then lose the library that held them,
    // and the sanitizer run's leak check would count them. The walk holds one
    // reference to the plug-in that is never let go, as the colour plug-in's
    // fuzz harness does.
    static void* const pinned =
        dlopen(QFile::encodeName(ProgramFolder() + QStringLiteral("libClipdeck.so")).constData(),
               RTLD_NOW | RTLD_NODELETE);
    ASSERT_NE(pinned, nullptr) << dlerror();
    makeTransition();
    const int total = rounds();
    struct TSeen {
        int Layers = 0, Videos = 0, Gifs = 0, Living = 0, Snow = 0;
        int Walked = 0, KeyFrameQuestions = 0;
        QStringList Missed, Unexpected;
    } seen;
    for (int round = 0; round < total; ++round) {
        SCOPED_TRACE(round);
        editorMessages.clear();
        inEditor([&] { clickEditFirst(); },
                 [&](TFormEditor& e) {
                     // The editor's questions come as real boxes, with their own
                     // event loop, answered by a click: a new key frame at the
                     // time chosen on some rounds, none on the others; any other
                     // question (keep the changes?) No.
                     const bool addKeyFrame = round % 4 == 3;
                     e.MessageBox = [&, addKeyFrame](const QString& Text, int Flags) {
                         const bool keyFrame = Text == MSG_QUE_ADD_KEYFRAME;
                         editorMessages << Text;
                         seen.KeyFrameQuestions += keyFrame;
                         if (!keyFrame && !addKeyFrame) seen.Unexpected << Text;
                         wctest::whenModalShown([yes = keyFrame && addKeyFrame](QWidget* w) {
                             auto* box = dynamic_cast<TMessageForm*>(w);
                             if (!box) return false;
                             auto* button = box->findChild<QPushButton*>(yes ? QStringLiteral("Yes")
                                                                             : QStringLiteral("No"));
                             QTest::mouseClick(button ? button : box->DefaultButton, Qt::LeftButton);
                             return true;
                         });
                         return ShowMessageBox(Text, Flags);
                     };
                     const std::vector<TVeyLayerVideo*> videos = layersOf<TVeyLayerVideo>(e);
                     if (round == 0) {
                         seen.Layers = e.GetCurrentSlide() ? e.GetCurrentSlide()->Count() : 0;
                         seen.Videos = int(videos.size());
                         seen.Gifs = int(layersOf<TVeyLayerGIF>(e).size());
                         seen.Living = int(layersOf<TVeyLayerAnimatedImage>(e).size());
                         seen.Snow = int(layersOf<TVeyLayerSnow>(e).size());
                     }
                     if (videos.empty()) return;
                     // As the user did: at once on some rounds, once the
                     // transition has come to rest on others.
                     if (round % 2 == 1)
                         waitFor([&] {
                             return e.RenderThread->mWasAllLoaded.load() && e.RenderThread->mPause.load();
                         });
                     // A press on the position bar, somewhere else each round.
                     const QRect bar = e.TrackBar->rect();
                     const int x = bar.left() + bar.width() * (1 + (round * 7) % 9) / 10;
                     QTest::mouseClick(e.TrackBar, Qt::LeftButton, {}, QPoint(x, bar.center().y()));
                     // Then a click on a video's name, once its row is listed.
                     TVeyLayerVideo* video = videos[size_t(round) % videos.size()];
                     if (!waitFor([&] { return rowOf(e, video) >= 0; })) {
                         seen.Missed << QStringLiteral("round %1: no row of the video").arg(round);
                         return;
                     }
                     QListWidget* list = e.LayerListArea.ListBoxLayers;
                     list->scrollToItem(list->item(rowOf(e, video)));
                     const QRect row = e.LayerListArea.ActionsPageSlide->RowRect(rowOf(e, video));
                     const int64_t frames = e.FramesToPanel();
                     QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
                     const bool chosen = waitFor([&] {
                         std::lock_guard<TSceneLock> hold(SlideContainer->lock());
                         return SlideContainer->GetSelectedLayer2() == video;
                     });
                     const bool drawn = waitFor([&] { return e.FramesToPanel() > frames; });
                     if (!chosen)
                         seen.Missed << QStringLiteral("round %1: the video was not chosen").arg(round);
                     if (!drawn)
                         seen.Missed << QStringLiteral("round %1: no frame after the click").arg(round);
                     seen.Walked += chosen && drawn;
                 });
    }
    EXPECT_GE(seen.Layers, 26);
    EXPECT_EQ(seen.Videos, 3);
    EXPECT_EQ(seen.Gifs, 1);
    EXPECT_EQ(seen.Living, 1);
    EXPECT_EQ(seen.Snow, 1);
    EXPECT_EQ(seen.Walked, total) << qPrintable(seen.Missed.join(QLatin1Char('\n')));
    // The click on a name away from the layer's key frames asks, and the
    // walk went through that box's event loop.
    EXPECT_GT(seen.KeyFrameQuestions, 0);
    EXPECT_TRUE(seen.Unexpected.isEmpty()) << qPrintable(seen.Unexpected.join(QLatin1Char('\n')));
    EXPECT_TRUE(windowMessages.isEmpty()) << qPrintable(windowMessages.join(QLatin1Char('\n')));
}

} // namespace
