// The parameters page's live preview: the load step (a photo turned then
// cut, a video frame cut then turned, nothing new for the same file and
// crop), the drawing by pixels (background, style, the blurred copy at 80 %
// in mode 3, covering or fitting), what it picks from the item list; and the
// thread against a stand-in wizard: the first pass, videos only, a new crop
// of the first and of the second photo, and the wizard closed while it draws.
#include "WizardParamsPreview.h"

#include "TImage32.h"
#include "TestSupport.h"
#include "Waiting.h"
#include "WizardStyleTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using namespace ParamsPreview;

// Left half red, right half blue, 200 x 100.
QString paramsPreviewHalves(const wctest::TempDir& Dir, const QString& Name) {
    QImage im(200, 100, QImage::Format_RGB32);
    im.fill(Qt::red);
    QPainter(&im).fillRect(100, 0, 100, 100, Qt::blue);
    const QString file = Dir.file(Name);
    im.save(file);
    return file;
}

TBackgroundData paramsPreviewColour(QColor C) {
    TBackgroundData b;
    b.BackgroundType = btColor;
    b.SingleColor = C.red() | (C.green() << 8) | (C.blue() << 16);
    return b;
}

QColor paramsPreviewAt(const TBitmap32& B, int X, int Y) {
    return QColor::fromRgba(B.Pixel(X, Y));
}

bool paramsPreviewNear(QColor A, QColor B, int Tolerance = 3) {
    return std::abs(A.red() - B.red()) <= Tolerance && std::abs(A.green() - B.green()) <= Tolerance &&
           std::abs(A.blue() - B.blue()) <= Tolerance;
}

const QString kQuarterTurnUpperHalf = QStringLiteral("0||0||1||0.5||0||-1||90||-1||-1");

TEST(ParamsPreviewLoad, APhotoIsTurnedThenCutAVideoFrameCutThenTurned) {
    wctest::TempDir dir;
    const QString file = paramsPreviewHalves(dir, QStringLiteral("halves.png"));
    TSource photo;
    std::unique_ptr<TBitmap32> noFrame;
    ASSERT_TRUE(LoadSource(photo, file, kQuarterTurnUpperHalf, noFrame, 1024, 1024));
    EXPECT_FALSE(photo.LastFileNameIsVideo);
    EXPECT_EQ(photo.CropBitmap.Width(), 100);
    EXPECT_EQ(photo.CropBitmap.Height(), 100);
    EXPECT_EQ(paramsPreviewAt(photo.CropBitmap, 50, 50), QColor(Qt::blue));
    // The same file and crop: nothing loaded anew.
    photo.CropBitmap.Clear(0xFF00FF00);
    EXPECT_FALSE(LoadSource(photo, file, kQuarterTurnUpperHalf, noFrame, 1024, 1024));
    EXPECT_EQ(paramsPreviewAt(photo.CropBitmap, 50, 50), QColor(Qt::green));

    // The frame of a video: the upper half (200 x 50) turned: 50 x 200, its
    // blue end on top.
    TSource video;
    auto frame = std::make_unique<TBitmap32>();
    frame->LoadFromImage(QImage(file));
    ASSERT_TRUE(
        LoadSource(video, dir.file(QStringLiteral("clip.mp4")), kQuarterTurnUpperHalf, frame, 1024, 1024));
    EXPECT_FALSE(frame) << "the frame is taken";
    EXPECT_TRUE(video.LastFileNameIsVideo);
    EXPECT_EQ(video.CropBitmap.Width(), 50);
    EXPECT_EQ(video.CropBitmap.Height(), 200);
    EXPECT_EQ(paramsPreviewAt(video.CropBitmap, 25, 10), QColor(Qt::blue));
    EXPECT_EQ(paramsPreviewAt(video.CropBitmap, 25, 190), QColor(Qt::red));
    // A file that does not decode leaves no picture.
    ASSERT_TRUE(wctest::writeFileBytes(dir.file(QStringLiteral("bad.jpg")), "\xFF\xD8 no picture"));
    ASSERT_TRUE(LoadSource(photo, dir.file(QStringLiteral("bad.jpg")), QString(), noFrame, 1024, 1024));
    EXPECT_TRUE(photo.CropBitmap.Empty());
}

struct RenderCase {
    const char* Name;
    int FillMode;
    // A point in the left band beside a fitted 4:3 photo and in the middle.
    QColor Band, Middle;
};

class ParamsPreviewRender : public ::testing::TestWithParam<RenderCase> {};

// A green 4:3 photo over a red background in a 320 x 180 preview.
TEST_P(ParamsPreviewRender, PlacesThePhotoByFillMode) {
    const RenderCase c = GetParam();
    TBitmap32 photo;
    photo.SetSize(160, 120);
    photo.Clear(0xFF00FF00);
    TBitmap32 preview;
    Render(preview, photo, 320, c.FillMode, paramsPreviewColour(Qt::red), QString(), QString());
    EXPECT_EQ(preview.Width(), 320);
    EXPECT_EQ(preview.Height(), 180);
    EXPECT_TRUE(paramsPreviewNear(paramsPreviewAt(preview, 10, 90), c.Band))
        << c.Name << " " << paramsPreviewAt(preview, 10, 90).name().toStdString();
    EXPECT_TRUE(paramsPreviewNear(paramsPreviewAt(preview, 160, 90), c.Middle)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ParamsPreviewRender,
    ::testing::Values(RenderCase{"as in the template: covers", kFillTemplate, Qt::green, Qt::green},
                      RenderCase{"whole photo: the background beside it", kFillWhole, Qt::red, Qt::green},
                      RenderCase{"cut to fill: covers", kFillCrop, Qt::green, Qt::green},
                      RenderCase{"blurred: 80 % of the copy over the background", kFillBlurred,
                                 QColor(51, 204, 0), Qt::green}),
    [](const auto& Info) { return "Mode" + std::to_string(Info.param.FillMode); });

TEST(ParamsPreviewRenderBlur, TheCopyBesideTheFittedPhotoIsBlurred) {
    // A white line on black at a tenth of the width: in the band beside the
    // fitted photo the copy shows it spread out and dimmed.
    TBitmap32 photo;
    photo.SetSize(160, 120);
    photo.Clear(0xFF000000);
    photo.FillRect(15, 0, 17, 120, 0xFFFFFFFF);
    TBitmap32 preview;
    Render(preview, photo, 320, kFillBlurred, paramsPreviewColour(Qt::black), QString(), QString());
    const int lineX = 32; // 16 of 160 in the covering copy, 320 wide
    const QColor onLine = paramsPreviewAt(preview, lineX, 10);
    const QColor beside = paramsPreviewAt(preview, lineX + 5, 10);
    EXPECT_LT(onLine.red(), 204 - 20) << "dimmed by the blur";
    EXPECT_GT(beside.red(), 10) << "spread by the blur";
    // The fitted photo itself is sharp.
    EXPECT_EQ(paramsPreviewAt(preview, 40 + 16 * 3 / 2, 90), QColor(Qt::white));
}

TEST(ParamsPreviewRenderStyle, TheStyleAppliesAndAnEmptyPictureLeavesTheBackground) {
    TBitmap32 photo;
    photo.SetSize(160, 90);
    photo.Clear(0xFF00FF00);
    TBitmap32 preview;
    Render(preview, photo, 320, kFillTemplate, paramsPreviewColour(Qt::red),
           wizardstyletest::negativeEffects(), QString());
    EXPECT_EQ(paramsPreviewAt(preview, 160, 90), QColor(Qt::magenta));
    EXPECT_EQ(paramsPreviewAt(photo, 0, 0), QColor(Qt::green)) << "the source keeps its colours";
    Render(preview, TBitmap32(), 100, kFillWhole, paramsPreviewColour(Qt::blue),
           wizardstyletest::negativeEffects(), QString());
    EXPECT_EQ(preview.Width(), 100);
    EXPECT_EQ(preview.Height(), 56);
    EXPECT_EQ(paramsPreviewAt(preview, 50, 28), QColor(Qt::blue));
}

TEST(ParamsPreviewWanted, TheFirstPhotoWithStyleElseTheFirstVideoWithout) {
    TWizardState s;
    s.Files = {QStringLiteral("video=/v1.mp4"), QStringLiteral("photo=/p1.jpg"),
               QStringLiteral("photo=/p2.jpg")};
    s.Crops = {QStringLiteral("cv"), QStringLiteral("c1"), QStringLiteral("c2")};
    s.EffectsDataDef1 = QStringLiteral("fx");
    s.EffectsDataDef2 = QStringLiteral("qt");
    s.FillMode = kFillBlurred;
    TWanted w = WantedOf(s);
    EXPECT_EQ(w.FileName, QStringLiteral("/p1.jpg"));
    EXPECT_EQ(w.CropParams, QStringLiteral("c1"));
    EXPECT_EQ(w.Effects1, QStringLiteral("fx"));
    EXPECT_EQ(w.Effects2, QStringLiteral("qt"));
    EXPECT_EQ(w.FillMode, kFillBlurred);
    EXPECT_FALSE(w.IsVideo);
    s.SpecInfo = QStringLiteral("x;nofilters;");
    EXPECT_TRUE(WantedOf(s).Effects1.isEmpty());
    s.SpecInfo.clear();
    s.Files = {QStringLiteral("video=/v1.mp4"), QStringLiteral("video=/v2.mp4")};
    w = WantedOf(s);
    EXPECT_EQ(w.FileName, QStringLiteral("/v1.mp4"));
    EXPECT_EQ(w.CropParams, QStringLiteral("cv"));
    EXPECT_TRUE(w.IsVideo);
    EXPECT_TRUE(w.Effects1.isEmpty());
    EXPECT_TRUE(WantedOf(TWizardState()).FileName.isEmpty());
}

// A stand-in for the wizard: its preview control, the state the thread
// reads, and the one global reference the thread's steps test.
struct TParamsPreviewWizard;
TParamsPreviewWizard* ParamsPreviewWizard = nullptr;

struct TParamsPreviewWizard {
    QWidget Window;
    TImage32* Preview = new TImage32(&Window);
    TWizardState State;
    std::unique_ptr<TBitmap32> VideoFrame;
    int Reads = 0, Shows = 0, VideoAsks = 0;
    TThreadUpdatePreviewParams* Thread = nullptr;

    TParamsPreviewWizard() {
        Window.resize(340, 200);
        Preview->setGeometry(0, 0, 320, 180);
        ParamsPreviewWizard = this;
    }
    ~TParamsPreviewWizard() {
        // As the wizard: the reference goes first, then the thread is told.
        ParamsPreviewWizard = nullptr;
        if (!Thread) return;
        const int ended = ParamsPreviewEnded();
        Thread->Terminate();
        // No thread outlives its test (the next one counts its own). The
        // thread of a test that holds it in its drawing ends in that test.
        if (!HeldThread) {
            EXPECT_TRUE(wctest::waitFor([&] { return ParamsPreviewEnded() > ended; }));
        }
    }
    bool HeldThread = false;
    static TThreadUpdatePreviewParams::TLink Link() {
        TThreadUpdatePreviewParams::TLink link;
        link.Read = [](TWizardState& S) {
            TParamsPreviewWizard* w = ParamsPreviewWizard;
            if (!w || !w->Window.isVisible()) return false;
            ++w->Reads;
            S = w->State;
            S.PanelW = w->Preview->width();
            S.PanelH = w->Preview->height();
            return true;
        };
        link.FirstVideoPreview = [] {
            TParamsPreviewWizard* w = ParamsPreviewWizard;
            if (!w) return std::unique_ptr<TBitmap32>();
            ++w->VideoAsks;
            auto copy = std::make_unique<TBitmap32>();
            if (w->VideoFrame) copy->Assign(*w->VideoFrame);
            return copy;
        };
        link.Show = [](const TBitmap32& B) {
            TParamsPreviewWizard* w = ParamsPreviewWizard;
            if (!w || !w->Window.isVisible()) return;
            ++w->Shows;
            ++ParamsPreviewShown();
            w->Preview->Bitmap().Assign(B);
        };
        return link;
    }
    void start(TThreadUpdatePreviewParams::TLink L = Link()) {
        Window.show();
        Thread = new TThreadUpdatePreviewParams(true, std::move(L));
        Thread->OnTerminate = [](TThread*) { ++ParamsPreviewEnded(); };
        Thread->Start();
    }
    QColor at(int X, int Y) const { return QColor::fromRgba(Preview->Bitmap().Pixel(X, Y)); }
    // Waits for some passes to have read the state.
    bool passes(int N) {
        const int until = Reads + N;
        return wctest::waitFor([&] { return Reads >= until; });
    }
    static std::atomic<int>& ParamsPreviewShown() {
        static std::atomic<int> shown{0};
        return shown;
    }
    static std::atomic<int>& ParamsPreviewEnded() {
        static std::atomic<int> ended{0};
        return ended;
    }
};

TEST(ThreadUpdatePreviewParams, AnEmptyListShowsTheBackgroundAfterTheFirstPass) {
    TParamsPreviewWizard wizard;
    wizard.State.Background = paramsPreviewColour(Qt::blue);
    wizard.start();
    ASSERT_TRUE(wctest::waitFor([&] { return wizard.Shows == 1; }));
    EXPECT_EQ(wizard.Preview->Bitmap().Width(), 320);
    EXPECT_EQ(wizard.Preview->Bitmap().Height(), 180);
    EXPECT_EQ(wizard.at(5, 5), QColor(Qt::blue));
    EXPECT_EQ(wizard.at(160, 90), QColor(Qt::blue));
    ASSERT_TRUE(wizard.passes(3));
    EXPECT_EQ(wizard.Shows, 1) << "an unchanged state shows nothing new";
    // A new background shows again.
    wizard.State.Background = paramsPreviewColour(Qt::yellow);
    ASSERT_TRUE(wctest::waitFor([&] { return wizard.Shows == 2; }));
    EXPECT_EQ(wizard.at(160, 90), QColor(Qt::yellow));
}

TEST(ThreadUpdatePreviewParams, VideosOnlyShowTheFirstVideosFrameWithoutStyle) {
    wctest::TempDir dir;
    const QString clip = dir.file(QStringLiteral("clip.mp4"));
    TParamsPreviewWizard wizard;
    wizard.State.Files = {QStringLiteral("video=") + clip,
                          QStringLiteral("video=") + dir.file(QStringLiteral("b.mp4"))};
    wizard.State.Crops = {QString(), QString()};
    wizard.State.EffectsDataDef1 = wizardstyletest::negativeEffects();
    wizard.State.Background = paramsPreviewColour(Qt::red);
    // The wizard's frame of the first video (its own decoding is the
    // wizard's business).
    wizard.VideoFrame = std::make_unique<TBitmap32>();
    wizard.VideoFrame->SetSize(160, 90);
    wizard.VideoFrame->Clear(0xFF00FFFF);
    wizard.start();
    ASSERT_TRUE(wctest::waitFor([&] { return wizard.Shows == 1; }));
    EXPECT_EQ(wizard.at(160, 90), QColor(Qt::cyan)) << "the frame without the negative";
    ASSERT_TRUE(wizard.passes(3));
    EXPECT_EQ(wizard.VideoAsks, 1) << "a frame only for a new video or crop";
}

TEST(ThreadUpdatePreviewParams, ANewCropOfTheFirstPhotoReloadsOneOfTheSecondChangesNothing) {
    wctest::TempDir dir;
    TParamsPreviewWizard wizard;
    wizard.State.Files = {QStringLiteral("photo=") + paramsPreviewHalves(dir, QStringLiteral("a.png")),
                          QStringLiteral("photo=") +
                              wizardstyletest::plainPicture(dir, QStringLiteral("b.png"), Qt::yellow)};
    wizard.State.Crops = {QString(), QString()};
    wizard.State.FillMode = kFillCrop;
    wizard.start();
    ASSERT_TRUE(wctest::waitFor([&] { return wizard.Shows == 1; }));
    EXPECT_EQ(wizard.at(10, 90), QColor(Qt::red));
    EXPECT_EQ(wizard.at(310, 90), QColor(Qt::blue));
    // The right half only: blue everywhere.
    wizard.State.Crops[0] = QStringLiteral("0.5||0||1||1||0||-1||0||-1||-1");
    ASSERT_TRUE(wctest::waitFor([&] { return wizard.Shows == 2; }));
    EXPECT_EQ(wizard.at(10, 90), QColor(Qt::blue));
    wizard.State.Crops[1] = QStringLiteral("0.5||0||1||1||0||-1||0||-1||-1");
    ASSERT_TRUE(wizard.passes(3));
    EXPECT_EQ(wizard.Shows, 2);
}

TEST(ThreadUpdatePreviewParams, TheWizardClosedDuringADrawingSeesNothingAndTheThreadEnds) {
    std::mutex lock;
    std::condition_variable changed;
    bool drawing = false, closed = false;
    auto wizard = std::make_unique<TParamsPreviewWizard>();
    wizard->State.Background = paramsPreviewColour(Qt::green);
    TThreadUpdatePreviewParams::TLink link = TParamsPreviewWizard::Link();
    link.RenderStarted = [&] {
        std::unique_lock<std::mutex> guard(lock);
        drawing = true;
        changed.wait(guard, [&] { return closed; });
    };
    const int endedBefore = TParamsPreviewWizard::ParamsPreviewEnded();
    const int shownBefore = TParamsPreviewWizard::ParamsPreviewShown();
    wizard->HeldThread = true;
    wizard->start(link);
    ASSERT_TRUE(wctest::waitFor([&] {
        std::lock_guard<std::mutex> guard(lock);
        return drawing;
    }));
    wizard.reset();
    {
        std::lock_guard<std::mutex> guard(lock);
        closed = true;
    }
    changed.notify_all();
    EXPECT_TRUE(
        wctest::waitFor([&] { return TParamsPreviewWizard::ParamsPreviewEnded() == endedBefore + 1; }));
    EXPECT_EQ(TParamsPreviewWizard::ParamsPreviewShown(), shownBefore) << "nothing shown";
}

} // namespace
