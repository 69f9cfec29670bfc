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
#include "RenderWake.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SourceDataUtils.h"
#include "TimeLineModel.h"
#include "VeySlidesImageViewer.h"
#include "WizardFrame.h"
#include "WizardMusicList.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWizardPlayerBarMax = 100000;

// The slide-time edit takes digits, the locale's decimal sign, Backspace and
// the clipboard keys only; leaving it clamps it (the spin box's own fix-up).
class TWizardSlideTimeKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::FocusOut) clampTyped();
        if (Event->type() != QEvent::KeyPress) return QObject::eventFilter(Watched, Event);
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) ||
            key->matches(QKeySequence::Cut))
            return false;
        switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return false;
        default:
            break;
        }
        const QString text = key->text();
        if (text.size() == 1 && (text[0].isDigit() || text == QLocale().decimalPoint())) return false;
        return true;
    }

private:
    // A typed number outside the range becomes the nearest bound (the spin
    // box alone would go back to the last valid value).
    void clampTyped() {
        auto* edit = static_cast<QDoubleSpinBox*>(parent());
        QString typed = edit->cleanText();
        bool ok = false;
        const double value = edit->locale().toDouble(typed.trimmed(), &ok);
        if (ok && (value < edit->minimum() || value > edit->maximum()))
            edit->setValue(std::clamp(value, edit->minimum(), edit->maximum()));
    }
};

// The player's still picture: the frame scaled into the label, aspect kept.
void setWizardStill(QLabel* Label, const QImage& Frame) {
    if (Frame.isNull()) {
        Label->setPixmap(QPixmap());
        return;
    }
    Label->setPixmap(QPixmap::fromImage(
        Frame.scaled(Label->size().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace

TWizardPreviewLinks& WizardPreview() {
    static TWizardPreviewLinks links;
    return links;
}

void TFormWizard::createPageFinal() {
    auto* row = new QHBoxLayout(PageTitlesAndPreview);
    row->setContentsMargins(16, 10, 16, 8);
    row->setSpacing(12);

    auto* playerColumn = new QVBoxLayout;
    auto* playerArea = new QWidget(PageTitlesAndPreview);
    playerArea->setObjectName(QStringLiteral("PanelPlayerParent"));
    auto* stack = new QGridLayout(playerArea);
    stack->setContentsMargins(0, 0, 0, 0);
    PanelPlayer = new TPanelEngine3D(playerArea);
    PanelPlayer->setObjectName(QStringLiteral("PanelPlayer"));
    PanelPlayer->setMinimumSize(320, 180);
    PanelPlayer->installEventFilter(this);
    Image32Preview = new QLabel(playerArea);
    Image32Preview->setObjectName(QStringLiteral("Image32Preview"));
    Image32Preview->setAlignment(Qt::AlignCenter);
    Image32Preview->setStyleSheet(QStringLiteral("background: black;"));
    Image32Preview->setMinimumSize(1, 1);
    Image32Preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ButtonBigPlay = new QPushButton(playerArea);
    ButtonBigPlay->setObjectName(QStringLiteral("ButtonBigPlay"));
    ButtonBigPlay->setFixedSize(72, 72);
    ButtonBigPlay->setIconSize(QSize(40, 40));
    ButtonBigPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ButtonBigPlay->setCursor(Qt::PointingHandCursor);
    stack->addWidget(PanelPlayer, 0, 0);
    stack->addWidget(Image32Preview, 0, 0);
    stack->addWidget(ButtonBigPlay, 0, 0, Qt::AlignCenter);
    playerColumn->addWidget(playerArea, 1);

    auto* controls = new QHBoxLayout;
    ButtonPlay = new QToolButton(PageTitlesAndPreview);
    ButtonPlay->setObjectName(QStringLiteral("ButtonPlay"));
    ButtonPlay->setCheckable(true);
    ButtonPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ButtonStop = new QToolButton(PageTitlesAndPreview);
    ButtonStop->setObjectName(QStringLiteral("ButtonStop"));
    ButtonStop->setToolTip(QStringLiteral("Остановить"));
    ButtonStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    TrackBar = new QSlider(Qt::Horizontal, PageTitlesAndPreview);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    TrackBar->setRange(0, kWizardPlayerBarMax);
    LabelTime1 = new QLabel(QStringLiteral("0:00"), PageTitlesAndPreview);
    LabelTime1->setObjectName(QStringLiteral("LabelTime1"));
    LabelTime2 = new QLabel(QStringLiteral("0:00"), PageTitlesAndPreview);
    LabelTime2->setObjectName(QStringLiteral("LabelTime2"));
    controls->addWidget(ButtonPlay);
    controls->addWidget(ButtonStop);
    controls->addWidget(LabelTime1);
    controls->addWidget(TrackBar, 1);
    controls->addWidget(LabelTime2);
    playerColumn->addLayout(controls);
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
    ScrollBoxTextPanels->setWidgetResizable(false);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollBoxTextPanelsContent"));
    ScrollBoxTextPanels->setWidget(content);
    // The panels follow the content's width, which follows the box's.
    ScrollBoxTextPanels->viewport()->installEventFilter(this);

    PanelSlideTime = new QWidget(PanelTextArea);
    PanelSlideTime->setObjectName(QStringLiteral("PanelSlideTime"));
    auto* pace = new QGridLayout(PanelSlideTime);
    pace->setContentsMargins(0, 6, 0, 6);
    TrackBarSlideTime = new QSlider(Qt::Horizontal, PanelSlideTime);
    TrackBarSlideTime->setObjectName(QStringLiteral("TrackBarSlideTime"));
    TrackBarSlideTime->setRange(-80, -8);
    TrackBarSlideTime->setPageStep(4);
    EditSlideTime = new QDoubleSpinBox(PanelSlideTime);
    EditSlideTime->setObjectName(QStringLiteral("EditSlideTime"));
    EditSlideTime->setRange(WizardPace::kMinSlideTime, WizardPace::kMaxSlideTime);
    EditSlideTime->setSingleStep(0.5);
    EditSlideTime->setDecimals(2);
    EditSlideTime->setSuffix(QStringLiteral(" сек."));
    EditSlideTime->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    EditSlideTime->findChild<QLineEdit*>()->setMaxLength(10);
    // Unnamed, so that translating the window leaves the number alone.
    EditSlideTime->findChild<QLineEdit*>()->setObjectName(QString());
    auto* keys = new TWizardSlideTimeKeys(EditSlideTime);
    EditSlideTime->findChild<QLineEdit*>()->installEventFilter(keys);
    EditSlideTime->installEventFilter(keys);
    auto* slow = new QLabel(QStringLiteral("Медленный"), PanelSlideTime);
    slow->setObjectName(QStringLiteral("LabelSlow"));
    auto* fast = new QLabel(QStringLiteral("Быстрый"), PanelSlideTime);
    fast->setObjectName(QStringLiteral("LabelFast"));
    pace->addWidget(TrackBarSlideTime, 0, 0, 1, 2);
    pace->addWidget(EditSlideTime, 0, 2);
    pace->addWidget(slow, 1, 0, Qt::AlignLeft);
    pace->addWidget(fast, 1, 1, Qt::AlignRight);

    PanelHintPreview =
        new QLabel(QStringLiteral("Не забудьте сначала посмотреть ваше видео!"), PanelTextArea);
    PanelHintPreview->setObjectName(QStringLiteral("PanelHintPreview"));
    PanelHintPreview->setWordWrap(true);
    PanelHintPreview->setCursor(Qt::PointingHandCursor);
    PanelHintPreview->setStyleSheet(QStringLiteral(
        "#PanelHintPreview { background: #FFF6C8; border: 1px solid #E0C860; padding: 8px; }"));
    PanelHintPreview->installEventFilter(this);
    PanelHintPreview->hide();
    textColumn->addWidget(LabelSlideShowTotalTime);
    textColumn->addWidget(ScrollBoxTextPanels, 1);
    textColumn->addWidget(PanelSlideTime);
    textColumn->addStretch(0);
    textColumn->addWidget(PanelHintPreview, 0, Qt::AlignRight);
    row->addWidget(PanelTextArea, 2);

    TimerPlayer = new QTimer(this);
    TimerPlayer->setInterval(55);
    connect(TimerPlayer, &QTimer::timeout, this, &TFormWizard::TimerPlayerTimer);
    connect(ButtonPlay, &QToolButton::clicked, this, &TFormWizard::PlayClick);
    connect(ButtonBigPlay, &QPushButton::clicked, this, &TFormWizard::PlayClick);
    connect(ButtonStop, &QToolButton::clicked, this, &TFormWizard::StopClick);
    connect(TrackBarSlideTime, &QSlider::valueChanged, this, &TFormWizard::TrackBarSlideTimeChange);
    connect(EditSlideTime, &QDoubleSpinBox::valueChanged, this, &TFormWizard::EditSlideTimeChange);
    connect(TrackBar, &QSlider::sliderPressed, this, [this] {
        MovingTrackBar = true;
        if (WizardPreview().BarBegin) WizardPreview().BarBegin();
        HintPreviewDismissed = true;
        PanelHintPreview->hide();
    });
    connect(TrackBar, &QSlider::sliderMoved, this, [this](int Position) {
        if (WizardPreview().BarChange) WizardPreview().BarChange(Position);
    });
    connect(TrackBar, &QSlider::sliderReleased, this, [this] {
        if (WizardPreview().BarChange) WizardPreview().BarChange(TrackBar->value());
        if (WizardPreview().BarEnd) WizardPreview().BarEnd();
        MovingTrackBar = false;
    });
}

void TFormWizard::createPageFinish() {
    auto* column = new QVBoxLayout(PageFinish);
    column->setContentsMargins(16, 10, 16, 8);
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
    connect(ButtonFinish1, &QPushButton::clicked, this, [this] { FinishClick(1); });
    connect(ButtonFinish2, &QPushButton::clicked, this, [this] { FinishClick(10); });
}

// ---- the hand-over ----------------------------------------------------------------------

void TFormWizard::GetSelectedFiles(QStringList& FilesStrings, QStringList* CropDataStrings) {
    FilesStrings.clear();
    if (CropDataStrings) CropDataStrings->clear();
    // An empty place shows the language's double-click picture, uncropped.
    TSlidesImageView placeholder;
    placeholder.FileName = GetLangImagesPath() + QStringLiteral("DoubleClick.jpg");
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
    const int optimal = BrowserPhotos2->ImageCountOptimal();
    for (int i = 0; i < optimal; ++i)
        take(i < BrowserPhotos2->ImageCountMain() ? BrowserPhotos2->GetImagesMain(i) : nullptr);
    for (int i = 0; i < LastSlideImagesInfo.CountPhotos; ++i)
        take(i < BrowserPhotos2->ImageCountLast() ? BrowserPhotos2->GetImagesForLast(i) : nullptr);
}

bool TFormWizard::GenerateSlideShow() {
    if (!ActionsTemplates || !TempSlideShow) return false;
    QStringList files, crops;
    GetSelectedFiles(files, &crops);
    if (!ActionsTemplates->GenerateSlideShow(TempSlideShow.get(), files, crops, TempTrackList.get(),
                                             TempRecordsList.get(), TempSettings.get(), MusicBox->SyncMusic,
                                             ActiveTemplate, ActiveTemplateId, ActiveTemplateUserName, true))
        return false;
    CalcDefaultTimes();
    SlideShowTextToComponents();
    TimeComponentsToSlideShow();
    if (SlideContainer && SlideContainer->Count() > 1) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setWizardStill(Image32Preview,
                       WizardPreview().FrameOfSlide ? WizardPreview().FrameOfSlide(1) : QImage());
        StopClick();
        QApplication::restoreOverrideCursor();
    }
    ModifiedWizard = false;
    return true;
}

void TFormWizard::CalcDefaultTimes() {
    FSlideTimeComputedNow = false;
    if (DefaultSlideTime < 0) {
        std::vector<double> lengths;
        for (const WizardPace::TSlideTiming& t : WizardPace::TimingsOf(*TempSlideShow))
            lengths.push_back(t.Length);
        DefaultSlideTime = WizardPace::DefaultSlideTime(lengths);
        FSlideTimeComputedNow = true;
    }
    DefaultSlidesMaps = SlideContainer
                            ? WizardPace::MapsOf(WizardPace::TimingsOf(*SlideContainer), DefaultSlideTime)
                            : WizardPace::TMaps();
    if (FSlideTimeComputedNow) {
        UpdatingSlideTime = true;
        EditSlideTime->setValue(DefaultSlideTime);
        TrackBarSlideTime->setValue(WizardPace::BarOfSeconds(DefaultSlideTime));
        UpdatingSlideTime = false;
    }
}

void TFormWizard::TimeComponentsToSlideShow() {
    if (UpdatingSlideTime || !SlideContainer) return;
    WizardPace::ApplyToShow(EditSlideTime->value(), DefaultSlidesMaps, *SlideContainer);
    // The music and records laid again over the new lengths (the controller
    // takes the scene's lock itself), not timed to the music.
    if (ActionsTemplates) {
        ActionsTemplates->GenerateTracksAndRecords(TempTrackList.get(), TempRecordsList.get(), false);
        SlideContainer->beginLock();
        SlideContainer->updateSlideTime();
        SlideContainer->endLock();
    }
    if (WizardPreview().SlidesChanged) WizardPreview().SlidesChanged();
    WakeRenderThreads();
    TotalSlideShowDuration = SlideContainer->mAllTime;
    MusicBox->TotalSlideShowDuration = TotalSlideShowDuration;
    MusicBox->UpdateTracksDuration();
}

void TFormWizard::SlideShowTextToComponents() {
    QWidget* content = ScrollBoxTextPanels->widget();
    if (SlideContainer && SlideContainer->Count() > 1) {
        ScrollBoxTextPanels->verticalScrollBar()->setValue(0);
        ScrollBoxTextPanels->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete child;
        content->resize(ScrollBoxTextPanels->viewport()->width(), 0);
        int top = 0;
        for (int i = 0; i < SlideContainer->Count(); ++i)
            AddSlideTextPanel(content, SlideContainer.get(), SlideContainer->Get(i), top, [this](double At) {
                // The preview pauses and shows the moment the text is on screen.
                if (WizardPreview().Pause) WizardPreview().Pause();
                const int max =
                    WizardPreview().BarMaximum ? WizardPreview().BarMaximum() : TrackBar->maximum();
                const double all = SlideContainer ? SlideContainer->mAllTime : 0;
                const int position = all > 0 ? int(std::lround(At / all * max)) : 0;
                TrackBar->setValue(position);
                if (WizardPreview().BarChange) WizardPreview().BarChange(position);
            });
        content->resize(content->width(), top);
        ScrollBoxTextPanels->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    updateTextArea();
}

void TFormWizard::updateTextArea() {
    const bool hasPanels = !ScrollBoxTextPanels->widget()->findChildren<TFormPanelSlideText*>().isEmpty();
    PanelTextArea->setVisible(PanelSlideTime->isVisibleTo(PanelTextArea));
    ScrollBoxTextPanels->setVisible(hasPanels);
    // The pace panel sits under the texts, or at the top when there are none.
    auto* column = static_cast<QVBoxLayout*>(PanelTextArea->layout());
    column->setStretch(column->indexOf(PanelSlideTime) + 1, hasPanels ? 0 : 1);
}

// ---- the pace controls ------------------------------------------------------------------

void TFormWizard::TrackBarSlideTimeChange() {
    if (UpdatingSlideTime) return;
    if (WizardPreview().Pause) WizardPreview().Pause();
    UpdatingSlideTime = true;
    EditSlideTime->setValue(WizardPace::SecondsOfBar(TrackBarSlideTime->value()));
    UpdatingSlideTime = false;
    TimeComponentsToSlideShow();
}

void TFormWizard::EditSlideTimeChange() {
    if (UpdatingSlideTime) return;
    if (WizardPreview().Pause) WizardPreview().Pause();
    UpdatingSlideTime = true;
    TrackBarSlideTime->setValue(WizardPace::BarOfSeconds(EditSlideTime->value()));
    UpdatingSlideTime = false;
    TimeComponentsToSlideShow();
}

// ---- the preview player -----------------------------------------------------------------

void TFormWizard::PlayClick() {
    const bool playing = WizardPreview().Playing && WizardPreview().Playing();
    if (!playing) Image32Preview->hide();
    ButtonBigPlay->hide();
    if (WizardPreview().PlayPause) WizardPreview().PlayPause();
    HintPreviewDismissed = true;
    PanelHintPreview->hide();
}

void TFormWizard::StopClick() {
    Image32Preview->show();
    ButtonBigPlay->show();
    Image32Preview->raise();
    ButtonBigPlay->raise();
    if (WizardPreview().Stop) WizardPreview().Stop();
    TrackBar->setValue(TrackBar->minimum());
}

void TFormWizard::TimerPlayerTimer() {
    TimerPlayer->stop();
    const TWizardPreviewLinks& links = WizardPreview();
    const double length = SlideContainer ? SlideContainer->mAllTime : 0;
    const double at = links.ClockSeconds ? links.ClockSeconds() : 0;
    const bool hours = length > 3600;
    LabelTime1->setText(MsToTimeText(int64_t(std::lround(at * 1000)), false, hours));
    LabelTime2->setText(MsToTimeText(int64_t(std::lround(length * 1000)), false, hours));
    LabelSlideShowTotalTime->setText(
        QString(CAPTION_WIZARD_EMPTY_TOTALTIME).replace(QLatin1String("%s"), LabelTime2->text()));
    const bool playing = links.Playing && links.Playing();
    ButtonPlay->setChecked(playing);
    ButtonPlay->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    if (!MovingTrackBar && links.BarPosition) {
        const QSignalBlocker quiet(TrackBar);
        TrackBar->setValue(links.BarPosition());
    }
    const bool still = !playing && TrackBar->value() <= TrackBar->minimum();
    Image32Preview->setVisible(still);
    ButtonBigPlay->setVisible(still);
    if (ActivePage() == PageTitlesAndPreviewIndex) TimerPlayer->start();
}

void TFormWizard::FinishClick(int Result) {
    RefreshHostBeforeWizardFinish(Result);
    closeWithResult(Result);
}
