// The host window's view events: the browsers' delayed preview, the player
// panel with its full-screen mode, the timeline's double clicks, the simple
// player's end and the small timers that finish work after a delay.
#include "ActionsEffectsPage.h"
#include "ActionsHistorySlideShow.h"
#include "ActionsMusic.h"
#include "ActionsOpenGL.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "ActionsTitles.h"
#include "ActionsTransitions.h"
#include "BassPlayer.h"
#include "FormOnboarding.h"
#include "FrameEffectInfo.h"
#include "ImageButton.h"
#include "MainForm.h"
#include "PanelEngine3D.h"
#include "PosBar.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "TimeLineModel.h"
#include "TimeLineV21.h"
#include "VeyLabelTime.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The main panel's regions as the window's design aligns them: the page
// buttons in a row at the top left with the pages below them, the left
// splitter and the player to their right, the timeline along the bottom
// under its splitter, the status bar under it. Run on every resize of the panel or the pages (the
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
        // The status bar (the project's name, the chosen slide, the length)
        // along the bottom, the timeline a pixel above it.
        const int statusHeight = f.StatusBar->isHidden() ? 0 : f.StatusBar->sizeHint().height();
        const int statusTop = std::max(0, h - statusHeight);
        f.StatusBar->setGeometry(0, statusTop, w, statusHeight);
        const int lineBottom = std::max(0, statusTop - 1);
        const int lineHeight = std::min(f.TimeLine->height(), std::max(0, lineBottom - splitter));
        const int top = std::max(0, lineBottom - lineHeight - splitter);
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
        // The player keeps at least 320 pixels; the pages give way.
        const int pageWidth = std::clamp(f.PageControlMain->width(), 0, std::max(0, w - splitter - 320));
        f.PageControlMain->setGeometry(0, buttons, pageWidth, std::max(0, top - buttons));
        f.SplitterLeft->setGeometry(pageWidth, 0, splitter, top);
        f.PanelRight->setGeometry(pageWidth + splitter, 0, std::max(0, w - pageWidth - splitter), top);
    }
    TMainForm* FForm;
};

// Runs a routine on one kind of event of a widget, before the widget handles it.
class TEventHook : public QObject {
public:
    TEventHook(QWidget* Watched, QEvent::Type Type, std::function<void()> Run)
        : QObject(Watched), FType(Type), FRun(std::move(Run)) {
        Watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == FType) FRun();
        return false;
    }

private:
    QEvent::Type FType;
    std::function<void()> FRun;
};

// Runs a routine when the focus leaves a widget for another control of its
// window: not for a popup menu opened over it, nor for another window taking
// the focus.
class TFocusLeaveHook : public QObject {
public:
    TFocusLeaveHook(QWidget* Watched, std::function<void()> Run) : QObject(Watched), FRun(std::move(Run)) {
        Watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() != QEvent::FocusOut) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) FRun();
        return false;
    }

private:
    std::function<void()> FRun;
};

// The splitter above the timeline: a drag sets the timeline's height, its
// bottom edge staying; the panel is laid out again after each step.
class TTimeLineSplitterDrag : public QObject {
public:
    explicit TTimeLineSplitterDrag(TMainForm* Form) : QObject(Form->SplitterTimeLine), FForm(Form) {
        Form->SplitterTimeLine->setCursor(Qt::SizeVerCursor);
        Form->SplitterTimeLine->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        // Only mouse events are QMouseEvents: the cast waits for the type.
        const auto mouse = [Event] { return static_cast<QMouseEvent*>(Event); };
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse()->button() != Qt::LeftButton) return false;
            FStartY = mouse()->globalPosition().toPoint().y();
            FStartHeight = FForm->TimeLine->height();
            FDragging = true;
            return true;
        case QEvent::MouseMove:
            if (!FDragging) return false;
            resizeTo(FStartHeight - (mouse()->globalPosition().toPoint().y() - FStartY));
            return true;
        case QEvent::MouseButtonRelease:
            FDragging = false;
            return false;
        default:
            return false;
        }
    }

private:
    void resizeTo(int Wanted) {
        TTimeLineV21* line = FForm->TimeLine;
        const int height =
            TMainForm::SplitterTimeLineCanResize(Wanted, line->minimumHeight(), screenHeight());
        if (height == line->height()) return;
        line->resize(line->width(), height);
        QResizeEvent relayout(FForm->PanelMain->size(), FForm->PanelMain->size());
        QCoreApplication::sendEvent(FForm->PanelMain, &relayout);
    }
    int screenHeight() const {
        const QScreen* screen = FForm->screen() ? FForm->screen() : QGuiApplication::primaryScreen();
        return screen ? screen->geometry().height() : 768;
    }
    TMainForm* FForm;
    int FStartY = 0, FStartHeight = 0;
    bool FDragging = false;
};

// The hand over a music row's play and remove areas.
class TMusicListHand : public QObject {
public:
    explicit TMusicListHand(QListWidget* List) : QObject(List), FList(List) {
        List->setMouseTracking(true);
        List->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() != QEvent::MouseMove) return false;
        const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
        const int width = FList->viewport()->width();
        const bool hand = FList->itemAt(at) && (at.x() <= 43 || at.x() > width - 90);
        if (hand)
            FList->viewport()->setCursor(Qt::PointingHandCursor);
        else
            FList->viewport()->unsetCursor();
        return false;
    }

private:
    QListWidget* FList;
};

// The browsers', effects' and transitions' buttons after the timeline's
// selection changed.
void refreshPageButtons(bool Transitions) {
    const TPageRefreshes& pages = PageRefreshes();
    if (pages.BrowserUpdateButtons) pages.BrowserUpdateButtons();
    if (pages.EffectsUpdateButtons) pages.EffectsUpdateButtons();
    if (Transitions && pages.TransitionsUpdateButtons) pages.TransitionsUpdateButtons();
}

} // namespace

void TMainForm::Image32PreviewResize() {
    const QRect outer = Image32Preview->geometry();
    ButtonPlayTemplate->move(outer.x() + (outer.width() - ButtonPlayTemplate->width()) / 2,
                             outer.y() + (outer.height() - ButtonPlayTemplate->height()) / 2);
    ButtonPlayTemplate->raise();
    if (!PanelHintAnimation) return;
    const int width = std::min(outer.width() - 16, LabelHintAnimation->sizeHint().width() + 48);
    PanelHintAnimation->setGeometry(outer.x() + (outer.width() - width) / 2,
                                    ButtonPlayTemplate->geometry().bottom() + 12, std::max(0, width), 32);
    LabelHintAnimation->setGeometry(8, 0, std::max(0, width - 40), 32);
    ButtonCloseVideo->setGeometry(width - 28, 6, 20, 20);
    PanelHintAnimation->raise();
}

int TMainForm::ArrangeTimeLineButtons() {
    int right = ButtonModeTimeLine2 ? ButtonModeTimeLine2->geometry().right() + 1 : 0;
    for (QPushButton* b : {ButtonTimeLineUndo, ButtonTimeLineRedo})
        if (b) {
            b->move(right, TimeLine->height() - b->height());
            right += b->width();
        }
    return right;
}

void TMainForm::ButtonStopClick() {
    if (ActionsOpenGL) ActionsOpenGL->Stop(ButtonStop, false);
}

void TMainForm::ButtonCloseVideoClick() {
    ButtonPlayTemplate->setProperty("Tag", ButtonPlayTemplate->property("Tag").toInt() + 1);
    PanelHintAnimation->hide();
}

int TMainForm::SplitterTimeLineCanResize(int NewHeight, int MinHeight, int ScreenHeight) {
    const int most = MinHeight / 4 * (ScreenHeight <= 768 ? 5 : 6);
    return std::max(MinHeight, std::min(NewHeight, most));
}

void TMainForm::TimeLineChangeFrame() {
    if (ActionsMusic) ActionsMusic->PlayPauseMusic(true, true);
    THistorySlideShowManager* history = ActionsProject ? ActionsProject->HistoryManager.get() : nullptr;
    // The record keeps the slides' lengths from before the drag: the frames
    // already show the new ones, the slides take them below.
    if (history) {
        history->AddRecord(thssrtStandard);
        history->Lock();
    }
    try {
        if (ActionsStoryBoard) ActionsStoryBoard->UpdateTimeFromTimeLine();
        if (ActionsMusic) ActionsMusic->UpdateComponents(true);
    } catch (...) {
        if (history) history->Unlock();
        throw;
    }
    if (history) history->Unlock();
    if (CommandSlots().SendUsageEvent)
        CommandSlots().SendUsageEvent(QStringLiteral("EdSlideDuration"), {QStringLiteral("FromTimeLine")});
}

void TMainForm::TimeLineSelectFrame() {
    refreshPageButtons(false);
    if (ActionsStoryBoard) ActionsStoryBoard->TimeLineOnSelect(false);
    if (PageRefreshes().TransitionsUpdateButtons) PageRefreshes().TransitionsUpdateButtons();
}

void TMainForm::TimeLineAddTrackClick(TTrackList* List) {
    const bool emptyShow = !SlideContainer || SlideContainer->Count() == 0 ||
                           (ActionsStoryBoard && ActionsStoryBoard->FirstSlideEmpty);
    if (emptyShow) {
        if (auto* add = findChild<QAction*>(QStringLiteral("ItemAddImages1"))) add->trigger();
        return;
    }
    if (!List) return;
    if (List == &TimeLine->TrackList()) {
        if (ActionsMusic) ActionsMusic->AddMusic(true);
    } else if (List == &TimeLine->RecordsTrackList()) {
        if (List->Count() > 0)
            ButtonPageClick(4);
        else if (ButtonAddRecordBig)
            ButtonAddRecordBig->click();
    }
}

void TMainForm::TimeLineKeyDown() {
    refreshPageButtons(true);
    if (ActionsMusic) ActionsMusic->UpdateComponents(true);
}

void TMainForm::TimeLineMouseDown() {
    TimeLineKeyDown();
    if (TimeLine->FrameList().Count() > 0 && TimeLine->IsSelect() && Image32Preview &&
        Image32Preview->isVisible() && PageRefreshes().BrowserHideImagePreview)
        PageRefreshes().BrowserHideImagePreview();
}

void TMainForm::BrowserImagesImageSelect(int BrowserTag) {
    if (!TimerUpdatePreview) return;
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
    arrangeCategoryPages();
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
            // One item per key on the window itself: three window-wide
            // holders of Ctrl+F5 would make the key ambiguous, and it would run none.
            if (name[14] <= '2') addAction(item);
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
    // "Apply to slide": the transition chosen on the page goes to the
    // selected slides, as a double click on the browser does.
    const auto applyTransition = [this] {
        if (ActionsTransitions && TimeLine->FrameList().Count() > 0)
            ActionsTransitions->ApplyTransition(-1, false);
    };
    connect(ButtonApplyTransition, &QPushButton::clicked, this, applyTransition);
    connect(ItemApplyTransition, &QAction::triggered, this, applyTransition);
    // The play picture lies centred over the preview picture.
    if (ButtonPlayTemplate && Image32Preview) {
        const bool hidden = ButtonPlayTemplate->isHidden();
        ButtonPlayTemplate->setParent(Image32Preview->parentWidget());
        ButtonPlayTemplate->setVisible(!hidden);
        PanelHintAnimation->setParent(Image32Preview->parentWidget());
        PanelHintAnimation->hide();
        const auto centre = [this] { Image32PreviewResize(); };
        new TEventHook(Image32Preview, QEvent::Resize, centre);
        new TEventHook(Image32Preview, QEvent::Move, centre);
        new TEventHook(ButtonPlayTemplate, QEvent::Show, centre);
        new TEventHook(PanelHintAnimation, QEvent::Show, centre);
    }
    new TTimeLineSplitterDrag(this);
    // The two mode buttons stand at the timeline's bottom left, before its
    // scroll bar, clear of the slides and the tracks.
    // The zoom buttons and their label take the room the scroll bar leaves
    // at the right in the time-scale mode.
    new TEventHook(TimeLine, QEvent::Resize, [this] {
        const int w = TimeLine->width(), h = TimeLine->height();
        for (TImageButton* b : {ButtonModeTimeLine1, ButtonModeTimeLine2})
            b->move(b->x(), h - b->height());
        ArrangeTimeLineButtons();
        const std::pair<const char*, QRect> zoom[] = {{"ButtonScaleDown", QRect(w - 90, h - 20, 16, 16)},
                                                      {"LabelScaleValue", QRect(w - 72, h - 20, 52, 16)},
                                                      {"ButtonScaleUp", QRect(w - 20, h - 20, 16, 16)}};
        for (const auto& [name, place] : zoom)
            if (auto* part = TimeLine->findChild<QWidget*>(QLatin1String(name))) part->setGeometry(place);
    });
    connect(ButtonStop, &QPushButton::clicked, this, &TMainForm::ButtonStopClick);
    connect(ButtonCloseVideo, &QPushButton::clicked, this, &TMainForm::ButtonCloseVideoClick);
    for (QListWidget* list : {ListBoxMusic, ListBoxRecords})
        if (list) {
            new TMusicListHand(list);
            // Leaving a list stops the track it plays; its play mark comes back.
            new TFocusLeaveHook(list, [this, list] {
                if (!BassPlayerSimple) return;
                BassPlayerSimple->ClearParams();
                list->viewport()->update();
            });
        }
    TimeLine->SetOnSelectFrame([this](TFrame*) { TimeLineSelectFrame(); });
    TimeLine->OnChangeFrame = [this](TTimeLineV21*, int) { TimeLineChangeFrame(); };
    // A drag or trim of a track: the track lists as they were, for undo.
    TimeLine->OnBeforeChangeTracks = [this](TTimeLineV21*) {
        if (ActionsProject && ActionsProject->HistoryManager)
            ActionsProject->HistoryManager->AddRecord(thssrtOnlyTracks);
    };
    TimeLine->OnAddTrackClick = [this](TTimeLineV21*, TTrackList* List) { TimeLineAddTrackClick(List); };
    TimeLine->OnKeyDown = [this](QKeyEvent*) { TimeLineKeyDown(); };
    new TEventHook(TimeLine, QEvent::MouseButtonPress, [this] { TimeLineMouseDown(); });
    // The music page shown: its two move rows are switched off and on, so
    // they draw afresh.
    new TEventHook(PageMusic, QEvent::Show, [this] {
        for (QWidget* panel : {PanelMoveMusic, PanelMoveRecords})
            if (panel) {
                panel->setEnabled(false);
                panel->setEnabled(true);
            }
    });
    // A double click on a track, in either view: the music page.
    TimeLine->OnDblClick = [this](TTimeLineV21*) {
        if (TimeLine->TrackIndex() >= 0 || TimeLine->RecordIndex() >= 0) ButtonPageClick(4);
    };
    TimeLine->OnTracksDblClick = TimeLine->OnDblClick;
    // A double click on a title template adds it to the show, as its page's
    // "Добавить в проект" does.
    BrowserTemplates->OnItemDblClick = [this](int) { ButtonAddSlideClick(BrowserTemplates); };
    if (BassPlayerSimple)
        BassPlayerSimple->OnEndPlaying = [this](TBassPlayer* Player) { BassPlayerSimpleEndPlaying(Player); };
}
