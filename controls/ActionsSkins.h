#pragma once
// The program's one look (a light style) and the per-window adjustments that
// go with it. Windows of every library call ActionsSkins->ApplySkin(this)
// after they are built; the host window makes the one instance before any of
// its controllers. Windows are told apart by class name and their children by
// objectName, so this unit needs nothing of the libraries above it. While no
// instance exists (tests, tools) a window keeps the look it has.

#include <QColor>
#include <QImage>
#include <QString>

class QWidget;

// The light style's colours.
inline const QColor kSkinSelectionColor(124, 207, 255);
inline const QColor kSkinFontSelectedColor(133, 213, 255);
inline const QColor kSkinFontTitleColor(218, 218, 218);
inline const QColor kSkinFontTitleTextColor(68, 68, 68);
inline const QColor kSkinCodecLabelColor(0, 128, 255);
inline const QColor kSkinLayerSlideViewColor(128, 128, 128);

// The dynamic property that names a widget's skin section ("EDIT", ...); the
// style sheet is keyed by it.
inline constexpr char kSkinSectionProperty[] = "SkinSection";

// The style sheet of the light style.
QString LightStyleSheet();

// The picture store: the designed pictures of the music buttons (normal,
// hover, pressed), replaced by the current language's own when it has them.
class TFormSkinData {
public:
    // Loads the designed pictures, then the language's (LoadLangImages).
    TFormSkinData();
    explicit TFormSkinData(const QString& LangImagesPrefix);

    // For each of the six pictures, "<prefix>Music_btn_1.png" and so on
    // (prefix: GetLangImagesPath() when empty): a file that exists and reads
    // replaces the picture; anything else keeps it.
    void LoadLangImages(const QString& Prefix = QString());

    // [0] normal, [1] hover, [2] pressed.
    QImage MusicLibrary[3];
    QImage AddMusicFromFile[3];
    // A language's normal picture carries the caption in its own letters.
    bool MusicLibraryCaptioned = false;
    bool AddMusicFromFileCaptioned = false;
};

class TActionsSkins {
public:
    explicit TActionsSkins(QWidget* Owner);

    bool IsBlackSkin() const { return false; }
    QColor SelectionColor = kSkinSelectionColor;

    // The per-window adjustments of the light style; null does nothing, an
    // unlisted window is only repainted. A failing adjustment is logged and
    // the window keeps what was applied before it.
    void ApplySkin(QWidget* Form);
    void UpdateColors();
    // The host window's style items: the light one checked, the dark one not.
    void UpdateSkinMenu(QWidget* Form);
    // Either style item: the light style again, whatever the index.
    void SelectSkin(int Index, QWidget* Form);
    void LoadFromRegistry(QWidget* Form);
    void SaveToRegistry() {}

    // Where the language pictures are read from (tests give their own
    // folder); empty: the current language's prefix.
    QString LangImagesPrefix;

private:
    QWidget* FOwner;
};

// The one instance, made first by the host window (null without it).
extern TActionsSkins* ActionsSkins;

// ApplySkin through the instance when there is one.
void ApplySkinIfAny(QWidget* Form);
// The layer lists' selection colour (the light style's without an instance).
QColor SkinSelectionColor();
