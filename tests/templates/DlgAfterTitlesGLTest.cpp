// The titles dialog's write-back against a render thread drawing the same
// slide (headless EGL): a frame sees every layer of a text group with the
// old text or every one with the new, never a mix.
#include "DlgAfterTitles.h"

#include "SceneThreadFixture.h"
#include "TextData.h"
#include "VeyOpenGLLayers.h"
#include "Waiting.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Looks at its text layers each time it is drawn.
class TextWatchSlide : public wctest::PaintSlide {
public:
    TextWatchSlide() : PaintSlide(0, 120, 0) {}
    std::vector<TLayer*> Texts;
    std::atomic<int> Mixed{0}, Seen{0};
    bool renderSlide(const TRenderPass& Pass) override {
        if (!Texts.empty()) {
            ++Seen;
            const QString first = GetLayerText(Texts.front());
            for (TLayer* t : Texts)
                if (GetLayerText(t) != first) {
                    ++Mixed;
                    break;
                }
        }
        return PaintSlide::renderSlide(Pass);
    }
};

TLayer* addText(TSlide* Slide, const QString& Text) {
    auto layer = std::make_unique<TVeyLayerText>();
    layer->TextData->SetText(Text);
    layer->GroupID = 4;
    TLayer* raw = layer.get();
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    Slide->Add(std::move(layer));
    return raw;
}

} // namespace

TEST(TitlesGL, ARenderThreadNeverDrawsAHalfWrittenGroup) {
    wctest::SceneGlobals globals;
    auto* slide = new TextWatchSlide();
    SlideContainer->AddSlide(slide);
    // A group of many layers: writing it takes long enough for frames to
    // fall in between, were it not done in one hold of the lock.
    std::vector<TLayer*> texts;
    for (int i = 0; i < 40; ++i)
        texts.push_back(addText(slide, QStringLiteral("Old")));
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        slide->Texts = texts;
    }
    wctest::TestSink sink;
    auto player = wctest::startRenderThread(0, &sink, {0, 0, 0}, 64, 36);
    player->Start();
    ASSERT_TRUE(player->waitUntilCreated(wctest::waitBoundMs()));
    ASSERT_TRUE(wctest::waitFor([&] { return sink.frames() >= 1; }));

    TFormAfterTitles form;
    form.SlideShow = SlideContainer.get();
    ASSERT_TRUE(GetSlideTextLayers(slide, form.Layers));
    form.LayersToComponents();
    auto* box = qobject_cast<QLineEdit*>(form.Boxes().value(0));
    ASSERT_TRUE(box);
    for (int i = 0; i < 12; ++i) {
        box->setText(i % 2 ? QStringLiteral("Old") : QStringLiteral("A much longer new title %1").arg(i));
        const int seen = slide->Seen;
        EXPECT_TRUE(form.ApplyToSlide(slide));
        // The next frame draws the slide as written.
        ASSERT_TRUE(wctest::waitFor([&] { return slide->Seen > seen; }));
    }
    EXPECT_EQ(slide->Mixed, 0);
    EXPECT_TRUE(player->Close(wctest::waitBoundMs()));
}
