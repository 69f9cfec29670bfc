// The open slide editor as the content editors reach it.
#include "SlideEditorLink.h"

#include "HistoryFakes.h"

#include <gtest/gtest.h>

// An editor opened from another one's dialog (a template edited from the
// open editor) is the open one until it closes; then the first is again.
TEST(OpenSlideEditor, RegisteredForTheScopeAndTheOuterOneComesBack) {
    historytest::TFakeEditor outer, inner;
    EXPECT_EQ(OpenSlideEditor(), nullptr);
    {
        TOpenSlideEditorScope first(&outer);
        EXPECT_EQ(OpenSlideEditor(), &outer);
        {
            TOpenSlideEditorScope second(&inner);
            EXPECT_EQ(OpenSlideEditor(), &inner);
        }
        EXPECT_EQ(OpenSlideEditor(), &outer);
    }
    EXPECT_EQ(OpenSlideEditor(), nullptr);
}

// The editor window registers itself while shown; the content editors read
// the same registration by their name for it.
TEST(OpenSlideEditor, TheShownEditorIsTheContentEditorsCurrentOne) {
    historytest::TFakeEditor shown;
    EXPECT_EQ(CurrentSlideEditor(), nullptr);
    SetCurrentSlideEditor(&shown);
    EXPECT_EQ(CurrentSlideEditor(), &shown);
    EXPECT_EQ(OpenSlideEditor(), &shown);
    SetCurrentSlideEditor(nullptr);
    EXPECT_EQ(CurrentSlideEditor(), nullptr);
    {
        TOpenSlideEditorScope run(&shown);
        EXPECT_EQ(CurrentSlideEditor(), &shown) << "the launcher's registration is the same one";
    }
}
