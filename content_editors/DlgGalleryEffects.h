#pragma once
// The two galleries of slide effects the slide editor adds from: the glow
// gallery (".ftf" presets by category, each shown by the ".jpg" of its name)
// and the snow gallery (four groups of ".jpg" previews, each standing for the
// ".stf" preset of its name). User-interface thread only.

#include "DlgGalleryBase.h"

#include <array>

class QLabel;
class QListWidget;
class QPushButton;

class TFormGalleryFire : public TGalleryForm {
    Q_OBJECT
public:
    explicit TFormGalleryFire(QWidget* Owner = nullptr);

    // The gallery folder (program folder + Resources/Particles/Gallery/).
    QString PathFireGallery;
    // The sub-folders in natural order (list entry i + 1 is folder i).
    QStringList CategoryFolders;
    // The ".ftf" of each thumbnail, in thumbnail order.
    QStringList PresetsList;
    // The chosen preset after OK.
    QString SelectPreset;

    // The first entry and the gallery's sub-folders in natural order; the
    // first entry shown. Run when the gallery is first shown.
    void FillCategoryList();
    // Entry 0 shows every category in list order, entry i the folder i - 1.
    void ShowCategory(int Entry);
    // Selected and existing: SelectPreset and OK; a preset gone meanwhile: Cancel.
    void ButtonOkClick() override;

    QListWidget* ListBoxFolders = nullptr;
    QLabel* LabelEmpty = nullptr;
    QPushButton* ButtonVideo = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void loadCategory(const QString& Folder);
    bool FFilled = false;
};

class TFormGallerySnow : public TGalleryForm {
    Q_OBJECT
public:
    explicit TFormGallerySnow(QWidget* Owner = nullptr);

    // The ".jpg" previews of group Group (0..3) in natural order; the first selected.
    void ShowGroup(int Group);
    int ActiveGroup() const { return FGroup; }
    // The selected preview, empty when none.
    QString GetSelectedPreview() const;

    std::array<QPushButton*, 4> ButtonTypeLayer{};
    QLabel* LabelEmpty = nullptr;
    // The group the gallery opens on (0 snow .. 3 others).
    int StartGroup = 0;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    int FGroup = 0;
};

// The glow gallery over the editor; the chosen ".ftf", empty when cancelled.
// Tests answer it in place of the modal loop.
std::function<int(TFormGalleryFire& Gallery)>& GalleryFireAnswer();
std::function<int(TFormGallerySnow& Gallery)>& GallerySnowAnswer();
QString ChooseFireGalleryPreset(QWidget* Owner);
// The snow gallery opened on group Group; the chosen preview, empty when cancelled.
QString ChooseSnowGalleryPreview(QWidget* Owner, int Group = 0);
