// The composition root: which upward calls are still unbound (against the
// list checked in beside it), and how an unbound call reports itself.
#include "AppWiring.h"

#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "ActionsTitles.h"
#include "DlgGalleryBase.h"
#include "DlgTimeLineV21.h"
#include "DlgWipecrafter.h"
#include "MainForm.h"
#include "TImage32.h"
#include "TestSupport.h"
#include "VeyLog.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

int logLinesWith(const QString& Text) {
    QFile log(AppLog->LogFileName());
    if (!log.open(QIODevice::ReadOnly)) return 0;
    return int(QString::fromUtf8(log.readAll()).count(Text));
}

} // namespace

// The list shrinks as controllers land: a call bound since, or a slot added
// without being wired, shows up here as a difference.
TEST(AppWiring, UnboundCallsAreTheCheckedInList) {
    TMainForm form;
    QFile file(wctest::sourceDir() + QStringLiteral("/app/unbound-calls.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QStringList listed;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString name = line.trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#'))) listed << name;
    }
    EXPECT_EQ(UnboundCalls().join(QLatin1Char('\n')).toStdString(),
              listed.join(QLatin1Char('\n')).toStdString());
}

// The calls the preview asks of the window answer from what the window shows,
// and log nothing.
TEST(AppWiring, ThePreviewsCallsAnswerFromTheWindow) {
    TMainForm form;
    const QString line = QStringLiteral("unbound: ");
    const int before = logLinesWith(line);
    TActionsOpenGL::TLinks& links = form.ActionsOpenGL->Links;
    EXPECT_EQ(links.EditorHistory(), nullptr) << "no slide editor is open";
    EXPECT_FALSE(links.SimplePlayerPlaying());
    form.Image32Preview->show();
    EXPECT_TRUE(links.ImagePreviewShown());
    form.Image32Preview->hide();
    EXPECT_FALSE(links.ImagePreviewShown());
    EXPECT_EQ(logLinesWith(line), before);
}

TEST(AppWiring, EscapeHidesTheTimelinesDragOverlay) {
    TMainForm form;
    TFormTimeLineMoving& overlay = EnsureTimeLineMovingForm();
    overlay.Picture.SetSize(20, 20);
    overlay.ShowOverlay();
    ASSERT_TRUE(bool(TMainForm::StandIns().HideTimeLineDragOverlay));
    TMainForm::StandIns().HideTimeLineDragOverlay();
    EXPECT_TRUE(overlay.isHidden());
    EXPECT_TRUE(overlay.Picture.Empty());
}

TEST(AppWiring, WhatATestBoundStaysAndTheWiringGoesWithTheWindow) {
    bool asked = false;
    TMainForm::StandIns().ShowTemplates = [&asked] { asked = true; };
    {
        TMainForm form;
        TMainForm::StandIns().ShowTemplates();
        EXPECT_TRUE(asked) << "the wiring replaced a slot a test had bound";
        EXPECT_TRUE(bool(TemplateEditorLauncher()));
        EXPECT_TRUE(bool(WipecrafterHooks().EditTemplate));
        EXPECT_TRUE(bool(TransitionCatalogue().FindGroupTransition));
        EXPECT_TRUE(bool(GalleryOpenFileDialog()));
    }
    // Nothing is left pointing at the window that went.
    EXPECT_FALSE(bool(TemplateEditorLauncher()));
    EXPECT_FALSE(bool(WipecrafterHooks().EditTemplate));
    EXPECT_FALSE(bool(TransitionCatalogue().FindGroupTransition));
    EXPECT_FALSE(bool(PageRefreshes().TransitionsShowAndPlay));
    EXPECT_FALSE(bool(GalleryOpenFileDialog()));
    EXPECT_TRUE(bool(TMainForm::StandIns().ShowTemplates));
    TMainForm::StandIns().ShowTemplates = nullptr;
}
