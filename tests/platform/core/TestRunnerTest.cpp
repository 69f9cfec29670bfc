// The test runner's choice of tests: a file's second run under a filter (the
// window tests on the virtual display) runs only that file's tests.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TFilterCase {
    const char* filter;
    const char* name;
    bool through;
};

} // namespace

TEST(TestRunner, FiltersFollowGoogleTestsForm) {
    const TFilterCase cases[] = {
        {"*", "Browser.ScreenshotOfThePage", true},
        {"", "Browser.ScreenshotOfThePage", true},
        {"*Screenshot*", "Browser.ScreenshotOfThePage", true},
        {"*Screenshot*", "Browser.DropsRefuseTextFiles", false},
        {"Onboarding.*:*Screenshot*", "Browser.ScreenshotOfThePage", true},
        {"Onboarding.*:Other.*", "Browser.ScreenshotOfThePage", false},
        {"*-Browser.*", "Browser.ScreenshotOfThePage", false},
        {"*-Browser.*", "Onboarding.Tour", true},
        {"-*Slow*", "Onboarding.Tour", true},
        {"-*Slow*", "Onboarding.SlowTour", false},
        {"Onb?arding.Tour", "Onboarding.Tour", true},
    };
    for (const TFilterCase& c : cases)
        EXPECT_EQ(wctest::testFilterLetsThrough(c.filter, c.name), c.through) << c.filter << " " << c.name;
}
