// Applying effects while the show's render thread of context 0 draws on
// headless EGL: after an apply that splits a complex slide, an effect
// replaced while shown, random effects, and their undo, every texture of
// context 0 holds exactly the references its holders give (none leaked, none
// given back twice), and the thread goes on drawing the changed show.
#include "../document/HistoryFakes.h"
#include "../engine/render/SceneThreadFixture.h"
#include "ActionsEffectsPage.h"
#include "ActionsHistorySlideShow.h"
#include "BackgroundData.h"
#include "BuildFolders.h"
#include "DlgCropPhotoEffects.h"
#include "DlgProgress.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "LoadThread.h"
#include "TemplateHostFake.h"
#include "TestSupport.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

// The host window as far as an apply reaches the render thread: stopping it,
// one frame drawn and waited for, and the shown pair's references given back
// and taken again as the program's project host does it.
class TRenderingEffectsHost : public templatestest::TTemplateHost {
public:
    TRenderThread* Thread = nullptr;
    THistorySlideShowManager* History = nullptr;
    THistorySlideShowManager* HistoryManager() const override { return History; }
    TRenderThread* PreviewRenderThread() const override { return Thread; }
    void StopRender() override {
        if (Thread) Thread->Stop();
    }
    void RenderOneFrameAndWait() override {
        if (Thread) Thread->renderOneFrameAndWait();
    }
    void ReleaseShownPair() override { templatestest::ShownPairRefs(false); }
    void TakeShownPair() override { templatestest::ShownPairRefs(true); }
};

// Reference counts of context 0's textures by (description, index).
using TTextureRefs = std::map<std::pair<Cardinal, Cardinal>, int>;
using TTextureSet = std::set<std::pair<Cardinal, Cardinal>>;

TTextureRefs textureRefs() {
    TTextureRefs out;
    TPathContainerGroup& paths = TextureContainerGroups[0]->mPathContainer;
    for (int i = 0; i < paths.Count(); ++i) {
        TPathContainer* list = paths.Items(i);
        for (int j = 0; j < list->Count(); ++j)
            out[{list->getGroup(), Cardinal(j)}] = list->GetItems(j)->mNumRef;
    }
    return out;
}

// The references the layers of Slides take for a frame on context 0, found
// by letting them take and give back one each (scene lock held).
TTextureRefs namedBy(const std::vector<TSlide*>& Slides) {
    const TTextureRefs before = textureRefs();
    for (TSlide* s : Slides)
        s->AddRef(0);
    TTextureRefs named = textureRefs();
    for (TSlide* s : Slides)
        s->Release(0);
    for (auto& [id, count] : named) {
        const auto was = before.find(id);
        count -= was == before.end() ? 0 : was->second;
    }
    return named;
}

class EffectsApplyGL : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("WC_TEST_HOME")) GTEST_SKIP() << "run through CTest";
        TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
        RegisterVeyLayerClasses();
        for (TTextureContainerGroup* group : TextureContainerGroups)
            group->mMaxTextureSize = 4096;
        templatestest::ResetTemplatesHome(host);
        host.FirstEmpty = false;
        history.SetSlideShow(SlideContainer.get());
        history.SetOwnerForm(&host);
        host.History = &history;
        const QString shipped =
            QString::fromUtf8(wcbuild::ProgramDir) + QStringLiteral("/Templates/Effects2");
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), shipped, dir.path()}), 0);
        root = dir.path() + QStringLiteral("/Effects2/");
        effects = std::make_unique<TActionsEffects>(&host, root);
        effects->MiniTrackingEffects = std::make_unique<TMiniTrackingEffects>();
        effects->MessageBox = [](const QString&, int Flags) { return (Flags & MB_YESNO) ? IDYES : IDOK; };
        effects->SendUsageEvent = [](const QString&, const QString&) {};
        effects->CropDialog = [](const QString&, const TFloatRect&, TFloatRect&, double) {
            return kCropEffectsNoDialog;
        };
        effects->RunProgressDialog = [](TFormProgress& Form) {
            Form.OnProgressEvent(&Form);
            return Form.ModalResult();
        };
    }
    void TearDown() override {
        effects.reset();
        if (thread) {
            EXPECT_TRUE(thread->Close());
        }
        if (loader) {
            loader->Close();
            loader->Terminate();
            loader->WaitFor();
        }
    }
    QString photo(const QString& Name, QColor Colour) {
        const QString file = photos.file(Name);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Colour);
        EXPECT_TRUE(image.save(file));
        return file;
    }
    // A slide of the given pictures, 4 s with a 1-s transition.
    void addSlide(const QStringList& Files) {
        TSlide* slide = SlideContainer->Count() == 1 && SlideContainer->GetItems(0)->Count() == 0
                            ? SlideContainer->GetItems(0)
                            : nullptr;
        if (!slide) {
            slide = new TSlide();
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            SlideContainer->Add(slide, true);
        }
        slide->mTimeLength = 4;
        slide->mAnimationLength = 1;
        TBackgroundData black;
        AddBackgroundLayer(slide, &black, SlideContainer.get());
        for (const QString& f : Files)
            EXPECT_NE(AddImageLayer(0, slide, f, false, 0, &host.Settings, 1.0f), nullptr);
        SlideContainer->updateSlideTime();
    }
    // The render thread of context 0 with the decoding thread, one frame drawn.
    void startRendering() {
        host.UpdateAttachSlides(true);
        loader = std::make_unique<TLoadThread>(true);
        loader->Start();
        thread = wctest::startRenderThread(0, &sink, {0, 0, 0}, 96, 54);
        thread->Start();
        ASSERT_TRUE(thread->waitUntilCreated(wctest::waitBoundMs()));
        host.Thread = thread.get();
        showFrameOf(0);
    }
    // The thread draws a frame late in slide Index (its transition to the
    // next one under way), the way the player stops there.
    void showFrameOf(int Index) {
        const TSlide* s = SlideContainer->GetItems(Index);
        ContextTimers[0]->SetTime(s->mBeginTime + s->mTimeLength - 0.5);
        thread->Stop();
        const int frames = sink.frames();
        thread->renderOneFrameAndWait();
        EXPECT_TRUE(wctest::waitFor([&] { return sink.frames() > frames; })) << "no frame of slide " << Index;
    }
    // Per texture of context 0: its references less those the render thread
    // holds on the layers of the two slides it drew last.
    TTextureRefs ownRefs() {
        thread->Stop();
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TTextureRefs own = textureRefs();
        for (const auto& [id, count] : namedBy(shownPair()))
            own[id] -= count;
        return own;
    }
    std::vector<TSlide*> shownPair() const {
        std::vector<TSlide*> pair;
        const int shown = SlideContainer->PreviousRenderNum(0);
        for (int i = shown; shown >= 0 && i <= shown + 1 && i < SlideContainer->Count(); ++i)
            pair.push_back(SlideContainer->GetItems(i));
        return pair;
    }
    // The textures the layers of Slides draw with.
    TTextureSet texturesOf(const std::vector<TSlide*>& Slides) {
        thread->Stop();
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TTextureSet out;
        for (const auto& [id, count] : namedBy(Slides))
            if (count > 0) out.insert(id);
        return out;
    }
    // The render thread's references were given back once and taken once:
    // the textures Kept (those of slides the operation left) have the
    // references of their own they had in Before; and no texture the show
    // draws with lost its own reference to a give-back too many (it would be
    // freed under the render thread).
    ::testing::AssertionResult referencesKept(const TTextureRefs& Before, const TTextureSet& Kept) {
        const TTextureRefs now = ownRefs();
        std::ostringstream wrong;
        const auto name = [](const std::pair<Cardinal, Cardinal>& Id) {
            return TextureContainerGroups[0]
                ->getPath(TID{Id.second, Id.first, QString()})
                .right(30)
                .toStdString();
        };
        for (const auto& id : Kept) {
            const auto was = Before.find(id), is = now.find(id);
            const int a = was == Before.end() ? 0 : was->second, b = is == now.end() ? 0 : is->second;
            if (a != b) wrong << " kept " << name(id) << ": " << b << " for " << a << ';';
        }
        std::vector<TSlide*> all;
        for (int i = 0; i < SlideContainer->Count(); ++i)
            all.push_back(SlideContainer->GetItems(i));
        for (const auto& id : texturesOf(all))
            if (const auto is = now.find(id); is == now.end() || is->second < 1)
                wrong << " drawn " << name(id) << " without a reference of its own;";
        if (wrong.str().empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong.str();
    }
    QString effect(const char* Path) const {
        return root + QString::fromLatin1(Path) + QStringLiteral("/Template.tmpfs");
    }
    // Distinct colours in the last frame: the thread drew the show's pictures.
    int frameColours() {
        const QImage frame = sink.last();
        std::set<QRgb> seen;
        for (int y = 0; y < frame.height(); y += 2)
            for (int x = 0; x < frame.width(); x += 2)
                seen.insert(frame.pixel(x, y));
        return int(seen.size());
    }

    wctest::SceneGlobals globals;
    wctest::TestSink sink;
    TRenderingEffectsHost host;
    THistorySlideShowManager history;
    wctest::TempDir dir, photos;
    QString root;
    std::unique_ptr<TActionsEffects> effects;
    std::unique_ptr<TLoadThread> loader;
    std::unique_ptr<TRenderThread> thread;
};

TEST_F(EffectsApplyGL, AppliedReplacedAndUndoneEffectsGiveTheRenderThreadsReferencesBackOnce) {
    addSlide({photo(QStringLiteral("a.png"), Qt::red), photo(QStringLiteral("b.png"), Qt::green)});
    addSlide({photo(QStringLiteral("c.png"), Qt::blue)});
    addSlide({photo(QStringLiteral("d.png"), Qt::yellow)});
    startRendering();
    TSlide* c = SlideContainer->GetItems(1);
    TSlide* d = SlideContainer->GetItems(2);
    const TTextureSet untouched = texturesOf({c, d});
    ASSERT_EQ(untouched.size(), 2u);
    const TTextureRefs first = ownRefs();
    EXPECT_TRUE(referencesKept(first, untouched)) << "before any operation";

    // The complex first slide, drawn with its neighbour, split in two.
    host.Frames.at(0) = true;
    ASSERT_TRUE(effects->ApplyEffect(TEffectSender::Browser, -1, effect("01_Nature/01_Sunrise")));
    ASSERT_EQ(SlideContainer->Count(), 4);
    EXPECT_TRUE(referencesKept(first, untouched)) << "after the split";
    showFrameOf(3);
    EXPECT_TRUE(referencesKept(first, untouched)) << "after the thread moved on";

    // The split slide's effect replaced while the thread draws it.
    host.Frames.assign(host.Frames.size(), false);
    showFrameOf(1);
    TTextureRefs before = ownRefs();
    const TTextureSet left = texturesOf({SlideContainer->GetItems(0), c, d});
    ASSERT_TRUE(effects->ApplyEffect(TEffectSender::Browser, 1, effect("02_Motion/01_ZoomIn")));
    EXPECT_TRUE(referencesKept(before, left)) << "after the replace";
    showFrameOf(0);
    EXPECT_TRUE(referencesKept(before, left)) << "after the thread moved on";

    // Undone twice: the show read back as it was, its pictures' references
    // as before the first apply.
    ASSERT_EQ(history.Count(), 2);
    history.Undo();
    showFrameOf(1);
    EXPECT_TRUE(referencesKept(before, untouched)) << "after the first undo";
    history.Undo();
    ASSERT_EQ(SlideContainer->Count(), 3);
    showFrameOf(0);
    EXPECT_TRUE(referencesKept(first, untouched)) << "after the second undo";
    EXPECT_GT(frameColours(), 1) << "the thread still draws the show";
}

// Random effects over every slide with a photo (three frames: with the
// progress dialog), draws from a fixed seed, then undone: whichever effects
// were drawn, the slide without a photo keeps its references and nothing the
// show draws lost its own.
TEST_F(EffectsApplyGL, RandomEffectsGiveTheRenderThreadsReferencesBackOnce) {
    addSlide({photo(QStringLiteral("a.png"), Qt::red)});
    addSlide({photo(QStringLiteral("b.png"), Qt::green), photo(QStringLiteral("c.png"), Qt::blue)});
    addSlide({});
    {
        // A picture background: a texture of its own, which no effect touches.
        TVeyLayerBackground* bg = GetStaticBackgroundLayer(SlideContainer->GetItems(2));
        bg->BackgroundData->BackgroundType = btGradient;
        bg->UpdateTexture(SlideContainer.get(), true);
    }
    startRendering();
    showFrameOf(1);
    const TTextureSet untouched = texturesOf({SlideContainer->GetItems(2)});
    ASSERT_EQ(untouched.size(), 1u);
    const TTextureRefs before = ownRefs();
    QRandomGenerator draws(84);
    int drawn = 0;
    effects->RandomDraw = [&](int Count) { return ++drawn, int(draws.bounded(Count)); };
    effects->ShowEffects(kEffectsListAll, -1);
    effects->RandomEffects(kEffectsListAll);
    ASSERT_EQ(drawn, 3) << "one draw per photo";
    EXPECT_TRUE(referencesKept(before, untouched)) << "after the run";
    for (int i = 0; i < SlideContainer->Count(); ++i) {
        showFrameOf(i);
        EXPECT_TRUE(referencesKept(before, untouched)) << "drawing slide " << i;
    }
    ASSERT_EQ(history.Count(), 1);
    history.Undo();
    ASSERT_EQ(SlideContainer->Count(), 3);
    showFrameOf(2);
    EXPECT_TRUE(referencesKept(before, untouched)) << "after the undo";
}

} // namespace
