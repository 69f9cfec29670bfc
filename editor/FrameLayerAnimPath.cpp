// The route layer's property frame.
#include "FrameLayerAnimPath.h"

#include "ActionsHistorySlide.h"
#include "ActionsSkins.h"
#include "DlgEditor.h"
#include "DlgGallery.h"
#include "DoubleClick.h"
#include "HoverButton.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "LayerPageFrame.h"
#include "Localization.h"
#include "MapStopsList.h"
#include "MaskData.h"
#include "QzSpinEdit.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "TravelMapPoints.h"
#include "VeyEffectLayers.h"
#include "VeyMessageDialog.h"

#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Shows the current route layer in a set of controls and writes their changes back to it. An edit
// takes an undo record first, then changes the layer, rebuilds its geometry or texture and marks
// the editor modified. LayerAnimPathToComponents is the way back from the layer to the controls,
// and it raises UpdatingComponents so that the signals it causes are not taken for edits. Time
// edits write at once, while width edits wait for a timer. Changes to stops, times and width are
// made under the SlideContainer lock. The layer is looked up anew for each action, so the frame
// keeps no layer pointer of its own.
TFormLayerAnimPath* FormLayerAnimPath = nullptr;

namespace {

// The side of the three route-picture views.
constexpr int kRouteViewSide = 72;

// Returns a reference, so callers both read and replace the stored path through it. Tags count
// from 1, and a value other than 1 or 2 gives the third picture; callers pass 1 to 3.
QString& routePicture(TAnimPathData& Data, int Tag) {
    return Tag == 1 ? Data.FileName1 : Tag == 2 ? Data.FileName2 : Data.FileName3;
}

} // namespace

// Builds the controls from top to bottom, then connects them, so the starting values set on the
// way trigger no write. The clock given to Grouping is milliseconds cut to 32 bits and wraps about
// every 49.7 days, so it serves to compare close moments and not as a date.
TFormLayerAnimPath::TFormLayerAnimPath(TFormEditor* Editor)
    : QWidget(Editor->LayerPages[lpLayerAnimPath]),
      Grouping([] { return uint32_t(QDateTime::currentMSecsSinceEpoch()); }), FEditor(Editor) {
    setObjectName(QStringLiteral("FormLayerAnimPath"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    auto* labelElements = new QLabel(QStringLiteral("Элементы слоя:"), this);
    labelElements->setObjectName(QStringLiteral("LabelElements"));
    root->addWidget(labelElements);
    auto* grid = new QGridLayout();
    for (int i = 0; i < 3; ++i) {
        const int tag = i + 1;
        Image32Texture[size_t(i)] = new TImage32(this);
        Image32Texture[size_t(i)]->setObjectName(QStringLiteral("Image32Texture%1").arg(tag));
        Image32Texture[size_t(i)]->SetBitmapAlign(baCenter);
        Image32Texture[size_t(i)]->SetScaleMode(smResize);
        Image32Texture[size_t(i)]->setFixedSize(kRouteViewSide, kRouteViewSide);
        ButtonClear[size_t(i)] = new QPushButton(QStringLiteral("Очистить"), this);
        ButtonClear[size_t(i)]->setObjectName(QStringLiteral("ButtonClear%1").arg(tag));
        // A local copy of the pointer for the lambda below, which outlives the loop and so can't
        // refer to i.
        TImage32* view = Image32Texture[size_t(i)];
        HoverClear[size_t(i)] =
            new THoverButton(view, ButtonClear[size_t(i)], [view] { return !view->Bitmap().Empty(); });
        LabelEmpty[size_t(i)] = new QLabel(QStringLiteral("(не выбран)"), this);
        LabelEmpty[size_t(i)]->setObjectName(QStringLiteral("LabelEmpty%1").arg(tag));
        LabelEmpty[size_t(i)]->setAlignment(Qt::AlignCenter);
        ButtonSelect[size_t(i)] = new QPushButton(QStringLiteral("Выбрать"), this);
        ButtonSelect[size_t(i)]->setObjectName(QStringLiteral("ButtonSelect%1").arg(tag));
        grid->addWidget(Image32Texture[size_t(i)], 0, i, Qt::AlignCenter);
        grid->addWidget(LabelEmpty[size_t(i)], 1, i);
        grid->addWidget(ButtonSelect[size_t(i)], 2, i);
        connect(ButtonSelect[size_t(i)], &QPushButton::clicked, this, [this, tag] { SelectPicture(tag); });
        connect(ButtonClear[size_t(i)], &QPushButton::clicked, this, [this, tag] { ClearPicture(tag); });
        // The view and the label under it both lead to the select button, so a slot can be filled
        // from either one.
        for (QWidget* w :
             {static_cast<QWidget*>(Image32Texture[size_t(i)]), static_cast<QWidget*>(LabelEmpty[size_t(i)])})
            doubleClickClicks(w, ButtonSelect[size_t(i)]);
    }
    root->addLayout(grid);
    ButtonSavePreset = new QPushButton(QStringLiteral("Запомнить текстуры как пресет"), this);
    ButtonSavePreset->setObjectName(QStringLiteral("ButtonSavePreset"));
    ButtonSavePreset->setVisible(false);
    root->addWidget(ButtonSavePreset);

    auto* labelParams = new QLabel(QStringLiteral("Параметры:"), this);
    labelParams->setObjectName(QStringLiteral("LabelParams"));
    root->addWidget(labelParams);
    auto* widthRow = new QHBoxLayout();
    auto* labelWidth = new QLabel(QStringLiteral("Толщина пути:"), this);
    labelWidth->setObjectName(QStringLiteral("LabelWidth"));
    EditWidth = new TsQzSpinEdit(this);
    EditWidth->setObjectName(QStringLiteral("EditWidth"));
    EditWidth->SetMinValue(5);
    EditWidth->SetMaxValue(100);
    EditWidth->SetAddChar(QStringLiteral("%"));
    // Four characters are just enough for "100%".
    EditWidth->Edit()->setMaxLength(4);
    TrackBarWidth = new QSlider(Qt::Horizontal, this);
    TrackBarWidth->setObjectName(QStringLiteral("TrackBarWidth"));
    // The same bounds as the width edit, so a value from either control fits the other.
    TrackBarWidth->setRange(5, 100);
    TrackBarWidth->setValue(25);
    TrackBarWidth->setTickPosition(QSlider::NoTicks);
    widthRow->addWidget(labelWidth);
    widthRow->addWidget(EditWidth);
    widthRow->addWidget(TrackBarWidth, 1);
    root->addLayout(widthRow);

    auto* labelTimes = new QLabel(QStringLiteral("Время анимации точки:"), this);
    labelTimes->setObjectName(QStringLiteral("LabelTimes"));
    root->addWidget(labelTimes);
    // The last parameter is a reference to the member pointer, so the new edit lands in
    // EditTimeRun or EditTimePause. Object names come from the same stem: "TimeRun" gives
    // LabelTimeRun, EditTimeRun and LabelSecTimeRun.
    auto timeRow = [&](const QString& caption, const QString& name, TsQzDecimalSpinEdit*& edit) {
        auto* row = new QHBoxLayout();
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Label") + name);
        edit = new TsQzDecimalSpinEdit(this);
        edit->setObjectName(QStringLiteral("Edit") + name);
        edit->SetMinValue(0);
        edit->SetMaxValue(99);
        edit->Increment = 0.5;
        edit->Edit()->setMaxLength(5);
        auto* sec = new QLabel(QStringLiteral("сек."), this);
        sec->setObjectName(QStringLiteral("LabelSec") + name);
        row->addWidget(label, 1);
        row->addWidget(edit);
        row->addWidget(sec);
        root->addLayout(row);
    };
    timeRow(QStringLiteral("Время движения к точке:"), QStringLiteral("TimeRun"), EditTimeRun);
    timeRow(QStringLiteral("Время задержки на точке:"), QStringLiteral("TimePause"), EditTimePause);

    auto* labelPoints = new QLabel(QStringLiteral("Точки на карте:"), this);
    labelPoints->setObjectName(QStringLiteral("LabelPoints"));
    root->addWidget(labelPoints);
    ListBoxPoints = new TMapStopsList(this);
    ListBoxPoints->setObjectName(QStringLiteral("ListBoxPoints"));
    // A route keeps two stops at least: no delete icon on the last two.
    ListBoxPoints->DeleteIconMinCount = 3;
    root->addWidget(ListBoxPoints, 1);

    TimerUpdateLayerPath = new QTimer(this);
    // Starting a running timer begins its wait again, so keystrokes at 0 and 300 ms lead to one
    // write at about 700 ms.
    TimerUpdateLayerPath->setInterval(400);
    TimerUpdateLayerPath->setSingleShot(true);

    AskYesNo = [](const QString& Text) { return ShowMessageBox(Text, MB_YESNO | MB_ICONQUESTION) == IDYES; };
    // A result other than 1 from the gallery becomes an empty string, which SelectPicture takes as
    // no choice.
    ChoosePicture = [this](const QString& Folder, const QString& Current) {
        TFormGallery gallery(FEditor);
        gallery.GalleryFolderName = Folder;
        gallery.GalleryFile = Current;
        gallery.ButtonOpenFile->setVisible(false);
        return gallery.ShowModal() == 1 ? gallery.GalleryFile : QString();
    };

    connect(ListBoxPoints, &TMapStopsList::StopClicked, this, &TFormLayerAnimPath::ListClick);
    connect(EditTimeRun, &TsBaseSpinEdit::ValueEdited, this, [this] { TimesChanged(); });
    connect(EditTimePause, &TsBaseSpinEdit::ValueEdited, this, [this] { TimesChanged(); });
    // This signal also comes when code sets the text, so the flag is what keeps a refill from
    // scheduling a write.
    connect(EditWidth->Edit(), &QLineEdit::textChanged, this, [this] {
        if (!UpdatingComponents) TimerUpdateLayerPath->start();
    });
    // The slider doesn't write to the layer itself: it sets the edit, whose text change starts the
    // timer, so both controls share one path.
    connect(TrackBarWidth, &QSlider::valueChanged, this, [this](int v) {
        if (!UpdatingComponents) EditWidth->SetValue(v);
    });
    FEditor->PagesArea.AddDeferredWrite(TimerUpdateLayerPath, [this] { ApplyWidth(); });
    // Leaving an edit refills the controls; a width typed just before still
    // waits for its timer and is taken first, or the refill would drop it.
    for (QLineEdit* e : {EditTimeRun->Edit(), EditTimePause->Edit(), EditWidth->Edit()})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            // ApplyWidth ends with a refill of its own, so both branches leave the controls
            // showing the layer.
            if (TimerUpdateLayerPath->isActive())
                ApplyWidth();
            else
                LayerAnimPathToComponents();
        });

    TranslateForm(this, QStringLiteral("VERSION2200"));
    ApplySkinIfAny(this);
}

TFormLayerAnimPath::~TFormLayerAnimPath() {
    // An edit losing the focus while the frame goes would refill half-freed
    // controls.
    TimerUpdateLayerPath->stop();
    // The edits are child widgets, deleted only after this body by the base class, so their
    // signals have to be cut here.
    for (QLineEdit* e : {EditTimeRun->Edit(), EditTimePause->Edit(), EditWidth->Edit()})
        e->disconnect(this);
}

// Gives nullptr when there is no slide, no current layer or a layer of another type; callers rely
// on this one check.
TVeyLayerAnimPath* TFormLayerAnimPath::GetCurrentLayerAnimPath() const {
    TSlide* slide = FEditor->GetCurrentSlide();
    return slide ? dynamic_cast<TVeyLayerAnimPath*>(slide->GetCurrentLayer()) : nullptr;
}

// Fills all controls from the layer, or leaves them as they are when no route layer is current. An
// edit that has the focus keeps its text, so a refill never overwrites what is being typed.
void TFormLayerAnimPath::LayerAnimPathToComponents() {
    TVeyLayerAnimPath* layer = GetCurrentLayerAnimPath();
    TSlide* slide = FEditor->GetCurrentSlide();
    if (!layer || !slide) return;
    UpdatingComponents = true;
    const int count = int(layer->mPointsArray.size());
    // Which rows go doesn't matter, as the loop below names each remaining row again by its
    // position.
    while (ListBoxPoints->count() > count)
        delete ListBoxPoints->takeItem(0);
    // The route holds no markers of its own: every stop shows the default one.
    const QIcon marker(MapMarkersFolder() + QStringLiteral("Default.png"));
    while (ListBoxPoints->count() < count)
        ListBoxPoints->addItem(new QListWidgetItem(marker, QString()));
    for (int i = 0; i < count; ++i)
        ListBoxPoints->item(i)->setText(
            QString(CAPTION_MAP_MARKER_NAME).replace(QStringLiteral("%d"), QString::number(i + 1)));
    // A layer with stops but no selection gets its first stop selected, and this is stored in the
    // layer itself. An index past the end is left alone: no row is shown and the time edits are
    // disabled.
    if (layer->mSeletedPoint < 0 && count > 0) layer->mSeletedPoint = 0;
    const bool valid = layer->mSeletedPoint >= 0 && layer->mSeletedPoint < count;
    ListBoxPoints->ShowRow(valid ? layer->mSeletedPoint : -1);
    EditTimeRun->setEnabled(valid);
    EditTimePause->setEnabled(valid);
    if (valid) {
        int travel = 0, stay = 0;
        // Times are kept in milliseconds and shown in seconds, so 1500 appears as 1.5.
        GetPointTimes(layer->mPointsArray, slide->mTimeLength, layer->mSeletedPoint, travel, stay);
        if (!EditTimeRun->Edit()->hasFocus()) EditTimeRun->SetValue(travel / 1000.0);
        if (!EditTimePause->Edit()->hasFocus()) EditTimePause->SetValue(stay / 1000.0);
    }
    for (int i = 0; i < 3; ++i) {
        TBitmap32& view = Image32Texture[size_t(i)]->Bitmap();
        const QString file = routePicture(*layer->AnimPathData, i + 1);
        // Emptied before loading, so a missing path or a failed load leaves an empty view, and the
        // "не выбран" label appears under it.
        view.Delete();
        // Kept at the size of its view: a route style's picture may be large.
        if (!file.isEmpty() && LoadPictureToBitmap32(&view, file, kRouteViewSide, kRouteViewSide).isEmpty())
            ShrinkBitmap32ToFit(&view, kRouteViewSide, kRouteViewSide);
        Image32Texture[size_t(i)]->Changed();
        LabelEmpty[size_t(i)]->setVisible(view.Empty());
        HoverClear[size_t(i)]->Update();
    }
    // The layer holds the width as a fraction, 0.25 for 25 %. Rounding matters because a float
    // such as 0.29 is not exact and cutting it could give 28. The slider also limits the value to
    // 5..100, and the edit takes it from there.
    TrackBarWidth->setValue(int(std::lround(layer->mCurveWidth * 100)));
    if (!EditWidth->Edit()->hasFocus()) EditWidth->SetValue(TrackBarWidth->value());
    ListBoxPoints->viewport()->update();
    UpdatingComponents = false;
}

bool TFormLayerAnimPath::ShowsDeleteIcon() const {
    return ListBoxPoints->ShowsDeleteIcon();
}

// A click on another stop only selects it, with no undo record and no modified mark. Deleting
// takes a click in the delete area of the stop already selected, then a Yes.
void TFormLayerAnimPath::ListClick(int Index, bool OnDeleteArea) {
    TVeyLayerAnimPath* layer = GetCurrentLayerAnimPath();
    if (UpdatingComponents || !layer || Index < 0) return;
    if (Index == layer->mSeletedPoint) {
        // With three stops one can go; with two the question isn't even asked.
        if (ListBoxPoints->count() > 2 && OnDeleteArea && AskYesNo(MSG_QUE_MAP_LAYER_DEL_POINT)) {
            std::lock_guard guard(SlideContainer->lock());
            FEditor->HistoryManager->AddRecord();
            layer->DelPoint(Index);
            // The row goes together with its stop, so that rows and stops still match; the refill
            // below then renumbers the rest, and stop 3 becomes stop 2 if the second was deleted.
            delete ListBoxPoints->takeItem(Index);
            rebuildGeometry(layer);
            FEditor->IsModified = true;
        }
    } else {
        layer->mSeletedPoint = Index;
    }
    LayerAnimPathToComponents();
}

// Time and width edits share one Grouping, so a width change soon after a time change falls into
// the same undo step.
void TFormLayerAnimPath::groupedUndoStep() {
    if (Grouping.TakeStep()) FEditor->HistoryManager->AddRecord();
}

// Called with the SlideContainer lock held, after the stops or the width have changed.
void TFormLayerAnimPath::rebuildGeometry(TVeyLayerAnimPath* Layer) {
    Layer->createGeometry(false);
}

// Writes both times whichever edit changed, turning seconds into whole milliseconds, 1.5 into
// 1500. It doesn't refill the controls, so typing goes on undisturbed until the edit is left.
void TFormLayerAnimPath::TimesChanged() {
    TVeyLayerAnimPath* layer = GetCurrentLayerAnimPath();
    TSlide* slide = FEditor->GetCurrentSlide();
    if (UpdatingComponents || !layer || !slide) return;
    std::lock_guard guard(SlideContainer->lock());
    groupedUndoStep();
    SetPointTimes(layer->mPointsArray, slide->mTimeLength, layer->mSeletedPoint,
                  int(std::lround(EditTimeRun->Value() * 1000)),
                  int(std::lround(EditTimePause->Value() * 1000)));
    rebuildGeometry(layer);
    FEditor->IsModified = true;
}

void TFormLayerAnimPath::ApplyWidth() {
    // Leaving an edit can bring us here before the timer fires; stopping it prevents a second
    // write of the same width.
    TimerUpdateLayerPath->stop();
    TVeyLayerAnimPath* layer = GetCurrentLayerAnimPath();
    if (UpdatingComponents || !layer) return;
    // Reads the text as typed: "40%" gives 40, stored below as 0.4. Empty or non-numeric text
    // counts as 0 and is then brought into range.
    const int width =
        ClampRouteWidthPercent(EditWidth->Edit()->text().remove(QLatin1Char('%')).trimmed().toInt());
    {
        // The lock covers the layer's change only; the refill, which may load picture files, runs
        // after its release.
        std::lock_guard guard(SlideContainer->lock());
        groupedUndoStep();
        layer->mCurveWidth = float(width) / 100.0f;
        rebuildGeometry(layer);
    }
    LayerAnimPathToComponents();
    // The refill skips a focused edit, so the limited width is put there explicitly: a typed 250
    // turns into 100.
    EditWidth->SetValue(width);
    FEditor->IsModified = true;
}

// Each slot has its own gallery folder, named by its tag. The undo record waits until a different
// file is chosen, so cancelling or picking the same file leaves the history untouched.
void TFormLayerAnimPath::SelectPicture(int Tag) {
    TVeyLayerAnimPath* layer = GetCurrentLayerAnimPath();
    if (UpdatingComponents || !layer || Tag < 1 || Tag > 3) return;
    QString& current = routePicture(*layer->AnimPathData, Tag);
    const QString chosen =
        ChoosePicture(QStringLiteral("Resources/MapAnimPath/Textures/") + QString::number(Tag), current);
    if (chosen.isEmpty() || chosen.compare(current, Qt::CaseInsensitive) == 0) return;
    FEditor->HistoryManager->AddRecord();
    {
        std::lock_guard guard(SlideContainer->lock());
        current = chosen;
    }
    // The path has to be stored first, since the texture is renewed for the new picture.
    layer->UpdateTexture(SlideContainer.get(), true, true);
    LayerAnimPathToComponents();
    FEditor->IsModified = true;
}

// Asks no question, as the undo record taken first keeps the old path. An empty path is what marks
// a slot as having no picture.
void TFormLayerAnimPath::ClearPicture(int Tag) {
    TVeyLayerAnimPath* layer = GetCurrentLayerAnimPath();
    if (UpdatingComponents || !layer || Tag < 1 || Tag > 3) return;
    FEditor->HistoryManager->AddRecord();
    routePicture(*layer->AnimPathData, Tag).clear();
    LayerAnimPathToComponents();
    layer->UpdateTexture(SlideContainer.get(), true, true);
    FEditor->IsModified = true;
}

void CreateFrameLayerAnimPath(TFormEditor* Editor) {
    CreateLayerPageFrame(Editor, FormLayerAnimPath, lpLayerAnimPath);
}

// Deleting nullptr does nothing, so this can be called with no frame made. Resetting the pointer
// lets ClearFrameLayerAnimPath see that the frame is gone.
void FreeFrameLayerAnimPath() {
    delete FormLayerAnimPath;
    FormLayerAnimPath = nullptr;
}

// Frees only the bitmaps shown; the paths stay in the layer, and the next refill loads the
// pictures again.
void ClearFrameLayerAnimPath() {
    if (!FormLayerAnimPath) return;
    for (TImage32* view : FormLayerAnimPath->Image32Texture) {
        view->Bitmap().Delete();
        view->Changed();
    }
}
