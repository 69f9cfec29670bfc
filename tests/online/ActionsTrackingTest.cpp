/*
 * Drives a TActionsTracking object through its reporting calls and checks the events that come
 * out. The fixture hands the tracker a callback that stores events in a vector, so a test calls
 * the tracker and then reads that vector and the tracker's public fields. Order matters inside a
 * test: features and picture counts gathered by Add calls leave with a later send or close call.
 * GoogleTest builds a new fixture for each test, so nothing carries over between them.
 */
#include "ActionsTrackingVey.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Recorded {
    QString name;
    QStringList values;
};

class ActionsTrackingTest : public ::testing::Test {
protected:
    std::vector<Recorded> events;
    // The callback writes to events, which is declared first so that it exists before the tracker
    // and outlives it.
    TActionsTracking tracking{[this](const QString& name, const QStringList& values) {
        QStringList trimmed = values;
        // Only blanks at the end are dropped. A blank in the middle stays, because a value's
        // position carries meaning.
        while (!trimmed.isEmpty() && trimmed.back().isEmpty())
            trimmed.removeLast();
        events.push_back({name, trimmed});
    }};
};

} // namespace

TEST_F(ActionsTrackingTest, ProjectKindsEndOnceWithTheirMode) {
    tracking.StartNewProject("FnConstructor", "Wedding");
    // Starting a second project ends the first as "Cancel" with its own name and mode; the second
    // is only remembered.
    tracking.StartNewProject("FnOpenProject");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "FnConstructor");
    EXPECT_EQ(events[0].values, (QStringList{"Cancel", "Wedding"}));

    // A blank result sends nothing and keeps the project, so the next call can still end it.
    tracking.EndCurrentProject("  ");
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(tracking.LastTypeProject, "FnOpenProject");
    tracking.EndCurrentProject("SaveProject");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].values, (QStringList{"SaveProject"}));
    EXPECT_TRUE(tracking.LastTypeProject.isEmpty());
    tracking.EndCurrentProject("SaveVideo"); // nothing remembered any more
    EXPECT_EQ(events.size(), 2u);

    tracking.NewProjectCancelDialog("FnFiveMinutes", "PagePhotos");
    EXPECT_EQ(events.back().values, (QStringList{"CancelDialog", "", "PagePhotos"}));
}

TEST_F(ActionsTrackingTest, FeatureListsSkipWordsTheyAlreadyContain) {
    tracking.StartEditorSlide();
    tracking.AddFeatureFromEditorSlide("AddText");
    // "Text" is already inside "AddText;" and "addtext" matches it without regard to case, so
    // neither is added.
    tracking.AddFeatureFromEditorSlide("Text");
    tracking.AddFeatureFromEditorSlide("addtext");
    tracking.AddFeatureFromEditorSlide("AddMask");
    EXPECT_EQ(tracking.EditorFeaturesList, "AddText;AddMask;");
    tracking.CloseEditSlide(1, true);
    EXPECT_EQ(events.back().values, (QStringList{"Save", "AddText;AddMask;"}));
    EXPECT_TRUE(tracking.EditorFeaturesList.isEmpty());
    tracking.CloseEditSlide(2, true);
    EXPECT_EQ(events.back().values, (QStringList{"Cancel"}));
    tracking.CloseEditSlide(1, false);
    EXPECT_EQ(events.back().values, (QStringList{"NoChange"}));
}

TEST_F(ActionsTrackingTest, PictureShapesAndTheAddFileEvent) {
    struct Case {
        // 1000x950 still counts as square while 1000x900 is horizontal; 0x0 is square and 5x0
        // horizontal.
        int w, h;
    } cases[] = {{1000, 950}, {1000, 900}, {0, 0}, {5, 0}, {400, 1000}, {7, 7}};
    for (const Case& c : cases)
        tracking.AddImageSize(c.w, c.h);
    EXPECT_EQ(tracking.CounterQuad, 3);
    EXPECT_EQ(tracking.CounterHorz, 2);
    EXPECT_EQ(tracking.CounterVert, 1);

    tracking.AddFeatureAddFile("UseExplorer");
    tracking.SendExplorerFeaturesEvent();
    ASSERT_EQ(events.size(), 1u); // the browser list is blank: no "UseFolderRoot"
    EXPECT_EQ(events[0].name, "AddFile");
    // The counts go out as horizontal, vertical, square.
    EXPECT_EQ(events[0].values, (QStringList{"UseExplorer;", "2", "1", "3"}));
    EXPECT_EQ(tracking.CounterQuad, 0);

    tracking.AddFeatureExplorer("UseShellTree");
    tracking.SendExplorerFeaturesEvent();
    EXPECT_EQ(events.back().name, "UseFolderRoot");
}

TEST_F(ActionsTrackingTest, VideoOutputEvents) {
    tracking.SendCreateVideoEvent(7);
    tracking.SendCreateVideoEvent(0);
    tracking.SendCreateVideoEvent(8);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].values, (QStringList{"Internet"}));

    struct Case {
        const char* params;
        QStringList expected;
    } cases[] = {
        {"2;Phone", {"Devices", "", "Phone"}},
        {"1;MP4", {"Formats", "MP4"}},
        {"4;Disc", {"DVD", "", "", "", "Disc"}},
    };
    // The number picks the category and also the index of the text: "4;Disc" gives "DVD", three
    // blanks, then "Disc" at index 4.
    for (const Case& c : cases) {
        tracking.SendCreateVideo2Event(c.params);
        EXPECT_EQ(events.back().name, "SaveAsVideo - NewWizard");
        EXPECT_EQ(events.back().values, c.expected) << c.params;
    }
    const size_t before = events.size();
    for (const char* refused : {"2", "-1;x", "x;y", "5;z", ";z"})
        tracking.SendCreateVideo2Event(refused);
    EXPECT_EQ(events.size(), before);
}

TEST_F(ActionsTrackingTest, StartDialogOnceAndSlideText) {
    tracking.StartDlgAddFeature("Wizard");
    // An empty first value sends nothing and does not use up the single send; "Wizard;" is still
    // there for the next call.
    tracking.SendStartDlgEvent("", "a", "b");
    tracking.SendStartDlgEvent("New", "a", "b");
    tracking.SendStartDlgEvent("Open", "c", "d");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].values, (QStringList{"New", "a", "b", "Wizard;"}));

    tracking.SendEventEditSlideText(true, false);
    EXPECT_EQ(events.back().values, (QStringList{"Text - Found", "Cancel"}));
    tracking.SendEventEditSlideText(false, true);
    EXPECT_EQ(events.back().values, (QStringList{"Text - NotFound"}));
}
