/*
 * Turns the user's picks into the settings of one frame, held in FrameCreator, and redraws the
 * photo with them. LoadFromLayer fills FrameCreator and the unframed SrcBitmap32; after that a
 * preset, recent entry, colour or percent typed in the field changes FrameCreator and ends in
 * UpdatePreview, which frames a copy of the photo. SyncControls carries the settings back to the
 * controls, with UpdatingComponents set so that the handlers don't take its changes for the
 * user's. ApplyClick stores the recent entry and closes the dialog; the layer changes only when
 * the caller then runs SaveToLayer.
 */
#include "DlgGalleryFrames.h"
#include "ButtonKeys.h"

#include "ActionsSkins.h"
#include "CommonUtils.h"
#include "ControlArt.h"
#include "EffectsAndCropData.h"
#include "FormUtilsViews.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "Numbers.h"
#include "QzSpinEdit.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "StoredPaths.h"
#include "TThumbnailGrid.h"
#include "VeyAppDataUtils.h"
#include "VeyColorDialog.h"
#include "VeyFilesUtils.h"
#include "VeyOpenGLLayers.h"
#include "VeyPickColor.h"
#include "WebLinks.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// Outlives the dialog, so the next gallery opened on a photo without an active frame can start on
// the page used last; SyncControls reads it, ApplyClick sets it.
bool LastApplyFromRecents = false;

// The function object lives in a local static and is handed out by reference, so a caller installs
// an answer by assigning to the result. Empty, it tests as false and ShowModal runs the real modal
// loop.
std::function<int(TFormGalleryFrames&)>& GalleryFramesAnswer() {
    static std::function<int(TFormGalleryFrames&)> answer;
    return answer;
}

// Works like GalleryFramesAnswer: assign to the result to replace the screen eyedropper, assign an
// empty function to bring it back.
std::function<bool(QWidget*, QColor&)>& FramesPickColor() {
    static std::function<bool(QWidget*, QColor&)> pick;
    return pick;
}

// Spreads the 66 track bar steps over 100 percents: 5 gives 1, 70 gives 100, and 20 gives 15 / 65
// * 99 = 22.8, rounded to 23, plus 1 = 24. Turning the result back with FrameSizeOfPercent yields
// the same size.
int FramePercentOfSize(int Size) {
    return RoundInt((Size - 5) / 65.0 * 99) + 1;
}

// The way back loses detail, since 100 percents share 66 sizes: 2 and 3 percent both give size 6,
// and size 6 reads as 3 percent. A typed percent must therefore not be recomputed from its size
// while the user edits.
int FrameSizeOfPercent(int Percent) {
    return RoundInt((Percent - 1) / 99.0 * 65) + 5;
}

namespace {

const QString kFramesFolder = QStringLiteral("Resources\\Frames");
// The photo is shrunk once on loading to at most this side, so later redraws work on a small
// picture.
constexpr int kMaxSourceSide = 1024;
// Size limit handed to the frame drawing for the preview; it is separate from the limit on the
// source photo.
constexpr int kMaxPreviewSide = 1600;
// Plain RGB without alpha. QColor::fromRgb ignores the missing alpha and gives opaque colours, so
// 0xF34336 ends up as the fill colour 0xFFF34336. The order is that of the ColorButtons.
constexpr QRgb kPalette[TFormGalleryFrames::kPaletteCount] = {
    0xFFFFFF, 0x121212, 0xF34336, 0x9C27B0, 0x3F51B5, 0x03A9F3, 0x009688,
    0x4CAF50, 0x8BC24A, 0xFEEA3B, 0xFEC007, 0x795548, 0x9E9E9E, 0x607D8B};

// The preset's Preset.dat as a stored relative path (backslashes), the form
// the shared recent list keeps.
QString StoredPreset(const QString& PresetFileName) {
    // Both kinds of slash must come out alike, because SyncControls finds the current frame in the
    // recent list by comparing the entries' text.
    return QString(PresetFileName).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// A frame preset's full path from its stored relative form: below the
// program folder only, found whatever the letter case.
QString PresetFile(const QString& Stored) {
    TRecentFrame entry;
    entry.Preset = Stored;
    if (TRecentFrames::PresetPathOf(entry, ExePathBase()).isEmpty()) return {};
    const QString found = FindCaseInsensitive(ExePathBase(), Stored);
    return QFileInfo(found).isFile() ? found : QString();
}

// Gives a null image for an empty name or an unreadable file; callers still add the item, so the
// list keeps its place for it. The aspect ratio is kept, so the result may be smaller than Size in
// one direction.
QImage ThumbnailOf(const QString& File, const QSize& Size) {
    QImage picture;
    if (!File.isEmpty()) picture.load(File);
    return picture.isNull() ? picture : picture.scaled(Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// The order matters: the object name comes first because the video panel's registry value is named
// after it, BuildForm creates the controls that the later steps use, and both lists are filled
// before LoadFromLayer looks up the layer's frame in them.
TFormGalleryFrames::TFormGalleryFrames(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormGalleryFrames"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SrcBitmap32.CreateResampler<TDraftResampler>();
    BuildForm();
    TranslateForm(this, QStringLiteral("VERSION1500"));
    // Never narrower than the translated captions and the palette need.
    if (layout()) setMinimumSize(minimumSize().expandedTo(layout()->totalMinimumSize()));
    FillPresets();
    FillRecents();
    ApplySkinIfAny(this);
    LoadVideoPanelState();
}

TFormGalleryFrames::~TFormGalleryFrames() {
    SaveVideoPanelState();
}

void TFormGalleryFrames::BuildForm() {
    setWindowTitle(QStringLiteral("Рамка для фото"));
    resize(900, 600);
    setMinimumSize(760, 520);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* tabPresets = new QWidget(PageControl);
    tabPresets->setObjectName(QStringLiteral("TabPresets"));
    auto* tabRecents = new QWidget(PageControl);
    tabRecents->setObjectName(QStringLiteral("TabRecents"));
    // Goes through the addresses of the two members, so one loop body both creates the grids and
    // stores them. Mouse events arrive at a grid's viewport, not at the grid itself, which is why
    // eventFilter is installed there.
    for (TThumbnailGrid** list : {&ListPresets, &ListRecents}) {
        *list = new TThumbnailGrid(list == &ListPresets ? tabPresets : tabRecents);
        (*list)->ThumbWidth = 96;
        (*list)->ThumbHeight = 96;
        SetThumbnailShadow(*list);
        (*list)->viewport()->installEventFilter(this);
    }
    ListPresets->setObjectName(QStringLiteral("ListPresets"));
    ListRecents->setObjectName(QStringLiteral("ListRecents"));
    (new QVBoxLayout(tabPresets))->addWidget(ListPresets);
    auto* recentsLayout = new QVBoxLayout(tabRecents);
    LabelEmpty = new QLabel(QStringLiteral("(пусто)"), tabRecents);
    LabelEmpty->setObjectName(QStringLiteral("LabelEmpty"));
    LabelEmpty->setAlignment(Qt::AlignCenter);
    recentsLayout->addWidget(LabelEmpty);
    recentsLayout->addWidget(ListRecents, 1);
    PageControl->addTab(tabPresets, QStringLiteral("Рамки"));
    PageControl->addTab(tabRecents, QStringLiteral("Недавние"));
    PageControl->setMinimumWidth(250);
    PageControl->setMaximumWidth(330);

    ImagePreview = new QLabel(this);
    ImagePreview->setObjectName(QStringLiteral("ImagePreview"));
    ImagePreview->setAlignment(Qt::AlignCenter);
    ImagePreview->setMinimumSize(320, 240);
    // Without Ignored the label would ask for the size of its pixmap, and a preview scaled to a
    // large window would then keep the layout from shrinking again.
    ImagePreview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ImagePreview->setStyleSheet(QStringLiteral("background: #3A3D42;"));

    auto* labelSize = new QLabel(QStringLiteral("Размер рамки:"), this);
    labelSize->setObjectName(QStringLiteral("LabelSize"));
    TrackBarSize = new QSlider(Qt::Horizontal, this);
    TrackBarSize->setObjectName(QStringLiteral("TrackBarSize"));
    // These ends must match the constants in FramePercentOfSize and FrameSizeOfPercent: 5 is 1
    // percent and 70 is 100 percent.
    TrackBarSize->setRange(5, 70);
    TrackBarSize->setTickInterval(4);
    TrackBarSize->setTickPosition(QSlider::TicksBelow);
    EditSize = new TsQzSpinEdit(this);
    EditSize->setObjectName(QStringLiteral("EditSize"));
    EditSize->SetMinValue(1);
    EditSize->SetMaxValue(100);
    EditSize->SetAddChar(QStringLiteral("%"));
    // Four characters are just enough for "100%".
    EditSize->Edit()->setMaxLength(4);
    EditSize->setFixedWidth(72);
    TimerSize = new QTimer(this);
    // The pause after typing: each edit starts the 400 ms anew, so the frame is redrawn once the
    // typing stops and not for each digit. The timer would repeat, so TimerSizeTimer has to stop
    // it.
    TimerSize->setInterval(400);
    TimerSize->setSingleShot(false);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(labelSize);
    sizeRow->addWidget(TrackBarSize, 1);
    sizeRow->addWidget(EditSize);

    // The colour row: the palette, then the colour dialog and the eyedropper
    // on a line of their own, so both fit the narrowest window.
    PanelColor = new QWidget(this);
    PanelColor->setObjectName(QStringLiteral("PanelColor"));
    auto* colorRows = new QVBoxLayout(PanelColor);
    colorRows->setContentsMargins(0, 0, 0, 0);
    auto* colorRow = new QHBoxLayout;
    colorRow->setSpacing(2);
    auto* moreRow = new QHBoxLayout;
    colorRows->addLayout(colorRow);
    colorRows->addLayout(moreRow);
    auto* labelColor = new QLabel(QStringLiteral("Цвет:"), PanelColor);
    labelColor->setObjectName(QStringLiteral("LabelColor"));
    labelColor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    colorRow->addWidget(labelColor);
    for (int i = 0; i < kPaletteCount; ++i) {
        auto* b = new QToolButton(PanelColor);
        b->setObjectName(QStringLiteral("ButtonColor%1").arg(i + 1));
        QImage swatch(24, 24, QImage::Format_ARGB32);
        swatch.fill(QColor::fromRgb(kPalette[i]));
        // Draws a grey border one pixel wide, so that light swatches stand out. It must stay clear
        // of the pixel at (12, 12), from which PaletteClick reads the colour.
        for (int k = 0; k < 24; ++k)
            for (const QPoint p : {QPoint(k, 0), QPoint(k, 23), QPoint(0, k), QPoint(23, k)})
                swatch.setPixel(p, 0xFFB0B4BA);
        b->setIcon(QIcon(QPixmap::fromImage(swatch)));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        // The index is captured by value, so each button keeps its own place in kPalette after the
        // loop has moved on.
        connect(b, &QToolButton::clicked, this, [this, i] { PaletteClick(i); });
        ColorButtons[size_t(i)] = b;
        colorRow->addWidget(b);
    }
    ButtonOtherColor = new QPushButton(QStringLiteral("Другой цвет"), PanelColor);
    ButtonOtherColor->setObjectName(QStringLiteral("ButtonOtherColor"));
    ButtonPickColor = new QToolButton(PanelColor);
    ButtonPickColor->setObjectName(QStringLiteral("ButtonPickColor"));
    ButtonPickColor->setToolTip(QStringLiteral("Выбрать цвет на изображении"));
    DressGlyph(*ButtonPickColor, QStringLiteral("Tool.Eyedropper"));
    colorRow->addStretch(1);
    moreRow->addWidget(ButtonOtherColor);
    moreRow->addWidget(ButtonPickColor);
    moreRow->addStretch(1);

    PanelVideo = new QWidget(this);
    PanelVideo->setObjectName(QStringLiteral("PanelVideo"));
    auto* videoRow = new QHBoxLayout(PanelVideo);
    videoRow->setContentsMargins(0, 0, 0, 0);
    ButtonVideo = new QPushButton(QStringLiteral("Видеоурок: как сделать рамку"), PanelVideo);
    ButtonVideo->setObjectName(QStringLiteral("ButtonVideo"));
    ButtonCloseVideo = new QToolButton(PanelVideo);
    ButtonCloseVideo->setObjectName(QStringLiteral("ButtonCloseVideo"));
    ButtonCloseVideo->setText(QStringLiteral("×"));
    videoRow->addWidget(ButtonVideo);
    videoRow->addWidget(ButtonCloseVideo);

    ButtonApply = new QPushButton(QStringLiteral("Применить"), this);
    ButtonApply->setObjectName(QStringLiteral("ButtonApply"));
    ButtonApply->setDefault(true);
    ButtonApply->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    ButtonCancel = new QPushButton(CAPTION_CANCEL, this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto* right = new QVBoxLayout;
    right->addWidget(ImagePreview, 1);
    right->addLayout(sizeRow);
    right->addWidget(PanelColor);
    auto* top = new QHBoxLayout;
    top->addWidget(PageControl);
    top->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PanelVideo);
    bottom->addStretch(1);
    bottom->addWidget(ButtonApply);
    bottom->addWidget(ButtonCancel);
    auto* form = new QVBoxLayout(this);
    form->addLayout(top, 1);
    form->addLayout(bottom);

    connect(TrackBarSize, &QSlider::valueChanged, this, &TFormGalleryFrames::TrackBarChange);
    connect(EditSize, &TsBaseSpinEdit::ValueEdited, this, &TFormGalleryFrames::EditSizeChange);
    // Leaving the field takes a size still waiting for its pause at once.
    connect(EditSize->Edit(), &QLineEdit::editingFinished, this, [this] {
        // The field is put back into 1..100 first, so the size taken next is the one the user
        // sees: 250 becomes 100.
        EditSize->SetValue(std::clamp(EditSize->Value(), 1, 100));
        if (TimerSize->isActive()) TimerSizeTimer();
    });
    connect(TimerSize, &QTimer::timeout, this, &TFormGalleryFrames::TimerSizeTimer);
    connect(ButtonOtherColor, &QPushButton::clicked, this, &TFormGalleryFrames::OtherColorClick);
    connect(ButtonPickColor, &QToolButton::clicked, this, &TFormGalleryFrames::PickColorClick);
    connect(ButtonApply, &QPushButton::clicked, this, &TFormGalleryFrames::ApplyClick);
    // Cancel ends with 2, not with QDialog::Rejected (0), so callers must test for the 1 of
    // ApplyClick instead of treating a non-zero result as success.
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(ButtonVideo, &QPushButton::clicked, this, [] {
        // Opened only with a site address: without one the link is empty.
        const QString link = WebLink(TWebLink::FramesVideo);
        if (!link.isEmpty()) ShellOpen(link);
    });
    connect(ButtonCloseVideo, &QToolButton::clicked, this, [this] {
        FVideoPanelClosed = true;
        PanelVideo->hide();
    });
    TrackBarSize->setValue(FrameCreator.FrameSize);
    // The slider sends no valueChanged when it already holds the value, so the percent field is
    // filled by a direct call.
    TrackBarChange(TrackBarSize->value());
}

// Empty when there is no application-data folder; users of the path must test for that before
// building file names from it. The folder itself may not exist yet.
QString TFormGalleryFrames::RecentsFolder() const {
    const QString appData = AppDataPathBase();
    return appData.isEmpty() ? QString() : QDir(appData).filePath(QStringLiteral("Frames/Recents"));
}

// The mere presence of the registry value hides the panel; its content is not read. If the key
// can't be opened, the panel counts as not closed.
void TFormGalleryFrames::LoadVideoPanelState() {
    TRegistry reg;
    bool hidden = false;
    if (OpenSharedSettingsKey(&reg)) hidden = reg.ValueExists(objectName() + QStringLiteral("PV"));
    // The lesson needs the site: without an address there is nothing to open.
    PanelVideo->setVisible(!hidden && !WebLink(TWebLink::FramesVideo).isEmpty());
}

// Writes only if the user closed the panel in this dialog, so an earlier choice is left alone. The
// false written here doesn't mean "not closed": LoadVideoPanelState looks only for the value's
// existence.
void TFormGalleryFrames::SaveVideoPanelState() {
    if (!FVideoPanelClosed) return;
    TRegistry reg;
    if (OpenSharedSettingsKey(&reg)) reg.WriteBool(objectName() + QStringLiteral("PV"), false);
}

QString TFormGalleryFrames::PresetPreviewOf(int Index) const {
    return Index >= 0 && Index < FPresetPreviews.size() ? FPresetPreviews[Index] : QString();
}

// Keeps ListPresets and FPresetPreviews in step: item i of the grid belongs to path i, and
// SelectPreset relies on it. Whatever is skipped must be skipped in both.
void TFormGalleryFrames::FillPresets() {
    ListPresets->Clear();
    FPresetPreviews.clear();
    for (const char* category : {"Category01", "Category02"}) {
        const QString folder =
            FindCaseInsensitive(ExePathBase(), kFramesFolder + QLatin1Char('\\') + QLatin1String(category));
        QStringList presets;
        // A missing or unreadable category is passed over, so the other one still shows.
        if (folder.isEmpty() || !GetFolderContent(folder, &presets, nullptr)) continue;
        for (const QString& preset : presets) {
            const QString preview =
                FindCaseInsensitive(QDir(folder).filePath(preset), QStringLiteral("Preview.png"));
            // A folder without its picture gets no item. Preset.dat is not looked at here;
            // SelectPreset checks for it when the item is chosen.
            if (preview.isEmpty() || !QFileInfo(preview).isFile()) continue;
            TThumbnailItem item;
            item.Picture = ThumbnailOf(preview, QSize(ListPresets->ThumbWidth, ListPresets->ThumbHeight));
            ListPresets->Add(item);
            FPresetPreviews << preview;
        }
    }
    ListPresets->SetSelectedIndex(-1);
}

// Shows one item per entry of RecentList, in the same order, because SelectRecent uses the grid
// index as the index into that list. An entry whose picture is missing still gets an item, with an
// empty picture.
void TFormGalleryFrames::FillRecents() {
    ListRecents->Clear();
    const QString folder = RecentsFolder();
    if (!folder.isEmpty() && ForceFolders(folder)) {
        RecentFrames.LoadFromFolder(folder);
        QStringList pictures;
        GetFolderContent(folder, nullptr, &pictures, -1, true);
        for (const QString& entry : RecentFrames.RecentList) {
            // The picture's name is worked out from the entry's text, the same way ApplyClick
            // names the file it saves. Changing one side alone would leave the entries without
            // pictures and turn the saved files into strays that are deleted below.
            const QString name = TRecentFrames::GetHashStr(entry) + QStringLiteral(".png");
            TThumbnailItem item;
            item.Picture = ThumbnailOf(QDir(folder).filePath(name),
                                       QSize(ListRecents->ThumbWidth, ListRecents->ThumbHeight));
            ListRecents->Add(item);
            // Names are compared as the folder's owner sees them, but a
            // stray is removed by its real name.
            pictures.removeIf(
                [&name](const QString& p) { return p.compare(name, Qt::CaseInsensitive) == 0; });
        }
        // Pictures no entry uses are left-overs of entries that went.
        for (const QString& stray : pictures)
            QFile::remove(QDir(folder).filePath(stray));
    }
    LabelEmpty->setVisible(ListRecents->Count() == 0);
}

// Without a layer or its data the photo becomes empty, while FrameCreator keeps what it held. The
// controls are synchronised before the drawing, and here the page is chosen as well, since no list
// was clicked.
void TFormGalleryFrames::LoadFromLayer(TVeyLayerImage* Layer) {
    SrcBitmap32.SetSize(0, 0);
    if (Layer && Layer->EffectsAndCropData) {
        FrameCreator.LoadFromString(Layer->EffectsAndCropData->FramesData, true);
        Layer->EffectsAndCropData->GetEffectsAndCropBitmap(SrcBitmap32, true);
        if (SrcBitmap32.Width() > kMaxSourceSide || SrcBitmap32.Height() > kMaxSourceSide)
            ResizeBitmap32(&SrcBitmap32, kMaxSourceSide, kMaxSourceSide, true);
    }
    SyncControls(false, false);
    UpdatePreview();
}

// An inactive frame leaves the layer's stored settings untouched. The page is read from the tab
// control, so this has to run while the dialog still exists and shows the page the user applied
// from.
void TFormGalleryFrames::SaveToLayer(TVeyLayerImage* Layer) {
    if (!Layer || !Layer->EffectsAndCropData || !FrameCreator.Active) return;
    // Must be set before SaveToString, or the string would carry the old page.
    FrameCreator.FromRecentsPage = RecentsPageActive();
    Layer->EffectsAndCropData->FramesData = FrameCreator.SaveToString();
}

int TFormGalleryFrames::ShowModal() {
    // The dialog is really shown around the answer, so layout and resizing happen as they do in
    // the modal loop.
    if (const auto& answer = GalleryFramesAnswer()) {
        show();
        const int result = answer(*this);
        hide();
        return result;
    }
    return exec();
}

bool TFormGalleryFrames::RecentsPageActive() const {
    // Page 1 is the one added second in BuildForm; SyncControls uses the same numbers.
    return PageControl->currentIndex() == 1;
}

// The colour -1 stands for a preset with its own fill, yet opaque white, 0xFFFFFFFF, also becomes
// -1 as a signed number. That does no harm, because SelectRecent reads the colour only for a
// preset without its own, and there -1 turns back into white.
QString TFormGalleryFrames::CurrentRecentStr() const {
    const bool ownColour = FrameCreator.DefaultFillColor != kFrameNoDefaultColor;
    return TRecentFrames::EncodeRecentStr(StoredPreset(FrameCreator.PresetFileName),
                                          ownColour ? -1 : int32_t(FrameCreator.CustomFillColor),
                                          FrameCreator.FrameSize);
}

// Each flag names the list the user has just clicked, whose selection is then left alone. With
// both false, as after loading a layer, both selections are looked up and the page is chosen too;
// a click must not switch the page under the user.
void TFormGalleryFrames::SyncControls(bool AfterRecent, bool AfterPreset) {
    // While this is set, SelectPreset, SelectRecent, EditSizeChange and TimerSizeTimer return at
    // once. It is a plain flag without nesting, so an inner call would clear it too early for an
    // outer one.
    UpdatingComponents = true;
    TrackBarSize->setValue(FrameCreator.FrameSize);
    TrackBarChange(TrackBarSize->value());
    if (!AfterPreset && !FrameCreator.PresetFileName.isEmpty()) {
        const QString preset = PresetFile(StoredPreset(FrameCreator.PresetFileName));
        const QString preview = preset.isEmpty()
                                    ? QString()
                                    : QDir(QFileInfo(preset).path()).filePath(QStringLiteral("Preview.png"));
        // The preset is recognised by the path of its Preview.png, ignoring letter case. One that
        // is no longer in the collection gives -1, which clears the selection.
        int found = -1;
        for (int i = 0; i < FPresetPreviews.size() && found < 0; ++i)
            if (!preview.isEmpty() && FPresetPreviews[i].compare(preview, Qt::CaseInsensitive) == 0)
                found = i;
        ListPresets->SetSelectedIndex(found);
    }
    if (!AfterRecent) {
        // An exact match of preset, colour and size is needed; a frame that differs in size alone
        // selects nothing.
        const QString current = CurrentRecentStr();
        int found = -1;
        for (int i = 0; i < RecentFrames.RecentList.size() && found < 0; ++i)
            if (RecentFrames.RecentList[i].compare(current, Qt::CaseInsensitive) == 0) found = i;
        ListRecents->SetSelectedIndex(found);
    }
    if (!AfterRecent && !AfterPreset) {
        // The recent page opens in two cases, both needing a filled list: the photo has no active
        // frame and the last Apply came from there, or its frame came from there and its entry is
        // still found. The second test reads the selection made just above, so that step must come
        // first.
        int page = 0;
        if (ListRecents->Count() > 0 && ((!FrameCreator.Active && LastApplyFromRecents) ||
                                         (FrameCreator.FromRecentsPage && ListRecents->SelectedIndex() >= 0)))
            page = 1;
        PageControl->setCurrentIndex(page);
    }
    UpdatingComponents = false;
}

// Frames a copy, so SrcBitmap32 stays bare and the next frame isn't drawn over the last. FPreview
// keeps the picture at its drawn size; only the label's pixmap is scaled to the room.
void TFormGalleryFrames::UpdatePreview() {
    TBitmap32 framed;
    framed.Assign(SrcBitmap32);
    if (!framed.Empty() && FrameCreator.Active) FrameCreator.DrawFrameToBitmap(framed, kMaxPreviewSide);
    FPreview = framed.Empty() ? QImage() : framed.ToImage();
    const QSize room = ImagePreview->size();
    ImagePreview->setPixmap(
        FPreview.isNull() || room.isEmpty()
            ? QPixmap()
            : QPixmap::fromImage(FPreview.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The colour row is of use only for presets that bring no fill colour of their own.
    PanelColor->setVisible(FrameCreator.DefaultFillColor == kFrameNoDefaultColor);
}

// An index out of range, or a folder without Preset.dat, leaves the current frame as it is.
void TFormGalleryFrames::SelectPreset(int Index) {
    if (UpdatingComponents) return;
    const QString preview = PresetPreviewOf(Index);
    if (preview.isEmpty()) return;
    const QString preset = QDir(QFileInfo(preview).path()).filePath(QStringLiteral("Preset.dat"));
    if (!QFileInfo(preset).isFile()) return;
    ListPresets->SetSelectedIndex(Index);
    FrameCreator.Active = true;
    FrameCreator.LoadPreset(preset, true);
    // The new settings may equal a recent entry, so that selection is looked up again; the clicked
    // preset's isn't.
    SyncControls(false, true);
    UpdatePreview();
}

// Rebuilds the frame from the entry's text alone: Clear drops the earlier settings first, so
// nothing of the former frame mixes in.
void TFormGalleryFrames::SelectRecent(int Index) {
    if (UpdatingComponents || Index < 0 || Index >= RecentFrames.RecentList.size()) return;
    const TRecentFrame entry = TRecentFrames::DecodeRecentStr(RecentFrames.RecentList[Index]);
    ListRecents->SetSelectedIndex(Index);
    FrameCreator.Clear();
    // A preset that climbs out of the program folder or is gone leaves the
    // frame without one; its colour and size still apply.
    const QString preset = PresetFile(entry.Preset);
    if (!preset.isEmpty()) FrameCreator.LoadPreset(preset, true);
    if (FrameCreator.DefaultFillColor == kFrameNoDefaultColor)
        FrameCreator.CustomFillColor = TColor32(entry.Color32);
    // Set after LoadPreset, so the entry's size holds whatever the preset brought with it.
    FrameCreator.FrameSize = entry.Size;
    FrameCreator.Active = true;
    SyncControls(true, false);
    UpdatePreview();
}

// Lets a colour or size chosen first show an effect: the first preset is taken and its page
// opened. A frame that already has a preset isn't changed, and without presets nothing happens.
void TFormGalleryFrames::EnsurePresetSelected() {
    if (!FrameCreator.PresetFileName.isEmpty() || ListPresets->Count() == 0) return;
    PageControl->setCurrentIndex(0);
    ListPresets->SetSelectedIndex(0);
    SelectPreset(0);
}

void TFormGalleryFrames::SetFillColor(QColor Colour) {
    // Comes before the colour is stored, because it may load a preset and that could replace the
    // colour.
    EnsurePresetSelected();
    FrameCreator.Active = true;
    FrameCreator.CustomFillColor = TColor32(Colour.rgba());
    UpdatePreview();
}

QColor TFormGalleryFrames::PaletteColor(int Index) {
    return Index >= 0 && Index < kPaletteCount ? QColor::fromRgb(kPalette[Index]) : QColor();
}

// Index must lie in 0..13; unlike PaletteColor, which returns an invalid colour outside that
// range, the array access here doesn't check it.
void TFormGalleryFrames::PaletteClick(int Index) {
    // The colour of the swatch's centre pixel, as the user sees it.
    const QImage swatch = ColorButtons[size_t(Index)]->icon().pixmap(24, 24).toImage();
    SetFillColor(swatch.isNull() ? PaletteColor(Index) : QColor(swatch.pixel(12, 12)));
}

void TFormGalleryFrames::OtherColorClick() {
    // The dialog starts from the current fill colour, and a cancelled choice changes nothing.
    QColor colour = QColor::fromRgba(FrameCreator.CustomFillColor);
    bool accepted;
    if (ChooseColor)
        accepted = ChooseColor(colour);
    else {
        TVeyColorDialog dialog(parentWidget() ? parentWidget() : this);
        dialog.Color = colour;
        accepted = dialog.Execute();
        colour = dialog.Color;
    }
    if (accepted) SetFillColor(colour);
}

void TFormGalleryFrames::PickColorClick() {
    // Stays invalid unless a colour is picked, so it must not be used when picked is false.
    QColor colour;
    bool picked;
    if (const auto& pick = FramesPickColor())
        picked = pick(this, colour);
    else {
        TPickColorUtils utils;
        picked = utils.ShowSelectPickColor(this, colour);
    }
    if (picked) SetFillColor(colour);
}

void TFormGalleryFrames::TrackBarChange(int Position) {
    const QSignalBlocker block(EditSize->Edit());
    EditSize->SetValue(FramePercentOfSize(Position));
}

void TFormGalleryFrames::EditSizeChange() {
    if (UpdatingComponents) return;
    {
        // With its signals on, the slider would call TrackBarChange, which rewrites the field: a
        // typed 2 gives size 6 and would jump to 3 under the user's hands.
        const QSignalBlocker block(TrackBarSize);
        TrackBarSize->setValue(FrameSizeOfPercent(std::clamp(EditSize->Value(), 1, 100)));
    }
    // Starting a running timer restarts its pause.
    TimerSize->start();
}

void TFormGalleryFrames::TimerSizeTimer() {
    TimerSize->stop();
    if (UpdatingComponents) return;
    const int size = FrameSizeOfPercent(std::clamp(EditSize->Value(), 1, 100));
    // An unchanged size does nothing, so it doesn't make a frame active. Going from 2 to 3 percent
    // ends here too, as both mean size 6.
    if (size == FrameCreator.FrameSize) return;
    FrameCreator.Active = true;
    FrameCreator.FrameSize = size;
    EnsurePresetSelected();
    UpdatePreview();
}

void TFormGalleryFrames::ApplyClick() {
    // A size typed just before Apply is applied, not lost with its pause.
    if (TimerSize->isActive()) TimerSizeTimer();
    const QString folder = RecentsFolder();
    if (folder.isEmpty()) return;
    // Without an active frame there is nothing to apply, so the dialog ends as with Cancel.
    if (!FrameCreator.Active) {
        done(2);
        return;
    }
    // Taken once the pending size is in, and used for both the list entry and the picture's name,
    // so FillRecents can find the picture again. ListRecents isn't refilled because the dialog
    // closes; if it stayed open, FillRecents would be needed to match the items to the entries.
    const QString entry = CurrentRecentStr();
    RecentFrames.AddRecentStr(entry);
    ForceFolders(folder);
    FrameCreator.SavePreviewToFile(
        QDir(folder).filePath(TRecentFrames::GetHashStr(entry) + QStringLiteral(".png")));
    RecentFrames.SaveToFolder(folder);
    LastApplyFromRecents = RecentsPageActive();
    done(1);
}

void TFormGalleryFrames::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    // The pixmap is made for one label size, so it has to be scaled anew here.
    UpdatePreview();
}

// A press on a list chooses the item under it; a double click applies.
bool TFormGalleryFrames::eventFilter(QObject* Watched, QEvent* Event) {
    TThumbnailGrid* list = Watched == ListPresets->viewport()   ? ListPresets
                           : Watched == ListRecents->viewport() ? ListRecents
                                                                : nullptr;
    if (!list || (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonDblClick))
        return QDialog::eventFilter(Watched, Event);
    // The event type tested above is what permits this cast. The button isn't tested, so any mouse
    // button chooses.
    const int index = list->ItemAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
    // The first press of a double click has already chosen the item, so only applying is left.
    // Between items it does nothing.
    if (Event->type() == QEvent::MouseButtonDblClick) {
        if (index >= 0) ApplyClick();
        return true;
    }
    // A press beside the items keeps the selection. Returning true stops the event, so the grid's
    // own mouse handling doesn't see it.
    if (index < 0) return true;
    list->SetSelectedIndex(index);
    if (list == ListPresets)
        SelectPreset(index);
    else
        SelectRecent(index);
    return true;
}
