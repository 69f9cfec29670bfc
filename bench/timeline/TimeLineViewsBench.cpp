// The timeline control's storyboard and timeline views laying out and
// painting a 1280 x 230 strip (Resize plus Paint, as the control does after a
// change) over a 5,000-slide show with 500 music tracks and 500 voice records,
// scrolled to its middle, against the same over a 50-slide show with 5 of
// each: the views lay out and paint only what is near the visible window, so
// the long show should cost about what the short one does (target: ratio at
// most 1.3). Prints both ratios.
#include "ImageScrollBar.h"
#include "StoryBoardBlockV21.h"
#include "TimeLineBlock.h"
#include "TimeLineV21.h"

#include <QApplication>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

struct Strip {
    QWidget form;
    TTimeLineV21* control = new TTimeLineV21(&form);
    TBitmap32 preview{160, 90};

    explicit Strip(int slides) {
        control->setGeometry(0, 0, 1280, 230);
        InstallTimeLineViews(*control);
        preview.Clear(Color32(90, 140, 200));
        for (int i = 0; i < slides; ++i) {
            TFrame* f = control->AddEmptyFrame();
            f->Duration = 4000 + (i % 7) * 500; // 3500 ms on the axis on average
            f->PreviewData = &preview;
        }
        for (TTrackList* list : {&control->TrackList(), &control->RecordsTrackList()})
            for (int i = 0; i < slides / 10; ++i) {
                auto t = std::make_unique<TMusicTrack>(list);
                t->FileName = QStringLiteral("/nonexistent/track.mp3");
                t->Title = QStringLiteral("Track %1").arg(i);
                // Ten slides' worth each: the tracks run under the whole show.
                t->Duration = t->CutEnd = 34000;
                t->SilenceDuration = 1000;
                t->VolumeMapControl.AddPoint({5000, 80}, true);
                list->AddTrack(std::move(t), true);
            }
        control->Resize();
    }
    // The scroll bar's range for the mode's view, scrolled to the middle.
    TTimeLineView& View(TTimeLineV21::TTimeLineMode mode) {
        control->SetMode(mode);
        control->UpdateScrollBar();
        TTimeLineView& view = *control->ActiveView();
        view.Resize();
        control->ScrollBar()->SetPosition(view.GetWidth() / 2);
        return view;
    }
};

std::map<int, std::unique_ptr<Strip>>* strips = nullptr;

void Run(benchmark::State& state, TTimeLineV21::TTimeLineMode mode) {
    Strip& strip = *strips->at(int(state.range(0)));
    TTimeLineView& view = strip.View(mode);
    TBitmap32& buffer = strip.control->Buffer();
    for (auto _ : state) {
        view.Resize();
        view.Paint(buffer);
        benchmark::DoNotOptimize(buffer.Bits());
    }
}

void BM_StoryBoard(benchmark::State& state) {
    Run(state, TTimeLineV21::tlmStoryBoard);
}
void BM_TimeLine(benchmark::State& state) {
    Run(state, TTimeLineV21::tlmTimeLine);
}

BENCHMARK(BM_StoryBoard)->Arg(5000)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TimeLine)->Arg(5000)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::map<int, std::unique_ptr<Strip>> made;
    made[5000] = std::make_unique<Strip>(5000);
    made[50] = std::make_unique<Strip>(50);
    strips = &made;
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_StoryBoard/5000", "BM_StoryBoard/50",
                        "storyboard Resize + Paint, 5000 slides / 50 slides (target <= 1.3)");
    reporter.printRatio("BM_TimeLine/5000", "BM_TimeLine/50",
                        "timeline Resize + Paint, 5000 slides / 50 slides (target <= 1.3)");
    made.clear();
    return 0;
}
