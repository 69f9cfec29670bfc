#pragma once
// The road of a user transition as the program runs it: the hidden host
// window, the transition editor window and the host program's stand-in
// listening for change notices; the slide editor reached through New and
// Edit. A fresh user folder per test.
#include "EditorSaveTestSupport.h"
#include "EditorTestSupport.h"
#include "HostStandInProcess.h"

#include "ActionsOpenGL.h"
#include "ActionsTransitions.h"
#include "DlgWipecrafter.h"
#include "LanguageScope.h"
#include "MainForm.h"
#include "ProgramFolder.h"
#include "ScreenGrab.h"
#include "SharedSettingsKey.h"
#include "TThumbnailGrid.h"
#include "VeyMessageDialog.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace editorsavetest {

using editortest::waitFor;

// Photos of distinct colours in Dir, as a camera's but smaller.
inline QStringList roadPhotos(wctest::TempDir& Dir, int Count, QSize Size) {
    QStringList files;
    const int w = Size.width(), h = Size.height();
    for (int i = 0; i < Count; ++i) {
        QImage picture(Size, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        QPainter p(&picture);
        p.fillRect(w / 8 + i * w / 80, h * 2 / 15, w / 4, h / 4, QColor::fromHsv((i * 53) % 360, 220, 120));
        p.end();
        files << Dir.file(QStringLiteral("photo%1.jpg").arg(i));
        EXPECT_TRUE(picture.save(files.back(), "JPG", 90));
    }
    return files;
}

// Clips of the test pattern in Dir, Seconds long at 25 frames a second.
inline QStringList roadClips(wctest::TempDir& Dir, int Count, QSize Size, int Seconds) {
    QStringList files;
    for (int i = 0; i < Count; ++i) {
        files << Dir.file(QStringLiteral("clip%1.mp4").arg(i));
        EXPECT_TRUE(wctest::makeWithFfmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=s=%1x%2:r=25:d=%3").arg(Size.width()).arg(Size.height()).arg(Seconds),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
            files.back()));
    }
    return files;
}

// The host window, the transition editor window and the host's stand-in, as
// the program runs them; a fresh user folder per test.
class TransitionRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (!editortest::prepareDocument()) GTEST_SKIP() << "run through CTest";
        editorsavetest::clearUserTemplates();
        savedHooks = WipecrafterHooks();
        WipecrafterHooks().Arguments = [] { return QStringList(); };
        TransitionsUi().MessageBox = [this](const QString& Text, int, const QString&) {
            wctest::expectShownInLanguage(Text);
            windowMessages << Text;
            return IDYES;
        };
        DeleteHostWindowHandle();
        standIn = std::make_unique<wctest::HostStandIn>();
        ASSERT_GT(standIn->handle, 32) << qPrintable(standIn->output);
        mainForm = std::make_unique<TMainForm>();
        // As in a running program, the main preview has drawn before the
        // user presses anything (its first frame sizes the show's slides).
        ASSERT_TRUE(waitFor([this] { return mainForm->ActionsOpenGL->FramesToPanel() > 0; }));
        mainForm->ActionsTransitions->FillTransitionGroups();
        form = std::make_unique<TFormWipecrafter>();
        form->UpdateUserTransitions();
    }
    void TearDown() override {
        form.reset();
        mainForm.reset();
        standIn.reset();
        WipecrafterHooks() = savedHooks;
        TransitionsUi().MessageBox = nullptr;
        DeleteHostWindowHandle();
        editorsavetest::clearUserTemplates();
    }

    // Runs Inside in the slide editor that Launch opens, once its preview
    // shows a frame; the editor's messages are recorded and answered from
    // answers (Yes when none is left). An editor Inside left open (a step
    // that failed) is cancelled. The editor's modal result.
    int inEditor(const std::function<void()>& Launch, const std::function<void(TFormEditor&)>& Inside) {
        int result = -1;
        bool ran = false;
        // Looked for from the event loops that run until the editor is up
        // (a launch may serve events before it opens the editor).
        wctest::whenModalShown([&](QWidget* w) {
            TFormEditor* e = dynamic_cast<TFormEditor*>(w);
            if (!e || e != FormEditor) return false;
            ran = true;
            QObject::connect(e, &QDialog::finished, [&result](int r) { result = r; });
            e->MessageBox = [this](const QString& Text, int) {
                wctest::expectShownInLanguage(Text);
                editorMessages << Text;
                return answers.isEmpty() ? IDYES : answers.takeFirst();
            };
            if (!waitFor([e] { return e->FramesToPanel() > 0; })) {
                ADD_FAILURE() << "no frame reached the editor's panel";
                e->ButtonCancel->click();
                return true;
            }
            Inside(*e);
            if (e->isVisible()) e->ButtonCancel->click();
            return true;
        });
        Launch();
        EXPECT_TRUE(ran) << "no slide editor opened";
        return result;
    }

    // The list's first transition clicked, then Edit, as a user opens it.
    void clickEditFirst() {
        const QRect item = form->BrowserTransitions->ItemRect(0);
        QTest::mouseClick(form->BrowserTransitions->viewport(), Qt::LeftButton, {}, item.center());
        QTest::mouseClick(form->ButtonEdit, Qt::LeftButton);
    }

    // A user transition "Wave" as the build's default transition, put there
    // without telling the host.
    void placeWave() {
        const QString folder = userTransitions() + QStringLiteral("Wave/");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(
            QFile::copy(ProgramFolder() + QStringLiteral("Templates/Transitions/Default/Template.tmpfs"),
                        folder + QStringLiteral("Template.tmpfs")));
        QImage preview(160, 90, QImage::Format_RGB32);
        preview.fill(Qt::darkCyan);
        ASSERT_TRUE(preview.save(folder + QStringLiteral("Preview.jpg")));
        mainForm->ActionsTransitions->FillTransitionGroups();
        form->UpdateUserTransitions();
        ASSERT_EQ(form->BrowserTransitions->Count(), 1);
    }

    TWipecrafterHooks savedHooks;
    std::unique_ptr<wctest::HostStandIn> standIn;
    std::unique_ptr<TMainForm> mainForm;
    std::unique_ptr<TFormWipecrafter> form;
    QStringList windowMessages, editorMessages;
    QList<int> answers;
};

} // namespace editorsavetest
