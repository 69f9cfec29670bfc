// The host window's view events: the browsers' delayed preview, the player
// panel with its full-screen mode, the timeline's double clicks, the simple
// player's end and the small timers that finish work after a delay.
#include "ActionsEffectsPage.h"
#include "ActionsMusic.h"
#include "ActionsOpenGL.h"
#include "ActionsStoryBoard.h"
#include "ActionsTitles.h"
#include "ActionsTransitions.h"
#include "BassPlayer.h"
#include "FormOnboarding.h"
#include "FrameEffectInfo.h"
#include "MainForm.h"
#include "PanelEngine3D.h"
#include "PosBar.h"
#include "TImage32.h"
#include "TimeLineV21.h"

#include <QCursor>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

namespace {

// The main panel's regions as the window's design aligns them: the page
// buttons in a row at the top left with the pages below them, the left
// splitter and the player to their right, the timeline along the bottom
// under its splitter. Run on every resize of the panel or the pages (the
// stored page width, the splitter), also for the window the program keeps
// hidden when the tour lays it out, so its highlights find the controls
// where they are drawn.
class TMainPanelArranger : public QObject {
public:
    explicit TMainPanelArranger(TMainForm* Form) : QObject(Form), FForm(Form) {
        Form->PanelMain->installEventFilter(this);
        Form->PageControlMain->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        // A hidden window is arranged only when something asks for its
        // places (the tour); otherwise it waits for its first show.
        if (Event->type() == QEvent::Resize &&
            (FForm->isVisible() || FForm->property(kArrangeHiddenHostProperty).toBool()))
            arrange();
        return false;
    }

private:
    void arrange() {
        TMainForm& f = *FForm;
        constexpr int splitter = 4;
        const int w = f.PanelMain->width(), h = f.PanelMain->height();
        const int lineHeight = std::min(f.TimeLine->height(), std::max(0, h - splitter));
        const int top = std::max(0, h - lineHeight - splitter);
        f.TimeLine->setGeometry(0, top + splitter, w, lineHeight);
        f.SplitterTimeLine->setGeometry(0, top, w, splitter);
        // The page buttons' row keeps its design height.
        constexpr int buttons = 30;
        int x = 0;
        for (QPushButton* b : {f.ButtonPageAdd, f.ButtonPageTemplates, f.ButtonPageEffects, f.ButtonPageTrans,
                               f.ButtonPageMusic}) {
            b->setGeometry(x, 0, b->width(), buttons);
            x += b->width();
        }
        const int pageWidth = std::clamp(f.PageControlMain->width(), 0, std::max(0, w - splitter));
        f.PageControlMain->setGeometry(0, buttons, pageWidth, std::max(0, top - buttons));
        f.SplitterLeft->setGeometry(pageWidth, 0, splitter, top);
        f.PanelRight->setGeometry(pageWidth + splitter, 0, std::max(0, w - pageWidth - splitter), top);
    }
    TMainForm* FForm;
};

} // namespace

void TMainForm::BrowserImagesImageSelect(int BrowserTag) {
    TimerUpdatePreview->stop();
    if (ActionsOpenGL) ActionsOpenGL->PauseIfPlaying();
    // The transitions browser keeps the tag of the browser that asked before.
    if (BrowserTag >= 0) TimerUpdatePreview->setProperty("Tag", BrowserTag);
    TimerUpdatePreview->start(200);
}

void TMainForm::TimerUpdatePreviewTimer() {
    TimerUpdatePreview->stop();
    Image32Preview->show();
    PanelButtonEdit->hide();
    PanelButtonEditText->hide();
    HideEffectInfoPanels();
    switch (TimerUpdatePreview->property("Tag").toInt()) {
    case 0:
        if (CommandSlots().BrowserOnSelectImage) CommandSlots().BrowserOnSelectImage();
        break;
    case 1:
        if (ActionsTitles) ActionsTitles->OnSelectPreview();
        break;
    case 2:
        if (ActionsEffects) ActionsEffects->OnSelectPreview();
        break;
    default:
        break;
    }
}

void TMainForm::TimerHelperTimer() {
    TimerHelper->stop();
    const int tag = TimerHelper->property("Tag").toInt();
    if (tag >= 1 && tag <= 3 && ButtonApplyEffect->isEnabled()) ButtonApplyEffect->click();
    TimerHelper->setProperty("Tag", 0);
}

void TMainForm::ButtonFullscreenCommand(QObject* Sender) {
    if (TimeLine->FrameList().Count() == 0) return;
    if (Sender && Sender->objectName() == QLatin1String("ItemFullscreen1") && ActionsOpenGL) {
        ActionsOpenGL->Stop(Sender, false);
        TrackBar->SetPosition(0);
        ActionsOpenGL->ChangeTrackBar(true);
    }
    ButtonFullscreenClick();
}

void TMainForm::PanelPlayerDblClick(QObject* Sender) {
    if (IsFullscreen()) {
        ButtonFullscreenClick();
        return;
    }
    if (ActionsStoryBoard) ActionsStoryBoard->TimeLineOnSelect(false);
    if (ActionsTransitions) ActionsTransitions->RestoreTransition(true);
    if (!ActionsOpenGL) return;
    ActionsOpenGL->PlayPause(true, true, false);
    ActionsOpenGL->ShowEditor(Sender == nullptr);
    if (ActionsStoryBoard) ActionsStoryBoard->UpdateAttachSlides(false);
    ActionsOpenGL->PlayPause(true, true, false);
    const TPageRefreshes& pages = PageRefreshes();
    if (pages.BrowserUpdateButtons) pages.BrowserUpdateButtons();
    if (pages.BrowserUpdateAddedImage) pages.BrowserUpdateAddedImage();
}

void TMainForm::PanelPlayerMouseDown() {
    if (!IsFullscreen()) return;
    TimerFullscreen->start();
    PanelPlayerBottom->setVisible(PanelPlayerBottom->isHidden());
}

void TMainForm::PanelPlayerMouseMove(const QPoint& GlobalPos) {
    if (!IsFullscreen() || !ActionsOpenGL) return;
    // A move of no pixels (a window appearing under a still cursor) reveals nothing.
    if (GlobalPos == ActionsOpenGL->LastMousePos) return;
    ActionsOpenGL->LastMousePos = GlobalPos;
    TimerFullscreen->start();
    PanelPlayerBottom->show();
}

void TMainForm::TimerFullscreenTimer() {
    TimerFullscreen->stop();
    if (!IsFullscreen()) return;
    const QPoint cursor = CursorPosition ? CursorPosition() : QCursor::pos();
    if (!PanelPlayerBottom->isHidden() &&
        PanelPlayerBottom->rect().contains(PanelPlayerBottom->mapFromGlobal(cursor)))
        TimerFullscreen->start();
    else
        PanelPlayerBottom->hide();
}

void TMainForm::TimeLineDblClickFrame(QObject* Sender, int EffectIndex) {
    if (EffectIndex == -1)
        PanelPlayerDblClick(Sender);
    else
        ButtonPageClick(3);
}

void TMainForm::BassPlayerSimpleEndPlaying(TBassPlayer* Player) {
    // The audio library's end reaches this window on the user-interface
    // thread already; only widgets of this thread are touched here.
    try {
        if (!Player || !Player->UserData) return;
        auto* named = static_cast<QObject*>(Player->UserData);
        if (auto* list = qobject_cast<QListWidget*>(named)) {
            list->viewport()->update();
            return;
        }
        if (CommandSlots().EditorSimplePlayerEnded) CommandSlots().EditorSimplePlayerEnded(named);
    } catch (...) {
    }
}

void TMainForm::WireViews() {
    new TMainPanelArranger(this);
    TimerUpdatePreview->setProperty("Tag", 0);
    TimerHelper->setProperty("Tag", 0);
    connect(TimerUpdatePreview, &QTimer::timeout, this, &TMainForm::TimerUpdatePreviewTimer);
    connect(TimerHelper, &QTimer::timeout, this, &TMainForm::TimerHelperTimer);
    connect(TimerFullscreen, &QTimer::timeout, this, &TMainForm::TimerFullscreenTimer);
    connect(TimerDropFiles, &QTimer::timeout, this, [this] {
        TimerDropFiles->stop();
        if (CommandSlots().BrowserDropEndProcess) CommandSlots().BrowserDropEndProcess();
    });
    connect(ButtonFullscreen, &QPushButton::clicked, this,
            [this] { ButtonFullscreenCommand(ButtonFullscreen); });
    for (const char* name : {"ItemFullscreen1", "ItemFullscreen2", "ItemFullscreen3", "ItemFullscreen4"}) {
        QAction* item = findChild<QAction*>(QLatin1String(name));
        if (!item) {
            item = new QAction(QStringLiteral("Просмотр"), this);
            item->setObjectName(QLatin1String(name));
            addAction(item);
        }
        item->setShortcut(name[14] == '1' ? QKeySequence(Qt::Key_F5) : QKeySequence(Qt::CTRL | Qt::Key_F5));
        if (name[14] != '1') item->setText(QStringLiteral("Просмотр с выделенного слайда"));
        connect(item, &QAction::triggered, this, [this, item] { ButtonFullscreenCommand(item); });
    }
    connect(ButtonEdit, &QPushButton::clicked, this, [this] { PanelPlayerDblClick(ButtonEdit); });
    for (int i = 1; i <= 3; ++i)
        if (QAction* item = findChild<QAction*>(QStringLiteral("ItemEditSlide%1").arg(i)))
            connect(item, &QAction::triggered, this, [this, item] { PanelPlayerDblClick(item); });
    TimeLine->OnDblClickFrame = [this](TTimeLineV21* Sender, int) {
        TimeLineDblClickFrame(Sender, TimeLine->EffectIndex());
    };
    TimeLine->OnStarClick = [this](TTimeLineV21* Sender, int) {
        TimeLineDblClickFrame(Sender, TimeLine->EffectIndex());
    };
    TimeLine->OnTextClick = [this](TTimeLineV21*, int) {
        TimeLineDblClickFrame(nullptr, TimeLine->EffectIndex());
    };
    TimeLine->OnDblClick = [this](TTimeLineV21*) {
        if (TimeLine->TrackIndex() >= 0 || TimeLine->RecordIndex() >= 0) ButtonPageClick(4);
    };
    if (BassPlayerSimple)
        BassPlayerSimple->OnEndPlaying = [this](TBassPlayer* Player) { BassPlayerSimpleEndPlaying(Player); };
}
