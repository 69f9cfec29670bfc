/*
 * Draws the waveform of one of four audio sources of the current slide in the editor's bottom
 * panel, and edits its volume points. Sources 1 and 2 are track lists of the editor that the view
 * edits in place. Sources 3 and 4 are single tracks held by the slide: ItemSource1Click copies the
 * track into SingleTrackSource, the view works on that copy, and OnChangeTracks writes it back
 * under the scene lock. A worker thread extracts the peaks for the copy, so it has to be stopped
 * before the copy is replaced or freed. The free functions at the end create, show, hide, refresh
 * and free the one panel, and set the bottom area's height from its unhidden rows.
 */
#include "FrameWavePaintData.h"

#include "ActionsHistorySlide.h"
#include "ActionsSkins.h"
#include "DlgEditor.h"
#include "ExtractWaves.h"
#include "HostWindowLink.h"
#include "ImageLists.h"
#include "InterfaceTexts.h"
#include "KeyFrameBrowser.h"
#include "Localization.h"
#include "Registry.h"
#include "SceneLock.h"
#include "SharedSettingsKey.h"
#include "Slide.h"
#include "SlideAudio.h"
#include "SlideContainer.h"
#include "TBitmap32List.h"
#include "TimeLineModel.h"
#include "VolumeMapControl.h"
#include "WavePaintBoxForTracks.h"

#include <QAction>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <mutex>

// Set by ShowEditorWavePaint on first use and null again once the panel is deleted; the functions
// at the end test it before use.
TFormEditorWavePaint* FormEditorWavePaint = nullptr;

namespace {

const QString kWaveSourceValue = QStringLiteral("FormEditorWavePaintWaveSrc");
// The window's bitmap list holds the volume point's marker here.
constexpr int kSoundLineMarkerBitmap = 41;

// Rounds to the nearest millisecond instead of cutting off: 1.2346 s gives 1235, not 1234.
int64_t wavePaintMs(double Seconds) {
    return int64_t(std::llround(Seconds * 1000));
}

// The transition length (s) of the slide before Slide, -1 for the first.
double previousTransitionLength(TSlide* Slide) {
    TSlideContainer* scene = SlideContainer.get();
    const int index = scene ? scene->IndexOf(Slide) : -1;
    // Index 0 is the first slide and -1 means no scene or a slide not in it; both give -1, which
    // callers test as "no previous transition". A real length of 0 stays distinct from that.
    if (index <= 0) return -1;
    TSlide* previous = scene->GetItems(index - 1);
    return previous ? previous->mAnimationLength : -1;
}

} // namespace

TFormEditorWavePaint::TFormEditorWavePaint(TFormEditor* Editor) : QWidget(Editor), FEditor(Editor) {
    setObjectName(QStringLiteral("FormEditorWavePaint"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(245, 245, 245));
    setPalette(p);
    setMinimumHeight(kWavePaintPanelHeight);

    // The view's own copy for sources 3 and 4. It lives as long as the panel, so the view can keep
    // a pointer to it while the slide's track is replaced or edited.
    SingleTrackSource = std::make_unique<TMusicTrack>(nullptr);
    WavePaintBox = new TWavePaintBoxForTracks(this);
    WavePaintBox->setObjectName(QString());
    WavePaintBox->WaveColor = 0xFFB0B0B0u;
    WavePaintBox->SoundLineColor = 0xFFFFBF02u;
    WavePaintBox->OnBeforeChangeTracks = [this](TWavePaintBoxForTracks*) { OnBeforeChangeTracks(); };
    WavePaintBox->OnChangeTracks = [this](TWavePaintBoxForTracks*) { OnChangeTracks(); };
    WavePaintBox->OnDblClick = [this] { OnWavePaintBoxDblClick(); };
    // The context menu request of the view is caught in eventFilter, where the menu's items are
    // enabled first.
    WavePaintBox->installEventFilter(this);
    TBitmap32List& bitmaps = TimeLineBitmaps32();
    WavePaintBox->SoundMarkerBitmap32 = bitmaps.Bitmap(kSoundLineMarkerBitmap);
    // The dark skin draws the waveform over the timeline's dark backdrop.
    constexpr int kDarkBackdropBitmap = 42;
    // The count is checked because a shorter bitmap list has no entry 42; the view then keeps its
    // default background.
    if (bitmaps.Count() > kDarkBackdropBitmap && ActionsSkins && ActionsSkins->IsBlackSkin())
        WavePaintBox->BackgroundBitmap32 = bitmaps.Bitmap(kDarkBackdropBitmap);
    WavePaintBox->lower();

    ButtonSource = new QPushButton(CAPTION_WAVE_SOURCE_MUSIC, this);
    ButtonSource->setObjectName(QStringLiteral("ButtonSource"));
    ButtonSource->setToolTip(LangText("VERSION2600", "CAPTION_WAVE_SOURCE_HINT", "Выбор источника аудио"));
    ButtonClose = new QPushButton(QStringLiteral("Скрыть"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setToolTip(LangText("VERSION2600", "CAPTION_WAVE_HIDE_HINT", "Скрыть панель аудио"));
    for (QPushButton* b : {ButtonSource, ButtonClose}) {
        b->setFixedHeight(20);
        // Clicking these buttons leaves the keyboard focus where it was in the editor.
        b->setFocusPolicy(Qt::NoFocus);
    }

    PopupMenuAudio = new QMenu(this);
    PopupMenuAudio->setObjectName(QStringLiteral("PopupMenuAudio"));
    ItemAddSoundMarker = PopupMenuAudio->addAction(QStringLiteral("Добавить точку громкости"));
    ItemAddSoundMarker->setObjectName(QStringLiteral("ItemAddSoundMarker"));
    PopupMenuAudio->addSeparator();
    ItemDelSoundMarker = PopupMenuAudio->addAction(QStringLiteral("Удалить точку громкости"));
    ItemDelSoundMarker->setObjectName(QStringLiteral("ItemDelSoundMarker"));
    PopupMenuSources = new QMenu(this);
    PopupMenuSources->setObjectName(QStringLiteral("PopupMenuSources"));
    const char* const names[4] = {"ItemSource1", "ItemSource2", "ItemSource3", "ItemSource4"};
    const QString captions[4] = {QStringLiteral("Музыка"), QStringLiteral("Голосовые комментарии"),
                                 QStringLiteral("Звук слайда"), QStringLiteral("Звук перехода")};
    for (int i = 0; i < 4; ++i) {
        if (i == 2) PopupMenuSources->addSeparator();
        ItemSource[i] = PopupMenuSources->addAction(captions[i]);
        ItemSource[i]->setObjectName(QLatin1String(names[i]));
        ItemSource[i]->setCheckable(true);
        // The tag is the source number counted from 1, one more than the array index; SetSource
        // and GetSource use the same numbering.
        ItemSource[i]->setProperty("Tag", i + 1);
        QAction* item = ItemSource[i];
        // Qt emits triggered on activation but not on setChecked, so SetSource can change the
        // check marks without coming back here.
        connect(item, &QAction::triggered, this, [this, item] { ItemSource1Click(item); });
    }
    PopupMenuSources->addSeparator();
    ItemHideAudio = PopupMenuSources->addAction(QStringLiteral("Скрыть панель аудио"));
    ItemHideAudio->setObjectName(QStringLiteral("ItemHideAudio"));
    connect(ItemHideAudio, &QAction::triggered, this, [this] { ButtonCloseClick(); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] { ButtonCloseClick(); });
    connect(ButtonSource, &QPushButton::clicked, this, [this] { ButtonSourceClick(); });
    connect(ItemAddSoundMarker, &QAction::triggered, this, [this] { ItemAddSoundMarkerClick(); });
    connect(ItemDelSoundMarker, &QAction::triggered, this, [this] { ItemDelSoundMarkerClick(); });

    TranslateForm(this, QStringLiteral("VERSION1470"));
    // Source 1 is set before the registry is read, so a missing value or a failed read leaves a
    // valid choice. This has to follow the creation of the menu items and ButtonSource, which
    // SetSource uses.
    SetSource(1);
    try {
        TRegistry reg;
        if (OpenSharedSettingsKey(&reg) && reg.ValueExists(kWaveSourceValue))
            SetSource(reg.ReadInteger(kWaveSourceValue));
    } catch (const std::exception&) {
        // The first source stands.
    }
}

// The source is saved while the menu items still exist, as GetSource reads their check marks. The
// worker is stopped next, because its finish callback uses this object and SingleTrackSource.
TFormEditorWavePaint::~TFormEditorWavePaint() {
    try {
        TRegistry reg;
        if (OpenSharedSettingsKey(&reg)) reg.WriteInteger(kWaveSourceValue, GetSource());
    } catch (const std::exception&) {
    }
    StopWaveExtraction();
    // The view must not draw the copy once it is gone.
    if (WavePaintBox) WavePaintBox->SetSourceTrack(nullptr);
    if (FormEditorWavePaint == this) FormEditorWavePaint = nullptr;
}

// The check marks are the only store of the choice. Source 1 is the fallback, so no checked item
// also reads as 1.
int TFormEditorWavePaint::GetSource() const {
    for (int source : {2, 3, 4})
        if (ItemSource[source - 1]->isChecked()) return source;
    return 1;
}

// Leaves at most one item checked. Qt unchecks an already checked item when it is clicked again,
// and this call checks it once more. A number outside 1 to 4, say 7, unchecks all four and keeps
// the old caption; GetSource then answers 1.
void TFormEditorWavePaint::SetSource(int Source) {
    for (int i = 0; i < 4; ++i)
        ItemSource[i]->setChecked(i + 1 == Source);
    const QString captions[4] = {CAPTION_WAVE_SOURCE_MUSIC, CAPTION_WAVE_SOURCE_RECORDS,
                                 CAPTION_WAVE_SOURCE_SLIDE, CAPTION_WAVE_SOURCE_TRANS};
    if (Source >= 1 && Source <= 4) ButtonSource->setText(captions[Source - 1]);
}

// Loads the chosen source into the view. A menu item passes itself to change the source; null
// reloads the current one, as the show and refresh functions do. Without a current slide the
// choice is kept but nothing is loaded.
void TFormEditorWavePaint::ItemSource1Click(QObject* Sender) {
    if (Sender) SetSource(Sender->property("Tag").toInt());
    TSlide* slide = FEditor->GetCurrentSlide();
    if (!WavePaintBox || !slide) return;
    const int64_t length = wavePaintMs(slide->mTimeLength);
    const int source = GetSource();
    if (source == 1 || source == 2) {
        // -1 matches no real slide length, so the next switch to source 3 or 4 fails the
        // comparison below and loads the copy again, together with its volume control.
        LastSilenceDuration = LastSlideDuration = -1;
        FSourceList = source == 1 ? FEditor->TimeLineTracks() : FEditor->TimeLineRecords();
        WavePaintBox->SetSourceList(FSourceList);
        WavePaintBox->VolumeControlMain = FEditor->Host ? FEditor->Host->ShowVolumeMap(source - 1) : nullptr;
    } else {
        // A null list marks the single track mode: OnChangeTracks writes back only while it is
        // null.
        FSourceList = nullptr;
        const bool transition = source == 4;
        // Slides without audio data get an empty holder and track here, so the code below always
        // has a track to read.
        if (!slide->AudioParams) slide->AudioParams = std::make_unique<TSlideAudio>();
        auto& held = transition ? slide->AudioParams->TransitionTrack : slide->AudioParams->SlideTrack;
        if (!held) held = std::make_unique<TMusicTrack>(nullptr);
        TMusicTrack& track = *held;
        const double previous = previousTransitionLength(slide);
        int64_t silence = 0;
        // The silence places the sound within the slide, in milliseconds. Start type 1 waits for
        // the previous slide's transition, so a 2 s transition gives 2000 and the first slide
        // gives 0; type 2 takes the stored start time; other types start at once.
        if (!transition) {
            const int type = slide->AudioParams->SlideTrackStartType;
            silence = type == 1   ? (previous < 0 ? 0 : wavePaintMs(previous))
                      : type == 2 ? slide->AudioParams->SlideTrackStartTime
                                  : 0;
        } else {
            // A sound shorter than the transition lies in its middle.
            silence = wavePaintMs(slide->mTimeLength - slide->mAnimationLength);
            // For a 10 s slide with a 3 s transition the silence starts as 7000. A 1 s sound adds
            // (3000 - 1000) / 2 = 1000, so it plays from 8000 to 9000. A sound as long as the
            // transition or longer adds nothing and starts with it.
            const double transitionMs = slide->mAnimationLength * 1000;
            const int64_t cut = track.GetCutDuration();
            if (transitionMs > double(cut))
                silence += int64_t(std::llround((transitionMs - double(cut)) / 2));
        }
        // Written to the slide's own track outside the comparison below, so its start stays
        // current even when the copy is kept.
        track.SilenceDuration = silence;
        const int32_t volume = track.Mute ? 0 : track.VolumeTrack;
        SingleTrackSource->VolumeTrack = volume;
        SingleTrackSource->VolumeMapControl.Assign(&track.VolumeMapControl);
        // Peaks are extracted again only if the track, its start or the slide length differs from
        // the last load. Repeated refreshes of an unchanged slide thus keep the copy and a running
        // extraction.
        if (!(SingleTrackSource->EqualsTrack(&track) && silence == LastSilenceDuration &&
              length == LastSlideDuration)) {
            LastSilenceDuration = silence;
            LastSlideDuration = length;
            // The worker's result goes into SingleTrackSource, so it must end before the copy
            // takes on another track; otherwise old peaks could land in the new one.
            StopWaveExtraction();
            SingleTrackSource->Assign(&track);
            SingleTrackSource->SilenceDuration = silence;
            SingleTrackSource->MaxDurationForWaveData = length;
            // Set again because Assign has just taken over the track's fields, while a muted track
            // is to show volume 0.
            SingleTrackSource->VolumeTrack = volume;
            if (transition) {
                SingleTrackSource->FaderIn = SingleTrackSource->FaderOut = 0;
            } else {
                // The slide's sound fades in over the previous transition and out over its own.
                // The first slide has no previous one and takes a third of its length: 9 s gives
                // 3000 ms.
                SingleTrackSource->FaderIn = int32_t(
                    previous < 0 ? std::llround(slide->mTimeLength * 1000 / 3) : wavePaintMs(previous));
                SingleTrackSource->FaderOut = int32_t(wavePaintMs(slide->mAnimationLength));
            }
            WavePaintBox->SetSourceTrack(SingleTrackSource.get());
            WavePaintBox->VolumeControlMain =
                FEditor->Host ? FEditor->Host->ShowVolumeMap(transition ? 3 : 2) : nullptr;
            // A track whose file is missing is still shown and editable, just without peaks.
            if (QFileInfo(SingleTrackSource->FileName).isFile()) StartWaveExtraction();
        }
        WavePaintBox->SetSourceTrack(SingleTrackSource.get());
    }
    UpdateWavePaintBox();
    WavePaintBox->Invalidate();
}

void TFormEditorWavePaint::ButtonCloseClick() {
    HideEditorWavePaint(FEditor);
}

void TFormEditorWavePaint::ButtonSourceClick() {
    PopupMenuSources->popup(ButtonSource->mapToGlobal(QPoint(0, 0)));
}

// Finds what lies under the press point remembered by the view, not under the cursor, which has
// moved on to the menu by the time an item is clicked. Returns null with Marker -1 if no track is
// hit; a track hit beside its points also leaves Marker negative. In single mode the result is the
// copy, so changes to it need OnChangeTracks to reach the slide.
TMusicTrack* TFormEditorWavePaint::trackAtLastMouseDown(int& Marker, int64_t& Time) const {
    int index = -1;
    Marker = -1;
    Time = 0;
    WavePaintBox->GetTrackFromPos(WavePaintBox->LastMouseDown(), index, Time, Marker);
    if (index < 0) return nullptr;
    if (WavePaintBox->SingleMode()) return SingleTrackSource.get();
    return FSourceList && index < FSourceList->Count() ? FSourceList->GetTrack(index) : nullptr;
}

void TFormEditorWavePaint::PopupMenuAudioPopup() {
    int marker = -1;
    int64_t time = 0;
    const TMusicTrack* track = trackAtLastMouseDown(marker, time);
    ItemAddSoundMarker->setEnabled(track != nullptr);
    // Marker 0 is the first point and can be deleted; only a negative index means none was hit.
    ItemDelSoundMarker->setEnabled(track && marker >= 0);
}

// Common path of adding and deleting a point. With no track under the press point it returns
// before an undo record is made or the project is marked as modified.
void TFormEditorWavePaint::changeSoundMarkers(
    const std::function<void(TMusicTrack& Track, int Marker, int64_t Time)>& Change) {
    int marker = -1;
    int64_t time = 0;
    TMusicTrack* track = trackAtLastMouseDown(marker, time);
    if (!track) return;
    // The record has to come before Change, so that undo returns to the state without it.
    FEditor->HistoryManager->AddRecord();
    FEditor->IsModified = true;
    Change(*track, marker, time);
    // Copies the edited single track back to the slide; for a track list it returns at once, since
    // the list's own track was changed.
    OnChangeTracks();
    WavePaintBox->Invalidate();
}

void TFormEditorWavePaint::ItemAddSoundMarkerClick() {
    changeSoundMarkers(
        [](TMusicTrack& Track, int, int64_t Time) { Track.VolumeMapControl.AddDefPoint(Time); });
}

void TFormEditorWavePaint::ItemDelSoundMarkerClick() {
    changeSoundMarkers(
        [](TMusicTrack& Track, int Marker, int64_t) { Track.VolumeMapControl.DelPoint(Marker); });
}

// A double click adds a point only on the volume line; elsewhere on the waveform it does nothing.
void TFormEditorWavePaint::OnWavePaintBoxDblClick() {
    const QPoint p = WavePaintBox->LastMouseDown();
    if (WavePaintBox->HitTestSoundLine(p.x(), p.y())) ItemAddSoundMarkerClick();
}

void TFormEditorWavePaint::OnBeforeChangeTracks() {
    FEditor->HistoryManager->AddRecord();
    FEditor->IsModified = true;
}

// Writes the view's copy back to the slide for sources 3 and 4. Undo is not recorded here:
// OnBeforeChangeTracks or changeSoundMarkers has done so before the edit.
void TFormEditorWavePaint::OnChangeTracks() {
    TSlide* slide = FEditor->GetCurrentSlide();
    if (!slide || !WavePaintBox->SingleMode() || FSourceList) return;
    const int source = GetSource();
    if (source != 3 && source != 4) return;
    // The slide's audio data is replaced under the scene lock, so that other holders of the lock
    // do not meet a half-assigned track.
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    if (!slide->AudioParams) slide->AudioParams = std::make_unique<TSlideAudio>();
    auto& held = source == 4 ? slide->AudioParams->TransitionTrack : slide->AudioParams->SlideTrack;
    if (!held) held = std::make_unique<TMusicTrack>(nullptr);
    // Only the contents are taken over; the slide keeps its own object and the view goes on with
    // the copy.
    held->Assign(SingleTrackSource.get());
}

// Sets the time span and the layout of the view. A slide beginning at 12.5 s and lasting 5 s is
// shown from 12500 to 17500 ms.
void TFormEditorWavePaint::UpdateWavePaintBox() {
    TSlide* slide = FEditor->GetCurrentSlide();
    if (!WavePaintBox || !slide) return;
    WavePaintBox->SetStartTime(wavePaintMs(slide->mBeginTime));
    WavePaintBox->SetEndTime(wavePaintMs(slide->mTimeLength + slide->mBeginTime));
    WavePaintBox->UpdateVisibleFirstTrack();
    // The strip's time axis runs between the centres of the position bar's thumb.
    const int thumb = 12;
    QWidget* strip = FEditor->KeyFrameArea.KeyFrameBrowser;
    // Half a thumb is left free at each end: a width of 600 gives left 6 and width 588. The
    // panel's own width serves while the strip is not visible.
    int left = thumb / 2, width = this->width() - thumb;
    if (strip && strip->isVisible()) {
        // Goes through screen coordinates because the strip and this panel need not share a
        // parent.
        left = mapFromGlobal(strip->mapToGlobal(QPoint(0, 0))).x() + thumb / 2;
        width = strip->width() - thumb;
    }
    // Keeps both sides at least 1 pixel while the panel is still tiny; a height of 8 would
    // otherwise give 0.
    WavePaintBox->setGeometry(left, 2, std::max(1, width), std::max(1, height() - 8));
    ButtonClose->move(this->width() - ButtonClose->width() - 2, 2);
    // Placed from the close button's new position, so that one must be moved first.
    ButtonSource->move(ButtonClose->x() - ButtonSource->width() - 2, 2);
    ButtonClose->raise();
    ButtonSource->raise();
}

// Starts a worker with its own copy of the file name and cut bounds, so it does not read
// SingleTrackSource while running. An earlier worker is ended first; there is at most one.
void TFormEditorWavePaint::StartWaveExtraction() {
    StopWaveExtraction();
    try {
        ThreadExtractWaveForTrack = std::make_unique<TThreadExtractWaveForTrack>(WavePaintBox);
        TWavePaintData& data = ThreadExtractWaveForTrack->WavePaintData;
        data.FileName = SingleTrackSource->FileName;
        data.StartTime = SingleTrackSource->CutBegin;
        data.EndTime = SingleTrackSource->CutEnd;
        ThreadExtractWaveForTrack->OnFinishExtract = [this](TThreadExtractWaveForTrack*) {
            WaveExtractionFinished();
        };
        ++Extractions;
        ThreadExtractWaveForTrack->Start();
    } catch (const std::exception&) {
        // The track is shown without its peaks.
    }
}

// Ends the worker and blocks until it is done; without a worker it returns at once, so it can be
// called freely before each change of the copy.
void TFormEditorWavePaint::StopWaveExtraction() {
    if (!ThreadExtractWaveForTrack) return;
    try {
        ThreadExtractWaveForTrack->Terminate();
        // An object whose Start failed was stored but may never have run, and there is nothing to
        // wait for then.
        if (ThreadExtractWaveForTrack->Started()) ThreadExtractWaveForTrack->WaitFor();
    } catch (const std::exception&) {
    }
    ThreadExtractWaveForTrack.reset();
}

// Moves the finished peaks into the copy and repaints. The worker object stays, as this runs
// inside its own callback; the next StopWaveExtraction frees it.
void TFormEditorWavePaint::WaveExtractionFinished() {
    if (!ThreadExtractWaveForTrack) return;
    try {
        SingleTrackSource->WavePaintData.Assign(&ThreadExtractWaveForTrack->WavePaintData);
        WavePaintBox->Invalidate();
    } catch (const std::exception&) {
    }
}

void TFormEditorWavePaint::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    UpdateWavePaintBox();
}

bool TFormEditorWavePaint::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == WavePaintBox && Event->type() == QEvent::ContextMenu) {
        // The items are enabled for the pressed spot before the menu opens. Returning true then
        // keeps the view from handling the event as well.
        PopupMenuAudioPopup();
        PopupMenuAudio->popup(static_cast<QContextMenuEvent*>(Event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---- the editor's calls -----------------------------------------------------------------

void ShowEditorWavePaint(QObject* Sender, TFormEditor* Editor, int Source) {
    (void)Sender;
    if (!Editor) return;
    if (!FormEditorWavePaint) {
        FormEditorWavePaint = new TFormEditorWavePaint(Editor);
        FormEditorWavePaint->setParent(Editor->PanelWaveData);
        Editor->PanelWaveData->layout()->setContentsMargins(0, 0, 0, 0);
        Editor->PanelWaveData->layout()->addWidget(FormEditorWavePaint);
        Editor->PanelWaveData->setFixedHeight(kWavePaintPanelHeight);
        FormEditorWavePaint->show();
    }
    // While the panel is already open, the call ends here and Source is ignored. isHidden tells
    // the panel's own state, even if a parent window is not shown yet.
    if (!Editor->PanelWaveData->isHidden()) return;
    // -1 keeps the source chosen last, or the one read from the registry.
    if (Source != -1) FormEditorWavePaint->SetSource(Source);
    Editor->PanelWaveData->setVisible(true);
    // The waveform panel takes the place of this row, so the bottom area's height is computed anew
    // after both have changed.
    Editor->PanelSubPlayerBottom2->setVisible(false);
    SizePlayerBottom(*Editor);
    TFormEditor::SetTag(Editor->PanelWaveData, 2);
    // Loads the current slide now, because RefreshEditorWavePaint does nothing while the panel is
    // hidden.
    FormEditorWavePaint->ItemSource1Click(nullptr);
}

// Only hides the panel; the widget and its source live on for the next opening. The row it
// replaced returns, except in template editing.
void HideEditorWavePaint(TFormEditor* Editor) {
    if (!Editor || !FormEditorWavePaint || Editor->PanelWaveData->isHidden()) return;
    Editor->PanelWaveData->setVisible(false);
    Editor->PanelSubPlayerBottom2->setVisible(!Editor->IsEditTemplateMode);
    SizePlayerBottom(*Editor);
    TFormEditor::SetTag(Editor->PanelWaveData, 0);
}

// Adds up margins, unhidden rows and the gaps between them. Margins of 2 and 2, rows of 30, 40 and
// 20 and a spacing of 4 give 4 + 90 + 8 = 102. Null and hidden rows add neither height nor gap,
// and a negative spacing counts as 0.
int PlayerBottomHeight(const TFormEditor& Editor) {
    const QLayout* layout = Editor.PanelPlayerBottom->layout();
    const QMargins margins = layout ? layout->contentsMargins() : QMargins();
    const int spacing = layout ? std::max(0, layout->spacing()) : 0;
    int height = margins.top() + margins.bottom(), rows = 0;
    for (QWidget* row : {Editor.PanelKeyFramesTitle, Editor.PanelPlayerControls, Editor.PanelSubPlayerBottom1,
                         Editor.PanelSubPlayerBottom2, Editor.PanelWaveData}) {
        if (!row || row->isHidden()) continue;
        // The waveform panel has this fixed height, so its size hint is not asked; the other rows'
        // hints are kept within their own limits.
        height += row == Editor.PanelWaveData
                      ? kWavePaintPanelHeight
                      : std::clamp(row->sizeHint().height(), row->minimumHeight(), row->maximumHeight());
        ++rows;
    }
    return height + spacing * std::max(0, rows - 1);
}

// The height is fixed and does not follow the rows by itself, so this must be called after a row
// is shown or hidden.
void SizePlayerBottom(TFormEditor& Editor) {
    if (Editor.PanelPlayerBottom) Editor.PanelPlayerBottom->setFixedHeight(PlayerBottomHeight(Editor));
}

// Reloads the current slide's sound without changing the source.
void RefreshEditorWavePaint(TFormEditor* Editor) {
    if (Editor && FormEditorWavePaint && !Editor->PanelWaveData->isHidden())
        FormEditorWavePaint->ItemSource1Click(nullptr);
}

// Deleting the panel saves its source and ends the worker through the destructor; the next
// ShowEditorWavePaint makes a new one. Does nothing if there is none.
void FreeEditorWavePaint() {
    delete FormEditorWavePaint;
    FormEditorWavePaint = nullptr;
}
