// The template wizard's photos page: the photo strip with one row of slots
// per template slide, adding, replacing, removing, moving, shuffling and
// sorting photos, cropping and turning one, the recommendation line and the
// check before the next page.
#include "FormWizard.h"

#include "CommonUtils.h"
#include "DlgCropPhoto.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "SourceDataUtils.h"
#include "VeyFilesUtils.h"
#include "VeyMessageDialog.h"
#include "VeySlidesImageViewer.h"
#include "VeyTemplatesUtils.h"
#include "WizardFindFaces.h"
#include "WizardPhotoOrder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to nine decimals to remove the noise that binary subtraction leaves: 1.0 - 0.9 gives
// 0.09999999999999998, which becomes 0.1 again.
double wizardRound9(double Value) {
    return std::round(Value * 1e9) / 1e9;
}

// Which of the sort items a tag names: 1 name, 2 date, 3 size (0 none).
int wizardSortTypeOfTag(int Tag) {
    // The result is the type SortPhotos expects, one above the tag: tag 2 gives 3, the comparison
    // by date. Other tags give 1, which SortPhotos refuses, so nothing is sorted.
    return Tag >= 1 && Tag <= 3 ? Tag + 1 : 1;
}

// Works on a copy, because replace changes the string in place and the caption must keep its mark
// for the next call. A text without the mark comes back unchanged.
QString wizardRecommendedText(const QString& Format, int Count) {
    return QString(Format).replace(QStringLiteral("%d"), QString::number(Count));
}

} // namespace

// Turns a crop given in fractions of the picture by a quarter, sending a point (x, y) to (y, 1 -
// x). Left 0.1, top 0.2, right 0.5, bottom 0.8 become left 0.2, top 0.5, right 0.8, bottom 0.9, so
// width and height change places. A negative left or right means no crop and is returned as it is.
TFloatRect TurnWizardCropRect(const TFloatRect& Crop) {
    if (Crop.Left < 0 || Crop.Right < 0) return Crop;
    TFloatRect r;
    r.Left = TFloat(wizardRound9(Crop.Top));
    r.Top = TFloat(wizardRound9(1.0 - Crop.Right));
    r.Right = TFloat(wizardRound9(Crop.Bottom));
    r.Bottom = TFloat(wizardRound9(1.0 - Crop.Left));
    return r;
}

// Entries 3 and 5 change places, as do 4 and 6, and the rest stay. Applying it twice gives the
// first entry back. The numbers are indexes in the crop dialog's proportions box, so reordering
// that box means changing this table too.
int TurnWizardCropProportions(int Entry) {
    switch (Entry) {
    case 3:
        return 5;
    case 5:
        return 3;
    case 4:
        return 6;
    case 6:
        return 4;
    default:
        return Entry;
    }
}

// AddPhoto writes the dates with this format and SortPhotos reads them back with it, so both must
// go on using the same one.
QString TFormWizard::PhotoDateFormat() {
    const QLocale locale = QLocale::system();
    // The long time format may carry the zone ("t"), which does not read back.
    QString time = locale.timeFormat(QLocale::LongFormat);
    // A time format of "HH:mm:ss t" becomes "HH:mm:ss " here, and the trim below drops the space
    // left at the end.
    time.remove(QLatin1Char('t'));
    return locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time.trimmed();
}

// Puts one file into the strip and returns its slot, or null when the path is no file or the
// picture cannot be loaded. Those checks come before the strip is touched, so a bad file leaves it
// unchanged. The unnamed flag has no effect.
TSlidesImageView* TFormWizard::AddPhoto(int Index, bool, const QString& FileName) {
    if (!QFileInfo(FileName).isFile()) return nullptr;
    TBitmap32 thumbnail;
    // The loader returns a text that is empty on success; anything else counts as a failure.
    if (!LoadPictureToBitmap32(&thumbnail, FileName, 256, 256, true).isEmpty()) return nullptr;
    if (thumbnail.Width() > 256 || thumbnail.Height() > 256) ResizeBitmap32(&thumbnail, 256, 256, true);
    if (thumbnail.Width() <= 0 || thumbnail.Height() <= 0) return nullptr;
    TSlidesImageViewer& strip = *BrowserPhotos2;
    TSlidesImageView* slot = nullptr;
    // A negative index means the first empty place, or a new one at need when none is empty. Zero
    // or more names the place to fill.
    if (Index < 0) {
        const int empty = strip.GetFirstEmptyImage();
        slot = empty < 0 ? strip.AddImage() : strip.AddImageTo(empty);
    } else {
        slot = strip.AddImageTo(Index);
    }
    if (!slot) return nullptr;
    // Clearing must come before the fields are set: the place may have held another picture, and
    // clearing later would wipe the new values.
    slot->ClearAll();
    slot->IsPhoto = true;
    slot->Title = QFileInfo(FileName).fileName();
    slot->FileName = FileName;
    slot->SetBitmap32(thumbnail);
    int64_t size = 0;
    QDateTime date;
    // Size and date are kept as text in the slot, so SortPhotos can compare them without going
    // back to the disk.
    GetFileSizeAndDate(FileName, false, size, date);
    slot->DataStr1 = QString::number(size);
    slot->DataStr2 = QLocale::system().toString(date, PhotoDateFormat());
    if (FFindFaces) FFindFaces->CheckThreadFindFaces();
    return slot;
}

// The common end of adding files and adding a folder: the controls first, then the selected place
// is brought into view, then the repaint.
void TFormWizard::photosChanged() {
    UpdateComponents();
    BrowserPhotos2->CheckImageAtWorkArea(BrowserPhotos2->SelectedImage(), false);
    BrowserPhotos2->update();
}

void TFormWizard::AddPhotos(bool ReplaceMode) {
    // The host's picture dialog unless a caller gave its own.
    const std::function<QStringList()>& select =
        SelectPhotoFiles ? SelectPhotoFiles : WizardPreview().OpenPhotoFiles;
    // An empty function means there is no way to ask for files, and an empty list means nothing
    // was chosen. Both leave before anything is changed.
    if (!select) return;
    const QStringList files = select();
    if (files.isEmpty()) return;
    TSlidesImageViewer& strip = *BrowserPhotos2;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The lock is held for the whole batch and released after the loop. An early return added in
    // between would leave it set, and the wait cursor as well.
    strip.SetLockCalcMaxImages(true);
    if (strip.SelectedImage() < 0) strip.SetSelectedImage(0);
    // The place to replace is fixed before the loop, so the later additions cannot change it.
    const int target = strip.SelectedImage();
    TSlidesImageView* last = nullptr;
    bool first = true;
    for (const QString& file : files) {
        ModifiedWizard = true;
        // In replace mode only the first file goes to the selected place. With place 4 selected
        // and three files chosen, the first replaces 4 and the other two go to empty or new
        // places.
        TSlidesImageView* slot = AddPhoto(ReplaceMode && first ? target : -1, ReplaceMode, file);
        // Cleared even when the file failed to load, so the second file never replaces the
        // selected place in its stead.
        first = false;
        if (slot) last = slot;
    }
    strip.SetLockCalcMaxImages(false);
    // After adding, the selection moves to the last picture that loaded; after replacing, it stays
    // on the replaced place.
    if (!ReplaceMode && last) strip.SetSelectedImage(strip.IndexOf(last));
    QApplication::restoreOverrideCursor();
    photosChanged();
}

void TFormWizard::AddPhotosFolder() {
    const QString folder =
        SelectPhotoFolder ? SelectPhotoFolder() : SelectFolder(this, CAPTION_SELECT_FOLDER, QString());
    if (folder.isEmpty()) return;
    QStringList names;
    GetFolderContent(folder, nullptr, &names, -1, true);
    // Natural order puts "img2" before "img10", so numbered pictures enter the strip in their
    // counting order.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return CompareNatural(a, b) < 0; });
    QStringList files;
    for (const QString& name : names)
        files << QDir(folder).filePath(name);
    if (files.isEmpty()) {
        ShowMessageBox(MSG_INF_NOT_FOUND_IN_DIR, MB_ICONINFORMATION);
        return;
    }
    TSlidesImageViewer& strip = *BrowserPhotos2;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    strip.SetLockCalcMaxImages(true);
    if (strip.SelectedImage() < 0) strip.SetSelectedImage(0);
    TSlidesImageView* last = nullptr;
    for (const QString& file : files) {
        ModifiedWizard = true;
        // A file that does not load is skipped, and last keeps the latest one that did.
        if (TSlidesImageView* slot = AddPhoto(-1, false, file)) last = slot;
    }
    strip.SetLockCalcMaxImages(false);
    if (last) strip.SetSelectedImage(strip.IndexOf(last));
    QApplication::restoreOverrideCursor();
    photosChanged();
}

void TFormWizard::DeletePhotos(bool OnlySmallButtonSlot) {
    TSlidesImageViewer& strip = *BrowserPhotos2;
    if (OnlySmallButtonSlot) {
        // The tag is the place index that UpdateCropButtonPos stored on the button. An empty or
        // unknown place ends the call before the selection is changed.
        const int index = ButtonDelSmall->property("tag").toInt();
        if (!strip.GetImages(index)) return;
        strip.SetSelectedImage(index);
    }
    if (strip.SelectedImage() < 0) return;
    strip.DeleteSelectedImages(OnlySmallButtonSlot);
    ModifiedWizard = true;
    UpdateComponents();
    strip.update();
}

void TFormWizard::ClearPhotos() {
    // Only an explicit yes clears the strip; closing the question in another way keeps the photos.
    if (ShowMessageBox(MSG_QUE_CLEAR_WIZARD_PHOTOS, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    ModifiedWizard = true;
    BrowserPhotos2->Clear();
    UpdateComponents();
}

void TFormWizard::RandomPhotos() {
    if (ShowMessageBox(MSG_QUE_WIZARD_RANDOM, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    ModifiedWizard = true;
    try {
        BrowserPhotos2->RandomAllImages();
    } catch (const std::exception&) {
        // A failed shuffle leaves the order as it was.
    }
    BrowserPhotos2->update();
    UpdateComponents();
}

void TFormWizard::MoveImagesBack() {
    TSlidesImageViewer& strip = *BrowserPhotos2;
    ModifiedWizard = true;
    strip.MultiSelectSortList();
    std::vector<int> selected;
    strip.FillMultiSelectedImages(selected);
    // Going from the lowest index up, each picture steps into the place the one before it has just
    // left. With 3 and 4 selected, 3 goes to 2 and then 4 goes to 3. Index 0 has nowhere to go and
    // stays.
    std::sort(selected.begin(), selected.end());
    for (int index : selected)
        if (index > 0) strip.MoveImage(index, index - 1);
    strip.DeleteEmptyFromEnd();
    // The selection is read again, since the moves and the trimmed end may have changed its
    // indexes. The first selected place is then kept in view.
    strip.FillMultiSelectedImages(selected);
    if (!selected.empty())
        strip.CheckImageAtWorkArea(*std::min_element(selected.begin(), selected.end()), false);
    strip.update();
    UpdateComponents();
    // When this move has disabled its own button, the keyboard focus goes to the opposite one
    // instead of being lost.
    if (!ButtonMoveImage1->isEnabled() && ButtonMoveImage2->isEnabled()) ButtonMoveImage2->setFocus();
}

void TFormWizard::MoveImagesForward() {
    TSlidesImageViewer& strip = *BrowserPhotos2;
    ModifiedWizard = true;
    strip.MultiSelectSortList();
    std::vector<int> selected;
    strip.FillMultiSelectedImages(selected);
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    const int count = strip.ImageCount();
    for (int index : selected)
        if (index < count - 1 && std::find(selected.begin(), selected.end(), index + 1) == selected.end())
            strip.MoveImage(index, index + 1);
    strip.DeleteEmptyFromEnd();
    strip.FillMultiSelectedImages(selected);
    // Moving forward, it is the last selected place that has to stay in view.
    if (!selected.empty())
        strip.CheckImageAtWorkArea(*std::max_element(selected.begin(), selected.end()), false);
    strip.update();
    UpdateComponents();
    if (!ButtonMoveImage2->isEnabled() && ButtonMoveImage1->isEnabled()) ButtonMoveImage1->setFocus();
}

void TFormWizard::UpdateMoveButtons() {
    TSlidesImageViewer& strip = *BrowserPhotos2;
    std::vector<int> selected;
    strip.FillMultiSelectedImages(selected);
    std::sort(selected.begin(), selected.end());
    bool back = false, forward = false;
    if (!selected.empty()) {
        // Relies on the sorted list: a selection without gaps spans as many places as it has
        // members. {0, 1} spans 2 and is one run, so moving back is off; {0, 2} spans 3 with 2
        // members, so moving back is on although it begins at 0.
        const bool oneRun = selected.back() - selected.front() + 1 == int(selected.size());
        back = (selected.front() >= 1 && strip.ImageCount() > 0) || !oneRun;
        for (int index : selected)
            if (strip.GetImages(index)) forward = true;
    }
    ButtonMoveImage1->setEnabled(back);
    ButtonMoveImage2->setEnabled(forward);
}

void TFormWizard::UpdateCropButtonPos() {
    TSlidesImageViewer& strip = *BrowserPhotos2;
    const int index = strip.SelectedImage();
    // The buttons carry the index of the selected place, -1 when there is none, for their handlers
    // to read. It is set even when the buttons are about to be hidden.
    for (QToolButton* b : {ButtonRotate, ButtonCrop, ButtonDelSmall})
        b->setProperty("tag", index);
    const QRect slot = strip.GetImageRect(index);
    // The buttons show only over a filled place that is at least partly inside the strip's visible
    // area.
    const bool show = index >= 0 && strip.GetImages(index) && !slot.isEmpty() &&
                      slot.intersects(QRect(QPoint(0, 0), strip.size()));
    for (QToolButton* b : {ButtonRotate, ButtonCrop, ButtonDelSmall})
        b->setVisible(show);
    if (!show) return;
    const QSize s = ButtonRotate->size();
    constexpr int gap = 6;
    // A narrow place has no room for three buttons side by side, so turning and cropping share a
    // row above the delete button.
    if (slot.width() < 80) {
        const int rowLeft = slot.center().x() - (2 * s.width() + gap) / 2;
        const int delTop = slot.bottom() - 4 - s.height();
        ButtonDelSmall->move(slot.center().x() - s.width() / 2, delTop);
        ButtonRotate->move(rowLeft, delTop - gap - s.height());
        ButtonCrop->move(rowLeft + s.width() + gap, delTop - gap - s.height());
    } else {
        // The row of three is centred on the place. With buttons 24 wide it is 3 * 24 + 2 * 6 = 84
        // wide, starts 42 left of the centre and steps by 30.
        const int left = slot.center().x() - (3 * s.width() + 2 * gap) / 2;
        const int top = slot.bottom() - 8 - s.height();
        ButtonRotate->move(left, top);
        ButtonCrop->move(left + s.width() + gap, top);
        ButtonDelSmall->move(left + 2 * (s.width() + gap), top);
    }
    for (QToolButton* b : {ButtonRotate, ButtonCrop, ButtonDelSmall})
        b->raise();
}

void TFormWizard::ItemSortClick(QAction* Item) {
    if (Item == ItemSortAB1 || Item == ItemSortAB2) {
        ItemSortAB1->setChecked(Item == ItemSortAB1);
        ItemSortAB2->setChecked(Item == ItemSortAB2);
        // ItemSort1's tag remembers the last sort key chosen, 0 meaning none yet. Changing the
        // direction sorts again by that key, or only moves the check mark when there is none.
        const int kind = ItemSort1->property("tag").toInt();
        if (kind != 0) SortPhotos(wizardSortTypeOfTag(kind), ItemSortAB1->isChecked());
    } else {
        const int kind = Item->property("tag").toInt();
        // The key is stored so that a later change of direction can use it again.
        ItemSort1->setProperty("tag", kind);
        SortPhotos(wizardSortTypeOfTag(kind), ItemSortAB1->isChecked());
    }
    UpdateComponents();
    BrowserPhotos2->UpdatedRects = false;
    BrowserPhotos2->update();
    ModifiedWizard = true;
}

void TFormWizard::SortPhotos(int TypeSort, bool Ascending) {
    // Types 2, 3 and 4 are name, date and size. Others are refused, including the 1 that
    // wizardSortTypeOfTag gives for an unknown tag.
    if (TypeSort < 2 || TypeSort > 4) return;
    std::vector<TSlidesImageView*> list;
    BrowserPhotos2->FillListForSort(list);
    const QString dateFormat = PhotoDateFormat();
    const QLocale locale = QLocale::system();
    // Taken once for the whole sort, so all unreadable dates compare as equal. Asking for the time
    // inside the comparison would make its answers inconsistent, which std::stable_sort does not
    // allow.
    const QDateTime now = QDateTime::currentDateTime();
    auto dateOf = [&](const TSlidesImageView* s) {
        const QDateTime d = locale.toDateTime(s->DataStr2, dateFormat);
        return d.isValid() ? d : now;
    };
    std::stable_sort(list.begin(), list.end(), [&](const TSlidesImageView* a, const TSlidesImageView* b) {
        switch (TypeSort) {
        case 2:
            return WizardCompareFileNames(a->FileName, b->FileName) < 0;
        case 3:
            return dateOf(a) < dateOf(b);
        default:
            return WizardFileSizeOf(a->DataStr1) < WizardFileSizeOf(b->DataStr1);
        }
    });
    // Descending order is the ascending one reversed, so pictures that compare as equal change
    // their order too: A and B of the same size come out as B, A.
    if (!Ascending) std::reverse(list.begin(), list.end());
    BrowserPhotos2->FillImagesFromList(list);
}

void TFormWizard::CropPhoto(int Index) {
    TSlidesImageViewer& strip = *BrowserPhotos2;
    TSlidesImageView* slot = strip.GetImages(Index);
    if (!slot) return;
    TFormCropPhoto dialog(this);
    TFloatRect crop = slot->CropRect;
    // A negative left edge is the mark for no crop. It is noted now because the proposed frame
    // below overwrites crop.
    const bool hadCrop = crop.Left >= 0;
    if (!hadCrop) {
        // The largest frame of the place's proportions, centred on the focus
        // point as far as the picture allows.
        const TBitmap32& thumb = slot->Bitmap32();
        const int w = thumb.Width(), h = thumb.Height();
        const QRect place = strip.GetImageRect(Index);
        const double proportion = place.height() > 0 ? double(place.width()) / place.height() : 1.0;
        // Only the ratio of the two numbers matters. A place of 160 by 120 gives 1000 by 750, and
        // for a thumbnail of 256 by 256 the frame is 256 wide and 192 high.
        const TRect fit = GetFitRect(TRect{0, 0, w, h}, 1000, int(std::lround(1000 / proportion)));
        TFloatRect frame{TFloat(fit.Left), TFloat(fit.Top), TFloat(fit.Right), TFloat(fit.Bottom)};
        if (slot->FoundBestPoint()) frame = CenterCropRect(frame, w, h, slot->BestPoint());
        // Dividing by the thumbnail's size turns the frame into fractions, which hold for the
        // full-size picture as well. For an empty thumbnail the crop stays negative.
        if (w > 0 && h > 0)
            crop = TFloatRect{frame.Left / w, frame.Top / h, frame.Right / w, frame.Bottom / h};
    }
    dialog.LoadBitmap(slot->FileName, crop, slot->Rotate());
    dialog.ComboBoxProportions->setCurrentIndex(slot->ImageCropSaveProportions);
    dialog.CheckBoxAutoCrop->setChecked(slot->ImageProportions > 0);
    dialog.CheckBoxAutoCrop->hide();
    // A place with set proportions and no earlier crop opens with the hint and entry 1 of the box,
    // overriding the saved entry chosen above.
    if (strip.GetImageProportions(Index) > 0 && !hadCrop) {
        dialog.MarkWizardCropHint();
        dialog.ComboBoxProportions->setCurrentIndex(1);
        dialog.ComboBoxProportionsChange(false);
    }
    if (dialog.exec() == QDialog::Accepted) {
        ModifiedWizard = true;
        // An accepted crop ends the automatic one: -1 leaves the check box above unchecked the
        // next time.
        slot->ImageProportions = -1;
        slot->ImageCropSaveProportions = dialog.ComboBoxProportions->currentIndex();
        slot->CropRect = dialog.ALayerLocation;
        const TFloatRect& r = slot->CropRect;
        // A frame covering the whole picture is stored as no crop. Each side is rounded to
        // thousandths, so 0.9996 counts as full and 0.999 does not.
        if (std::lround(r.Width() * 1000) == 1000 && std::lround(r.Height() * 1000) == 1000)
            slot->CropRect = TFloatRect{-1, -1, -1, -1};
    }
    strip.UpdatedRects = false;
    strip.update();
}

void TFormWizard::RotatePhoto(int Index) {
    TSlidesImageView* slot = BrowserPhotos2->GetImages(Index);
    if (!slot) return;
    ModifiedWizard = true;
    // The angle stays below 360: 270 + 90 gives 0. Crop and proportions entry must turn in the
    // same step, or the frame would cover another part of the picture.
    slot->SetRotate((slot->Rotate() + 90) % 360);
    slot->CropRect = TurnWizardCropRect(slot->CropRect);
    slot->ImageCropSaveProportions = TurnWizardCropProportions(slot->ImageCropSaveProportions);
    BrowserPhotos2->UpdatedRects = false;
    BrowserPhotos2->update();
}

QString TFormWizard::recommendationText() const {
    // The empty strip is tested first, so it gets the first text even when RecommendedCount is 0.
    // With 10 recommended and 7 present, the second text says 3, in its plural form; from 10 on,
    // the finishing text is shown.
    const int n = BrowserPhotos2->FoundNotEmptyImages();
    const int r = RecommendedCount;
    if (n == 0)
        return wizardRecommendedText(r > 1 ? CAPTION_WIZARD_RECOMMENDED_1_PL : CAPTION_WIZARD_RECOMMENDED_1,
                                     r);
    if (n < r) {
        const int d = r - n;
        return wizardRecommendedText(d > 1 ? CAPTION_WIZARD_RECOMMENDED_2_PL : CAPTION_WIZARD_RECOMMENDED_2,
                                     d);
    }
    return CAPTION_WIZARD_ADD_PHOTOS_FINISH;
}

void TFormWizard::updateComponentsPhotos() {
    TSlidesImageViewer& strip = *BrowserPhotos2;
    const int n = strip.FoundNotEmptyImages();
    const bool deletable = n >= 1 && strip.SelectedCountNotEmpty() > 0;
    ButtonDelPhotos->setEnabled(deletable);
    ItemDelPhotos->setEnabled(deletable);
    ButtonClearPhotos->setEnabled(n >= 1);
    ItemClearPhotos->setEnabled(n >= 1);
    for (QAction* item : {ItemSort1, ItemSort2, ItemSort3, ItemSort4, ItemSortAB1, ItemSortAB2})
        item->setEnabled(n >= 1);
    // Shuffling needs at least two pictures, while sorting and clearing are open from one.
    ButtonRandom->setEnabled(n >= 2);
    UpdateMoveButtons();
    UpdateCropButtonPos();
    LabelRecommended->setText(recommendationText());
}

// True means the wizard may go on. No optimal places at all is a refusal with a message.
bool TFormWizard::CheckFillPhotos() {
    TSlidesImageViewer& strip = *BrowserPhotos2;
    const int optimal = strip.ImageCountOptimal();
    if (optimal == 0) {
        ShowMessageBox(MSG_INF_WIZARD_EMPTY, MB_ICONINFORMATION);
        return false;
    }
    // The question comes at the first empty place and its answer ends the loop, so it is asked
    // once at most. Going on is allowed because GetSelectedFiles puts a placeholder into each
    // empty place.
    for (int i = 0; i < optimal; ++i)
        if (!strip.GetImages(i))
            return ShowMessageBox(MSG_QUE_WIZARD_FILL_EMPTY, MB_YESNO | MB_ICONQUESTION) != IDNO;
    return true;
}

QString TFormWizard::GetTrackingContentTypeValue() const {
    TSlidesImageViewer& strip = *BrowserPhotos2;
    std::vector<QSize> sizes;
    // An empty place adds an invalid QSize rather than nothing, so the sizes keep the strip's
    // order and count. The sizes are those of the thumbnails, at most 256 a side when AddPhoto
    // made them.
    for (int i = 0; i < strip.ImageCount(); ++i) {
        const TSlidesImageView* slot = strip.GetImages(i);
        sizes.push_back(slot ? slot->Bitmap32().Image().size() : QSize());
    }
    return WizardContentTypeValue(sizes);
}
