#pragma once
// The chooser of a background fill: one row per kind (colour, gradient,
// texture, picture and, when asked for, video), each a radio button whose
// own controls (swatches, the gradient list, the texture button and its
// labelled size bar, the gallery and file buttons) show only while it is checked, the row
// growing to hold them. It edits its own copy of the fill; the owner fills
// it (Data, IsVideo, VideoFile, then ToComponents) and reads it back. Every
// stored change fires OnChanged. The galleries open on the program's shipped
// content ("Textures", "Images\Background", the video backgrounds); the file
// buttons go through the galleries' open-file routes, which the host window
// binds to its own dialogs. Child names carry the owner's prefix so that two
// choosers in one window keep apart in the language file.
// User-interface thread only.

#include "BackgroundData.h"

#include <QGroupBox>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

// TColor (red in the low byte) and back; the alpha is opaque.
QColor BackgroundColorToQColor(TColor Color);
TColor BackgroundColorFromQColor(const QColor& Color);

class TBackgroundChooser : public QGroupBox {
    Q_OBJECT
public:
    enum TKind { kColor = 0, kGradient = 1, kTexture = 2, kPhoto = 3, kVideo = 4 };

    // Prefix names the children ("Bg": RadioBgColor, ComboBoxBgGradient, ...).
    TBackgroundChooser(const QString& Prefix, bool WithVideo, QWidget* Parent = nullptr);
    ~TBackgroundChooser() override;

    TBackgroundData Data;
    bool IsVideo = false;
    QString VideoFile;

    // Shows Data, IsVideo and VideoFile; no change events meanwhile.
    void ToComponents();
    // The kind the controls show (kVideo for a video).
    int CheckedKind() const;
    bool Updating() const { return FUpdating; }

    // After every stored change (not while ToComponents fills the controls).
    std::function<void()> OnChanged;

    // The rows' actions, as the controls run them.
    void RadioClick(int Kind);
    void SwatchClick(int Swatch); // 0 single colour, 1 and 2 the gradient's
    void GradientChange(int Index);
    void TextureSizeChange(int Value);
    // The galleries: true when OK returned a file that was stored.
    bool ChooseTexture();
    bool ChoosePhotoFromGallery();
    bool ChooseVideoFromGallery();
    // The open-file routes of pictures and videos.
    bool ChoosePhotoFile();
    bool ChooseVideoFile();

    std::array<QRadioButton*, 5> Radio{};
    std::array<QWidget*, 5> Row{};
    QPushButton* SwatchColor = nullptr;
    QPushButton* SwatchGradient1 = nullptr;
    QPushButton* SwatchGradient2 = nullptr;
    QComboBox* ComboBoxGradient = nullptr;
    QPushButton* ButtonTexture = nullptr;
    QLabel* LabelTextureSize = nullptr;
    QSlider* TrackBarTextureSize = nullptr;
    QPushButton* ButtonPhotoGallery = nullptr;
    QPushButton* ButtonPhotoFile = nullptr;
    QPushButton* ButtonVideoGallery = nullptr;
    QPushButton* ButtonVideoFile = nullptr;

private:
    void changed();
    void paintSwatch(QPushButton* Button, TColor Color);
    // A gallery opened by a radio button that brought nothing new: the
    // previous kind stays checked and the group takes the focus.
    void keepPrevious();

    bool FWithVideo;
    bool FUpdating = false;
};
