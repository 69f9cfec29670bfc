#pragma once
// The photos and clips of a pasted collage: one slot per photo group and per
// video group of the slide (photos first, each kind in ascending group
// order); the user fills the slots and applying puts each slot's file into
// every layer of its group. Without being shown it fills a preview-only
// collage with the standard preview pictures.

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class TSlide;
class TThumbnailGrid;
class TVeyLayerImage;
class TVeyLayerVideo;

// The item tags of the slots.
constexpr int kCollagePhotoSlot = 1;
constexpr int kCollageVideoSlot = 2;

class TFormAfterCollage : public QDialog {
public:
    explicit TFormAfterCollage(QWidget* Owner = nullptr);
    ~TFormAfterCollage() override;

    // Per group, in ascending group order, the slide's layers of that group.
    std::vector<std::vector<TVeyLayerImage*>> SlideGroupLayers;
    std::vector<std::vector<TVeyLayerVideo*>> SlideGroupVideoLayers;
    int CountPhoto = 0;
    int CountVideo = 0;
    // Given, it takes the opposite of "do not show" when the window goes.
    bool* ShowDlgAfterCollage = nullptr;
    // Asks for pictures (Video false) or clips; the main window's dialogs by
    // default (CollageFilesChooser), tests answer.
    std::function<QStringList(bool Video)> ChooseFiles;

    // The groups of the slide's placeholders (1..98), the empty slots and
    // the labels.
    void ReadFromSlide(TSlide* Slide);
    // The grid rebuilt with empty slots; slot 0 selected when there is one.
    void SetCountLayers(int CountImages, int CountVideos);
    // The lines of a PreviewNums.dat: each number's standard preview picture
    // into the first empty photo slot, while one is left.
    void AddPhotosFromStandardPreview(const QStringList& IndexsList);
    // Chosen files into the slots of their kind: the first into the selected
    // slot when it is of that kind and empty (or was double-clicked), the
    // others into the first empty slots; what finds no slot is left out.
    void AddFiles(const QStringList& Files, bool Video, bool DoubleClicked);
    void ButtonAddPhotoClick();
    void ButtonAddVideoClick();
    void ButtonDelClick();
    void BrowserImagesDblClick(int Index);
    // The chosen files into the slide's layers under the scene lock; empty
    // slots leave their layers as they are. The slide is marked modified.
    void ApplyToSlide(TSlide* Slide);
    // Whether the slot shows its empty-slot picture.
    bool IsEmptySlot(int Index) const;
    // The empty-slot pictures.
    static QString EmptyPhotoPicture();
    static QString EmptyVideoPicture();

    TThumbnailGrid* BrowserImages = nullptr;
    QLabel* LabelTitle = nullptr;
    QLabel* LabelSubTitle = nullptr;
    QPushButton* ButtonAddPhoto = nullptr;
    QPushButton* ButtonAddVideo = nullptr;
    QPushButton* ButtonDel = nullptr;
    QPushButton* ButtonEdit = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QCheckBox* CheckBoxNoShow = nullptr;
    QTimer* TimerActivate = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void setSlot(int Index, const QString& File, bool Video);
    bool FFirstActivate = true;
};

// Asks the user for pictures (Video false) or clips, several at once. The
// application registers the main window's open dialogs here, so the collage
// offers the same kinds of file as the rest of the program; unset, nothing
// is chosen.
using TCollageFilesChooser = std::function<QStringList(bool Video)>;
void SetCollageFilesChooser(TCollageFilesChooser Chooser);
