#pragma once
// The style gallery: the slide editor adds a flat, 3-D or glowing text layer
// in a chosen style through it, or gives an existing text layer a new style.
// Three tabs, each listing a shipped folder and then the user's folder
// beneath the application data; a style is a thumbnail beside a ".txtst"
// (or, for glowing text, a ".ftf") of the same base name. User styles carry
// a mark and can be deleted; shipped ones cannot. User-interface thread only.

#include "DlgGalleryBase.h"

#include <QVector>

#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class QPainter;
class QRect;
class QTabBar;
class THistoryManager;
class TLayer;
class TSlideRender;
class TSlideShowSettings;

// The settings value that turns the gallery off when it exists, whatever it holds.
inline constexpr const char* kHideTextStylesValue = "HideTextStyles";

class TFormGalleryText : public TGalleryForm {
    Q_OBJECT
public:
    enum { TabText = 0, Tab3DText = 1, TabGlowText = 2 };

    explicit TFormGalleryText(QWidget* Owner = nullptr);

    // GPU context given to new layers.
    int GpuNum = 1;
    // The chosen data file after OK.
    QString SelectPreset;

    // A tab's folder: the program's, or the user's ("User/" beneath the
    // application data); empty for another tab.
    static QString TabFolder(int Tab, bool User);

    int Tab() const;
    // Selects the tab and lists it.
    void SetTab(int Tab);
    // Lists the current tab: the shipped folder, then the user's.
    void TabControlChange();
    // OK enabled exactly with a selection; "(пусто)" exactly for an empty view.
    void UpdateState();
    bool IsUserStyle(int Index) const;
    // The ".ftf" of the selected picture when there is one, else its ".txtst";
    // that file becomes SelectPreset and the gallery closes with OK. Without
    // it the gallery stays open.
    void ButtonOkClick() override;
    // For a selected user style, after the question: its picture and data files.
    void ItemDelUserStyleClick();
    // The restyling mode: no tab captions, no "do not show" box, OK "Применить стиль".
    void SetApplyMode();

    // The new layer for the chosen entry on Slide, or null.
    TLayer* GetLayerFromSelectedStyle(TSlideRender* Slide, const TSlideShowSettings* Settings);
    // The chosen style given to Layer (the defaults when it cannot be read).
    void ApplyFromSelectedStyle(TLayer* Layer);

    QTabBar* TabControl = nullptr;
    QLabel* LabelEmpty = nullptr;
    QWidget* PanelInfo = nullptr;
    QLabel* LabelInfo = nullptr;
    QCheckBox* CheckBoxHideForm = nullptr;
    QMenu* PopupMenuUserStyles = nullptr;
    QAction* ItemDelUserStyle = nullptr;

protected:
    void done(int Result) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QVector<bool> FUser; // per thumbnail: a user style
};

// The mark a user style's thumbnail wears in the bottom-right corner of r.
void DrawUserStyleMark(QPainter& p, const QRect& r);
// The style pictures (".jpg", ".png") of a folder, as full paths; none for
// an empty or missing folder.
QStringList StylePictures(const QString& Folder);
// After "yes" to the question: a user style's picture and its ".ftf" and
// ".txtst"; true when deleted.
bool DeleteUserStyleFiles(const QString& Picture);

// Tests answer the gallery in place of the modal loop (1 = OK).
std::function<int(TFormGalleryText& Gallery)>& GalleryTextAnswer();

// The editor's commands that add text: tab 0 flat text, 1 3-D text, 2 glowing
// text. With the gallery (unless HideTextStyles exists) the chosen style,
// else the default text or "Sparkling text.ftf"; one undo record when a layer
// is added. Null on cancel or for another tab.
TLayer* AddTextLayerFromStyles(int GpuNum, THistoryManager* History, int Tab, QWidget* Owner,
                               TSlideRender* Slide, const TSlideShowSettings* Settings);
// The editor's command that restyles a flat or 3-D text layer (ignores
// HideTextStyles); true when a style was applied.
bool ApplyTextStyleFromGallery(THistoryManager* History, TLayer* Layer, QWidget* Owner);
