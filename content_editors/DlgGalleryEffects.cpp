/*
 * Two galleries list effect files as thumbnails and hand the chosen path back to the caller. In
 * both, filling clears the view first and ends by selecting the first thumbnail, with the empty
 * label and the OK button switched to opposite states. The glow gallery keeps a list of preset
 * paths in step with its thumbnails, so that OK can turn an index into a preset; the snow gallery
 * returns the picture's own path. The two Choose functions run a gallery, or an answer function
 * set in its place, and return a path for result 1 alone.
 */
#include "DlgGalleryEffects.h"

#include "FormUtils.h"

#include "ActionsSkins.h"
#include "CommonUtils.h"
#include "FrameSnowLayer.h"
#include "InfoText.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "TThumbnailGrid.h"
#include "VeyFilesUtils.h"
#include "VeyParticlesPresets.h"
#include "WebLinks.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The names come back without their folder, so callers put the folder in front before opening a
// file.
QStringList naturalFiles(const QString& folder) {
    QStringList files;
    GetFolderContent(folder, nullptr, &files);
    // CompareNatural gives a signed result; testing it for less than zero makes the strict
    // ordering std::sort requires.
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return CompareNatural(a, b) < 0; });
    return files;
}

// The label is a child of the view and sits in no layout, so it lies over the thumbnail area; Qt
// deletes it with the view.
QLabel* emptyLabel(QWidget* owner) {
    auto* label = new QLabel(QStringLiteral("(пусто)"), owner);
    label->setObjectName(QStringLiteral("LabelEmpty"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The caption of a category folder: the shipped folders' names are
// translated; a folder the user made shows as it is named.
QString categoryCaption(const QString& Folder) {
    // The comparison is exact, letter case included: "Glow" is translated, while a folder named
    // "glow" shows under its own name.
    if (Folder == QLatin1String("Fire shapes"))
        return LangText("VERSION400", "CAPTION_PART_FOLDER_FIRE_SHAPES", "Огненные фигуры");
    if (Folder == QLatin1String("Glow"))
        return LangText("VERSION400", "CAPTION_PART_FOLDER_GLOW", "Свечение");
    if (Folder == QLatin1String("Glowing text"))
        return LangText("VERSION400", "CAPTION_PART_FOLDER_GLOWING_TEXT", "Светящийся текст");
    return Folder;
}

void preparedView(TThumbnailGrid* view) {
    view->ThumbWidth = 150;
    view->ThumbHeight = 150;
    // Room for three columns and two rows: 480 by 350 pixels, which leaves each 150-pixel
    // thumbnail 10 extra in width and 25 in height.
    view->setMinimumSize(3 * 160, 2 * 175);
}

} // namespace

// ---- glow gallery -----------------------------------------------------------------

TFormGalleryFire::TFormGalleryFire(QWidget* Owner) : TGalleryForm(Owner, QStringLiteral("FormGalleryFire")) {
    setWindowTitle(QStringLiteral("Каталог эффектов свечения"));
    preparedView(View);
    ButtonOk->setText(QStringLiteral("Добавить на слайд"));
    ListBoxFolders = new QListWidget(this);
    ListBoxFolders->setObjectName(QStringLiteral("ListBoxFolders"));
    ListBoxFolders->setFixedWidth(200);
    LabelEmpty = emptyLabel(View);
    ButtonVideo = new QPushButton(QStringLiteral("Посмотреть видеоурок"), this);
    ButtonVideo->setObjectName(QStringLiteral("ButtonVideo"));
    // The lesson lives on the maker's site: no site address, no button.
    ButtonVideo->setVisible(!WebLink(TWebLink::EffectsGlow).isEmpty());
    auto* note = new QLabel(
        QStringLiteral(
            "Для большей реалистичности, эффекты свечения рекомендуется размещать на темном фоне."),
        this);
    note->setObjectName(QStringLiteral("LabelNote"));
    note->setWordWrap(true);

    auto* body = new QHBoxLayout;
    body->addWidget(ListBoxFolders);
    body->addWidget(View, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(note);
    ButtonRow()->insertWidget(0, ButtonVideo);
    layout->addLayout(ButtonRow());

    // Folder names are appended to this path as they are, so it has to end with a slash.
    PathFireGallery = ProgramFolder() + QLatin1String(kParticlesGalleryFolder);
    // This entry is in the list before TranslateForm runs. FillCategoryList keeps it and replaces
    // only the entries after it.
    ListBoxFolders->addItem(QStringLiteral("Все эффекты свечения"));
    connect(ListBoxFolders, &QListWidget::currentRowChanged, this, [this](int row) { ShowCategory(row); });
    connect(ButtonVideo, &QPushButton::clicked, this, [] { ShellOpen(WebLink(TWebLink::EffectsGlow)); });
    TranslateForm(this, QStringLiteral("VERSION400"));
    ApplySkinIfAny(this);
}

void TFormGalleryFire::FillCategoryList() {
    // The folders follow the translated first entry, in their folder order.
    while (ListBoxFolders->count() > 1)
        delete ListBoxFolders->takeItem(1);
    CategoryFolders.clear();
    GetSubFolders(PathFireGallery, &CategoryFolders);
    std::sort(CategoryFolders.begin(), CategoryFolders.end(),
              [](const QString& a, const QString& b) { return CompareNatural(a, b) < 0; });
    for (const QString& folder : CategoryFolders)
        ListBoxFolders->addItem(categoryCaption(folder));
    // The list signals a change of row only when the row differs. Going through -1 makes row 0 a
    // change even if it was current already, so ShowCategory(0) runs after each refill.
    ListBoxFolders->setCurrentRow(-1);
    ListBoxFolders->setCurrentRow(0);
}

void TFormGalleryFire::showEvent(QShowEvent* Event) {
    TGalleryForm::showEvent(Event);
    // A window can get several show events in its life. The flag keeps later ones from rebuilding
    // the list and throwing away the user's category and selection.
    if (!FFilled) FillCategoryList();
    FFilled = true;
    AlignGalleryView(View);
}

// Adds one folder's presets to what is already shown and clears nothing, which lets ShowCategory
// call it for one folder or for all of them in turn.
void TFormGalleryFire::loadCategory(const QString& Folder) {
    const QString dir = PathFireGallery + Folder + QLatin1Char('/');
    const QString language = GetLanguageName();
    TInfoText names;
    names.Load(dir + QStringLiteral("Info.txt"), language);
    for (const QString& name : naturalFiles(dir)) {
        const QFileInfo info(name);
        if (info.suffix().compare(QLatin1String("ftf"), Qt::CaseInsensitive) != 0) continue;
        // Only the last suffix is dropped: "a.b.ftf" looks for "a.b.jpg". A preset without such a
        // picture is left out of the gallery.
        const QString picture = dir + info.completeBaseName() + QStringLiteral(".jpg");
        if (!QFileInfo(picture).isFile()) continue;
        const int before = View->Count();
        AddThumbnail(picture, ShippedFileCaption(names, info.completeBaseName(), language));
        // A preset is recorded only if its thumbnail was really added. Otherwise the lists would
        // slip: with the second of three pictures refused, thumbnail 1 is the third file and
        // PresetsList[1] must be that file too.
        if (View->Count() > before) PresetsList << dir + name;
    }
}

void TFormGalleryFire::ShowCategory(int Entry) {
    ClearThumbnails();
    // Cleared together with the thumbnails, since an index into one is used as an index into the
    // other.
    PresetsList.clear();
    // With three folders, entry 3 loads CategoryFolders[2]. Entry -1, or one past the end, loads
    // nothing and leaves an empty gallery with OK disabled.
    if (Entry == 0)
        for (const QString& folder : CategoryFolders)
            loadCategory(folder);
    else if (Entry > 0 && Entry <= CategoryFolders.size())
        loadCategory(CategoryFolders[Entry - 1]);
    const bool any = View->Count() > 0;
    if (any) View->SetSelectedIndex(0);
    LabelEmpty->setVisible(!any);
    ButtonOk->setEnabled(any);
}

void TFormGalleryFire::ButtonOkClick() {
    const int index = View->SelectedIndex();
    if (index < 0 || index >= PresetsList.size()) return;
    SelectPreset = PresetsList[index];
    // The file is looked up again at the click because it may have vanished since the listing.
    // Result 2 closes the gallery too, but ChooseFireGalleryPreset returns a path only for 1.
    done(QFileInfo(SelectPreset).isFile() ? 1 : 2);
}

// ---- snow gallery -----------------------------------------------------------------

TFormGallerySnow::TFormGallerySnow(QWidget* Owner) : TGalleryForm(Owner, QStringLiteral("FormGallerySnow")) {
    setWindowTitle(QStringLiteral("Эффекты для слайда"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    preparedView(View);
    ButtonOk->setText(QStringLiteral("Добавить на слайд"));
    LabelEmpty = emptyLabel(View);
    const QString captions[] = {QStringLiteral("Снег"), QStringLiteral("Листопад"), QStringLiteral("Пузыри"),
                                QStringLiteral("Другие")};
    auto* groups = new QButtonGroup(this);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("ButtonTypeLayer%1").arg(i + 1));
        b->setCheckable(true);
        // The button's id is its group number, so idClicked can pass it straight to ShowGroup. The
        // button group is exclusive by default and keeps one button checked.
        groups->addButton(b, i);
        row->addWidget(b);
        ButtonTypeLayer[size_t(i)] = b;
    }
    row->addStretch(1);
    FitButtonsToCaptions({ButtonTypeLayer[0], ButtonTypeLayer[1], ButtonTypeLayer[2], ButtonTypeLayer[3]});
    ButtonTypeLayer[0]->setChecked(true);
    // idClicked comes from clicks and not from setChecked, so ShowGroup can check a button without
    // being called again.
    connect(groups, &QButtonGroup::idClicked, this, [this](int id) { ShowGroup(id); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(View, 1);
    layout->addLayout(ButtonRow());
    TranslateForm(this, QStringLiteral("VERSION400"));
    ShowGroup(0);
    ApplySkinIfAny(this);
}

void TFormGallerySnow::showEvent(QShowEvent* Event) {
    TGalleryForm::showEvent(Event);
    AlignGalleryView(View);
    // Replaces the group listed by the constructor, so StartGroup has to be set before the window
    // is shown.
    ShowGroup(StartGroup);
}

void TFormGallerySnow::ShowGroup(int Group) {
    // A number outside the range goes to the nearest group: -1 becomes 0 and 7 becomes 3. This
    // also keeps the array index below valid.
    FGroup = std::clamp(Group, 0, 3);
    ButtonTypeLayer[size_t(FGroup)]->setChecked(true);
    ClearThumbnails();
    const QString dir = ProgramFolder() + SnowGroupFolder(FGroup);
    const QString language = GetLanguageName();
    TInfoText names;
    names.Load(dir + QStringLiteral("Info.txt"), language);
    // The picture itself is the entry here, so no second list is kept and the selected thumbnail's
    // file is the answer.
    for (const QString& name : naturalFiles(dir))
        if (QFileInfo(name).suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0)
            AddThumbnail(dir + name, ShippedFileCaption(names, QFileInfo(name).completeBaseName(), language));
    const bool any = View->Count() > 0;
    if (any) View->SetSelectedIndex(0);
    LabelEmpty->setVisible(!any);
    ButtonOk->setEnabled(any);
}

QString TFormGallerySnow::GetSelectedPreview() const {
    return FileOf(View->SelectedIndex());
}

// ---- running them -----------------------------------------------------------------

std::function<int(TFormGalleryFire& Gallery)>& GalleryFireAnswer() {
    // Created on the first call and kept until the program ends. It is empty until someone assigns
    // through the returned reference, and while it is empty the dialog itself runs.
    static std::function<int(TFormGalleryFire&)> answer;
    return answer;
}

std::function<int(TFormGallerySnow& Gallery)>& GallerySnowAnswer() {
    static std::function<int(TFormGallerySnow&)> answer;
    return answer;
}

QString ChooseFireGalleryPreset(QWidget* Owner) {
    TFormGalleryFire gallery(Owner);
    const auto& answer = GalleryFireAnswer();
    // An answer function may never show the window, and then showEvent would not fill the list; it
    // is filled here so that the answer finds presets to choose from.
    if (answer) gallery.FillCategoryList();
    const int result = answer ? answer(gallery) : gallery.exec();
    return result == 1 ? gallery.SelectPreset : QString();
}

QString ChooseSnowGalleryPreview(QWidget* Owner, int Group) {
    TFormGallerySnow gallery(Owner);
    // Both steps are needed: StartGroup makes showEvent keep this group when the window opens, and
    // ShowGroup lists it at once for an answer function that never shows the window.
    gallery.StartGroup = Group;
    gallery.ShowGroup(Group);
    const auto& answer = GallerySnowAnswer();
    const int result = answer ? answer(gallery) : gallery.exec();
    return result == 1 ? gallery.GetSelectedPreview() : QString();
}
