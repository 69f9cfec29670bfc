// The template wizard's last two pages: the hand-over to the generation,
// the final settings (the preview player, the pace of the whole show and the
// slides' texts) and the finish page.
#include "FormWizard.h"

#include "ActionsShowTemplates.h"
#include "CommonUtils.h"
#include "DetachedSlideContainer.h"
#include "FormPanelSlideText.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "PanelEngine3D.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SourceDataUtils.h"
#include "TimeLineModel.h"
#include "VeySlidesImageViewer.h"
#include "WizardFrame.h"
#include "WizardMusicList.h"
#include "WizardPlayer.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// The links live in a function-local static, built on the first call and handed out by reference.
// A hook set in one place is therefore seen by each caller. The callers here test a hook before
// calling it, because it may not be set.
TWizardPreviewLinks& WizardPreview() {
    static TWizardPreviewLinks links;
    return links;
}

// Builds the page as a row: the player column on the left, the texts and the pace controls on the
// right. The signals are connected last, since they need the widgets and the timer made further
// up.
void TFormWizard::createPageFinal() {
    auto* row = new QHBoxLayout(PageTitlesAndPreview);
    row->setContentsMargins(16, 10, 16, 8);
    row->setSpacing(12);

    auto* playerColumn = new QVBoxLayout;
    const TWizardPlayerControls player = CreateWizardPlayer(PageTitlesAndPreview, playerColumn);
    Player = player;
    Player.PanelPlayer->installEventFilter(this);
    FollowWizardPlayerSize(Player.PanelPlayer);
    // Stretch 3 here against 2 for the text area shares the row's width about 3 to 2, as long as
    // the minimum widths allow it.
    row->addLayout(playerColumn, 3);

    PanelTextArea = new QWidget(PageTitlesAndPreview);
    PanelTextArea->setObjectName(QStringLiteral("PanelTextArea"));
    PanelTextArea->setMinimumWidth(300);
    auto* textColumn = new QVBoxLayout(PanelTextArea);
    textColumn->setContentsMargins(0, 0, 0, 0);
    LabelSlideShowTotalTime = new QLabel(PanelTextArea);
    LabelSlideShowTotalTime->setObjectName(QStringLiteral("LabelSlideShowTotalTime"));
    ScrollBoxTextPanels = new QScrollArea(PanelTextArea);
    ScrollBoxTextPanels->setObjectName(QStringLiteral("ScrollBoxTextPanels"));
    ScrollBoxTextPanels->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With resizing off, the scroll area leaves its content's size alone, so
    // SlideShowTextToComponents has to set both width and height itself.
    ScrollBoxTextPanels->setWidgetResizable(false);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollBoxTextPanelsContent"));
    // The content is made without a parent; setWidget hands it over to the scroll area, which then
    // owns it.
    ScrollBoxTextPanels->setWidget(content);
    // The panels follow the content's width, which follows the box's.
    ScrollBoxTextPanels->viewport()->installEventFilter(this);

    FPace = CreateWizardPace(PanelTextArea);
    // These three members point at the same widgets that FPace holds, so the page can reach them
    // directly while the pace helpers work through FPace.
    PanelSlideTime = FPace.Panel;
    TrackBarSlideTime = FPace.TrackBarSlideTime;
    EditSlideTime = FPace.EditSlideTime;

    PanelHintPreview = CreateWizardHintPreview(PanelTextArea, "PanelHintPreview");
    PanelHintPreview->installEventFilter(this);
    textColumn->addWidget(LabelSlideShowTotalTime);
    textColumn->addWidget(ScrollBoxTextPanels, 1);
    textColumn->addWidget(PanelSlideTime);
    // updateTextArea finds this stretch as the item right after PanelSlideTime and changes its
    // factor. A widget inserted between the two would receive the factor instead.
    textColumn->addStretch(0);
    textColumn->addWidget(PanelHintPreview, 0, Qt::AlignRight);
    row->addWidget(PanelTextArea, 2);

    // The timer is only set up here, not started. At 55 ms it gives about 18 ticks a second while
    // TimerPlayerTimer keeps restarting it.
    TimerPlayer = new QTimer(this);
    TimerPlayer->setInterval(55);
    connect(TimerPlayer, &QTimer::timeout, this, &TFormWizard::TimerPlayerTimer);
    connect(Player.ButtonPlay, &QToolButton::clicked, this, &TFormWizard::PlayClick);
    connect(Player.ButtonBigPlay, &QPushButton::clicked, this, &TFormWizard::PlayClick);
    connect(Player.ButtonStop, &QToolButton::clicked, this, &TFormWizard::StopClick);
    // valueChanged also fires when code sets the value, so both handlers work with the
    // UpdatingSlideTime flag to tell such changes from the user's own.
    connect(TrackBarSlideTime, &QSlider::valueChanged, this, &TFormWizard::TrackBarSlideTimeChange);
    connect(EditSlideTime, &QDoubleSpinBox::valueChanged, this, &TFormWizard::EditSlideTimeChange);
    ConnectWizardPlayerBar(Player, this, MovingTrackBar, [this] {
        HintPreviewDismissed = true;
        PanelHintPreview->hide();
    });
}

void TFormWizard::createPageFinish() {
    auto* column = new QVBoxLayout(PageFinish);
    column->setContentsMargins(16, 10, 16, 8);
    // This stretch and the equal one after the buttons keep the pair centred vertically.
    column->addStretch(1);
    ButtonFinish1 = new QPushButton(QStringLiteral("Продолжить редактирование проекта"), PageFinish);
    ButtonFinish1->setObjectName(QStringLiteral("ButtonFinish1"));
    ButtonFinish2 = new QPushButton(QStringLiteral("Сохранить слайд-шоу как видео"), PageFinish);
    ButtonFinish2->setObjectName(QStringLiteral("ButtonFinish2"));
    for (QPushButton* b : {ButtonFinish1, ButtonFinish2}) {
        b->setMinimumSize(360, 56);
        QFont f = b->font();
        f.setPointSize(f.pointSize() + 2);
        b->setFont(f);
        column->addWidget(b, 0, Qt::AlignHCenter);
        column->addSpacing(8);
    }
    column->addStretch(1);
    // The two buttons differ only in the number that FinishClick passes on, 1 or 10.
    connect(ButtonFinish1, &QPushButton::clicked, this, [this] { FinishClick(1); });
    connect(ButtonFinish2, &QPushButton::clicked, this, [this] { FinishClick(10); });
}

// ---- the hand-over ----------------------------------------------------------------------

void TFormWizard::GetSelectedFiles(QStringList& FilesStrings, QStringList* CropDataStrings) {
    // Both lists are refilled from empty. CropDataStrings may be null when only the names are
    // wanted; otherwise it gets one entry for each file, so the same index in both lists means the
    // same picture.
    FilesStrings.clear();
    if (CropDataStrings) CropDataStrings->clear();
    // An empty place shows the language's double-click picture, uncropped.
    TSlidesImageView placeholder;
    placeholder.FileName = GetLangImagesPath() + QStringLiteral("DoubleClick.jpg");
    // A null slot and a slot without a file name are treated alike: both give way to the
    // placeholder, so each call adds an entry and the positions never shift.
    auto take = [&](const TSlidesImageView* Slot) {
        const TSlidesImageView* slot = Slot && !Slot->FileName.isEmpty() ? Slot : &placeholder;
        FilesStrings << (slot->IsPhoto ? QStringLiteral("photo=") : QStringLiteral("video=")) +
                            slot->FileName;
        if (!CropDataStrings) return;
        TCropInfo info;
        info.Rect = slot->CropRect;
        info.ProportionIndex = slot->ImageCropSaveProportions;
        info.Rotation = slot->Rotate();
        info.FocusPoint = slot->BestPoint();
        info.Proportion = slot->ImageProportions;
        *CropDataStrings << CropInfoToString(info);
    };
    // The main part has exactly the optimal number of entries, whatever the strip holds. With 12
    // optimal and 9 main places, entries 0 to 8 come from the strip and 9 to 11 are placeholders;
    // with 15 places, the last 3 are left out.
    const int optimal = BrowserPhotos2->ImageCountOptimal();
    for (int i = 0; i < optimal; ++i)
        take(i < BrowserPhotos2->ImageCountMain() ? BrowserPhotos2->GetImagesMain(i) : nullptr);
    // The last slide's pictures follow directly after the main ones, so they start at index
    // optimal, again padded with placeholders up to CountPhotos.
    for (int i = 0; i < LastSlideImagesInfo.CountPhotos; ++i)
        take(i < BrowserPhotos2->ImageCountLast() ? BrowserPhotos2->GetImagesForLast(i) : nullptr);
}

// Returns false when the template actions or the temporary slide show are absent, or when the
// generation itself fails. In those cases the times, the text panels and ModifiedWizard stay as
// they were.
bool TFormWizard::GenerateSlideShow() {
    if (!ActionsTemplates || !TempSlideShow) return false;
    QStringList files, crops;
    GetSelectedFiles(files, &crops);
    if (!ActionsTemplates->GenerateSlideShow(TempSlideShow.get(), files, crops, TempTrackList.get(),
                                             TempRecordsList.get(), TempSettings.get(), MusicBox->SyncMusic,
                                             ActiveTemplate, ActiveTemplateId, ActiveTemplateUserName, true))
        return false;
    // The defaults come first because TimeComponentsToSlideShow works from the same
    // DefaultSlidesMaps and FPace that this call is given.
    CalcDefaultTimes();
    SlideShowTextToComponents();
    TimeComponentsToSlideShow();
    // The still is taken from slide 1, so at least two slides must exist. Without the FrameOfSlide
    // hook an empty image is set.
    if (SlideContainer && SlideContainer->Count() > 1) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SetWizardStill(Player.Image32Preview,
                       WizardPreview().FrameOfSlide ? WizardPreview().FrameOfSlide(1) : QImage());
        StopClick();
        QApplication::restoreOverrideCursor();
    }
    ModifiedWizard = false;
    return true;
}

// TempSlideShow must exist here, which GenerateSlideShow has checked before it calls.
void TFormWizard::CalcDefaultTimes() {
    FSlideTimeComputedNow = WizardCalcDefaultTimes(DefaultSlideTime, *TempSlideShow, SlideContainer.get(),
                                                   DefaultSlidesMaps, FPace, UpdatingSlideTime);
}

void TFormWizard::TimeComponentsToSlideShow() {
    if (UpdatingSlideTime || !SlideContainer) return;
    // The music and records laid again over the new lengths, not timed to the music.
    std::function<void()> layTracks;
    // Without template actions layTracks stays an empty function, and the pace is applied with no
    // tracks to lay.
    if (ActionsTemplates)
        layTracks = [this] {
            ActionsTemplates->GenerateTracksAndRecords(TempTrackList.get(), TempRecordsList.get(), false);
        };
    WizardApplyPace(FPace, DefaultSlidesMaps, *SlideContainer, layTracks);
    // The total is read only after the pace has been applied, since that changes the slides'
    // lengths. MusicBox needs the new total before it updates its tracks.
    TotalSlideShowDuration = SlideContainer->mAllTime;
    MusicBox->TotalSlideShowDuration = TotalSlideShowDuration;
    MusicBox->UpdateTracksDuration();
}

void TFormWizard::SlideShowTextToComponents() {
    QWidget* content = ScrollBoxTextPanels->widget();
    if (SlideContainer && SlideContainer->Count() > 1) {
        ScrollBoxTextPanels->verticalScrollBar()->setValue(0);
        ScrollBoxTextPanels->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Only direct children are listed, because deleting one also destroys the widgets inside
        // it; a recursive list would end up holding dangling pointers. The list is a copy, so
        // deleting during the loop is fine.
        for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete child;
        // The width is set before the panels are added, as they follow it. It is measured with the
        // scroll bar off, at the viewport's full width.
        content->resize(ScrollBoxTextPanels->viewport()->width(), 0);
        int top = 0;
        for (int i = 0; i < SlideContainer->Count(); ++i)
            AddSlideTextPanel(content, SlideContainer.get(), SlideContainer->Get(i), top, [this](double At) {
                // The preview pauses and shows the moment the text is on screen.
                if (WizardPreview().Pause) WizardPreview().Pause();
                const int max =
                    WizardPreview().BarMaximum ? WizardPreview().BarMaximum() : Player.TrackBar->maximum();
                const double all = SlideContainer ? SlideContainer->mAllTime : 0;
                // The moment is scaled to the bar's range: At 15 of a total of 60 on a bar up to
                // 1000 gives 250. A total of 0 gives position 0 instead of a division by zero.
                const int position = all > 0 ? int(std::lround(At / all * max)) : 0;
                Player.TrackBar->setValue(position);
                if (WizardPreview().BarChange) WizardPreview().BarChange(position);
                // As the end of a drag of the bar: the preview settles on that moment.
                if (WizardPreview().BarEnd) WizardPreview().BarEnd();
            });
        // After the loop top is the height taken up by all the panels, and so the content's
        // height.
        content->resize(content->width(), top);
        ScrollBoxTextPanels->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    updateTextArea();
}

void TFormWizard::updateTextArea() {
    const bool hasPanels = !ScrollBoxTextPanels->widget()->findChildren<TFormPanelSlideText*>().isEmpty();
    // isVisibleTo asks whether the pace panel would show if its parent did. It therefore gives the
    // right answer while the page is hidden, when isVisible would be false.
    PanelTextArea->setVisible(PanelSlideTime->isVisibleTo(PanelTextArea));
    ScrollBoxTextPanels->setVisible(hasPanels);
    // The pace panel sits under the texts, or at the top when there are none.
    auto* column = static_cast<QVBoxLayout*>(PanelTextArea->layout());
    // With texts the scroll box takes the spare height; without them the stretch below the pace
    // panel takes it and pushes the panel to the top.
    column->setStretch(column->indexOf(PanelSlideTime) + 1, hasPanels ? 0 : 1);
}

// ---- the pace controls ------------------------------------------------------------------

void TFormWizard::TrackBarSlideTimeChange() {
    if (WizardPaceBarMoved(FPace, UpdatingSlideTime)) TimeComponentsToSlideShow();
}

void TFormWizard::EditSlideTimeChange() {
    if (WizardPaceEdited(FPace, UpdatingSlideTime)) TimeComponentsToSlideShow();
}

// ---- the preview player -----------------------------------------------------------------

void TFormWizard::PlayClick() {
    WizardPlayerPlay(Player);
    HintPreviewDismissed = true;
    PanelHintPreview->hide();
}

void TFormWizard::StopClick() {
    WizardPlayerStop(Player);
}

void TFormWizard::TimerPlayerTimer() {
    // The timer is stopped during the tick, so a slow tick cannot pile up or run inside itself. It
    // starts again only while this page is active; leaving the page ends the chain until something
    // else starts it.
    TimerPlayer->stop();
    WizardPlayerTick(Player, SlideContainer ? SlideContainer->mAllTime : 0, LabelSlideShowTotalTime,
                     MovingTrackBar);
    if (ActivePage() == PageTitlesAndPreviewIndex) TimerPlayer->start();
}

void TFormWizard::FinishClick(int Result) {
    // The host is refreshed while the wizard is still open; only then does the form close with the
    // same result.
    RefreshHostBeforeWizardFinish(Result);
    closeWithResult(Result);
}
