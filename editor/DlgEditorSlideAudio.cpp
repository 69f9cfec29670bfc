// The Sounds page: the slide's own sound and its transition's sound (chosen
// from a file or the sound collection, trimmed, previewed and cleared), when
// the slide's sound starts, and how loud the show's music, voice records and
// the slide's sounds play during the slide.
//
// Sounds are measured and previewed on the main window's players; every
// change is one undo step, after which the show's volume envelopes are
// rebuilt and the sound panel under the key-frame strip redraws.
#include "DlgEditor.h"
#include "FormUtils.h"

#include "ActionsSkins.h"
#include "ActionsTrackingVey.h"
#include "BassPlayer.h"
#include "CommonUtils.h"
#include "ControlArt.h"
#include "DlgCutMusic.h"
#include "DlgEditorKeyFramesUi.h"
#include "DlgMusicCollection.h"
#include "FrameWavePaintData.h"
#include "HostWindowLink.h"
#include "ImageButton.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "TimeLineModel.h"
#include "VeyMessageDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <mutex>

namespace {

using namespace kfui;

// Builds the page's controls once; after that the slide's TSlideAudio holds the state and
// AudioToComponents refills the controls from it. UpdatingAudio is up during a refill, and the
// command handlers return at once while it is, so values set by code are not written back as
// edits. A command that changes a sound or its start takes the undo record first, writes under the
// scene lock, and ends in finishSlideAudioChange. Volume and mute changes go by way of
// TimerUpdateAudio, and ComponentsToAudio copies those controls into the slide. The play buttons
// have no state of their own: it is derived from the host's simple player, whose UserData names
// the button that started it.
void slideAudioUsage(const char* Event) {
    if (ActionsTracking) ActionsTracking->AddFeatureFromEditorSlide(QLatin1String(Event));
}

// The slide's sound (Transition false) or its transition's, made when the
// slide has none yet.
TMusicTrack& slideTrackOf(TSlide& Slide, bool Transition) {
    // This can allocate both the parameters and the track, so it changes the slide. Callers hold
    // the scene lock, or have first checked that the track exists, in which case nothing is made.
    // Code that only reads uses slideTrackIfAny instead.
    if (!Slide.AudioParams) Slide.AudioParams = std::make_unique<TSlideAudio>();
    auto& track = Transition ? Slide.AudioParams->TransitionTrack : Slide.AudioParams->SlideTrack;
    if (!track) track = std::make_unique<TMusicTrack>(nullptr);
    return *track;
}

// The same without making anything: null when the slide has no such track.
const TMusicTrack* slideTrackIfAny(const TSlide* Slide, bool Transition) {
    // The pointer stays owned by the slide's AudioParams and is good only while that track lives,
    // so it is fetched anew in each handler and not kept.
    if (!Slide || !Slide->AudioParams) return nullptr;
    return (Transition ? Slide->AudioParams->TransitionTrack : Slide->AudioParams->SlideTrack).get();
}

// A missing track and a track that IsEmpty reports as empty count as the same thing, so callers
// need no null check of their own before asking.
bool slideTrackEmpty(const TMusicTrack* Track) {
    return !Track || Track->IsEmpty();
}

// The length (ms) Player finds in File; 0 when it cannot open it. The
// player is closed again in every case.
int64_t measureSoundFile(TBassPlayer* Player, const QString& File) {
    // A result of 0 also covers a missing player, an empty name and an exception while opening, so
    // callers take a sound only when the length is above 0.
    if (!Player || File.isEmpty()) return 0;
    int64_t length = 0;
    try {
        // Whatever the player held before is closed first, since it is a shared player that may
        // still have another sound open. Measuring therefore ends a preview running on that
        // player.
        Player->Close();
        Player->SetFileName(File);
        if (Player->Open()) length = Player->Length();
    } catch (const std::exception&) {
        length = 0;
    }
    // This close has its own try block so that a failure here cannot discard a length that was
    // already measured.
    try {
        Player->Close();
    } catch (const std::exception&) {
    }
    return length;
}

// The page is refilled while an object of this lives.
struct TAudioFilling {
    // The destructor sets the flag to false rather than back to its former value. A second filling
    // nested inside the first would lower the flag too early, and the rest of the outer refill
    // would be taken for the user's edits.
    bool& Flag;
    explicit TAudioFilling(bool& F) : Flag(F) { Flag = true; }
    ~TAudioFilling() { Flag = false; }
};

} // namespace

// ---- the page -------------------------------------------------------------------------------

void TFormEditor::createAudioPage() {
    // PageAudio must already have a vertical box layout, and ComboBoxAudioStart and
    // PopupMenuAudioSlide must exist before this runs, as they are used here without a check.
    auto* page = static_cast<QVBoxLayout*>(PageAudio->layout());
    // The start box was made with the window (the translation reaches it by name).
    page->removeWidget(ComboBoxAudioStart);

    kfLabel(PageAudio, "LabelAudioTitle1", QStringLiteral("Звук для всего слайда:"));
    PanelAudio1 = kfRow(PageAudio, "PanelAudio1", false);
    PanelAudio1->setCursor(Qt::PointingHandCursor);
    LabelAudioName1 = kfLabel(PanelAudio1, "LabelAudioName1", QStringLiteral("<Звук не выбран>"));
    LabelAudioTime1 = kfLabel(PanelAudio1, "LabelAudioTime1", QStringLiteral("00:00"));
    QWidget* buttons1 = kfRow(PageAudio, "PanelAudioButtons1", true);
    ImageAudioPlay1 = kfMake<TImageButton>(buttons1, "ImageAudioPlay1");
    ButtonOpenAudio1 = kfButton(buttons1, "ButtonOpenAudio1", QStringLiteral("Выбрать звук"));
    ButtonRecAudio = kfButton(buttons1, "ButtonRecAudio", QStringLiteral("Запись с микрофона"));
    QWidget* buttons1b = kfRow(PageAudio, "PanelAudioButtons1b", true);
    ButtonCutAudio1 = kfButton(buttons1b, "ButtonCutAudio1", QStringLiteral("Обрезать"));
    ButtonAudioClear1 = kfButton(buttons1b, "ButtonAudioClear1", QStringLiteral("Убрать звук"));
    QWidget* start = kfRow(PageAudio, "PanelAudioStart", true);
    LabelAudioStart = kfLabel(start, "LabelAudioStart", QStringLiteral("Начало:"));
    // The box was taken out of the page's layout above so that it can move into this row, between
    // its caption and the seconds field.
    ComboBoxAudioStart->setParent(start);
    start->layout()->addWidget(ComboBoxAudioStart);
    ComboBoxAudioStart->addItems({QStringLiteral("Проиграть сразу"),
                                  QStringLiteral("После окончания перехода"),
                                  QStringLiteral("Проиграть через...")});
    PanelAudioStartSec = kfRow(start, "PanelAudioStartSec", true);
    PanelAudioStartSec->layout()->setContentsMargins(0, 0, 0, 0);
    EditAudioStart = kfMake<QDoubleSpinBox>(PanelAudioStartSec, "EditAudioStart");
    // The field reads and shows its decimal separator by the interface language, which need not be
    // the system's.
    EditAudioStart->setLocale(InterfaceLocale());
    EditAudioStart->setRange(0, 999);
    EditAudioStart->setSingleStep(0.5);
    EditAudioStart->setDecimals(1);
    kfLabel(PanelAudioStartSec, "LabelAudioStartSec", QStringLiteral("сек."));

    kfLabel(PageAudio, "LabelAudioTitle2", QStringLiteral("Звук для перехода:"));
    PanelAudio4 = kfRow(PageAudio, "PanelAudio4", false);
    PanelAudio4->setCursor(Qt::PointingHandCursor);
    // Both names point to one and the same panel, so hiding or disabling it through either affects
    // the other.
    PanelAudio2 = PanelAudio4;
    LabelAudioName2 = kfLabel(PanelAudio4, "LabelAudioName2", QStringLiteral("<Звук не выбран>"));
    LabelAudioTime2 = kfLabel(PanelAudio4, "LabelAudioTime2", QStringLiteral("00:00"));
    QWidget* buttons2 = kfRow(PageAudio, "PanelAudioButtons2", true);
    ImageAudioPlay2 = kfMake<TImageButton>(buttons2, "ImageAudioPlay2");
    ButtonAudioCollection = kfButton(buttons2, "ButtonAudioCollection", QStringLiteral("Коллекция звуков"));
    ButtonOpenAudio2 = kfButton(buttons2, "ButtonOpenAudio2", QStringLiteral("Выбрать файл"));
    QWidget* buttons2b = kfRow(PageAudio, "PanelAudioButtons2b", true);
    ButtonCutAudio2 = kfButton(buttons2b, "ButtonCutAudio2", QStringLiteral("Обрезать"));
    ButtonAudioClear2 = kfButton(buttons2b, "ButtonAudioClear2", QStringLiteral("Убрать звук"));
    // The stretch at the end takes up the spare width, which keeps the buttons together at the
    // start of their row.
    for (QWidget* row : {buttons1, buttons1b, start, buttons2, buttons2b})
        static_cast<QBoxLayout*>(row->layout())->addStretch(1);
    for (TImageButton* play : {ImageAudioPlay1, ImageAudioPlay2}) {
        play->SetText(QStringLiteral("▶"));
        DressImageButton(*play);
        play->setFixedSize(32, 26);
    }

    kfLabel(PageAudio, "LabelAudioVolume", QStringLiteral("Громкость:"));
    PanelAudioVolume = kfRow(PageAudio, "PanelAudioVolume", true);
    const char* const bars[3] = {"TrackBarAudioVolume1", "TrackBarAudioVolume2", "TrackBarAudioVolume3"};
    const char* const mutes[3] = {"ButtonAudioMute1", "ButtonAudioMute2", "ButtonAudioMute3"};
    const char* const captions[3] = {"LabelAudioVolume1", "LabelAudioVolume2", "LabelAudioVolume3"};
    const QString texts[3] = {QStringLiteral("Музыка"), QStringLiteral("Комментарии"),
                              QStringLiteral("Звуки слайда")};
    for (int i = 0; i < 3; ++i) {
        // The object names come out as PanelAudioVolume1 to PanelAudioVolume3, the digit being '1'
        // + i. The temporary byte array lives until the end of this statement, so its character
        // pointer is good for the call but must not be kept beyond it.
        QWidget* column =
            kfRow(PanelAudioVolume, (QByteArray("PanelAudioVolume") + char('1' + i)).constData(), false);
        TrackBarAudioVolume[i] = new QSlider(Qt::Vertical, column);
        TrackBarAudioVolume[i]->setObjectName(QLatin1String(bars[i]));
        // 0 at the top: the position is 100 less the volume. The keys and
        // the wheel follow the picture: Up and a wheel rolled up move the
        // thumb up, so the sound gets louder.
        TrackBarAudioVolume[i]->setRange(0, 100);
        TrackBarAudioVolume[i]->setInvertedAppearance(true);
        TrackBarAudioVolume[i]->setInvertedControls(true);
        TrackBarAudioVolume[i]->setFixedHeight(110);
        column->layout()->addWidget(TrackBarAudioVolume[i]);
        column->layout()->setAlignment(TrackBarAudioVolume[i], Qt::AlignHCenter);
        ButtonAudioMute[i] = kfMake<TImageButton>(column, mutes[i]);
        ButtonAudioMute[i]->SetText(QStringLiteral("♪"));
        DressImageButton(*ButtonAudioMute[i]);
        ButtonAudioMute[i]->setFixedSize(30, 24);
        column->layout()->setAlignment(ButtonAudioMute[i], Qt::AlignHCenter);
        kfLabel(column, captions[i], texts[i])->setAlignment(Qt::AlignHCenter);
    }
    static_cast<QBoxLayout*>(PanelAudioVolume->layout())->addStretch(1);
    page->addStretch(1);
    FitButtonsToCaptions({ButtonOpenAudio1, ButtonRecAudio, ButtonCutAudio1, ButtonAudioClear1,
                          ButtonAudioCollection, ButtonOpenAudio2, ButtonCutAudio2, ButtonAudioClear2});

    ItemAudioCollection = PopupMenuAudioSlide->addAction(QStringLiteral("Коллекция звуков"));
    ItemAudioCollection->setObjectName(QStringLiteral("ItemAudioCollection"));
    ItemSelectAudio = PopupMenuAudioSlide->addAction(QStringLiteral("Выбрать файл"));
    ItemSelectAudio->setObjectName(QStringLiteral("ItemSelectAudio"));

    // Events.
    for (int i = 0; i < 3; ++i) {
        // The control itself is captured and passed as the sender, because the shared handler
        // finds the column by comparing pointers.
        QSlider* bar = TrackBarAudioVolume[i];
        connect(bar, &QSlider::valueChanged, this, [this, bar] { TrackBarAudioVolume1Change(bar); });
        TImageButton* mute = ButtonAudioMute[i];
        mute->OnClick = [this, mute] { TrackBarAudioVolume1Change(mute); };
    }
    connect(ButtonOpenAudio1, &QPushButton::clicked, this, [this] { ButtonOpenAudio1Click(); });
    connect(ButtonOpenAudio2, &QPushButton::clicked, this,
            [this] { ButtonOpenAudio2Click(ButtonOpenAudio2); });
    connect(ItemSelectAudio, &QAction::triggered, this, [this] { ButtonOpenAudio2Click(ItemSelectAudio); });
    connect(ButtonAudioCollection, &QPushButton::clicked, this,
            [this] { ButtonAudioCollectionClick(ButtonAudioCollection); });
    connect(ItemAudioCollection, &QAction::triggered, this,
            [this] { ButtonAudioCollectionClick(ItemAudioCollection); });
    for (QPushButton* b : {ButtonAudioClear1, ButtonAudioClear2})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonAudioClear1Click(b); });
    for (QPushButton* b : {ButtonCutAudio1, ButtonCutAudio2})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonCutAudio1Click(b); });
    for (TImageButton* b : {ImageAudioPlay1, ImageAudioPlay2})
        b->OnClick = [this, b] { ImageAudioPlay2Click(b); };
    connect(ButtonRecAudio, &QPushButton::clicked, this, [this] { PagesArea.ButtonRecAudioClick(); });
    // Connected only after the items were added: adding the first item to an empty box moves its
    // index from -1 to 0 and emits this signal, which would otherwise run the handler while the
    // page is still being built.
    connect(ComboBoxAudioStart, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxAudioStartChange(); });
    // Choosing a start mode begins with the preview paused.
    onDropDown(ComboBoxAudioStart, [this] { PausePlaying(); });
    connect(EditAudioStart, &QDoubleSpinBox::valueChanged, this, [this] { EditAudioStartChange(); });
    // Typing does not refill the page; the refill waits until editing ends, by Enter or by leaving
    // the field.
    connect(EditAudioStart, &QDoubleSpinBox::editingFinished, this, [this] { AudioToComponents(); });
    // A click on a sound's name or time trims it; on the slide sound's panel
    // elsewhere it offers the sound's choices, on the transition's the collection.
    kfFilter(PanelAudio1, [this](QObject*, QEvent* e) {
        // Returning false lets the press go on to the panel as usual; the filter only adds the
        // menu to it.
        if (e->type() == QEvent::MouseButtonPress) ButtonOpenAudio1Click();
        return false;
    });
    kfFilter(PanelAudio4, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress) ButtonAudioCollectionClick(ButtonAudioCollection);
        return false;
    });
    for (QLabel* l : {LabelAudioName1, LabelAudioTime1, LabelAudioName2, LabelAudioTime2}) {
        const bool slide = l == LabelAudioName1 || l == LabelAudioTime1;
        kfFilter(l, [this, slide](QObject*, QEvent* e) {
            // A quick second click arrives as a double-click event and not as a press, so both are
            // handled. Returning true ends the event here; otherwise it would pass on to the panel
            // beneath, and a press would open the panel's own choice as well.
            if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
                return false;
            ButtonCutAudio1Click(slide ? ButtonCutAudio1 : ButtonCutAudio2);
            return true;
        });
    }
    // The page is refilled when it comes to the front, which picks up changes made to the slide
    // while another page was showing.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == PageAudio) AudioToComponents();
    });
    connect(ButtonShowWaveData, &QPushButton::clicked, this, [this] {
        if (PanelWaveData->isVisible())
            HideEditorWavePaint(this);
        else
            ShowEditorWavePaint(this, this, -1);
    });
}

void TFormEditor::AudioToComponents() {
    // PanelAudio1 is still null until createAudioPage has made it, so a call that comes before the
    // page is built does nothing.
    if (!PanelAudio1) return;
    TSlide* slide = GetCurrentSlide();
    if (!slide) return;
    // Raised before any control is touched: setting a slider, the start box or the seconds emits
    // their change signals at once, and the handlers must see the flag by then.
    TAudioFilling filling(UpdatingAudio);
    TBassPlayer* simple = Host ? Host->BassPlayerSimple() : nullptr;
    // A play button is shown down only if the player is playing now and was started by that very
    // button. A sound started from elsewhere leaves both up.
    auto playing = [simple](const QObject* Button) {
        return simple && simple->Mode() == bsmPlay && simple->UserData == Button;
    };
    struct TTrackControls {
        const TMusicTrack* Track;
        QLabel *Name, *Time;
        TImageButton* Play;
        std::vector<QWidget*> Others;
    };
    // The start controls belong to the first row only, so they are enabled by the slide's own
    // sound and do not depend on the transition's.
    const TTrackControls rows[2] = {
        {slideTrackIfAny(slide, false),
         LabelAudioName1,
         LabelAudioTime1,
         ImageAudioPlay1,
         {ButtonCutAudio1, ButtonAudioClear1, LabelAudioStart, EditAudioStart, ComboBoxAudioStart}},
        {slideTrackIfAny(slide, true),
         LabelAudioName2,
         LabelAudioTime2,
         ImageAudioPlay2,
         {ButtonCutAudio2, ButtonAudioClear2}}};
    for (const TTrackControls& row : rows) {
        const bool empty = slideTrackEmpty(row.Track);
        for (QWidget* w : row.Others)
            w->setEnabled(!empty);
        row.Name->setEnabled(!empty);
        row.Time->setEnabled(!empty);
        row.Play->setEnabled(!empty);
        if (empty) {
            row.Time->setText(QStringLiteral("00:00"));
            row.Name->setText(LangText("VERSION2600", "CAPTION_EDITOR_NO_SOUND", "<Звук не выбран>"));
            row.Play->SetDown(false);
        } else {
            // The time shown is the length left after trimming, not that of the whole file.
            row.Time->setText(MsToTimeText(row.Track->GetCutDuration(), false, true, true));
            row.Name->setText(QFileInfo(row.Track->FileName).fileName());
            row.Name->setToolTip(row.Track->FileName);
            row.Play->SetDown(playing(row.Play));
        }
    }
    const TSlideAudio* audio = slide->AudioParams.get();
    const int startType = audio ? audio->SlideTrackStartType : 0;
    // The clamp keeps a stored value outside the box's three rows from selecting no row at all.
    ComboBoxAudioStart->setCurrentIndex(std::clamp(startType, 0, 2));
    // The field is left alone while it has the focus, since a refill in the middle of typing would
    // rewrite the text under the cursor.
    if (!EditAudioStart->hasFocus())
        EditAudioStart->setValue(audio ? audio->SlideTrackStartTime / 1000.0 : 0);
    PanelAudioStartSec->setVisible(startType == 2);

    // The third column shows the slide sound's volume and mute. ComponentsToAudio writes that
    // column to the transition's track too, so one control stands for both.
    const TMusicTrack* own = slideTrackIfAny(slide, false);
    const bool mutes[3] = {audio && audio->MusicMute, audio && audio->RecordsMute, own && own->Mute};
    const int volumes[3] = {audio ? audio->MusicVolume : 100, audio ? audio->RecordsVolume : 100,
                            own ? own->VolumeTrack : 100};
    for (int i = 0; i < 3; ++i) {
        ButtonAudioMute[i]->SetDown(mutes[i]);
        ButtonAudioMute[i]->setToolTip(
            mutes[i] ? CAPTION_HINT_VOLUME_ON
                     : LangText("VERSION2600", "CAPTION_EDITOR_SOUND_OFF", "Отключить звук"));
        // A volume of 70 stands at position 30, and ComponentsToAudio reads it back as 100 - 30 =
        // 70. A muted column stands at 100 whatever its stored volume, so the position alone does
        // not tell the volume. A stored volume above 100 shows as position 0.
        TrackBarAudioVolume[i]->setValue(mutes[i] ? 100 : 100 - std::clamp(volumes[i], 0, 100));
    }
}

void TFormEditor::ComponentsToAudio(bool OnlyMute) {
    if (UpdatingAudio) return;
    TSlide* slide = GetCurrentSlide();
    if (!slide) return;
    // The lock covers the creation of missing parts as well as the writes, so other code that
    // takes it does not meet a half-filled set of parameters.
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    if (!slide->AudioParams) slide->AudioParams = std::make_unique<TSlideAudio>();
    TSlideAudio& a = *slide->AudioParams;
    TMusicTrack& own = slideTrackOf(*slide, false);
    TMusicTrack& transition = slideTrackOf(*slide, true);
    a.MusicMute = ButtonAudioMute[0]->Down();
    a.RecordsMute = ButtonAudioMute[1]->Down();
    own.Mute = transition.Mute = ButtonAudioMute[2]->Down();
    // After a mute click the bars are not to be read. A column just unmuted still stands at 100,
    // which would be stored as volume 0; left unread, the old volume survives and the next refill
    // puts the thumb back.
    if (OnlyMute) return;
    // The volume of a muted column is skipped for the same reason: its thumb rests at 100 while
    // the slide keeps, say, 70 for the time it is unmuted.
    if (!a.MusicMute) a.MusicVolume = 100 - TrackBarAudioVolume[0]->value();
    if (!a.RecordsMute) a.RecordsVolume = 100 - TrackBarAudioVolume[1]->value();
    if (!own.Mute) own.VolumeTrack = transition.VolumeTrack = 100 - TrackBarAudioVolume[2]->value();
}

void TFormEditor::PauseAudioPreview() {
    TBassPlayer* simple = Host ? Host->BassPlayerSimple() : nullptr;
    // Nothing is done unless the player is playing, so calling this repeatedly does no harm and
    // does not refill the page needlessly.
    if (!simple || simple->Mode() != bsmPlay) return;
    try {
        simple->ClearParams();
    } catch (const std::exception&) {
    }
    // Refilled after the player has been dealt with, because the play buttons take their state
    // from its mode.
    AudioToComponents();
}

// ---- commands ---------------------------------------------------------------------------

namespace {
// After every change of the page: the window is modified, the show's
// envelopes follow the slide, the sound panel redraws.
void finishSlideAudioChange(TFormEditor& E) {
    E.IsModified = true;
    // The envelopes are rebuilt before the redraw, so the panel is asked to paint only once they
    // match the slide. Callers have let go of the scene lock by this point.
    if (E.Host) E.Host->FillVolumeMapAll();
    RefreshEditorWavePaint(&E);
}

// A new sound of Length ms for the slide (Transition false) or its
// transition, under one snapshot: never trimmed.
void takeSlideSound(TFormEditor& E, TSlide* Slide, bool Transition, const QString& File, int64_t Length) {
    // The record must come before the write, so that undo returns to the former sound.
    E.HistoryManager->AddRecord();
    {
        // The file, its length and its trim change under one hold of the lock, so no other holder
        // sees the new file with the old trim. A sound of 12000 ms gets the range 0 to 12000.
        // Fades, volume and mute of an existing track are not touched here.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        TMusicTrack& track = slideTrackOf(*Slide, Transition);
        track.FileName = File;
        track.Duration = Length;
        track.CutBegin = 0;
        track.CutEnd = Length;
    }
    finishSlideAudioChange(E);
}
} // namespace

void TFormEditor::TrackBarAudioVolume1Change(QObject* Sender) {
    if (UpdatingAudio || !Sender) return;
    PausePlaying();
    SetTag(ButtonSetVolume, 1);
    slideAudioUsage("ChangeAudioVolume");
    for (int i = 0; i < 3; ++i) {
        if (Sender == ButtonAudioMute[i]) {
            // The button's state is turned over here, and the timer's handler is then called
            // directly, so a mute takes effect without delay. The tag is 1 for this path and 0 for
            // a moved slider.
            ButtonAudioMute[i]->SetDown(!ButtonAudioMute[i]->Down());
            SetTag(TimerUpdateAudio, 1);
            PagesArea.TimerUpdateAudioTimer();
            return;
        }
        if (Sender == TrackBarAudioVolume[i]) {
            // The lowest position means volume 0 and counts as mute; moving the thumb back to 99
            // or less releases the button.
            ButtonAudioMute[i]->SetDown(TrackBarAudioVolume[i]->value() >= 100);
            SetTag(TimerUpdateAudio, 0);
            // Each step of a drag starts the wait again, so a long drag does not run the update
            // for every position it passes.
            TEditorPagesArea::RestartTimer(TimerUpdateAudio);
            return;
        }
    }
}

void TFormEditor::ButtonOpenAudio1Click() {
    if (UpdatingAudio) return;
    PausePlaying();
    SetTag(ButtonSetVolume, 1);
    // popup returns at once, without waiting for a choice; the choice arrives later through the
    // menu's actions. A click on the sound's panel also opens the menu here, below the button.
    PopupMenuAudioSlide->popup(ButtonOpenAudio1->mapToGlobal(ButtonOpenAudio1->rect().bottomLeft()) +
                               QPoint(0, 2));
}

void TFormEditor::ButtonOpenAudio2Click(QObject* Sender) {
    if (UpdatingAudio) return;
    PausePlaying();
    SetTag(ButtonSetVolume, 1);
    // The button picks for the transition; the menu item, the other sender, picks for the slide.
    const bool transition = Sender == ButtonOpenAudio2;
    QString file;
    // A callback, when one is set, supplies the file in place of any dialog. After it comes the
    // host's shared dialog, and a plain system one is used only when there is no host dialog.
    if (MusicFileDialog) {
        file = MusicFileDialog();
    } else if (QFileDialog* dialog = Host ? Host->OpenMusicDialog() : nullptr) {
        // The host's dialog is shared, so its filters and file mode are kept and put back
        // afterwards, whether or not a file was chosen.
        const QStringList filters = dialog->nameFilters();
        const QFileDialog::FileMode mode = dialog->fileMode();
        dialog->setNameFilter(CAPTION_MUSIC_FILTER_OPEN_DIALOG +
                              QStringLiteral(" (*.mp3 *.wma *.wav *.wave *.flac)"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            file = dialog->selectedFiles().first();
        dialog->setFileMode(mode);
        dialog->setNameFilters(filters);
    } else {
        file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                            CAPTION_MUSIC_FILTER_OPEN_DIALOG +
                                                QStringLiteral(" (*.mp3 *.wma *.wav *.wave *.flac)"));
    }
    // The slide is looked up only after the dialog has closed, since events run while it is open
    // and the current slide may not be the one from before.
    TSlide* slide = GetCurrentSlide();
    if (!file.isEmpty() && slide) {
        slideAudioUsage("ChangeAudio");
        TBassPlayer* player =
            Host ? (Host->MusicPlayer() ? Host->MusicPlayer() : Host->BassPlayerSimple()) : nullptr;
        // A file the player cannot open changes nothing.
        if (const int64_t length = measureSoundFile(player, file); length > 0)
            takeSlideSound(*this, slide, transition, file, length);
    }
    AudioToComponents();
}

void TFormEditor::ButtonAudioCollectionClick(QObject* Sender) {
    if (UpdatingAudio) return;
    PausePlaying();
    SetTag(ButtonSetVolume, 1);
    // The test is the reverse of the file command's: only the menu item means the slide's sound,
    // and everything else, the transition panel included, means the transition's.
    const bool transition = Sender != ItemAudioCollection;
    TSlide* slide = GetCurrentSlide();
    if (!slide) return;
    TBassPlayer* simple = Host ? Host->BassPlayerSimple() : nullptr;
    try {
        TFormAudioCollection dialog(this);
        dialog.SetBassPlayer(simple);
        dialog.SetAudioPath(1);
        if (const TMusicTrack* current = slideTrackIfAny(slide, true))
            dialog.SelectFileName = current->FileName;
        // The callback receives the prepared dialog and gives the choice itself; without one the
        // dialog is run, and any result but 1 leaves the name empty and the slide unchanged.
        QString chosen;
        if (AudioCollectionDialog)
            chosen = AudioCollectionDialog(dialog);
        else if (dialog.exec() == 1)
            chosen = dialog.SelectFileName;
        if (!chosen.isEmpty()) {
            slideAudioUsage("ChangeAudio");
            if (const int64_t length = measureSoundFile(simple, chosen); length > 0)
                takeSlideSound(*this, slide, transition, chosen, length);
        }
    } catch (const std::exception&) {
        // The collection's failure leaves the slide as it was.
    }
    AudioToComponents();
}

void TFormEditor::ButtonAudioClear1Click(QObject* Sender) {
    if (UpdatingAudio) return;
    PausePlaying();
    SetTag(ButtonSetVolume, 1);
    const bool transition = Sender == ButtonAudioClear2;
    const QString question =
        transition
            ? LangText("VERSION2600", "MSG_QUE_CLEAR_TRANSITION_SOUND", "Убрать текущий звук для перехода?")
            : LangText("VERSION2600", "MSG_QUE_CLEAR_SLIDE_SOUND", "Убрать текущий звук для слайда?");
    if (MessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Fetched after the question is answered, for the message box runs events while it waits. The
    // undo record also waits until now, so a refusal adds no step.
    TSlide* slide = GetCurrentSlide();
    if (!slide) return;
    slideAudioUsage("ChangeAudio");
    HistoryManager->AddRecord();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        // The track object stays in the slide and is only emptied, so the page then shows it as
        // having no sound.
        slideTrackOf(*slide, transition).Clear();
    }
    AudioToComponents();
    finishSlideAudioChange(*this);
}

void TFormEditor::ButtonCutAudio1Click(QObject* Sender) {
    if (UpdatingAudio) return;
    PausePlaying();
    SetTag(ButtonSetVolume, 1);
    slideAudioUsage("ChangeAudio");
    const bool transition = Sender == ButtonCutAudio2;
    TSlide* slide = GetCurrentSlide();
    if (!slide || slideTrackEmpty(slideTrackIfAny(slide, transition)) || !FormCutMusic) return;
    TBassPlayer* simple = Host ? Host->BassPlayerSimple() : nullptr;
    // With no button named as the owner, neither play button is shown down for what the trimming
    // window plays on this player.
    if (simple) simple->UserData = nullptr;
    FormCutMusic->OnHide = [this] { OnHideFormCutMusic(); };
    // The window gets the address of the slide's own track, not a copy. The emptiness check above
    // means slideTrackOf only returns the existing track here and makes nothing. Opening the
    // window adds no undo step, as the record is left to the callback.
    FormCutMusic->StartCutMusic(
        qobject_cast<QWidget*>(Sender), &slideTrackOf(*slide, transition), nullptr, simple,
        [this] { OnBeforeSaveFormCutMusic(); }, ActionsSkins && ActionsSkins->IsBlackSkin());
}

void TFormEditor::OnBeforeSaveFormCutMusic() {
    HistoryManager->AddRecord();
}

void TFormEditor::OnHideFormCutMusic() {
    // The hook is taken off so that a later hiding of the trimming window, opened for something
    // else, does not call back into this editor.
    if (FormCutMusic) FormCutMusic->OnHide = nullptr;
    AudioToComponents();
    finishSlideAudioChange(*this);
}

void TFormEditor::ImageAudioPlay2Click(QObject* Sender) {
    if (UpdatingAudio) return;
    const bool transition = Sender == ImageAudioPlay2;
    TSlide* slide = GetCurrentSlide();
    const TMusicTrack* track = slideTrackIfAny(slide, transition);
    TBassPlayer* simple = Host ? Host->BassPlayerSimple() : nullptr;
    if (slideTrackEmpty(track) || !simple) {
        AudioToComponents();
        return;
    }
    try {
        // The click stops the sound only if all three agree: this button started it, the same file
        // is loaded, and it is still playing. If the slide's file has changed since, or the sound
        // has ended, the click starts it afresh.
        if (simple->UserData == Sender && simple->FileName() == track->FileName &&
            simple->Mode() == bsmPlay) {
            simple->ClearParams();
        } else {
            simple->Close();
            simple->UserData = Sender;
            // The preview keeps to the trimmed part, with the track's fades, but plays at a fixed
            // 100 rather than at the slide's volume. Position and play follow only after a
            // successful open.
            simple->SetMinPosition(track->CutBegin);
            simple->SetMaxPosition(track->CutEnd);
            simple->SetFaderIn(track->FaderIn);
            simple->SetFaderOut(track->FaderOut);
            simple->SetMaxVolume(100);
            simple->SetFileName(track->FileName);
            if (simple->Open()) {
                simple->SetPosition(track->CutBegin);
                simple->Play();
            }
        }
    } catch (const std::exception&) {
        // A sound that does not play leaves its button up.
    }
    AudioToComponents();
}

void TFormEditor::ComboBoxAudioStartChange() {
    if (UpdatingAudio) return;
    PausePlaying();
    SetTag(ButtonSetVolume, 1);
    TSlide* slide = GetCurrentSlide();
    const int row = ComboBoxAudioStart->currentIndex();
    if (!slide || row < 0) return;
    const int current = slide->AudioParams ? slide->AudioParams->SlideTrackStartType : 0;
    // Choosing the row already in force leaves no undo step. A slide without sound parameters
    // counts as 0, so picking the first row there does not create them either.
    if (row == current) return;
    HistoryManager->AddRecord();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        if (!slide->AudioParams) slide->AudioParams = std::make_unique<TSlideAudio>();
        slide->AudioParams->SlideTrackStartType = row;
    }
    // The refill has to come before the focus is set: it is what shows the seconds panel for row
    // 2, and a hidden field would fail the visibility test below.
    AudioToComponents();
    if (row == 2 && PanelAudioStartSec->isVisible()) EditAudioStart->setFocus();
    finishSlideAudioChange(*this);
}

void TFormEditor::EditAudioStartChange() {
    if (UpdatingAudio) return;
    PausePlaying();
    SetTag(ButtonSetVolume, 1);
    TSlide* slide = GetCurrentSlide();
    // A field emptied while typing is no value yet, so the stored time stays as it was.
    if (!slide || EditAudioStart->cleanText().isEmpty()) return;
    HistoryManager->AddRecord();
    {
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        if (!slide->AudioParams) slide->AudioParams = std::make_unique<TSlideAudio>();
        // Seconds become whole milliseconds, 2.5 giving 2500. Rounding matters because a decimal
        // such as 1.1 has no exact binary form, and plain truncation could lose a millisecond.
        slide->AudioParams->SlideTrackStartTime = int32_t(std::lround(EditAudioStart->value() * 1000));
    }
    finishSlideAudioChange(*this);
}
