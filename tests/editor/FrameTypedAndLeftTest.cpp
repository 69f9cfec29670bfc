// The layer frames with a write of their own that waits for a pause in the
// typing (snow, glow, animated text, picture and video mask): a value typed and left at
// once goes with the layer it was typed for. A click on another layer's row
// leaves the control before the pause is over and selects that layer, which
// refills the frame from it; Tab (or a click on another button) leaves it
// for another control of the window.
#include "EditorTestSupport.h"

#include "EffectEdits.h"
#include "FrameAnimText.h"
#include "FrameMaskLayer.h"
#include "FrameMaskVideoLayer.h"
#include "FrameParticles.h"
#include "FrameSnow.h"
#include "FrameSnowLayer.h"
#include "LanguageScope.h"
#include "LayerFactories.h"
#include "LayerOrder.h"
#include "MaskData.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "SceneLock.h"
#include "VeyEffectLayers.h"
#include "VeyOpenGLLayers.h"
#include "VeyTempManager.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <mutex>
#include <optional>

namespace {

using editortest::waitFor;

class FrameTypedAndLeft : public editortest::MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        if (IsSkipped()) return;
        appData.emplace(dir.path() + QStringLiteral("/appdata/"));
    }

public:
    // The ways of making the layers, taken by address in the table of cases.
    TLayer* current() { return SlideContainer->getCurrentSlide()->GetCurrentLayer(); }
    TLayer* addSnow() {
        editor->AddArea.ItemAddSnow->trigger();
        return current();
    }
    TLayer* addGlow() {
        editor->AddArea.ChooseFirePreset = [] {
            return ProgramFolder() + QStringLiteral("Resources/Particles/Gallery/Fire shapes/Fire star.ftf");
        };
        editor->AddArea.ItemParticlesMode->trigger();
        return current();
    }
    TLayer* addAnimText() {
        auto layer = std::make_unique<TVeyLayerAnimText>();
        TVeyLayerAnimText* p = layer.get();
        p->mText = QStringLiteral("Hello");
        p->mFontSize = 60;
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TSlide* slide = SlideContainer->getCurrentSlide();
        p->renderLevel = 100000 + slide->Count();
        slide->Add(std::move(layer));
        NormalizeRenderLevels(slide);
        return p;
    }
    TLayer* addMask() {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString file = dir.file(QStringLiteral("mask.png"));
        image.save(file);
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return AddMaskLayer(1, SlideContainer->getCurrentSlide(), file, nullptr);
    }
    TLayer* addVideoMask() {
        const QString file = clip(QStringLiteral("mask%1.mp4").arg(++clips), 1);
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        return AddVideoMaskLayer(1, SlideContainer->getCurrentSlide(), file, 0, nullptr, 0.4f);
    }
    int clips = 0;

protected:
    // Gives the window and Control the keyboard focus, as a user typing does.
    void focus(QWidget* Control) {
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get(), wctest::waitBoundMs()));
        Control->setFocus();
        ASSERT_TRUE(waitFor([&] { return Control->hasFocus(); }));
    }
    // Selects everything in Control and types Text over it.
    static void typeOver(QWidget* Control, const QString& Text) {
        if (auto* line = qobject_cast<QLineEdit*>(Control))
            line->selectAll();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(Control))
            memo->selectAll();
        QTest::keyClicks(Control, Text);
    }
    std::optional<editortest::OwnAppData> appData;
};

double snowSize(TLayer* L) {
    TSnowLayerParams p;
    p.LoadFromLayer(dynamic_cast<TVeyLayerSnow*>(L));
    return p.Size;
}
double glowAngle(TLayer* L) {
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    return dynamic_cast<TVeyLayerParticles*>(L)->mDirectionAngle;
}
QString animText(TLayer* L) {
    return dynamic_cast<TVeyLayerAnimText*>(L)->mText;
}
double maskBlur(TLayer* L) {
    return dynamic_cast<TVeyLayerMask*>(L)->MaskData->BlurRadius;
}
double videoMaskSpeed(TLayer* L) {
    return dynamic_cast<TVeyLayerVideoMask*>(L)->mSpeed * 100;
}

} // namespace

// One row a frame: how its layers are made, the control typed into with the
// timer that waits, what is typed twice (over a selection) and what the
// layer then holds, read back from the layer.
TEST_F(FrameTypedAndLeft, AValueTypedAndLeftAtOnceStaysWithItsLayerInEveryFrame) {
    struct Case {
        const char* Name;
        TLayer* (FrameTypedAndLeft::*Add)();
        std::function<QWidget*()> Control;
        std::function<QTimer*()> Timer;
        QString First, Second;
        std::function<QString(TLayer*)> Read;
        QString FirstRead, SecondRead;
    };
    const auto number = [](double (*Read)(TLayer*)) {
        return [Read](TLayer* L) { return QString::number(std::lround(Read(L))); };
    };
    const Case cases[] = {
        {"snow size", &FrameTypedAndLeft::addSnow,
         []() -> QWidget* { return FrameSnow ? FrameSnow->EditSize->Edit() : nullptr; },
         [] { return FrameSnow->TimerUpdateSnow; }, QStringLiteral("37"), QStringLiteral("62"),
         number(snowSize), QStringLiteral("37"), QStringLiteral("62")},
        {"glow direction", &FrameTypedAndLeft::addGlow,
         []() -> QWidget* { return FormParticles ? FormParticles->EditAngle->Edit() : nullptr; },
         [] { return FormParticles->TimerUpdateLayer; }, QStringLiteral("45"), QStringLiteral("120"),
         number(glowAngle), QStringLiteral("45"), QStringLiteral("120")},
        {"animated text", &FrameTypedAndLeft::addAnimText,
         []() -> QWidget* { return FormAnimText ? FormAnimText->MemoAnimText : nullptr; },
         [] { return FormAnimText->TimerUpdateAnimText; }, QStringLiteral("Bonjour"), QStringLiteral("Hallo"),
         animText, QStringLiteral("Bonjour"), QStringLiteral("Hallo")},
        {"mask blur", &FrameTypedAndLeft::addMask,
         []() -> QWidget* { return FormLayerMask ? FormLayerMask->EditBlurMaskValue->Edit() : nullptr; },
         [] { return FormLayerMask->TimerUpdateLayer; }, QStringLiteral("55"), QStringLiteral("20"),
         number(maskBlur), QStringLiteral("55"), QStringLiteral("20")},
        {"video-mask speed", &FrameTypedAndLeft::addVideoMask,
         []() -> QWidget* {
             return FormLayerVideoMask ? FormLayerVideoMask->EditVideoSpeed->Edit() : nullptr;
         },
         [] { return FormLayerVideoMask->TimerUpdateLayer; }, QStringLiteral("150"), QStringLiteral("75"),
         number(videoMaskSpeed), QStringLiteral("150"), QStringLiteral("75")},
    };
    slideWithBackground();
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TLayer* first = (this->*c.Add)();
        TLayer* second = (this->*c.Add)();
        ASSERT_TRUE(first && second && first != second);
        ASSERT_TRUE(clickLayerRow(first));
        ASSERT_TRUE(waitFor([&] { return current() == first && c.Control() && c.Control()->isVisible(); }));
        const QString secondBefore = c.Read(second);

        // Typed, and another layer's row clicked before the pause is over.
        QWidget* control = c.Control();
        focus(control);
        typeOver(control, c.First);
        ASSERT_TRUE(c.Timer()->isActive()) << "left before the pause is over";
        ASSERT_TRUE(clickLayerRow(second, false));
        EXPECT_EQ(c.Read(first), c.FirstRead) << "the typed value went with its layer";
        ASSERT_TRUE(waitFor([&] { return current() == second; }));
        ASSERT_TRUE(waitFor([&] { return !c.Timer()->isActive(); }));
        EXPECT_EQ(c.Read(second), secondBefore) << "the other layer is left alone";
        EXPECT_EQ(c.Read(first), c.FirstRead);

        // Typed on the other layer, and left for another control: Tab from a
        // one-line edit, from the text box (where Tab is a character) a click
        // on the fill it already has.
        ASSERT_TRUE(waitFor([&] { return c.Control() && c.Control()->isVisible(); }));
        control = c.Control();
        focus(control);
        typeOver(control, c.Second);
        ASSERT_TRUE(c.Timer()->isActive());
        if (qobject_cast<QLineEdit*>(control)) {
            QTest::keyClick(control, Qt::Key_Tab);
        } else {
            QRadioButton* fill = FormAnimText->RadioButtonAnimText1;
            for (QRadioButton* b : {FormAnimText->RadioButtonAnimText2, FormAnimText->RadioButtonAnimText3})
                if (b->isChecked()) fill = b;
            QTest::mouseClick(fill, Qt::LeftButton);
        }
        EXPECT_FALSE(control->hasFocus());
        EXPECT_EQ(c.Read(second), c.SecondRead) << "written as the control is left";
        EXPECT_EQ(c.Read(first), c.FirstRead);
    }
}

// The four frames as the user sees them, in English, German and French, at
// the editor's minimum and default size.
TEST_F(FrameTypedAndLeft, TheFramesInThreeLanguagesAtBothSizes) {
    slideWithBackground();
    const struct {
        const char* Name;
        TLayer* (FrameTypedAndLeft::*Add)();
        std::function<QWidget*()> Frame;
    } frames[] = {
        {"snow", &FrameTypedAndLeft::addSnow, [] { return static_cast<QWidget*>(FrameSnow); }},
        {"glow", &FrameTypedAndLeft::addGlow, [] { return static_cast<QWidget*>(FormParticles); }},
        {"animated-text", &FrameTypedAndLeft::addAnimText,
         [] { return static_cast<QWidget*>(FormAnimText); }},
        {"mask", &FrameTypedAndLeft::addMask, [] { return static_cast<QWidget*>(FormLayerMask); }},
    };
    for (const auto& [language, code] : {std::pair{0, "en"}, std::pair{2, "de"}, std::pair{1, "fr"}}) {
        SCOPED_TRACE(code);
        wctest::LanguageScope scope(language);
        TFormEditor& e = open();
        const QSize defaultSize = e.size();
        for (const auto& f : frames) {
            SCOPED_TRACE(f.Name);
            TLayer* layer = (this->*f.Add)();
            ASSERT_TRUE(clickLayerRow(layer));
            ASSERT_TRUE(waitFor([&] { return f.Frame() && f.Frame()->isVisible(); }));
            for (const QSize& size : {e.minimumSize(), defaultSize}) {
                ASSERT_TRUE(editortest::resizedAndPainted(e, size));
                QWidget* frame = f.Frame();
                const QRect area(frame->mapTo(&e, QPoint(0, 0)), frame->size());
                const QImage shot = wctest::grabWhen(
                    e, [&](const QImage& S) { return editortest::distinctColours(S, area) > 20; });
                EXPECT_GT(editortest::distinctColours(shot, area), 20);
                ASSERT_TRUE(wctest::saveScreenshot(
                    shot, QStringLiteral("typed-%1-frame-%2-%3")
                              .arg(QLatin1String(f.Name), QLatin1String(code),
                                   size == defaultSize ? QStringLiteral("default") : QStringLiteral("min"))));
            }
        }
    }
}
