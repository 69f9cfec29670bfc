// The empty-template wizard's titles, pace and preview page: the texts of the
// generated show's first and last slide, the pace of the whole show, and the
// host preview's player. Both act on the generated show at once, without a
// new generation.
#include "FormWizardEmpty.h"

#include "ActionsShowEmptyTemplates.h"
#include "DetachedSlideContainer.h"
#include "FormWizard.h"
#include "InterfaceTextsList.h"
#include "PanelEngine3D.h"
#include "RenderWake.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "VeyOpenGLLayers.h"
#include "VeyTemplatesUtils.h"
#include "WizardFrame.h"
#include "WizardMusicList.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One title edit with the slide's groups it writes and its group's index.
struct TWizardEmptyTitleEdit {
    QLineEdit* Edit;
    // Points at the wizard's FirstSlideLayers or LastSlideLayers and does not own it. A table
    // built before those are refilled therefore sees the new groups.
    const TTextLayersDynArray* Groups;
    // May lie beyond the end of Groups when a slide has fewer text groups than edits, so it is
    // compared with the size before use.
    size_t Group;
};

// The tag is the edit's state: 0 for a text the user has not typed, 2 for a typed text that still
// has to go into the show, 1 for a typed text already handed over.
int wizardEmptyTitleTag(const QLineEdit* Edit) {
    return Edit->property("tag").toInt();
}

QLabel* wizardEmptyTitleHeader(const QString& Text, QWidget* Parent) {
    auto* label = new QLabel(Text, Parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

void TFormWizardEmpty::createPageTitles() {
    auto* row = new QHBoxLayout(PageTitlesAndPreview);
    row->setContentsMargins(16, 10, 16, 8);
    row->setSpacing(12);

    // The left column: the two slides' titles over the pace, the hint at its foot.
    PanelTitles = new QWidget(PageTitlesAndPreview);
    PanelTitles->setObjectName(QStringLiteral("PanelTitlesEdit"));
    PanelTitles->setFixedWidth(290);
    auto* column = new QVBoxLayout(PanelTitles);
    column->setContentsMargins(0, 0, 0, 0);
    // Builds one slide's block, a heading over two edits, and stores the edits in the wizard's
    // members through the reference parameters. The edits start hidden with tag 0;
    // SlideShowTextToComponents shows those that have a text.
    auto titleBlock = [this, column](const char* Name, const QString& Caption, const char* Edit1,
                                     const char* Edit2, QLineEdit*& E1, QLineEdit*& E2) {
        auto* block = new QWidget(PanelTitles);
        block->setObjectName(QLatin1String(Name));
        auto* lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 8);
        lines->addWidget(wizardEmptyTitleHeader(Caption, block));
        for (auto [name, edit] : {std::pair{Edit1, &E1}, std::pair{Edit2, &E2}}) {
            *edit = new QLineEdit(block);
            (*edit)->setObjectName(QLatin1String(name));
            (*edit)->setProperty("tag", 0);
            (*edit)->hide();
            lines->addWidget(*edit);
            QLineEdit* e = *edit;
            // textChanged also fires when the program sets the text, which is why
            // EditSlideTextChange looks at UpdatingTextLayers. The lambda captures a copy of the
            // pointer, as the loop's variables are gone by the time it runs.
            connect(e, &QLineEdit::textChanged, this, [this, e] { EditSlideTextChange(e); });
        }
        column->addWidget(block);
        return block;
    };
    PanelFirstSlide = titleBlock("PanelFirstSlide", CAPTION_FIRST_SLIDE_TITLE, "EditFirstSlideText1",
                                 "EditFirstSlideText2", EditFirstSlideText1, EditFirstSlideText2);
    PanelLastSlide = titleBlock("PanelLastSlide", CAPTION_LAST_SLIDE_TITLE, "EditLastSlideText1",
                                "EditLastSlideText2", EditLastSlideText1, EditLastSlideText2);
    BevelTitles = new QFrame(PanelTitles);
    BevelTitles->setObjectName(QStringLiteral("BevelTitles"));
    BevelTitles->setFrameShape(QFrame::HLine);
    BevelTitles->setFrameShadow(QFrame::Sunken);
    column->addWidget(BevelTitles);
    Pace = CreateWizardPace(PanelTitles);
    column->addWidget(Pace.Panel);
    column->addStretch(1);
    PanelHint = CreateWizardHintPreview(PanelTitles, "PanelHint");
    column->addWidget(PanelHint, 0, Qt::AlignRight | Qt::AlignBottom);
    OnWizardLeftPress(PanelHint, [this] { PanelHintPreviewClick(); });
    row->addWidget(PanelTitles);
    // Nothing to show before the first generation.
    PanelFirstSlide->hide();
    PanelLastSlide->hide();
    BevelTitles->hide();

    // The right: the player over the whole height, the show's length under it.
    auto* playerColumn = new QVBoxLayout;
    Player = CreateWizardPlayer(PageTitlesAndPreview, playerColumn);
    PanelPlayer = Player.PanelPlayer;
    FollowWizardPlayerSize(PanelPlayer);
    LabelSlideShowTotalTime = new QLabel(PageTitlesAndPreview);
    LabelSlideShowTotalTime->setObjectName(QStringLiteral("LabelSlideShowTotalTime"));
    playerColumn->addWidget(LabelSlideShowTotalTime);
    row->addLayout(playerColumn, 1);

    // The slider stands at the edit's starting pace before either listens.
    Pace.TrackBarSlideTime->setValue(WizardPace::BarOfSeconds(Pace.EditSlideTime->value()));
    OnWizardLeftPress(PanelPlayer, [this] { ButtonPlayClick(); });
    connect(Player.ButtonPlay, &QToolButton::clicked, this, &TFormWizardEmpty::ButtonPlayClick);
    connect(Player.ButtonBigPlay, &QPushButton::clicked, this, &TFormWizardEmpty::ButtonPlayClick);
    connect(Player.ButtonStop, &QToolButton::clicked, this, &TFormWizardEmpty::ButtonStopClick);
    ConnectWizardPlayerBar(Player, this, MovingTrackBar, [this] { PanelHintPreviewClick(); });
    // The host may leave BarMaximum unset. The lower limit of 1 keeps the bar from having an empty
    // range when the host reports 0.
    if (WizardPreview().BarMaximum) Player.TrackBar->setMaximum(std::max(1, WizardPreview().BarMaximum()));
    connect(Pace.TrackBarSlideTime, &QSlider::valueChanged, this, &TFormWizardEmpty::TrackBarSlideTimeChange);
    connect(Pace.EditSlideTime, &QDoubleSpinBox::valueChanged, this, &TFormWizardEmpty::EditSlideTimeChange);
    // Stopped on its first tick, so the texts are written once per pause in typing and not
    // repeatedly.
    connect(TimerUpdateSlideShowText, &QTimer::timeout, this, [this] {
        TimerUpdateSlideShowText->stop();
        ComponentsToSlideShowText();
    });
    connect(TimerPlayer, &QTimer::timeout, this, &TFormWizardEmpty::TimerPlayerTimer);
}

// ---- after a generation -----------------------------------------------------------------

void TFormWizardEmpty::AfterGenerationTitles() {
    // Comes first, because the slide maps it prepares are what TimeComponentsToSlideShow hands to
    // WizardApplyPace below.
    CalcDefaultTimes();
    SlideShowTextToComponents();
    TimeComponentsToSlideShow();
    // The still is taken from the second slide, so a shorter show gets none.
    if (SlideContainer && SlideContainer->Count() > 1) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TakeSecondSlideStill();
        SetWizardStill(Player.Image32Preview, PreviewStill);
        // The seek left the preview on slide 2: it waits stopped, as the still shows.
        ButtonStopClick();
        QApplication::restoreOverrideCursor();
    }
}

// Passes the wizard's pace state to the shared helper. DefaultSlidesMaps is the link to the later
// pace changes, so this has to run for a new show before its pace is applied.
void TFormWizardEmpty::CalcDefaultTimes() {
    WizardCalcDefaultTimes(DefaultSlideTime, *TempSlideShow, SlideContainer.get(), DefaultSlidesMaps, Pace,
                           UpdatingSlideTime);
}

// Applies the pace controls to the generated show and then carries its new length to the music
// list. It does nothing without a show, or while UpdatingSlideTime says that the pace controls are
// being set by the program.
void TFormWizardEmpty::TimeComponentsToSlideShow() {
    if (UpdatingSlideTime || !SlideContainer) return;
    try {
        // The music and records laid again over the new lengths, not timed to the music.
        std::function<void()> layTracks;
        if (ActionsEmptyTemplates)
            layTracks = [this] {
                ActionsEmptyTemplates->GenerateTracksAndRecords(TempTrackList.get(), TempRecordsList.get(),
                                                                false);
            };
        // Without ActionsEmptyTemplates layTracks is an empty function, which the helper receives
        // as it is.
        WizardApplyPace(Pace, DefaultSlidesMaps, *SlideContainer, layTracks);
    } catch (...) {
        // A pace that cannot be laid out leaves the show as it was.
    }
    // Stands after the try block, so the totals are read back from the container even when the
    // pace could not be applied.
    TotalSlideShowDuration = SlideContainer->mAllTime;
    MusicBox->TotalSlideShowDuration = TotalSlideShowDuration;
    MusicBox->UpdateTracksDuration();
}

// ---- the titles -------------------------------------------------------------------------

void TFormWizardEmpty::SlideShowTextToComponents() {
    // clear and setText below emit textChanged. Without this flag EditSlideTextChange would mark
    // the template's own texts as typed by the user.
    UpdatingTextLayers = true;
    const TWizardEmptyTitleEdit edits[] = {{EditFirstSlideText1, &FirstSlideLayers, 0},
                                           {EditFirstSlideText2, &FirstSlideLayers, 1},
                                           {EditLastSlideText1, &LastSlideLayers, 0},
                                           {EditLastSlideText2, &LastSlideLayers, 1}};
    // Only untouched edits are emptied and refilled; a typed text survives a new generation and is
    // written into the new show at the end.
    for (const TWizardEmptyTitleEdit& e : edits)
        if (wizardEmptyTitleTag(e.Edit) == 0) e.Edit->clear();
    // With fewer than two slides the previous show's groups stay for the
    // visibility; nothing reads their layers then.
    if (SlideContainer && SlideContainer->Count() > 1) {
        FirstSlideLayers.clear();
        LastSlideLayers.clear();
        GetSlideTextLayers(SlideContainer->Get(0), FirstSlideLayers);
        // With more than one slide the first and the last are different ones, so the two sets of
        // groups never describe the same slide.
        GetSlideTextLayers(SlideContainer->Get(SlideContainer->Count() - 1), LastSlideLayers);
        for (const TWizardEmptyTitleEdit& e : edits)
            if (wizardEmptyTitleTag(e.Edit) == 0 && e.Group < e.Groups->size() &&
                !(*e.Groups)[e.Group].empty())
                e.Edit->setText(GetLayerText((*e.Groups)[e.Group].front().Layer));
    }
    bool anyTitle = false;
    for (const TWizardEmptyTitleEdit& e : edits) {
        const bool shown = e.Group < e.Groups->size() && !e.Edit->text().isEmpty();
        e.Edit->setVisible(shown);
        anyTitle = anyTitle || shown;
    }
    // Asks isHidden and not isVisible: a widget on a page that is not on screen is never visible,
    // although it has not been hidden itself.
    PanelFirstSlide->setVisible(!EditFirstSlideText1->isHidden() || !EditFirstSlideText2->isHidden());
    PanelLastSlide->setVisible(!EditLastSlideText1->isHidden() || !EditLastSlideText2->isHidden());
    BevelTitles->setVisible(anyTitle);
    PanelTitles->setVisible(anyTitle || !Pace.Panel->isHidden());
    // Texts the user typed before go into the new show.
    for (const TWizardEmptyTitleEdit& e : edits)
        if (wizardEmptyTitleTag(e.Edit) > 0) e.Edit->setProperty("tag", 2);
    // Lowered only after the last change to the edits. The typed texts are then written directly,
    // without waiting for the timer.
    UpdatingTextLayers = false;
    ComponentsToSlideShowText();
}

// Writes the typed texts into the show's layers. It is called by the typing timer and after a
// generation, and with fewer than two slides it leaves, as the groups may then belong to a
// previous show.
void TFormWizardEmpty::ComponentsToSlideShowText() {
    if (!SlideContainer || SlideContainer->Count() <= 1) return;
    const TWizardEmptyTitleEdit edits[] = {{EditFirstSlideText1, &FirstSlideLayers, 0},
                                           {EditFirstSlideText2, &FirstSlideLayers, 1},
                                           {EditLastSlideText1, &LastSlideLayers, 0},
                                           {EditLastSlideText2, &LastSlideLayers, 1}};
    bool typed = false;
    for (const TWizardEmptyTitleEdit& e : edits)
        typed = typed || wizardEmptyTitleTag(e.Edit) > 0;
    // Leaves before the change scope below is opened, so a show with no typed titles is not
    // disturbed.
    if (!typed) return;
    bool changed = false;
    try {
        // New texts get new textures: the contexts take their references afresh.
        const TSlideChangeScope change(SlideContainer.get(), nullptr);
        for (const TWizardEmptyTitleEdit& e : edits) {
            if (e.Group >= e.Groups->size() || wizardEmptyTitleTag(e.Edit) != 2) continue;
            // Set before the writing, so a text that throws is not tried again on the next call
            // but only after another edit or a new generation.
            e.Edit->setProperty("tag", 1);
            const QString text = e.Edit->text();
            for (const TTextLayerInfo& info : (*e.Groups)[e.Group]) {
                // A layer that already has the text is passed over, which spares a new texture and
                // keeps the slide from being marked as modified.
                if (GetLayerText(info.Layer) == text) continue;
                SetLayerText(0, info.Layer, text, SlideContainer.get());
                if (info.Slide) info.Slide->Modified = true;
                changed = true;
            }
        }
    } catch (...) {
        // A text that cannot be laid out leaves the layer as it was.
    }
    // Runs after the try block has closed the change scope, and also when a later text failed
    // after an earlier one was written.
    if (changed) WakeRenderThreads();
}

// Marks the text as waiting and restarts the timer. Each keystroke puts the write off again, so
// fast typing leads to one update of the show.
void TFormWizardEmpty::EditSlideTextChange(QLineEdit* Edit) {
    if (UpdatingTextLayers) return;
    Edit->setProperty("tag", 2);
    TimerUpdateSlideShowText->start();
}

// ---- the pace ---------------------------------------------------------------------------

void TFormWizardEmpty::TrackBarSlideTimeChange() {
    // While the form is being built there is no show yet, and the controls' first values must not
    // count as the user's choice.
    if (IsCreatingForm) return;
    // The helper brings the slider and the edit into line and returns whether the pace is to be
    // applied. UpdatingSlideTime goes along so that one control's change does not come back
    // through the other.
    if (WizardPaceBarMoved(Pace, UpdatingSlideTime)) TimeComponentsToSlideShow();
}

void TFormWizardEmpty::EditSlideTimeChange() {
    if (IsCreatingForm) return;
    if (WizardPaceEdited(Pace, UpdatingSlideTime)) TimeComponentsToSlideShow();
}

// ---- the player -------------------------------------------------------------------------

void TFormWizardEmpty::ButtonPlayClick() {
    // Starting the preview also counts as having seen it, so the hint goes away with the first
    // press.
    WizardPlayerPlay(Player);
    PanelHintPreviewClick();
}

void TFormWizardEmpty::ButtonStopClick() {
    WizardPlayerStop(Player);
}

// Called for a click on the hint itself, for Play and from the player's bar; repeated calls change
// nothing more.
void TFormWizardEmpty::PanelHintPreviewClick() {
    PreviewSeen = true;
    PanelHint->hide();
}

void TFormWizardEmpty::TimerPlayerTimer() {
    // The timer rests during the tick and starts again afterwards, so a slow tick is not followed
    // at once by another one, and the interval counts from the end of the work.
    TimerPlayer->stop();
    // Without a show the length is passed as 0.
    WizardPlayerTick(Player, SlideContainer ? SlideContainer->mAllTime : 0, LabelSlideShowTotalTime,
                     MovingTrackBar);
    TimerPlayer->start();
}
