#pragma once
// "Анимированный текст": the wizard that picks a shipped letter animation
// (a thumbnail beside its ".animtext" and, optionally, a ".preview" GIF that
// plays over the thumbnail under the mouse) and an animated-text style (a
// ".txtst" beside its thumbnail, shipped ones first, then the user's). Run
// with both pages it adds an animated text layer; run on one page it gives
// an existing layer another animation or another style. User-interface
// thread only; the wizard lives for one modal run.

#include <QDialog>
#include <QStringList>
#include <QVector>

#include <functional>

class QLabel;
class QMenu;
class QMovie;
class QObject;
class QPushButton;
class QTabWidget;
class QTimer;
class THistoryManager;
class TLayer;
class TSlideRender;
class TSlideShowSettings;
class TThumbnailGrid;
class TVeyLayerAnimText;

class TFormAnimTextWizard : public QDialog {
    Q_OBJECT
public:
    enum { PageAnimationsIndex = 0, PageStylesIndex = 1 };

    explicit TFormAnimTextWizard(QWidget* Owner = nullptr);
    ~TFormAnimTextWizard() override;

    // The shipped animations (program folder) and the style folders (the
    // program's, or the user's beneath the application data).
    static QString AnimationsFolder();
    static QString StylesFolder(bool User);

    // Picture path of the animation to select when the wizard fills its views.
    QString GalleryFile;

    // One page only, without the tab strip: the animation page (the style
    // page is then not part of the run) or the style page.
    void SetAnimationOnly();
    void SetStyleOnly();
    bool StylesInRun() const { return FStylesInRun; }

    // Lists both views and selects GalleryFile (the show event's work).
    void FillAnimations();
    void FillStyles();
    void MoveToGalleryFile();
    // Captions, glyph sides and enabling of Next per page and mode; "(пусто)"
    // on an empty view.
    void UpdateButtons();
    // On the animation page: the style page when it is part of the run, else
    // OK; on the style page: OK.
    void ButtonNextClick();
    // Plays the ".preview" of animation thumbnail Index over it (-1 stops).
    void ShowPreviewGIF(int Index);
    int PreviewTag() const { return FPreviewTag; }
    bool IsUserStyle(int Index) const;
    // After the question: the selected user style's files and thumbnail.
    void ItemDelUserStyleClick();

    // The selected animation's picture and the selected style's picture; empty
    // for none.
    QString SelectedAnimation() const;
    QString SelectedStyle() const;
    // Beside a picture: its ".animtext" and ".txtst".
    static QString DataFileOf(const QString& Picture, const char* Extension);

    QTabWidget* PageControl = nullptr;
    QWidget *PageAnimations = nullptr, *PageStyles = nullptr;
    TThumbnailGrid *BrowserAnimations = nullptr, *BrowserStyles = nullptr;
    QLabel *LabelEmptyAnims = nullptr, *LabelEmptyStyles = nullptr;
    QWidget* PanelPreviewGIF = nullptr;
    QLabel* ImagePreviewGIF = nullptr;
    QMenu* PopupMenuUserStyles = nullptr;
    QAction* ItemDelUserStyle = nullptr;
    QPushButton *ButtonNext = nullptr, *ButtonCancel = nullptr, *ButtonVideo = nullptr;
    QTimer* TimerLoopGIF = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void alignViews();
    void placePreview();
    QStringList FAnimations, FStyles;
    QVector<bool> FUser;
    bool FStylesInRun = true;
    bool FFilled = false;
    int FPreviewTag = -1;
    QMovie* FMovie = nullptr;
};

// The ".preview" GIF beside an animation's picture, ready to play; null (and
// a log line for a damaged one) when there is none or it cannot be read.
QMovie* LoadAnimTextPreview(const QString& Picture, QObject* Parent);

// Tests answer the wizard in place of the modal loop (1 = OK).
std::function<int(TFormAnimTextWizard& Wizard)>& AnimTextWizardAnswer();

// The editor's command that adds animated text: the wizard on both pages;
// on OK one undo record and a new layer with the chosen animation (its
// picture remembered in the preset) and style. Null on cancel.
TVeyLayerAnimText* AddAnimTextLayerFromWizard(int GpuNum, THistoryManager* History, QWidget* Owner,
                                              TSlideRender* Slide, const TSlideShowSettings* Settings);
// The frame's command that gives the layer another animation; true when it changed.
bool ApplyAnimTextPresetFromWizard(THistoryManager* History, TVeyLayerAnimText* Layer, QWidget* Owner);
// The editor's style command for an animated text; true when it changed.
bool ApplyAnimTextStyleFromWizard(THistoryManager* History, TVeyLayerAnimText* Layer, QWidget* Owner);
