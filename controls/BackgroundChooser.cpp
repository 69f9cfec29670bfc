/*
 * Lets the user pick a background: a colour, a gradient, a texture, a picture or, if the owner
 * allows it, a video. The state is held in Data, IsVideo and VideoFile, and the widgets merely
 * mirror it. A user action writes the state, calls changed() to tell the owner, and then
 * ToComponents paints the widgets from the state again. FUpdating is set during that repaint so
 * that the signals it causes are not taken for user input.
 */
#include "BackgroundChooser.h"

#include "DlgGallery.h"
#include "DlgGalleryCategory.h"
#include "DlgGalleryVideoBackground.h"
#include "VeyColorDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

// TColor keeps red in the lowest byte, the reverse of the usual RGB notation: 0x0000FF is pure red
// and 0xFF0000 pure blue. The top byte is ignored.
QColor BackgroundColorToQColor(TColor Color) {
    const auto c = uint32_t(Color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The reverse packing, with the top byte left at zero: red 124, green 207, blue 255 becomes
// 0xFFCF7C. Alpha is dropped.
TColor BackgroundColorFromQColor(const QColor& Color) {
    return TColor(uint32_t(Color.red()) | (uint32_t(Color.green()) << 8) | (uint32_t(Color.blue()) << 16));
}

namespace {

constexpr int kTextureSizeMin = 4;
constexpr int kTextureSizeMax = 40;

QPushButton* makeButton(QWidget* Parent, const QString& Name, const QString& Text) {
    auto* button = new QPushButton(Text, Parent);
    button->setObjectName(Name);
    return button;
}

QPushButton* makeSwatch(QWidget* Parent, const QString& Name) {
    auto* swatch = makeButton(Parent, Name, QString());
    swatch->setFixedSize(44, 22);
    swatch->setCursor(Qt::PointingHandCursor);
    return swatch;
}

} // namespace

// Builds one row per kind, then fills each row with its own controls. Object names contain the
// prefix, so two choosers in one window stay distinguishable: with the prefix "Main" the first
// button is "RadioMainColor".
TBackgroundChooser::TBackgroundChooser(const QString& Prefix, bool WithVideo, QWidget* Parent)
    : QGroupBox(QStringLiteral("Настройки фона:"), Parent), FWithVideo(WithVideo) {
    setObjectName(QStringLiteral("GroupBox") + Prefix);
    auto* rows = new QVBoxLayout(this);
    rows->setSpacing(2);
    const QString names[5] = {QStringLiteral("Color"), QStringLiteral("Gradient"), QStringLiteral("Texture"),
                              QStringLiteral("Photo"), QStringLiteral("Video")};
    const QString captions[5] = {QStringLiteral("Заливка цветом"), QStringLiteral("Градиент"),
                                 QStringLiteral("Текстура"), QStringLiteral("Изображение"),
                                 QStringLiteral("Видео")};
    // The loop index is the kind itself, so names and captions must stay in the order of kColor to
    // kVideo. Without video the loop stops at 4 and the fifth entries of Radio and Row are not
    // filled in.
    for (int kind = 0; kind < (WithVideo ? 5 : 4); ++kind) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("Panel") + Prefix + names[kind]);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* radio = new QRadioButton(captions[kind], row);
        radio->setObjectName(QStringLiteral("Radio") + Prefix + names[kind]);
        radio->setProperty("Tag", kind);
        radio->setMinimumWidth(130);
        line->addWidget(radio);
        // The rows are checked by ToComponents only: a click asks first
        // (a gallery may be cancelled), so the button never checks itself.
        radio->setAutoExclusive(false);
        // With auto-exclusion off, a click toggles the button, even one that was already checked.
        // ToComponents therefore has to run after each click, whatever RadioClick did, to set the
        // marks by the state.
        connect(radio, &QRadioButton::clicked, this, [this, kind] {
            if (!FUpdating) RadioClick(kind);
            ToComponents();
        });
        Radio[size_t(kind)] = radio;
        Row[size_t(kind)] = row;
        rows->addWidget(row);
    }
    // The cast holds because each row was given a QHBoxLayout in the loop above. It must not be
    // called for kVideo when there is no video row.
    auto rowLine = [this](int Kind) { return static_cast<QHBoxLayout*>(Row[size_t(Kind)]->layout()); };

    SwatchColor = makeSwatch(Row[kColor], QStringLiteral("Shape") + Prefix + QStringLiteral("Color"));
    rowLine(kColor)->addWidget(SwatchColor);
    rowLine(kColor)->addStretch(1);
    connect(SwatchColor, &QPushButton::clicked, this, [this] { SwatchClick(0); });

    SwatchGradient1 =
        makeSwatch(Row[kGradient], QStringLiteral("Shape") + Prefix + QStringLiteral("Gradient1"));
    SwatchGradient2 =
        makeSwatch(Row[kGradient], QStringLiteral("Shape") + Prefix + QStringLiteral("Gradient2"));
    ComboBoxGradient = new QComboBox(Row[kGradient]);
    ComboBoxGradient->setObjectName(QStringLiteral("ComboBox") + Prefix + QStringLiteral("Gradient"));
    // Filled before the signal is connected: adding the first items moves the current index from
    // -1 to 0, which would otherwise be taken for the user's choice of a gradient.
    ComboBoxGradient->addItems(BackgroundGradientNames());
    ComboBoxGradient->setMaxVisibleItems(24);
    rowLine(kGradient)->addWidget(SwatchGradient1);
    rowLine(kGradient)->addWidget(SwatchGradient2);
    rowLine(kGradient)->addWidget(ComboBoxGradient, 1);
    connect(SwatchGradient1, &QPushButton::clicked, this, [this] { SwatchClick(1); });
    connect(SwatchGradient2, &QPushButton::clicked, this, [this] { SwatchClick(2); });
    connect(ComboBoxGradient, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (!FUpdating) GradientChange(Index);
    });

    ButtonTexture = makeButton(Row[kTexture], QStringLiteral("Button") + Prefix + QStringLiteral("Texture"),
                               QStringLiteral("Выбрать текстуру"));
    LabelTextureSize = new QLabel(QStringLiteral("Размер:"), Row[kTexture]);
    LabelTextureSize->setObjectName(QStringLiteral("Label") + Prefix + QStringLiteral("TextureSize"));
    TrackBarTextureSize = new QSlider(Qt::Horizontal, Row[kTexture]);
    TrackBarTextureSize->setObjectName(QStringLiteral("TrackBar") + Prefix + QStringLiteral("TextureSize"));
    // Setting the range lifts the slider from 0 to 4. As with the gradient list, this happens
    // before valueChanged is connected, so it does not overwrite the stored size.
    TrackBarTextureSize->setRange(kTextureSizeMin, kTextureSizeMax);
    LabelTextureSize->setBuddy(TrackBarTextureSize);
    // The size bar under the button, with its caption: beside the button the
    // bar of a narrow column would be too short to set a size.
    auto* textureColumn = new QVBoxLayout;
    textureColumn->setSpacing(2);
    textureColumn->addWidget(ButtonTexture, 0, Qt::AlignLeft);
    auto* sizeLine = new QHBoxLayout;
    sizeLine->addWidget(LabelTextureSize);
    sizeLine->addWidget(TrackBarTextureSize, 1);
    textureColumn->addLayout(sizeLine);
    rowLine(kTexture)->addLayout(textureColumn, 1);
    rowLine(kTexture)->setAlignment(Radio[kTexture], Qt::AlignTop);
    // The result of ChooseTexture is not needed here: it has already stored and reported a choice,
    // and after a cancel ToComponents simply shows the old state.
    connect(ButtonTexture, &QPushButton::clicked, this, [this] {
        ChooseTexture();
        ToComponents();
    });
    connect(TrackBarTextureSize, &QSlider::valueChanged, this, [this](int Value) {
        if (!FUpdating) TextureSizeChange(Value);
    });

    ButtonPhotoGallery =
        makeButton(Row[kPhoto], QStringLiteral("Button") + Prefix + QStringLiteral("PhotoGallery"),
                   QStringLiteral("Галерея"));
    ButtonPhotoFile = makeButton(Row[kPhoto], QStringLiteral("Button") + Prefix + QStringLiteral("PhotoFile"),
                                 QStringLiteral("Выбрать файл"));
    rowLine(kPhoto)->addWidget(ButtonPhotoGallery);
    rowLine(kPhoto)->addWidget(ButtonPhotoFile);
    rowLine(kPhoto)->addStretch(1);
    connect(ButtonPhotoGallery, &QPushButton::clicked, this, [this] {
        ChoosePhotoFromGallery();
        ToComponents();
    });
    connect(ButtonPhotoFile, &QPushButton::clicked, this, [this] {
        ChoosePhotoFile();
        ToComponents();
    });

    if (WithVideo) {
        ButtonVideoGallery =
            makeButton(Row[kVideo], QStringLiteral("Button") + Prefix + QStringLiteral("VideoGallery"),
                       QStringLiteral("Галерея"));
        ButtonVideoFile =
            makeButton(Row[kVideo], QStringLiteral("Button") + Prefix + QStringLiteral("VideoFile"),
                       QStringLiteral("Выбрать файл"));
        rowLine(kVideo)->addWidget(ButtonVideoGallery);
        rowLine(kVideo)->addWidget(ButtonVideoFile);
        rowLine(kVideo)->addStretch(1);
        connect(ButtonVideoGallery, &QPushButton::clicked, this, [this] {
            ChooseVideoFromGallery();
            ToComponents();
        });
        connect(ButtonVideoFile, &QPushButton::clicked, this, [this] {
            ChooseVideoFile();
            ToComponents();
        });
    }
    rows->addStretch(1);
    // Must come last, since it uses the controls of all the rows created above.
    ToComponents();
}

TBackgroundChooser::~TBackgroundChooser() = default;

// Gives the row to be marked; this relies on the background types having the same numbers as the
// row kinds. IsVideo outranks the type, but not in a chooser without a video row. A type outside
// the range is shown as the nearest valid one while Data keeps its value.
int TBackgroundChooser::CheckedKind() const {
    if (IsVideo && FWithVideo) return kVideo;
    return std::clamp(Data.BackgroundType, int32_t(btColor), int32_t(btPhoto));
}

// The colour goes in as "#rrggbb", so a TColor of 0x0000FF gives a swatch with #ff0000.
void TBackgroundChooser::paintSwatch(QPushButton* Button, TColor Color) {
    Button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }")
                              .arg(BackgroundColorToQColor(Color).name()));
}

// The one place where the state is carried into the widgets. It changes neither Data nor the video
// fields and does not call OnChanged, so it may be called at any time after construction.
void TBackgroundChooser::ToComponents() {
    FUpdating = true;
    paintSwatch(SwatchColor, Data.SingleColor);
    paintSwatch(SwatchGradient1, Data.GradientColor1);
    paintSwatch(SwatchGradient2, Data.GradientColor2);
    // A gradient number outside the list selects nothing (-1) instead of a wrong entry. The guard
    // keeps that -1 from reaching GradientChange.
    ComboBoxGradient->setCurrentIndex(
        Data.GradientType >= 0 && Data.GradientType < ComboBoxGradient->count() ? Data.GradientType : -1);
    // The slider limits what it is given: a stored size of 50 shows as 40. Because FUpdating is
    // set, the resulting signal is ignored and Data still holds 50.
    TrackBarTextureSize->setValue(Data.TextureSize);
    const int checked = CheckedKind();
    const std::array<std::vector<QWidget*>, 5> own = {std::vector<QWidget*>{SwatchColor},
                                                      {SwatchGradient1, SwatchGradient2, ComboBoxGradient},
                                                      {ButtonTexture, LabelTextureSize, TrackBarTextureSize},
                                                      {ButtonPhotoGallery, ButtonPhotoFile},
                                                      {ButtonVideoGallery, ButtonVideoFile}};
    for (size_t kind = 0; kind < Radio.size(); ++kind) {
        // Skips the absent video row, and with it the two video buttons in the table above, which
        // do not exist then.
        if (!Radio[kind]) continue;
        Radio[kind]->setChecked(int(kind) == checked);
        // Just the controls of the marked row are visible. Hence the handlers for swatches,
        // gradient and texture size need not set BackgroundType: the user can reach them only
        // while their kind is the current one.
        for (QWidget* w : own[kind])
            w->setVisible(int(kind) == checked);
    }
    FUpdating = false;
}

// Call it after the state is written and before ToComponents: the owner then sees the new values,
// and changes it makes to them in the callback are shown as well.
void TBackgroundChooser::changed() {
    if (OnChanged) OnChanged();
}

// For a row that was clicked but whose gallery gave no file: the mark goes back to the kind still
// in force.
void TBackgroundChooser::keepPrevious() {
    ToComponents();
    setFocus();
}

// Colour and gradient take effect at once. The other kinds need a file: one chosen earlier is
// taken up again without asking, otherwise a gallery opens. The Choose methods set the state and
// call changed() themselves, so those branches only deal with the failure.
void TBackgroundChooser::RadioClick(int Kind) {
    switch (Kind) {
    case kColor:
    case kGradient:
        IsVideo = false;
        Data.BackgroundType = Kind == kColor ? btColor : btGradient;
        changed();
        break;
    case kTexture:
        if (!Data.TextureFile.isEmpty()) {
            IsVideo = false;
            Data.BackgroundType = btTexture;
            changed();
        } else if (!ChooseTexture()) {
            keepPrevious();
        }
        break;
    case kPhoto:
        if (!Data.PhotoFile.isEmpty()) {
            IsVideo = false;
            Data.BackgroundType = btPhoto;
            changed();
        } else if (!ChoosePhotoFromGallery()) {
            keepPrevious();
        }
        break;
    case kVideo:
        if (!FWithVideo) break;
        // Unlike the texture and picture rows, this one also checks that the file is still on
        // disk; a video that has been moved or deleted leads to the gallery.
        if (!VideoFile.isEmpty() && QFileInfo(VideoFile).isFile()) {
            IsVideo = true;
            changed();
        } else if (!ChooseVideoFromGallery()) {
            keepPrevious();
        }
        break;
    default:
        break;
    }
    ToComponents();
}

// 0 is the plain colour, 1 the first gradient colour, and another number the second. The pointer
// leads into Data, so the chosen colour is written straight to the right field; cancelling leaves
// it alone.
void TBackgroundChooser::SwatchClick(int Swatch) {
    TColor* target = Swatch == 0   ? &Data.SingleColor
                     : Swatch == 1 ? &Data.GradientColor1
                                   : &Data.GradientColor2;
    TVeyColorDialog dialog(this);
    dialog.Color = BackgroundColorToQColor(*target);
    if (dialog.Execute()) {
        *target = BackgroundColorFromQColor(dialog.Color);
        IsVideo = false;
        changed();
    }
    ToComponents();
}

void TBackgroundChooser::GradientChange(int Index) {
    // The list reports -1 when nothing is selected, and that must not be stored as a gradient
    // type.
    if (Index < 0) return;
    Data.GradientType = Index;
    IsVideo = false;
    changed();
    ToComponents();
}

void TBackgroundChooser::TextureSizeChange(int Value) {
    // A value equal to the stored one is not a change, so the owner is not notified for nothing.
    if (Value == Data.TextureSize) return;
    Data.TextureSize = Value;
    IsVideo = false;
    changed();
    ToComponents();
}

// Returns true only if the background really changed, having already stored it and told the owner.
bool TBackgroundChooser::ChooseTexture() {
    TFormGallery gallery(window());
    gallery.GalleryFolderName = QStringLiteral("Textures");
    // The same field carries the current file in and the choice out, so the comparison with Data
    // makes sense only after ShowModal.
    gallery.GalleryFile = Data.TextureFile;
    if (gallery.ShowModal() != 1 || gallery.GalleryFile.isEmpty()) return false;
    // Choosing the file already in use counts as no change. If a colour or a video is in force,
    // the same file still switches the background to the texture.
    if (gallery.GalleryFile == Data.TextureFile && Data.BackgroundType == btTexture && !IsVideo) return false;
    IsVideo = false;
    Data.BackgroundType = btTexture;
    Data.TextureFile = gallery.GalleryFile;
    changed();
    return true;
}

// Follows the same rules as ChooseTexture, with the picture file and the photo type. Cancelling
// leaves an earlier PhotoFile in place.
bool TBackgroundChooser::ChoosePhotoFromGallery() {
    TFormGalleryCategory gallery(window());
    gallery.GalleryFolderName = QStringLiteral("Images\\Background");
    gallery.GalleryFile = Data.PhotoFile;
    gallery.ButtonOpenFile->show();
    if (gallery.ShowModal() != 1 || gallery.GalleryFile.isEmpty()) return false;
    if (gallery.GalleryFile == Data.PhotoFile && Data.BackgroundType == btPhoto && !IsVideo) return false;
    IsVideo = false;
    Data.BackgroundType = btPhoto;
    Data.PhotoFile = gallery.GalleryFile;
    changed();
    return true;
}

bool TBackgroundChooser::ChooseVideoFromGallery() {
    if (!FWithVideo) return false;
    TFormGalleryVideoBackground gallery(window());
    gallery.GalleryFile = VideoFile;
    if (gallery.ShowModal() != 1 || gallery.GalleryFile.isEmpty()) return false;
    if (gallery.GalleryFile == VideoFile && IsVideo) return false;
    // BackgroundType is left as it was, because CheckedKind looks at IsVideo first. Once IsVideo
    // is cleared, the old type counts again.
    IsVideo = true;
    VideoFile = gallery.GalleryFile;
    changed();
    return true;
}

// Uses the dialog function supplied through GalleryOpenFileDialog if there is one, otherwise Qt's
// own dialog. There is no comparison with the old file, so picking the same picture again is
// reported as a change.
bool TBackgroundChooser::ChoosePhotoFile() {
    const auto& dialog = GalleryOpenFileDialog();
    const QString file =
        dialog ? dialog(window(), GalleryPictureFilter()) : QFileDialog::getOpenFileName(window());
    if (file.isEmpty()) return false;
    IsVideo = false;
    Data.BackgroundType = btPhoto;
    Data.PhotoFile = file;
    changed();
    return true;
}

bool TBackgroundChooser::ChooseVideoFile() {
    const auto& dialog = GalleryOpenVideoDialog();
    if (!FWithVideo) return false;
    const QStringList files =
        dialog ? dialog(window(), GalleryVideoFilter()) : QStringList{QFileDialog::getOpenFileName(window())};
    // Two forms of cancelling: a supplied dialog may return an empty list, while the Qt dialog's
    // result is wrapped as a list with one empty name. The list is tested first, since first()
    // needs an element. Of several files only the first is used.
    if (files.isEmpty() || files.first().isEmpty()) return false;
    IsVideo = true;
    VideoFile = files.first();
    changed();
    return true;
}
