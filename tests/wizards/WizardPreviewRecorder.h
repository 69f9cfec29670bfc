#pragma once
// The host's preview as the wizards' players see it, for the tests: presses
// are recorded in Calls, the play state, clock and position bar are the
// test's own.

#include "FormWizard.h"

#include <QStringList>

#include <vector>

namespace wizardtest {

struct TWizardPreviewRecorder {
    bool Playing = false;
    double Clock = 0;
    int BarPosition = 0;
    QStringList Calls;
    // Every position handed to the host's bar.
    std::vector<int> Bar;

    // Links over this recorder (which outlives them).
    TWizardPreviewLinks Links() {
        TWizardPreviewLinks links;
        links.Playing = [this] { return Playing; };
        links.PlayPause = [this] {
            Calls << QStringLiteral("PlayPause");
            Playing = !Playing;
        };
        links.Pause = [this] { Calls << QStringLiteral("Pause"); };
        links.Stop = [this] {
            Calls << QStringLiteral("Stop");
            Playing = false;
        };
        links.ClockSeconds = [this] { return Clock; };
        links.BarPosition = [this] { return BarPosition; };
        links.BarMaximum = [] { return 100000; };
        links.BarChange = [this](int Position) { Bar.push_back(Position); };
        links.BarEnd = [this] { Calls << QStringLiteral("BarEnd"); };
        links.UpdatePreviewSlides = [this] { Calls << QStringLiteral("UpdatePreviewSlides"); };
        links.UpdateTime = [this] { Calls << QStringLiteral("UpdateTime"); };
        return links;
    }
};

} // namespace wizardtest
