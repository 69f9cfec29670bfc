/*
 * Runs the photo effects dialog: pages of controls beside a live preview, plus the free functions
 * for drawing that preview, building the strength bar and keeping the last applied settings. The
 * 2-D effects, the colour correction and the strength are held as settings apart from the widgets;
 * one pair of methods copies them into the controls and a matching pair reads them back. A user's
 * change either refreshes at once or restarts a 200 ms timer, after which the controls are read
 * and the preview is redrawn from an untouched copy of the picture. The Updating flags mute the
 * handlers while code itself writes to the widgets. SetEffectsAndCropData has to succeed before
 * there is a picture to draw, and closing with IDOK stores the settings that a later dialog can
 * take over.
 */
#include "DlgEffects.h"
#include "ButtonKeys.h"

#include "ActionsSkins.h"
#include "CommonUtils.h"
#include "DialogFit.h"
#include "EffectsAndCropData.h"
#include "ImageUtils.h"
#include "Localization.h"
#include "PhotoEffectsPresets.h"
#include "PosBar.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "SharedValues.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "VeyEffects.h"
#include "VeyMessageDialog.h"
#include "VeyQtEffects.h"
#include "WebLinks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Largest width or height, in pixels, of the working picture. The effects run again after nearly
// any change of a control, so this bounds the cost of a redraw.
constexpr int kEffectsPreviewMax = 900;
constexpr int kPresetThumbW = 120, kPresetThumbH = 90;

// The 2-D effects of the list, in item order.
const char* const kListEffectClasses[6] = {"TBlurEffect",      "THSLEffect",      "TOldPhotoEffect",
                                           "TPixelizedEffect", "TVignetteEffect", "TMosaicEffect"};

// One slider with its number box. The name is joined to a prefix to form object names, so "Tint"
// gives TrackBarTint, EditTint and LabelTint.
struct TQtControlRow {
    const char* Name; // without the TrackBar / Edit prefix
    const char* Caption;
    // Range of the slider. The number box takes the same limits, apart from the lower one of tag
    // 10, which is set separately.
    int Min, Max;
};
// Tags 1..10 of the colour-correction rows.
const TQtControlRow kQtRows[11] = {{"", "", 0, 0},
                                   {"AutoParams1", "Цвет:", 0, 100},
                                   {"AutoParams2", "Освещение:", 0, 100},
                                   {"Saturation", "Насыщенность:", -100, 100},
                                   {"Vibrance", "Сочность:", -100, 100},
                                   {"Clarity", "Чёткость:", -100, 100},
                                   {"Temperature", "Теплота:", -100, 100},
                                   {"Tint", "Оттенок:", -100, 100},
                                   {"Exposition", "Экспозиция:", -100, 100},
                                   {"Contrast", "Контраст:", -100, 100},
                                   {"OpacityLut", "", 0, 100}};

// Maps a row tag to the field it edits, so loops over tags can both read and write through the
// pointer. It points into Q and is valid as long as Q lives.
int32_t* qtValueOfTag(TVeyQtEffects& Q, int Tag) {
    switch (Tag) {
    case 1:
        return &Q.AutoColor;
    case 2:
        return &Q.AutoLight;
    case 3:
        return &Q.Saturation;
    case 4:
        return &Q.Vibrance;
    case 5:
        return &Q.Clarity;
    case 6:
        return &Q.Temperature;
    case 7:
        return &Q.Tint;
    case 8:
        return &Q.Exposition;
    case 9:
        return &Q.Contrast;
    case 10:
        return &Q.Lut3DOpacity;
    // Callers dereference the result without a check, so a new tag needs its case here before a
    // loop may reach it.
    default:
        return nullptr;
    }
}

// The number a mask file is named by (its name without folder and
// extension), 0 when it is none, kept within 0..Count-1.
int maskPictureNumber(const QString& MaskFile, int Count) {
    // "2.jpg" gives 2. With a Count of 3, "7.jpg" is cut to 2, and "old.3.jpg" gives 0 because its
    // base name "old.3" is not a whole number.
    bool ok = false;
    const int n = QFileInfo(MaskFile).completeBaseName().toInt(&ok);
    return ok ? std::clamp(n, 0, Count - 1) : 0;
}

// Counterpart of maskPictureNumber: index 2 becomes ".../2.jpg", which that function reads back as
// 2. File numbers start at 0, while the object names of the thumbnails start at 1.
QString maskPicturePath(bool Vignette, int Index) {
    return ProgramFolder() +
           (Vignette ? QStringLiteral("Resources/Vignette/") : QStringLiteral("Resources/OldPhoto/")) +
           QString::number(Index) + QStringLiteral(".jpg");
}

// The manager's first effect of class T.
template <typename T> T* effectOf(TEffectsManager& M) {
    // The dynamic_cast also accepts a class derived from T. The manager keeps ownership, and
    // callers must be ready for null when its list holds no such effect.
    for (const auto& e : M.FEffects)
        if (auto* t = dynamic_cast<T*>(e.get())) return t;
    return nullptr;
}

QSlider* effectsSlider(QWidget* Parent, const char* Name, int Min, int Max) {
    auto* s = new QSlider(Qt::Horizontal, Parent);
    s->setObjectName(QLatin1String(Name));
    s->setRange(Min, Max);
    s->setTickPosition(QSlider::NoTicks);
    return s;
}

QLabel* effectsLabel(QWidget* Parent, const char* Name, const QString& Text) {
    auto* l = new QLabel(Text, Parent);
    l->setObjectName(QLatin1String(Name));
    return l;
}

QPushButton* effectsButton(QWidget* Parent, const char* Name, const QString& Text) {
    auto* b = new QPushButton(Text, Parent);
    b->setObjectName(QLatin1String(Name));
    return b;
}

// A picture of a shipped mask, as a clickable thumbnail.
QLabel* maskThumbnail(QWidget* Parent, const QString& Name, const QString& File) {
    auto* l = new QLabel(Parent);
    l->setObjectName(Name);
    // The picture is scaled to fit 70 x 52, which leaves (76 - 70) / 2 = 3 and (58 - 52) / 2 = 3
    // pixels around it. That is the room for the 3 pixel frame SelectMaskPicture draws on the
    // chosen one.
    l->setFixedSize(76, 58);
    l->setFrameShape(QFrame::Box);
    l->setLineWidth(0);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    QPixmap picture(File);
    // Without a readable picture the label stays blank but keeps its fixed size, so it can still
    // be clicked.
    if (!picture.isNull())
        l->setPixmap(picture.scaled(70, 52, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return l;
}

} // namespace

// A function-local static returned by reference, so every dialog of the process shares one string
// and done() can assign to it. It holds three parts split by "\r\n": the 2-D effects, the colour
// correction and the strength as 0..255. It stays empty until a dialog with an active effect has
// been applied.
QString& LastEffectsSettings() {
    static QString settings;
    return settings;
}

// The bar counts in percent, while the strength is stored as 0..255; QtEffectsToComponents and
// ComponentsToQtEffects convert between the two. The range starts at 1, so the bar cannot ask for
// a strength of zero.
TPosbar* MakeEffectStrengthBar(QWidget* Parent) {
    auto* bar = new TPosbar(Parent);
    bar->setObjectName(QStringLiteral("TrackBarEffectsAlpha"));
    bar->Style = pbsGauge;
    bar->SetMin(1);
    bar->SetMax(100);
    bar->SetPosition(100);
    bar->setFixedSize(220, 18);
    return bar;
}

// Renders Src with the effects into Dst. Src must not be the same bitmap as Dst: it is read a
// second time for the blend, when Dst already carries the effects.
void ApplyPhotoEffectsPreview(const TBitmap32& Src, TBitmap32& Dst, TEffectsManager& Effects,
                              TVeyQtEffects& EffectsQt, int Alpha) {
    Dst.Assign(Src);
    if (Dst.Empty()) return;
    // Colour correction comes first, so the 2-D effects work on corrected colours. Swapping the
    // two steps would change the result, for example by recolouring a vignette or the lines of a
    // mosaic.
    if (EffectsQt.IsActive()) {
        EffectsQt.Prepare(Dst);
        EffectsQt.OnPaint(Dst);
    }
    // The 2-D effects are prepared for the size of the picture at hand and are painted only when
    // Prepare reports true.
    if (Effects.Prepare(TPoint{Dst.Width(), Dst.Height()})) Effects.OnPaint(Dst);
    // 255 is full strength: the result needs no mixing with the original and the second copy is
    // saved.
    if (Alpha > 254) return;
    // For a lower strength the result is laid over a fresh copy of the original. With Alpha 128
    // about half of each shows, since 128 / 255 is roughly 0.5.
    TBitmap32 plain;
    plain.Assign(Src);
    Dst.DrawMode = dmBlend;
    Dst.MasterAlpha = uint8_t(std::clamp(Alpha, 0, 255));
    Dst.DrawTo(plain);
    // The drawing state is put back because Dst belongs to the caller, who would otherwise go on
    // drawing it half transparent.
    Dst.DrawMode = dmOpaque;
    Dst.MasterAlpha = 255;
    Dst.Assign(plain);
}

// Builds the widgets first, then the timer and the handlers that need it, then translates and
// fills the lists, and shows the default settings last. The settings objects and the working
// bitmap are owned through unique_ptr; the widgets belong to their Qt parents.
TFormEffects::TFormEffects(QWidget* Owner)
    : QDialog(Owner), EffectsManager(std::make_unique<TEffectsManager>()),
      EffectsQt(std::make_unique<TVeyQtEffects>()), CropBitmap(std::make_unique<TBitmap32>()) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormEffects"));
    setWindowTitle(QStringLiteral("Редактор фото"));
    setMinimumSize(820, 560);
    resize(1000, 680);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    auto* tabs = new QHBoxLayout;
    const QString tabCaptions[3] = {QStringLiteral("УЛУЧШЕНИЯ"), QStringLiteral("ЭФФЕКТЫ"),
                                    QStringLiteral("ДРУГОЕ")};
    for (int i = 0; i < 3; ++i) {
        // The temporary byte array behind constData() lives until the end of the full statement,
        // and effectsButton copies the name into a QString before that.
        TabButtons[size_t(i)] = effectsButton(
            this, QStringLiteral("ButtonTab%1").arg(i + 1).toLatin1().constData(), tabCaptions[i]);
        TabButtons[size_t(i)]->setCheckable(true);
        TabButtons[size_t(i)]->setFlat(true);
        tabs->addWidget(TabButtons[size_t(i)]);
        connect(TabButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { ShowPage(i + 1); });
    }
    tabs->addStretch(1);
    root->addLayout(tabs);

    auto* body = new QHBoxLayout;
    auto* viewColumn = new QVBoxLayout;
    ImagePreview = new TImage32(this);
    ImagePreview->setObjectName(QStringLiteral("ImagePreview"));
    ImagePreview->SetBitmapAlign(baCenter);
    ImagePreview->SetScaleMode(smOptimal);
    ImagePreview->SetColor(0xFF3C3C3Cu);
    viewColumn->addWidget(ImagePreview, 1);
    PanelEffectsAlpha = new QWidget(this);
    PanelEffectsAlpha->setObjectName(QStringLiteral("PanelEffectsAlpha"));
    auto* alphaRow = new QHBoxLayout(PanelEffectsAlpha);
    alphaRow->setContentsMargins(0, 0, 0, 0);
    alphaRow->addWidget(effectsLabel(PanelEffectsAlpha, "LabelTitleEffectsAlpha", QStringLiteral("Сила:")));
    TrackBarEffectsAlpha = MakeEffectStrengthBar(PanelEffectsAlpha);
    alphaRow->addWidget(TrackBarEffectsAlpha);
    // Its text is the strength, set with the values.
    LabelEffectsAlpha = effectsLabel(PanelEffectsAlpha, "LabelEffectsAlpha", QString());
    LabelEffectsAlpha->setMinimumWidth(40);
    alphaRow->addWidget(LabelEffectsAlpha);
    // Kept centred below the picture.
    viewColumn->addWidget(PanelEffectsAlpha, 0, Qt::AlignHCenter);
    body->addLayout(viewColumn, 1);

    PageControlMain = new QStackedWidget(this);
    PageControlMain->setObjectName(QStringLiteral("PageControlMain"));
    PageControlMain->setFixedWidth(330);
    // Created without a parent; the addWidget calls below hand the pages to the stack, which then
    // owns them.
    auto* pageAuto = new QWidget;
    pageAuto->setObjectName(QStringLiteral("TabSheetAuto"));
    createEnhancementsPage(pageAuto);
    auto* pagePresets = new QWidget;
    pagePresets->setObjectName(QStringLiteral("TabSheetPresets"));
    {
        auto* l = new QVBoxLayout(pagePresets);
        l->setContentsMargins(0, 0, 0, 0);
        BrowserPresets = new QListWidget(pagePresets);
        BrowserPresets->setObjectName(QStringLiteral("BrowserPresets"));
        BrowserPresets->setViewMode(QListView::IconMode);
        BrowserPresets->setIconSize(QSize(kPresetThumbW, kPresetThumbH));
        BrowserPresets->setGridSize(QSize(kPresetThumbW + 24, kPresetThumbH + 30));
        BrowserPresets->setResizeMode(QListView::Adjust);
        BrowserPresets->setMovement(QListView::Static);
        BrowserPresets->setTextElideMode(Qt::ElideLeft);
        BrowserPresets->setMouseTracking(true);
        l->addWidget(BrowserPresets);
    }
    auto* pageEffects = new QWidget;
    pageEffects->setObjectName(QStringLiteral("TabSheetEffects"));
    createEffectsPage(pageEffects);
    // The order of these three calls fixes the page numbers: ShowPage(1) opens index 0, and
    // UpdateEffectsControls compares the same index with the tab buttons.
    PageControlMain->addWidget(pageAuto);
    PageControlMain->addWidget(pagePresets);
    PageControlMain->addWidget(pageEffects);
    body->addWidget(PageControlMain);
    root->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    ButtonCopyEffects =
        effectsButton(this, "ButtonCopyEffects", QStringLiteral("Применить последние настройки"));
    ButtonCopyEffects->setToolTip(QStringLiteral("Применить к фото параметры предыдущего редактирования"));
    ButtonClearEffects = effectsButton(this, "ButtonClearEffects", QStringLiteral("Сбросить все"));
    ButtonVideo = effectsButton(this, "ButtonVideo", QStringLiteral("Посмотреть видеоурок"));
    // The lesson lives on the maker's site: no site address, no button.
    ButtonVideo->setVisible(!WebLink(TWebLink::FiltersPhotosVideo).isEmpty());
    ButtonSave = effectsButton(this, "ButtonSave", QStringLiteral("Применить"));
    ButtonSave->setDefault(true);
    ButtonCancel = effectsButton(this, "ButtonCancel", QStringLiteral("Отмена"));
    buttons->addWidget(ButtonCopyEffects);
    buttons->addWidget(ButtonClearEffects);
    buttons->addWidget(ButtonVideo);
    buttons->addStretch(1);
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonCancel);
    root->addLayout(buttons);

    TimerUpdatePreview = new QTimer(this);
    TimerUpdatePreview->setInterval(200);
    connect(TimerUpdatePreview, &QTimer::timeout, this, [this] { TimerUpdatePreviewTimer(); });
    TrackBarEffectsAlpha->OnChangePosMoving = [this](TPosbar*, TMovingState, int64_t Position) {
        TrackBarEffectsAlphaChange(int(Position));
    };
    // The end of a drag runs the same handler, so the final position is taken even if no moving
    // event reported it.
    TrackBarEffectsAlpha->OnChangePosEnd = TrackBarEffectsAlpha->OnChangePosMoving;
    connect(BrowserPresets, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        if (!UpdatingPresets) ApplyEffectsPreset(BrowserPresets->row(Item));
    });
    connect(BrowserPresets, &QListWidget::itemEntered, this, [this](QListWidgetItem* Item) {
        // The caption as a hint only when the thumbnail cuts it.
        const int width =
            QFontMetrics(BrowserPresets->font()).horizontalAdvance(Item->data(Qt::UserRole).toString());
        BrowserPresets->setToolTip(width >= kPresetThumbW - 1 ? Item->data(Qt::UserRole).toString()
                                                              : QString());
    });
    connect(ButtonCopyEffects, &QPushButton::clicked, this, [this] { ButtonCopyEffectsClick(); });
    connect(ButtonClearEffects, &QPushButton::clicked, this, [this] {
        if (ShowMessageBox(
                LangText("VERSION1600", "MSG_QUE_CLEAR_EFFECTS", "Сбросить все эффекты и улучшения?"),
                MB_YESNO | MB_ICONQUESTION) == IDYES)
            ClearAllEffects();
    });
    connect(ButtonVideo, &QPushButton::clicked, this,
            [] { ShellOpen(WebLink(TWebLink::FiltersPhotosVideo)); });
    connect(ButtonSave, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });

    // Translation comes before the buttons are fitted, because their width depends on the final
    // texts, and before the file names are added to the colour table list.
    TranslateForm(this, QStringLiteral("VERSION1600"));
    FitButtonsToTexts(this);
    ApplySkinIfAny(this);

    // The colour tables of the folder, after "Не задан".
    const QString lutFolder = TVeyQtEffects::LutFolder();
    if (QDir(lutFolder).exists())
        for (const QString& name : QDir(lutFolder).entryList(QDir::Files, QDir::Name))
            if (name.toLower().endsWith(QLatin1String(".cube.bin"))) ComboBoxPresetLut->addItem(name);
    LoadEffectsPresets();
    ListBoxEffects->setCurrentRow(0);
    // Called directly as well, since currentRowChanged stays silent when row 0 was already current
    // and the title would then remain empty.
    showEffectPage(0);

    // 2 stands for a maximized window, as the destructor writes it. In that case the stored size
    // is not used.
    if (const auto state = ReadSharedInteger(QStringLiteral("FormFilters_WS")); state && *state == 2) {
        setWindowState(Qt::WindowMaximized);
    } else {
        const auto w = ReadSharedInteger(QStringLiteral("FormFilters_W"));
        const auto h = ReadSharedInteger(QStringLiteral("FormFilters_H"));
        // A stored size counts only when both numbers are there and positive, and it never goes
        // below the minimum: 700 x 500 opens as 820 x 560.
        if (w && h && *w > 0 && *h > 0) resize(std::max(*w, minimumWidth()), std::max(*h, minimumHeight()));
    }
    // Brings the widgets in line with the freshly built settings objects. ShowPage follows so that
    // the tab buttons and the visible panels match too.
    QtEffectsToComponents();
    EffectsToComponents();
    ShowPage(1);
}

// Saves the window state and size on destruction, however the dialog was closed, under the keys
// the constructor reads.
TFormEffects::~TFormEffects() {
    WriteSharedInteger(QStringLiteral("FormFilters_WS"), (windowState() & Qt::WindowMaximized) ? 2 : 0);
    WriteSharedInteger(QStringLiteral("FormFilters_W"), width());
    WriteSharedInteger(QStringLiteral("FormFilters_H"), height());
}

// Builds the colour correction page. Rows 1 and 2 go into PanelAuto and are shown only during
// automatic enhancement, rows 3 to 9 are always on the page, and row 10 ends up in a hidden panel.
void TFormEffects::createEnhancementsPage(QWidget* Page) {
    auto* scroll = new QScrollArea(Page);
    scroll->setObjectName(QStringLiteral("ScrollBoxAuto"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(Page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("PanelAutoClient"));
    auto* l = new QVBoxLayout(inner);
    scroll->setWidget(inner);

    ButtonAuto = effectsButton(inner, "ButtonAuto", QStringLiteral("Автоматическое улучшение"));
    l->addWidget(ButtonAuto);
    PanelAuto = new QWidget(inner);
    PanelAuto->setObjectName(QStringLiteral("PanelAuto"));
    auto* autoGrid = new QGridLayout(PanelAuto);
    autoGrid->setContentsMargins(0, 0, 0, 0);
    ButtonCloseAuto = new QToolButton(PanelAuto);
    ButtonCloseAuto->setObjectName(QStringLiteral("ButtonCloseAuto"));
    ButtonCloseAuto->setText(QStringLiteral("×"));
    ButtonCloseAuto->setAutoRaise(true);
    ButtonCloseAuto->setToolTip(QStringLiteral("Отменить автоматическое улучшение"));
    autoGrid->addWidget(ButtonCloseAuto, 0, 2, Qt::AlignRight);
    l->addWidget(PanelAuto);

    auto* grid = new QGridLayout;
    l->addLayout(grid);
    for (int tag = 1; tag <= 10; ++tag) {
        const TQtControlRow& row = kQtRows[tag];
        QWidget* parent = tag <= 2 ? PanelAuto : inner;
        QSlider* bar = effectsSlider(
            parent, QStringLiteral("TrackBar%1").arg(QLatin1String(row.Name)).toLatin1().constData(), row.Min,
            row.Max);
        auto* edit = new TsQzSpinEdit(parent);
        edit->setObjectName(QStringLiteral("Edit%1").arg(QLatin1String(row.Name)));
        edit->SetMinValue(tag == 10 ? -100 : row.Min);
        edit->SetMaxValue(row.Max);
        // Rows that start at 0, such as the two automatic ones, refuse a minus sign; rows from
        // -100 accept it.
        edit->AllowNegative = edit->MinValue() < 0 || edit->MinValue() == edit->MaxValue();
        edit->SetAddChar(QStringLiteral("%"));
        edit->setFixedWidth(70);
        QtTrackBars[size_t(tag)] = bar;
        QtEdits[size_t(tag)] = edit;
        // The tag is captured by value, so each handler keeps its own row number after the loop
        // has moved on.
        connect(bar, &QSlider::valueChanged, this, [this, tag] { qtTrackBarChanged(tag); });
        connect(edit->Edit(), &QLineEdit::textChanged, this, [this, tag] { qtEditChanged(tag); });
        connect(edit->Edit(), &QLineEdit::editingFinished, this, [this] {
            if (UpdatingQtEffects) return;
            // A typed value still waiting for the timer is taken first, so
            // showing the stored values does not throw it away.
            if (TimerUpdatePreview->isActive()) TimerUpdatePreviewTimer();
            QtEffectsToComponents();
        });
        // The opacity row gets no caption and no grid cell here; its two widgets move to
        // PanelOpacityLut further down.
        if (tag == 10) continue;
        QLabel* caption = effectsLabel(
            parent, QStringLiteral("Label%1").arg(QLatin1String(row.Name)).toLatin1().constData(),
            QString::fromUtf8(row.Caption));
        if (tag <= 2) {
            autoGrid->addWidget(caption, tag, 0);
            autoGrid->addWidget(edit, tag, 2);
            autoGrid->addWidget(bar, tag + 2, 0, 1, 3);
        } else {
            const int r = (tag - 3) * 2;
            grid->addWidget(caption, r, 0);
            grid->addWidget(edit, r, 1, Qt::AlignRight);
            grid->addWidget(bar, r + 1, 0, 1, 2);
        }
    }
    // Lets eventFilter see the double click that sets the saturation back to zero.
    QtTrackBars[3]->installEventFilter(this);
    CheckBoxGrayScale = new QCheckBox(QStringLiteral("Черно-белое"), inner);
    CheckBoxGrayScale->setObjectName(QStringLiteral("CheckBoxGrayScale"));
    CheckBoxNegative = new QCheckBox(QStringLiteral("Негатив"), inner);
    CheckBoxNegative->setObjectName(QStringLiteral("CheckBoxNegative"));
    l->addWidget(CheckBoxGrayScale);
    l->addWidget(CheckBoxNegative);

    // The colour-table controls: kept hidden; the list still carries the
    // table of the loaded settings.
    PanelTitleLut = new QWidget(inner);
    PanelTitleLut->setObjectName(QStringLiteral("PanelTitleLut"));
    PanelPresetLut = new QWidget(inner);
    PanelPresetLut->setObjectName(QStringLiteral("PanelPresetLut"));
    // The list holds file names: not a text to translate.
    PanelPresetLut->setProperty(TranslateFrameProperty, true);
    ComboBoxPresetLut = new QComboBox(PanelPresetLut);
    ComboBoxPresetLut->setObjectName(QStringLiteral("ComboBoxPresetLut"));
    ComboBoxPresetLut->addItem(QStringLiteral("Не задан"));
    PanelOpacityLut = new QWidget(inner);
    PanelOpacityLut->setObjectName(QStringLiteral("PanelOpacityLut"));
    // The widgets stay in the arrays after the move, so loops over tags still fill and read them
    // though they are not visible.
    QtTrackBars[10]->setParent(PanelOpacityLut);
    QtEdits[10]->setParent(PanelOpacityLut);
    for (QWidget* w : {PanelTitleLut, PanelPresetLut, PanelOpacityLut})
        w->setVisible(false);
    l->addStretch(1);

    connect(CheckBoxGrayScale, &QCheckBox::toggled, this, [this] {
        if (!UpdatingQtEffects) restartPreviewTimer();
    });
    connect(CheckBoxNegative, &QCheckBox::toggled, this, [this] {
        if (!UpdatingQtEffects) restartPreviewTimer();
    });
    connect(ComboBoxPresetLut, &QComboBox::currentIndexChanged, this, [this] {
        if (!UpdatingQtEffects) restartPreviewTimer();
    });
    // The automatic mode has no control that ComponentsToQtEffects reads, so the flag is set
    // directly. The preview is drawn before the controls are refilled, so they show the values as
    // they stand after painting.
    auto autoChanged = [this](bool On) {
        EffectsQt->AutoEnhancement = On;
        UpdatePreview();
        QtEffectsToComponents();
        UpdateEffectsControls();
    };
    connect(ButtonAuto, &QPushButton::clicked, this, [autoChanged] { autoChanged(true); });
    connect(ButtonCloseAuto, &QToolButton::clicked, this, [autoChanged] { autoChanged(false); });
}

// Builds the page of 2-D effects. The list row, the page index in PageControlEffects and the index
// in kListEffectClasses are one and the same number: 0 blur, 1 glow, 2 old photo, 3 pixels, 4
// vignette, 5 mosaic. Moving an entry means changing all three orders and the fixed row numbers
// used in the handlers.
void TFormEffects::createEffectsPage(QWidget* Page) {
    auto* l = new QVBoxLayout(Page);
    l->setContentsMargins(0, 0, 0, 0);
    ListBoxEffects = new QListWidget(Page);
    ListBoxEffects->setObjectName(QStringLiteral("ListBoxEffects"));
    const char* const captions[6] = {"Размытие",     "Свечение",       "Старинное фото",
                                     "Пикселизация", "Виньетирование", "Мозаика"};
    for (const char* c : captions) {
        auto* item = new QListWidgetItem(QString::fromUtf8(c), ListBoxEffects);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Set before itemChanged is connected below, so filling the list does not start a refresh.
        item->setCheckState(Qt::Unchecked);
    }
    ListBoxEffects->setFixedHeight(6 * 24 + 6);
    l->addWidget(ListBoxEffects);
    LabelTitleParams = effectsLabel(Page, "LabelTitleParams", QString());
    l->addWidget(LabelTitleParams);
    PageControlEffects = new QStackedWidget(Page);
    PageControlEffects->setObjectName(QStringLiteral("PageControlEffects"));
    l->addWidget(PageControlEffects, 1);

    // Appends a page to the stack, which takes ownership. The order of the calls decides the
    // index, so they must follow the captions above.
    auto page = [this](const char* Name) {
        auto* p = new QWidget;
        p->setObjectName(QLatin1String(Name));
        PageControlEffects->addWidget(p);
        return p;
    };
    auto labelled = [](QWidget* P, QVBoxLayout* L, const char* LabelName, const char* Text, QSlider* S) {
        L->addWidget(effectsLabel(P, LabelName, QString::fromUtf8(Text)));
        L->addWidget(S);
    };
    {
        QWidget* p = page("TabSheetBlur");
        auto* pl = new QVBoxLayout(p);
        TrackBarBlur = effectsSlider(p, "TrackBarBlur", 0, 100);
        labelled(p, pl, "LabelBlur", "Сила размытия:", TrackBarBlur);
        pl->addStretch(1);
    }
    {
        QWidget* p = page("TabSheetLightness");
        auto* pl = new QVBoxLayout(p);
        TrackBarLightness = effectsSlider(p, "TrackBarLightness", -255, 255);
        labelled(p, pl, "LabelLightness", "Яркость свечения:", TrackBarLightness);
        pl->addStretch(1);
    }
    // Fills a grid with thumbnails, three to a line, and a radio button under each. Images and
    // Buttons must point at room for Count entries, which are written here and used later by
    // SelectMaskPicture.
    auto pictures = [this](QWidget* P, bool Vignette, int Count, QLabel** Images, QRadioButton** Buttons) {
        auto* grid = new QGridLayout;
        auto* group = new QButtonGroup(P);
        for (int i = 0; i < Count; ++i) {
            const QString n = QString::number(i + 1);
            Images[i] = maskThumbnail(
                P, (Vignette ? QStringLiteral("ImageVignette") : QStringLiteral("ImageMask")) + n,
                maskPicturePath(Vignette, i));
            Images[i]->installEventFilter(this);
            Buttons[i] = new QRadioButton(P);
            Buttons[i]->setObjectName(
                (Vignette ? QStringLiteral("ButtonVignette") : QStringLiteral("ButtonMask")) + n);
            // The group makes the buttons exclude one another, so ComponentsToEffects finds at
            // most one checked.
            group->addButton(Buttons[i]);
            grid->addWidget(Images[i], (i / 3) * 2, i % 3, Qt::AlignCenter);
            grid->addWidget(Buttons[i], (i / 3) * 2 + 1, i % 3, Qt::AlignCenter);
            // clicked comes from the user and not from setChecked, so SelectMaskPicture can check
            // the button without calling itself again.
            connect(Buttons[i], &QRadioButton::clicked, this,
                    [this, Vignette, i] { SelectMaskPicture(Vignette, i, true); });
        }
        return grid;
    };
    {
        QWidget* p = page("TabSheetOldPhoto");
        auto* pl = new QVBoxLayout(p);
        pl->addLayout(pictures(p, false, 6, ImageMasks.data(), ButtonMasks.data()));
        pl->addStretch(1);
    }
    {
        QWidget* p = page("TabSheetPixelize");
        auto* pl = new QVBoxLayout(p);
        TrackBarPixelize = effectsSlider(p, "TrackBarPixelize", 4, 200);
        labelled(p, pl, "LabelPixelize", "Количество блоков:", TrackBarPixelize);
        pl->addStretch(1);
    }
    {
        QWidget* p = page("TabSheetVignette");
        auto* pl = new QVBoxLayout(p);
        pl->addLayout(pictures(p, true, 3, ImageVignettes.data(), ButtonVignettes.data()));
        TrackBarVignette2 = effectsSlider(p, "TrackBarVignette2", 10, 255);
        labelled(p, pl, "LabelVignette2", "Затемнение:", TrackBarVignette2);
        // Not visible, but it carries the vignette scale between the settings and the controls,
        // and its range limits that scale to 80..120.
        TrackBarVignette1 = effectsSlider(p, "TrackBarVignette1", 80, 120);
        TrackBarVignette1->setVisible(false);
        pl->addWidget(TrackBarVignette1);
        ButtonVignetteReset = effectsButton(p, "ButtonVignetteReset", QStringLiteral("Сброс"));
        pl->addWidget(ButtonVignetteReset, 0, Qt::AlignLeft);
        pl->addStretch(1);
        connect(ButtonVignetteReset, &QPushButton::clicked, this, [this] { ButtonVignetteResetClick(); });
    }
    {
        QWidget* p = page("TabSheetMosaic");
        auto* pl = new QVBoxLayout(p);
        TrackBarMosaic1 = effectsSlider(p, "TrackBarMosaic1", 20, 4000);
        labelled(p, pl, "LabelMosaic1", "Количество ячеек:", TrackBarMosaic1);
        // One step stands for ten units of line width in the effect, so 7 means 70.
        TrackBarMosaic2 = effectsSlider(p, "TrackBarMosaic2", 0, 7);
        labelled(p, pl, "LabelMosaic2", "Толщина линий:", TrackBarMosaic2);
        const char* const shapes[3] = {"Ромб", "Квадрат", "Многоугольник"};
        for (int i = 0; i < 3; ++i) {
            // These buttons need no group: radio buttons with the same parent exclude one another
            // by default in Qt.
            RadioMosaic[size_t(i)] = new QRadioButton(QString::fromUtf8(shapes[i]), p);
            RadioMosaic[size_t(i)]->setObjectName(QStringLiteral("RadioButtonMosaic%1").arg(i + 1));
            pl->addWidget(RadioMosaic[size_t(i)]);
            connect(RadioMosaic[size_t(i)], &QRadioButton::clicked, this, [this] {
                if (UpdatingEffects) return;
                ListBoxEffects->item(5)->setCheckState(Qt::Checked);
                restartPreviewTimer();
            });
        }
        pl->addStretch(1);
    }
    // Moving a parameter checks its effect, then the preview follows.
    const std::pair<QSlider*, int> bars[] = {
        {TrackBarBlur, 0},      {TrackBarLightness, 1}, {TrackBarPixelize, 3}, {TrackBarVignette1, 4},
        {TrackBarVignette2, 4}, {TrackBarMosaic1, 5},   {TrackBarMosaic2, 5}};
    for (const auto& [bar, item] : bars)
        connect(bar, &QSlider::valueChanged, this, [this, item = item] {
            if (UpdatingEffects) return;
            // If the effect was unchecked, this raises itemChanged and the preview follows at
            // once. Later moves leave the check as it is, so they are drawn when the timer runs
            // out.
            ListBoxEffects->item(item)->setCheckState(Qt::Checked);
            restartPreviewTimer();
        });
    connect(ListBoxEffects, &QListWidget::currentRowChanged, this, [this](int Row) { showEffectPage(Row); });
    connect(ListBoxEffects, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
        if (!UpdatingEffects) EffectCheckChanged(ListBoxEffects->row(Item));
    });
    connect(ListBoxEffects, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* Item) {
        // Changing the check raises itemChanged, which does the refresh.
        Item->setCheckState(Item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

// Handles clicks on widgets that have no click signal of their own. Returning true keeps the event
// from the widget; anything else goes on to QDialog.
bool TFormEffects::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonDblClick && Watched == QtTrackBars[3]) {
        // The normal valueChanged route updates the number box and the preview. Swallowing the
        // event stops the slider from also treating it as a press at the mouse position.
        QtTrackBars[3]->setValue(0);
        return true;
    }
    if (Event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 6; ++i)
            if (Watched == ImageMasks[size_t(i)]) {
                SelectMaskPicture(false, i, true);
                return true;
            }
        for (int i = 0; i < 3; ++i)
            if (Watched == ImageVignettes[size_t(i)]) {
                SelectMaskPicture(true, i, true);
                return true;
            }
    }
    return QDialog::eventFilter(Watched, Event);
}

// Every way out passes here: the buttons send IDOK or IDCANCEL, and Esc arrives through
// QDialog::reject with 0. Just IDOK keeps the changes for later use.
void TFormEffects::done(int Result) {
    if (Result == IDOK && TimerUpdatePreview->isActive()) {
        // A change still waiting for the timer belongs to what is applied.
        ComponentsToEffects();
        ComponentsToQtEffects();
    }
    // Stopped before closing so that no refresh runs for a dialog that is already finished.
    TimerUpdatePreview->stop();
    if (Result == IDOK) {
        // When nothing is active the earlier settings are left in place, so applying a photo
        // without effects does not wipe them. The parts are joined in the order
        // ButtonCopyEffectsClick reads them and must not contain "\r\n" themselves.
        if (EffectsManager->IsActive() || EffectsQt->IsActive())
            LastEffectsSettings() = EffectsManager->SaveToString() + QStringLiteral("\r\n") +
                                    EffectsQt->SaveToString() + QStringLiteral("\r\n") +
                                    QString::number(EffectsAlpha);
    }
    QDialog::done(Result);
}

// Loads the picture and its settings, then shows both. Returns false, after a message to the user,
// when no picture came out of it.
bool TFormEffects::SetEffectsAndCropData(const TEffectsAndCropData& Data) {
    QString error;
    try {
        // Emptied first, because an empty bitmap is the sign of failure tested at the end; an old
        // picture left here would pass for success.
        CropBitmap->Delete();
        Data.GetEffectsAndCropBitmap(*CropBitmap, true);
        if (!CropBitmap->Empty() &&
            (CropBitmap->Width() > kEffectsPreviewMax || CropBitmap->Height() > kEffectsPreviewMax)) {
            // The smoother resampler serves the one-time reduction; the draft one set below is for
            // later drawing of the bitmap. A picture with both sides up to 900 is left at its
            // size.
            CropBitmap->SetResampler(std::make_unique<TLinearResampler>());
            ResizeBitmap32(CropBitmap.get(), kEffectsPreviewMax, kEffectsPreviewMax, true);
        }
        // The strength and both settings objects are filled before the controls, which copy from
        // them, and before the preview, which uses them.
        EffectsAlpha = std::clamp(Data.EffectsAlpha, 0, 255);
        EffectsManager->LoadFromString(Data.EffectsData);
        EffectsQt->LoadFromString(Data.EffectsQtData);
        CropBitmap->SetResampler(std::make_unique<TDraftResampler>());
        EffectsToComponents();
        QtEffectsToComponents();
        UpdatePreview();
    } catch (const std::exception& e) {
        // A failure in any step above, reading the settings included, drops the picture too, so
        // the dialog is not left with a picture and half-loaded settings. Exceptions not derived
        // from std::exception pass on to the caller.
        CropBitmap->Delete();
        error = QString::fromUtf8(e.what());
    }
    // The loader may also return without a picture and without throwing; the message then ends
    // with an empty error text.
    if (!CropBitmap->Empty()) return true;
    // One literal: the language table reads the built-in text from here.
    // clang-format off
    const QString text = LangText("VERSION1600", "MSG_EFFECTS_LOAD_ERROR", "Не удалось загрузить редактор фото для данного файла. Возможно он имеет неверный формат или слишком большой.");
    // clang-format on
    ShowMessageBox(text + QStringLiteral("\r\n") + error, MB_ICONINFORMATION);
    return false;
}

// ---- preview -----------------------------------------------------------------------------

void TFormEffects::restartPreviewTimer() {
    // Starting over puts off the refresh while changes keep coming, so a quick drag is drawn about
    // 200 ms after its last step and not at each one.
    TimerUpdatePreview->stop();
    TimerUpdatePreview->start();
}

// The common refresh path: the timer, the checks of the list and the mask pictures all end here.
// Both read-backs come before the drawing, which works from the settings and not from the widgets.
void TFormEffects::TimerUpdatePreviewTimer() {
    // The timer repeats by default, so it has to be stopped here or the preview would be redrawn
    // every 200 ms.
    TimerUpdatePreview->stop();
    ComponentsToEffects();
    ComponentsToQtEffects();
    UpdatePreview();
}

// Draws from CropBitmap each time and not from the last preview, so effects do not pile up.
// Without a picture the buttons and panels are still brought up to date.
void TFormEffects::UpdatePreview() {
    if (!CropBitmap->Empty()) {
        ApplyPhotoEffectsPreview(*CropBitmap, ImagePreview->Bitmap(), *EffectsManager, *EffectsQt,
                                 EffectsAlpha);
        ImagePreview->Bitmap().Changed();
        ImagePreview->update();
    }
    UpdateEffectsControls();
}

// Derives visibility and checks from the state, so it can be called at any time and in any order.
// It does not read or change the effect values.
void TFormEffects::UpdateEffectsControls() {
    const bool copy = !LastEffectsSettings().isEmpty();
    const bool active = EffectsManager->IsActive() || EffectsQt->IsActive();
    ButtonCopyEffects->setVisible(copy);
    PanelEffectsAlpha->setVisible(active);
    ButtonClearEffects->setEnabled(active);
    // With settings to copy but nothing active, the reset button stays in view but greyed out.
    ButtonClearEffects->setVisible(active || copy);
    const int page = PageControlMain->currentIndex();
    // A click on a checkable button toggles it, so a click on the current tab would leave it
    // unchecked; this sets it right. setChecked does not raise clicked, so ShowPage is not called
    // again.
    for (int i = 0; i < 3; ++i)
        TabButtons[size_t(i)]->setChecked(i == page);
    ButtonAuto->setVisible(!EffectsQt->AutoEnhancement);
    PanelAuto->setVisible(EffectsQt->AutoEnhancement);
}

// Takes the page number from 1 to 3, as the tab buttons pass it, and gives the focus to what is
// used on that page.
void TFormEffects::ShowPage(int Tag) {
    PageControlMain->setCurrentIndex(std::clamp(Tag - 1, 0, 2));
    UpdateEffectsControls();
    QWidget* focus = Tag == 1   ? PageControlMain->widget(0)
                     : Tag == 2 ? static_cast<QWidget*>(BrowserPresets)
                                : static_cast<QWidget*>(ListBoxEffects);
    focus->setFocus();
}

// The label follows at once, while EffectsAlpha changes when ComponentsToQtEffects reads the bar.
// The strength shares UpdatingQtEffects because the colour correction methods fill and read it.
void TFormEffects::TrackBarEffectsAlphaChange(int Position) {
    LabelEffectsAlpha->setText(QString::number(Position) + QStringLiteral("%"));
    if (!UpdatingQtEffects) restartPreviewTimer();
}

// ---- 2-D effects -------------------------------------------------------------------------

void TFormEffects::showEffectPage(int Item) {
    // Qt reports row -1 when the list has no current row; the page shown last then stays.
    if (Item < 0 || Item >= ListBoxEffects->count()) return;
    PageControlEffects->setCurrentIndex(Item);
    LabelTitleParams->setText(LangText("VERSION1600", "CAPTION_PARAMS", "Параметры") + QStringLiteral(": ") +
                              ListBoxEffects->item(Item)->text());
}

void TFormEffects::EffectCheckChanged(int Item) {
    (void)Item;
    // The row does not matter, since the whole set of controls is read back. A check is a single
    // click, so there is no wait for the timer.
    TimerUpdatePreviewTimer();
}

// Marks one mask picture with a frame and checks its button. FromUser tells a click from a call
// that only shows loaded settings; just a click may check the effect and redraw.
void TFormEffects::SelectMaskPicture(bool Vignette, int Index, bool FromUser) {
    QLabel* const* images = Vignette ? ImageVignettes.data() : ImageMasks.data();
    QRadioButton* const* buttons = Vignette ? ButtonVignettes.data() : ButtonMasks.data();
    const int count = Vignette ? 3 : 6;
    if (Index < 0 || Index >= count) return;
    for (int i = 0; i < count; ++i)
        images[i]->setLineWidth(i == Index ? 3 : 0);
    buttons[Index]->setChecked(true);
    if (!FromUser || UpdatingEffects) return;
    ListBoxEffects->item(Vignette ? 4 : 2)->setCheckState(Qt::Checked);
    // Needed even though a newly set check already refreshes: if the effect was checked before,
    // setCheckState raises no signal and this is the sole redraw.
    TimerUpdatePreviewTimer();
}

// Puts the vignette back to its first mask, a scale of 100 and an opacity of 255, and leaves the
// effect switched on.
void TFormEffects::ButtonVignetteResetClick() {
    // Keeps the two sliders from starting refreshes of their own; one redraw at the end covers
    // everything.
    UpdatingEffects = true;
    TrackBarVignette1->setValue(100);
    TrackBarVignette2->setValue(255);
    UpdatingEffects = false;
    SelectMaskPicture(true, 0, false);
    ListBoxEffects->item(4)->setCheckState(Qt::Checked);
    TimerUpdatePreviewTimer();
}

// Copies the 2-D effects into the widgets without setting off their handlers. An effect missing
// from the manager is shown unchecked and its parameter widgets keep their values.
void TFormEffects::EffectsToComponents() {
    // The previous value is restored at the end, so a call from inside another muted section does
    // not end that section early.
    const bool was = UpdatingEffects;
    UpdatingEffects = true;
    for (int i = 0; i < 6; ++i) {
        const TImageEffect* e = EffectsManager->FindEffectByName(QLatin1String(kListEffectClasses[i]));
        ListBoxEffects->item(i)->setCheckState(e && e->Enabled ? Qt::Checked : Qt::Unchecked);
    }
    if (auto* e = effectOf<TBlurEffect>(*EffectsManager)) TrackBarBlur->setValue(e->BlurValue());
    if (auto* e = effectOf<THSLEffect>(*EffectsManager)) TrackBarLightness->setValue(e->Lightness());
    if (auto* e = effectOf<TOldPhotoEffect>(*EffectsManager))
        SelectMaskPicture(false, maskPictureNumber(e->MaskFile(), 6), false);
    if (auto* e = effectOf<TPixelizedEffect>(*EffectsManager)) TrackBarPixelize->setValue(e->BlocksCount());
    if (auto* e = effectOf<TVignetteEffect>(*EffectsManager)) {
        SelectMaskPicture(true, maskPictureNumber(e->MaskFile(), 3), false);
        TrackBarVignette2->setValue(e->Opacity());
        TrackBarVignette1->setValue(e->Scale());
    }
    if (auto* e = effectOf<TMosaicEffect>(*EffectsManager)) {
        TrackBarMosaic1->setValue(e->CountElements());
        // Whole division: a width of 35 shows as step 3, and ComponentsToEffects would write it
        // back as 30.
        TrackBarMosaic2->setValue(e->LineWidth() / 10);
        // The clamp keeps the array index valid whatever cell type the loaded settings hold.
        RadioMosaic[size_t(std::clamp(e->TypeCell(), 0, 2))]->setChecked(true);
    }
    UpdatingEffects = was;
}

// Reads the widgets into the 2-D effects. Parameters are written for unchecked effects as well, so
// they are still there when an effect is switched on again.
void TFormEffects::ComponentsToEffects() {
    for (int i = 0; i < 6; ++i)
        if (TImageEffect* e = EffectsManager->FindEffectByName(QLatin1String(kListEffectClasses[i])))
            e->Enabled = ListBoxEffects->item(i)->checkState() == Qt::Checked;
    if (auto* e = effectOf<TBlurEffect>(*EffectsManager)) e->SetBlurValue(TrackBarBlur->value());
    if (auto* e = effectOf<THSLEffect>(*EffectsManager)) e->SetLightness(TrackBarLightness->value());
    // The path is built from the button number, so a loaded mask from another folder is replaced
    // by the shipped picture of the same number. With no button checked the effect keeps its file.
    if (auto* e = effectOf<TOldPhotoEffect>(*EffectsManager))
        for (int i = 0; i < 6; ++i)
            if (ButtonMasks[size_t(i)]->isChecked()) e->SetMaskFile(maskPicturePath(false, i));
    if (auto* e = effectOf<TPixelizedEffect>(*EffectsManager)) e->SetBlocksCount(TrackBarPixelize->value());
    if (auto* e = effectOf<TVignetteEffect>(*EffectsManager)) {
        for (int i = 0; i < 3; ++i)
            if (ButtonVignettes[size_t(i)]->isChecked()) e->SetMaskFile(maskPicturePath(true, i));
        e->SetOpacity(TrackBarVignette2->value());
        e->SetScale(TrackBarVignette1->value());
    }
    if (auto* e = effectOf<TMosaicEffect>(*EffectsManager)) {
        e->SetCountElements(TrackBarMosaic1->value());
        e->SetLineWidth(TrackBarMosaic2->value() * 10);
        for (int i = 0; i < 3; ++i)
            if (RadioMosaic[size_t(i)]->isChecked()) e->SetTypeCell(i);
    }
}

// ---- colour correction -------------------------------------------------------------------

void TFormEffects::qtTrackBarChanged(int Tag) {
    // The slider does not start the refresh itself. It writes to the number box, whose textChanged
    // leads to qtEditChanged, so both ways of entering a value share one path.
    if (UpdatingQtEffects) return;
    QtEdits[size_t(Tag)]->SetValue(QtTrackBars[size_t(Tag)]->value());
}

// Runs on each typed character. The flag is raised while the slider follows, otherwise
// qtTrackBarChanged would write into the box the user is typing in.
void TFormEffects::qtEditChanged(int Tag) {
    if (UpdatingQtEffects) return;
    const bool was = UpdatingQtEffects;
    UpdatingQtEffects = true;
    QtTrackBars[size_t(Tag)]->setValue(QtEdits[size_t(Tag)]->Value());
    UpdatingQtEffects = was;
    restartPreviewTimer();
}

// Copies the strength and the colour correction into the widgets, with their handlers muted.
// Because of that, box and slider do not follow each other here and both must be set.
void TFormEffects::QtEffectsToComponents() {
    const bool was = UpdatingQtEffects;
    UpdatingQtEffects = true;
    // Holds back repainting until the widgets are filled, so the user does not see them change one
    // after another.
    setUpdatesEnabled(false);
    // Turns 0..255 into percent: 128 gives 50.2, rounded to 50, and ComponentsToQtEffects turns 50
    // into 127.5, rounded to 128. A percent value survives the round trip, but several stored
    // values share one percent.
    const int strength = int(std::lround(EffectsAlpha / 255.0 * 100));
    TrackBarEffectsAlpha->SetPosition(strength);
    // Read back from the bar, so the label agrees with the position the bar really holds.
    LabelEffectsAlpha->setText(QString::number(TrackBarEffectsAlpha->Position()) + QStringLiteral("%"));
    for (int tag = 1; tag <= 10; ++tag) {
        QtEdits[size_t(tag)]->SetValue(*qtValueOfTag(*EffectsQt, tag));
        QtTrackBars[size_t(tag)]->setValue(QtEdits[size_t(tag)]->Value());
    }
    CheckBoxGrayScale->setChecked(EffectsQt->GrayscaleMode);
    CheckBoxNegative->setChecked(EffectsQt->NegativeMode);
    // A table that is switched off or not found in the list shows as the first entry. The next
    // read-back then stores it as not active, because the list is the only carrier of the name.
    const int lut = EffectsQt->Lut3DActive ? ComboBoxPresetLut->findText(EffectsQt->Lut3DPreset) : -1;
    ComboBoxPresetLut->setCurrentIndex(lut > 0 ? lut : 0);
    setUpdatesEnabled(true);
    UpdatingQtEffects = was;
}

// Reads the strength and the colour correction back from the widgets. AutoEnhancement is left
// alone, as it is kept directly in EffectsQt.
void TFormEffects::ComponentsToQtEffects() {
    EffectsAlpha = int(std::lround(double(TrackBarEffectsAlpha->Position()) / 100.0 * 255.0));
    for (int tag = 1; tag <= 9; ++tag) {
        // The box may hold a number outside its range while the user types, so the value is cut to
        // the limits: 250 for the saturation is stored as 100.
        TsQzSpinEdit* edit = QtEdits[size_t(tag)];
        *qtValueOfTag(*EffectsQt, tag) = std::clamp(edit->Value(), edit->MinValue(), edit->MaxValue());
    }
    EffectsQt->GrayscaleMode = CheckBoxGrayScale->isChecked();
    EffectsQt->NegativeMode = CheckBoxNegative->isChecked();
    // Entry 0 is the "no table" text, so table names start at index 1 and an empty name is stored
    // for entry 0.
    const int lut = ComboBoxPresetLut->currentIndex();
    EffectsQt->Lut3DActive = lut >= 1;
    EffectsQt->Lut3DPreset = lut >= 1 ? ComboBoxPresetLut->itemText(lut) : QString();
    EffectsQt->Lut3DOpacity = QtEdits[10]->Value();
}

// ---- presets, last settings, reset -------------------------------------------------------

void TFormEffects::LoadEffectsPresets() {
    // Fills the preset list. The row of an item is also its index in Presets and PresetsNames, so
    // the items must keep the order they are added in, and the two lists must match in length.
    UpdatingPresets = true;
    const TPhotoEffectsPresetList list = LoadPhotoEffectsPresetList();
    Presets = list.Presets;
    PresetsNames = list.PresetsNames;
    BrowserPresets->clear();
    const QString folder = PhotoEffectsPresetsFolder();
    for (int i = 0; i < Presets.size(); ++i) {
        QPixmap thumbnail(folder + QFileInfo(Presets[i]).completeBaseName() + QStringLiteral(".png"));
        if (thumbnail.isNull()) {
            thumbnail = QPixmap(kPresetThumbW, kPresetThumbH);
            thumbnail.fill(Qt::transparent);
        }
        auto* item = new QListWidgetItem(QIcon(thumbnail), PresetsNames[i], BrowserPresets);
        // The full name is stored a second time for the hint, which measures it to see whether the
        // caption was cut.
        item->setData(Qt::UserRole, PresetsNames[i]);
    }
    BrowserPresets->clearSelection();
    BrowserPresets->setCurrentRow(-1);
    UpdatingPresets = false;
}

// Replaces the effects and the colour correction by those of a preset and shows the result. The
// strength is not part of what is loaded here and stays as it was.
void TFormEffects::ApplyEffectsPreset(int Index) {
    if (Index < 0 || Index >= Presets.size()) return;
    // A waiting refresh is dropped, because the preset takes the place of the settings and is
    // drawn at once.
    TimerUpdatePreview->stop();
    // The strings start out as the current settings, so a part the reader does not fill in keeps
    // its present values.
    QString effects = EffectsManager->SaveToString();
    QString effectsQt = EffectsQt->SaveToString();
    if (!ReadPhotoEffectsPresetFile(PhotoEffectsPresetsFolder() + Presets[Index], effects, effectsQt)) return;
    EffectsManager->LoadFromString(effects);
    EffectsQt->LoadFromString(effectsQt);
    UpdatePreview();
    EffectsToComponents();
    QtEffectsToComponents();
}

// Takes over the settings stored by done(). An empty string splits into a single part, so the
// check below also covers the case of nothing stored yet.
void TFormEffects::ButtonCopyEffectsClick() {
    const QStringList lines = LastEffectsSettings().split(QStringLiteral("\r\n"));
    if (lines.size() <= 2) return;
    EffectsManager->LoadFromString(lines[0]);
    EffectsQt->LoadFromString(lines[1]);
    bool ok = false;
    const int alpha = lines[2].trimmed().toInt(&ok);
    // A strength that cannot be read as a number counts as full.
    EffectsAlpha = ok ? std::clamp(alpha, 0, 255) : 255;
    EffectsToComponents();
    QtEffectsToComponents();
    UpdatePreview();
    // The settings no longer come from a preset, so none stays marked.
    BrowserPresets->clearSelection();
}

// Sets the controls to neutral values first and then reads them into EffectsQt; the 2-D effects
// are cleared in their manager instead. The muted handlers keep the separate steps from starting
// refreshes.
void TFormEffects::ClearAllEffects() {
    UpdatingQtEffects = true;
    EffectsQt->AutoEnhancement = false;
    CheckBoxGrayScale->setChecked(false);
    CheckBoxNegative->setChecked(false);
    // Rows 1 and 2 are not touched: they belong to the automatic mode, which is switched off
    // above.
    for (int tag = 3; tag <= 9; ++tag)
        QtEdits[size_t(tag)]->SetValue(0);
    ComboBoxPresetLut->setCurrentIndex(0);
    QtEdits[10]->SetValue(100);
    EffectsManager->ClearEffectsValues();
    TrackBarEffectsAlpha->SetPosition(100);
    BrowserPresets->clearSelection();
    UpdatingQtEffects = false;
    // This read-back has to come before the next call, which would otherwise put the old colour
    // values back into the controls. The second copy then moves the sliders, which did not follow
    // while the handlers were muted.
    ComponentsToQtEffects();
    QtEffectsToComponents();
    EffectsToComponents();
    UpdatePreview();
}
