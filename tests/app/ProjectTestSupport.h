#pragma once
// The project and storyboard tests share one setting: a real scene container
// and clock of context 0, the hidden host window with its timeline, the two
// controllers, the document's layer classes, message boxes answered from a
// list (and recorded), and small pictures made at run time.

#include "ActionsLocalization.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "EffectsAndCropData.h"
#include "LanguageScope.h"
#include "MainForm.h"
#include "MyTimer.h"
#include "ProgramFolder.h"
#include "ScreenGrab.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "StoryBoardBlockV21.h"
#include "TestSupport.h"
#include "TimeLineV21.h"
#include "VeyAppDataUtils.h"
#include "VeyEffectLayers.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace projecttest {

// The picture file of a slide's photo layer (empty when it has none).
inline QString pictureOf(TSlide* Slide) {
    for (TLayer* layer : Slide->Layers())
        if (auto* image = dynamic_cast<TVeyLayerImage*>(layer)) return image->EffectsAndCropData->FileName;
    return QString();
}

// The shipped templates of Templates/<Folder> of the program folder laid out
// where the program keeps its copy for the user (the pages list that copy);
// whether it was.
inline bool copyShippedTemplates(const QString& Folder) {
    const QString copy = AppDataManager->AppDirectory + QStringLiteral("Templates/") + Folder;
    return QDir().mkpath(copy) &&
           QProcess::execute(
               QStringLiteral("cp"),
               {QStringLiteral("-rT"), ProgramFolder() + QStringLiteral("Templates/") + Folder, copy}) == 0;
}

// A right click at a point of W as a person makes it: the press and release,
// then the context menu the window system sends.
inline void rightClick(QWidget* W, const QPoint& At) {
    QTest::mousePress(W, Qt::RightButton, {}, At);
    QTest::mouseRelease(W, Qt::RightButton, {}, At);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, At, W->mapToGlobal(At));
    QApplication::sendEvent(W, &menu);
}

class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterVeyLayerClasses();
        RegisterVeyEffectLayerClasses();
        SlideContainer = std::make_unique<TSlideContainer>();
        ContextTimers[0] = std::make_unique<TMyTimer>();
        form = std::make_unique<TMainForm>();
        if (!form->ActionsProject) {
            ownProject = std::make_unique<TActionsProject>();
            form->ActionsProject = ownProject.get();
        }
        if (!form->ActionsStoryBoard) {
            ownStoryBoard = std::make_unique<TActionsStoryBoard>(form->TimeLine);
            form->ActionsStoryBoard = ownStoryBoard.get();
        }
        project().Prompts.MessageBox = [this](const QString& Text, int) {
            wctest::expectShownInLanguage(Text);
            asked << Text;
            return answers.isEmpty() ? IDNO : answers.takeFirst();
        };
        project().NewProject(true, false);
        asked.clear();
    }

    void TearDown() override {
        // The controllers go before the window they point into.
        if (ownStoryBoard) form->ActionsStoryBoard = nullptr;
        if (ownProject) form->ActionsProject = nullptr;
        ownStoryBoard.reset();
        ownProject.reset();
        form.reset();
        SlideContainer.reset();
        ContextTimers[0].reset();
    }

    TActionsProject& project() { return *form->ActionsProject; }
    TActionsStoryBoard& board() { return *form->ActionsStoryBoard; }
    TTimeLineV21& timeLine() { return *form->TimeLine; }
    TFrameList& frames() { return form->TimeLine->FrameList(); }

    // A w x h picture of one colour in the test's folder.
    QString picture(const QString& Name, int W = 64, int H = 48, QColor Color = Qt::red) {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Color);
        const QString file = dir.file(Name);
        image.save(file);
        return file;
    }

    // Slides made from n pictures, appended through the storyboard.
    void addPictures(int n) {
        QStringList files;
        for (int i = 0; i < n; ++i)
            files << picture(QStringLiteral("p%1.png").arg(added++));
        board().AddImages(files, nullptr, saEmpty);
    }

    // Exactly these frames selected.
    void select(std::initializer_list<int> Indexes) {
        timeLine().DeselectAll(-1);
        for (int i : Indexes)
            frames().GetFrame(i)->SetSelect(true);
    }

    // The middle of the storyboard's area where its hit test finds Mode (and
    // slide or track Index when one is given); (-1, -1) when there is none.
    QPoint storyBoardPoint(TStoryBoardMouseMode Mode, int Index = -1) {
        auto* board = dynamic_cast<TStoryBoardBlock*>(timeLine().StoryBoard());
        if (!board) return QPoint(-1, -1);
        const QPoint area = timeLine().GetBlocksArea().topLeft();
        QRect found;
        for (int y = 0; y < timeLine().height(); y += 2)
            for (int x = 0; x < timeLine().width(); x += 2) {
                int index = -1;
                TStoryBoardMouseMode mode = sbmNone;
                QPoint inCell;
                board->GetMouseInfo(x - area.x(), y - area.y(), index, mode, inCell);
                if (mode == Mode && (Index < 0 || index == Index)) found |= QRect(x, y, 1, 1);
            }
        return found.isEmpty() ? QPoint(-1, -1) : found.center();
    }

    // Frame i stands for slide i, with the slide's lengths in milliseconds
    // and its preview picture.
    void expectFramesInStep() {
        ASSERT_EQ(frames().Count(), SlideContainer->Count());
        for (int i = 0; i < frames().Count(); ++i) {
            const TFrame* frame = frames().GetFrame(i);
            EXPECT_EQ(frame->DataPointer, SlideContainer->GetItems(i)) << i;
            EXPECT_EQ(frame->Duration, qRound(frame->DataPointer->mTimeLength * 1000)) << i;
            EXPECT_EQ(frame->EffectDuration, qRound(frame->DataPointer->mAnimationLength * 1000)) << i;
            EXPECT_EQ(frame->PreviewData, frame->DataPointer->PreviewBitmap32.get()) << i;
        }
    }

    // The slides' identities in container order.
    std::vector<TSlide*> slides() const {
        std::vector<TSlide*> list;
        for (TSlide* s : *SlideContainer)
            list.push_back(s);
        return list;
    }

    // Shows the window at the screen's corner and runs Shoot
    // in English and German, at the window's least size and its usual one
    // (it opens maximized: the screen's size where there is a screen).
    void inEachLanguageAndSize(const std::function<void(const QString& Where)>& Shoot) {
        form->PanelMain->show();
        form->move(0, 0);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), wctest::waitBoundMs()));
        for (const auto& [language, tag] : {std::pair{0, "en"}, std::pair{2, "de"}}) {
            form->ActionsLocalization->SetLanguage(language, true);
            const QSize usual =
                wctest::onRealScreen() ? form->screen()->availableGeometry().size() : QSize(1100, 760);
            for (const QSize& size : {form->minimumSize(), usual}) {
                form->resize(size);
                // Settled: the preview refitted after its resize pause.
                ASSERT_TRUE(
                    wctest::waitFor([&] { return form->size() == size && !form->TimerResize->isActive(); }));
                Shoot(
                    QStringLiteral("%1-%2x%3").arg(QLatin1String(tag)).arg(size.width()).arg(size.height()));
            }
        }
    }

    wctest::TempDir dir;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TActionsProject> ownProject;
    std::unique_ptr<TActionsStoryBoard> ownStoryBoard;
    QStringList asked;
    QList<int> answers;
    int added = 0;
};

} // namespace projecttest
