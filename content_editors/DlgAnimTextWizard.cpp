/*
 * Runs a two-page gallery dialog for picking an animation and a style, and applies the choice to
 * an animated text layer. A choice travels as the path of its picture; the data files are found
 * beside that picture under the same base name. FAnimations, FStyles and FUser run parallel to the
 * thumbnails, so a grid index is also a list index. The functions at the end set the dialog's mode
 * and starting picture before it is shown, because the first show fills the grids, and they change
 * a layer only when the dialog returns 1.
 */
#include "DlgAnimTextWizard.h"
#include "ButtonKeys.h"
#include "StylePreviews.h"

#include "ActionsHistorySlide.h"
#include "ActionsSkins.h"
#include "AnimTextPreset.h"
#include "CommonUtils.h"
#include "DlgGalleryBase.h"
#include "DlgGalleryText.h"
#include "FormUtilsViews.h"
#include "ImageUtils.h"
#include "InterfaceTexts.h"
#include "LayerFactories.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "SlideContainer.h"
#include "TThumbnailGrid.h"
#include "TextStyle.h"
#include "VeyAppDataUtils.h"
#include "VeyLog.h"
#include "VeyOpenGLLayers.h"
#include "WebLinks.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char kAnimTextStylesFolder[] = "Resources/TextStyles/Anim/";
const char kAnimTextAnimationsFolder[] = "Resources\\Animations\\Text\\";

TThumbnailGrid* wizardGrid(QWidget* Owner, const char* Name, int Width, int Height) {
    auto* grid = new TThumbnailGrid(Owner);
    grid->setObjectName(QLatin1String(Name));
    grid->ThumbWidth = Width;
    grid->ThumbHeight = Height;
    // Without mouse tracking Qt sends move events only while a button is held, and the hover
    // preview in eventFilter needs them with no button down.
    grid->setMouseTracking(true);
    grid->viewport()->setMouseTracking(true);
    return grid;
}

// The label is a child of the grid but in no layout, so UpdateButtons sizes it to the viewport and
// shows it only while the grid has no thumbnails.
QLabel* emptyNote(TThumbnailGrid* Grid, const char* Name) {
    auto* label = new QLabel(QStringLiteral("(пусто)"), Grid);
    label->setObjectName(QLatin1String(Name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A picture as a thumbnail of Grid's cell; false when it cannot be read.
// File's thumbnail; Drawn (the preview in the interface language) takes the
// stored picture's place when there is one.
bool addWizardThumbnail(TThumbnailGrid* Grid, const QString& File, const QImage& Drawn) {
    TThumbnailItem item;
    // LoadPictureToIEBitmap returns a text that is empty on success. The stored picture must load
    // even when Drawn is going to replace it, so an unreadable file adds no thumbnail in either
    // case.
    if (!LoadPictureToIEBitmap(&item.Picture, File, true, Grid->ThumbWidth, Grid->ThumbHeight).isEmpty() ||
        item.Picture.isNull())
        return false;
    if (!Drawn.isNull()) item.Picture = Drawn;
    // The picture is fitted into the cell with its shape kept: 400 x 200 in a 200 x 150 cell
    // becomes 200 x 100.
    item.Picture = item.Picture.scaled(Grid->ThumbWidth, Grid->ThumbHeight, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
    item.FileName = File;
    Grid->Add(item);
    return true;
}

} // namespace

QString TFormAnimTextWizard::AnimationsFolder() {
    return ProgramFolder() + QStringLiteral("Resources/Animations/Text/");
}

// The folders are joined without adding a separator, so ProgramFolder and AppDirectory have to end
// in one. The user folder is an empty string when there is no application data directory.
QString TFormAnimTextWizard::StylesFolder(bool User) {
    const QString relative = QLatin1String(kAnimTextStylesFolder);
    if (!User) return ProgramFolder() + relative;
    const QString appData = AppDataManager ? AppDataManager->AppDirectory : QString();
    return appData.isEmpty() ? QString() : appData + relative + QStringLiteral("User/");
}

// Swaps the picture's last extension for Extension, which brings its own dot. Only the last one is
// cut: "a/b.c.png" with ".preview" gives "a/b.c.preview". An empty picture gives an empty path,
// which LoadAnimTextPreview relies on.
QString TFormAnimTextWizard::DataFileOf(const QString& Picture, const char* Extension) {
    if (Picture.isEmpty()) return QString();
    const QFileInfo info(Picture);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(Extension);
}

TFormAnimTextWizard::TFormAnimTextWizard(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormAnimTextWizard"));
    setWindowTitle(QStringLiteral("Анимированный текст"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setStyleSheet(QStringLiteral("QTabBar::tab { height: 48px; width: 120px; }"));
    PageAnimations = new QWidget(PageControl);
    PageAnimations->setObjectName(QStringLiteral("PageAnimations"));
    PageStyles = new QWidget(PageControl);
    PageStyles->setObjectName(QStringLiteral("PageStyles"));
    PageControl->addTab(PageAnimations, QStringLiteral("Анимация"));
    PageControl->addTab(PageStyles, QStringLiteral("Стили"));

    BrowserAnimations = wizardGrid(PageAnimations, "BrowserAnimations", 200, 150);
    SetThumbnailShadow(BrowserAnimations);
    LabelEmptyAnims = emptyNote(BrowserAnimations, "LabelEmptyAnims");
    // The panel is a child of the viewport and lies over the hovered cell, so clicks there reach
    // ImagePreviewGIF and not the viewport. That is why the label has the event filter too.
    PanelPreviewGIF = new QWidget(BrowserAnimations->viewport());
    PanelPreviewGIF->setObjectName(QStringLiteral("PanelPreviewGIF"));
    PanelPreviewGIF->hide();
    ImagePreviewGIF = new QLabel(PanelPreviewGIF);
    ImagePreviewGIF->setObjectName(QStringLiteral("ImagePreviewGIF"));
    ImagePreviewGIF->setScaledContents(true);
    ImagePreviewGIF->setCursor(Qt::PointingHandCursor);
    ImagePreviewGIF->installEventFilter(this);
    auto* previewLayout = new QVBoxLayout(PanelPreviewGIF);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(ImagePreviewGIF);

    BrowserStyles = wizardGrid(PageStyles, "BrowserStyles", 133, 133);
    BrowserStyles->VertBorder = 12;
    BrowserStyles->OnAfterDrawItem = [this](QPainter& p, int index, const QRect& r) {
        if (IsUserStyle(index)) DrawUserStyleMark(p, r);
    };
    LabelEmptyStyles = emptyNote(BrowserStyles, "LabelEmptyStyles");
    for (TThumbnailGrid* grid : {BrowserAnimations, BrowserStyles}) {
        // Both objects are watched because mouse events arrive at the viewport, while keys and the
        // grid's own resizing arrive at the grid.
        grid->viewport()->installEventFilter(this);
        grid->installEventFilter(this);
        grid->OnKeySelect = [this] { UpdateButtons(); };
    }
    BrowserAnimations->setMinimumSize(2 * 215 + 20, 170);
    BrowserStyles->setMinimumSize(3 * 145 + 20, 160);
    for (auto [page, grid] : {std::pair<QWidget*, TThumbnailGrid*>{PageAnimations, BrowserAnimations},
                              std::pair<QWidget*, TThumbnailGrid*>{PageStyles, BrowserStyles}}) {
        auto* l = new QVBoxLayout(page);
        l->addWidget(grid);
    }

    PopupMenuUserStyles = new QMenu(this);
    PopupMenuUserStyles->setObjectName(QStringLiteral("PopupMenuUserStyles"));
    ItemDelUserStyle = PopupMenuUserStyles->addAction(QStringLiteral("Удалить стиль из каталога"));
    ItemDelUserStyle->setObjectName(QStringLiteral("ItemDelUserStyle"));

    ButtonVideo = new QPushButton(QStringLiteral("Посмотреть видеоурок"), this);
    ButtonVideo->setObjectName(QStringLiteral("ButtonVideo"));
    // Without a site address there is no lesson to open.
    ButtonVideo->setVisible(!WebLink(TWebLink::TextAnimationTutorial).isEmpty());
    ButtonNext = new QPushButton(QStringLiteral("Далее"), this);
    ButtonNext->setObjectName(QStringLiteral("ButtonNext"));
    ButtonNext->setDefault(true);
    ButtonCancel = new QPushButton(CAPTION_CANCEL, this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    TimerLoopGIF = new QTimer(this);
    TimerLoopGIF->setObjectName(QStringLiteral("TimerLoopGIF"));
    TimerLoopGIF->setInterval(4000);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonVideo);
    buttons->addStretch(1);
    buttons->addWidget(ButtonNext);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    resize(720, 560);

    connect(PageControl, &QTabWidget::currentChanged, this, [this] { UpdateButtons(); });
    connect(ButtonNext, &QPushButton::clicked, this, [this] { ButtonNextClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonVideo, &QPushButton::clicked, this,
            [] { ShellOpen(WebLink(TWebLink::TextAnimationTutorial)); });
    connect(ItemDelUserStyle, &QAction::triggered, this, [this] { ItemDelUserStyleClick(); });
    // Every 4 seconds the preview starts over.
    connect(TimerLoopGIF, &QTimer::timeout, this, [this] {
        TimerLoopGIF->stop();
        if (!PanelPreviewGIF->isVisible()) return;
        // The index is saved first because ShowPreviewGIF(-1) overwrites FPreviewTag. The step
        // through -1 is needed, as ShowPreviewGIF returns at once for the index it already holds;
        // the second call also starts the timer again.
        const int index = FPreviewTag;
        ShowPreviewGIF(-1);
        ShowPreviewGIF(index);
    });
    TranslateForm(this, QStringLiteral("VERSION800"));
    TranslateForm(this, QStringLiteral("VERSION2600"));
    ApplySkinIfAny(this);
}

TFormAnimTextWizard::~TFormAnimTextWizard() = default;

// Clearing FStylesInRun makes ButtonNextClick finish on the animation page instead of moving on to
// the styles. It comes before UpdateButtons, which picks the caption of the Next button by it.
void TFormAnimTextWizard::SetAnimationOnly() {
    FStylesInRun = false;
    PageControl->tabBar()->hide();
    PageControl->setTabEnabled(PageStylesIndex, false);
    PageControl->setCurrentIndex(PageAnimationsIndex);
    PageControl->setDocumentMode(true);
    UpdateButtons();
}

// The counterpart for styles. The animation grid is still filled and gets a selection in this
// mode, so a caller must read SelectedStyle only.
void TFormAnimTextWizard::SetStyleOnly() {
    FStylesInRun = false;
    PageControl->tabBar()->hide();
    PageControl->setTabEnabled(PageAnimationsIndex, false);
    PageControl->setCurrentIndex(PageStylesIndex);
    PageControl->setDocumentMode(true);
    UpdateButtons();
}

void TFormAnimTextWizard::FillAnimations() {
    // The preview is dropped before the grid is emptied, since FPreviewTag is an index into the
    // list being rebuilt.
    ShowPreviewGIF(-1);
    BrowserAnimations->Clear();
    FAnimations.clear();
    // A file enters FAnimations only if its thumbnail was added; listing a skipped file would
    // shift each later index against the grid.
    for (const QString& file : GalleryPictures(QLatin1String(kAnimTextAnimationsFolder)))
        if (addWizardThumbnail(BrowserAnimations, file, AnimTextThumbnailOf(file))) FAnimations << file;
    if (BrowserAnimations->Count() > 0) BrowserAnimations->SetSelectedIndex(0);
}

void TFormAnimTextWizard::FillStyles() {
    BrowserStyles->Clear();
    FStyles.clear();
    FUser.clear();
    // Pass 0 takes the program's styles and pass 1 the user's, so the user's come last. FUser gets
    // one entry per style, telling the two kinds apart for the mark and for deletion.
    for (int pass = 0; pass < 2; ++pass)
        for (const QString& file : StylePictures(StylesFolder(pass == 1)))
            if (addWizardThumbnail(BrowserStyles, file, StylePreviewOf(file))) {
                FStyles << file;
                FUser << (pass == 1);
            }
    if (BrowserStyles->Count() > 0) BrowserStyles->SetSelectedIndex(0);
}

// The comparison ignores case. When the file is not in the list, the selection made by
// FillAnimations stays as it is.
void TFormAnimTextWizard::MoveToGalleryFile() {
    if (GalleryFile.isEmpty()) return;
    for (int i = 0; i < FAnimations.size(); ++i)
        if (FAnimations[i].compare(GalleryFile, Qt::CaseInsensitive) == 0) {
            BrowserAnimations->SetSelectedIndex(i);
            ScrollToThumbnail(BrowserAnimations, i);
            return;
        }
}

bool TFormAnimTextWizard::IsUserStyle(int Index) const {
    // The range check lets callers pass -1 or an index taken before a refill; both count as not a
    // user style.
    return Index >= 0 && Index < FUser.size() && FUser[Index];
}

QString TFormAnimTextWizard::SelectedAnimation() const {
    // QStringList::value gives an empty string for an index out of range, so having no selection
    // reads as an empty path here and in SelectedStyle.
    return FAnimations.value(BrowserAnimations->SelectedIndex());
}

QString TFormAnimTextWizard::SelectedStyle() const {
    return FStyles.value(BrowserStyles->SelectedIndex());
}

// Brings the empty notes and the Next button in line with the current page and selection. It has
// to be called after each change of page, selection, contents or size, since nothing here is
// recomputed by itself.
void TFormAnimTextWizard::UpdateButtons() {
    LabelEmptyAnims->setVisible(BrowserAnimations->Count() == 0);
    LabelEmptyStyles->setVisible(BrowserStyles->Count() == 0);
    LabelEmptyAnims->resize(BrowserAnimations->viewport()->size());
    LabelEmptyStyles->resize(BrowserStyles->viewport()->size());
    if (PageControl->currentIndex() == PageAnimationsIndex) {
        ButtonNext->setEnabled(BrowserAnimations->SelectedIndex() >= 0);
        ButtonNext->setText(FStylesInRun ? CAPTION_ANIM_TEXT_ADD_LAYER_1 : CAPTION_ANIM_TEXT_ADD_LAYER_2);
        ButtonNext->setLayoutDirection(FStylesInRun ? Qt::RightToLeft : Qt::LeftToRight);
    } else {
        ButtonNext->setEnabled(BrowserStyles->SelectedIndex() >= 0);
        ButtonNext->setText(FStylesInRun ? CAPTION_ANIM_TEXT_ADD_LAYER_3 : CAPTION_ANIM_TEXT_ADD_LAYER_4);
        ButtonNext->setLayoutDirection(Qt::LeftToRight);
        // Leaving the animation page stops the movie and its timer, which would otherwise keep
        // running unseen.
        ShowPreviewGIF(-1);
    }
}

void TFormAnimTextWizard::ButtonNextClick() {
    // Double clicks call this method directly and so bypass the button's own disabled state; the
    // check keeps them from finishing without a selection.
    if (!ButtonNext->isEnabled()) return;
    if (PageControl->currentIndex() == PageAnimationsIndex && FStylesInRun) {
        PageControl->setCurrentIndex(PageStylesIndex);
        UpdateButtons();
        return;
    }
    // 1 is the result the calling functions compare with; anything else leaves the layer alone.
    done(1);
}

// Plays the preview of the animation at Index, or clears it for -1. Mouse moves call this
// continually, so an unchanged index returns at once and the movie is not restarted at each move.
void TFormAnimTextWizard::ShowPreviewGIF(int Index) {
    if (Index == FPreviewTag) return;
    TimerLoopGIF->stop();
    // The index is stored before loading, so an animation without a usable preview is not tried
    // again while the mouse stays on its cell.
    FPreviewTag = Index;
    ImagePreviewGIF->clear();
    PanelPreviewGIF->hide();
    // The label was cleared above and no longer uses the movie, so it can be deleted here. The
    // dialog is its parent, but waiting for that would pile up one movie per hovered cell.
    delete FMovie;
    FMovie = nullptr;
    const QString picture = FAnimations.value(Index);
    if (picture.isEmpty()) return;
    QMovie* movie = LoadAnimTextPreview(picture, this);
    if (!movie) return;
    FMovie = movie;
    ImagePreviewGIF->setMovie(FMovie);
    FMovie->start();
    placePreview();
    BrowserAnimations->viewport()->update();
    TimerLoopGIF->start();
}

void TFormAnimTextWizard::placePreview() {
    if (!FMovie || FPreviewTag < 0 || FPreviewTag >= BrowserAnimations->Count()) return;
    // ItemRect is in the coordinates of the whole scrolled content and the panel in those of the
    // viewport, so the scroll offset is taken off: a cell at y 400 with the view at 300 is placed
    // at 100.
    const QRect cell = BrowserAnimations->ItemRect(FPreviewTag).translated(0, -BrowserAnimations->ViewY());
    // The panel leaves a 9 pixel rim of the cell uncovered; a 200 x 150 cell would get a 182 x 132
    // preview.
    PanelPreviewGIF->setGeometry(cell.adjusted(9, 9, -9, -9));
    PanelPreviewGIF->show();
}

void TFormAnimTextWizard::ItemDelUserStyleClick() {
    const int index = BrowserStyles->SelectedIndex();
    // The Delete key leads here with whichever style is selected, so the check is what protects
    // the program's own styles. The list is refilled only when the files were deleted.
    if (!IsUserStyle(index) || !DeleteUserStyleFiles(FStyles.value(index))) return;
    FillStyles();
    if (BrowserStyles->Count() > 0)
        BrowserStyles->SetSelectedIndex(std::min(index, BrowserStyles->Count() - 1));
    UpdateButtons();
}

void TFormAnimTextWizard::alignViews() {
    for (TThumbnailGrid* grid : {BrowserAnimations, BrowserStyles})
        AlignGalleryView(grid);
}

void TFormAnimTextWizard::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // The grids are filled once, at the first show; hiding and showing the dialog again keeps the
    // lists and the selection.
    if (FFilled) return;
    FFilled = true;
    FillAnimations();
    FillStyles();
    alignViews();
    // This needs the filled list, and it replaces the first-item selection that FillAnimations
    // made. GalleryFile must therefore be set before the dialog is shown.
    MoveToGalleryFile();
    UpdateButtons();
}

void TFormAnimTextWizard::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    alignViews();
    UpdateButtons();
    // The cells may have moved with the new columns, so the preview is laid over its cell again at
    // the end.
    placePreview();
}

bool TFormAnimTextWizard::eventFilter(QObject* Watched, QEvent* Event) {
    const bool anims = Watched == BrowserAnimations->viewport();
    const bool styles = Watched == BrowserStyles->viewport();
    if (anims || styles) {
        TThumbnailGrid* grid = anims ? BrowserAnimations : BrowserStyles;
        auto* mouse = static_cast<QMouseEvent*>(Event);
        switch (Event->type()) {
        case QEvent::MouseMove:
            // Only the animation grid has previews. Moving off the cells passes ItemAt's result
            // on, and an index with no animation clears the preview.
            if (anims) ShowPreviewGIF(grid->ItemAt(mouse->position().toPoint()));
            break;
        case QEvent::MouseButtonPress: {
            const int index = grid->ItemAt(mouse->position().toPoint());
            grid->SetSelectedIndex(index);
            grid->setFocus();
            UpdateButtons();
            // The press has already selected the item, so the menu's delete action, which works on
            // the selection, applies to the style under the mouse.
            if (styles && mouse->button() == Qt::RightButton && IsUserStyle(index))
                PopupMenuUserStyles->popup(mouse->globalPosition().toPoint());
            // Returning true keeps the press from the viewport, so the selection made here is the
            // one that stands.
            return true;
        }
        case QEvent::MouseButtonDblClick:
            if (grid->ItemAt(mouse->position().toPoint()) >= 0) ButtonNextClick();
            return true;
        case QEvent::Resize:
            placePreview();
            break;
        default:
            break;
        }
    }
    if (Watched == ImagePreviewGIF) {
        if (Event->type() == QEvent::MouseButtonPress) {
            // The label covers the cell, so there is no position to look up: the clicked animation
            // is the one being previewed, FPreviewTag.
            BrowserAnimations->SetSelectedIndex(FPreviewTag);
            BrowserAnimations->setFocus();
            UpdateButtons();
            return true;
        }
        if (Event->type() == QEvent::MouseButtonDblClick) {
            ButtonNextClick();
            return true;
        }
    }
    // Keys arrive at the grid only while it has the focus, which the mouse press handling above
    // gives it.
    if (Watched == BrowserStyles && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
        ItemDelUserStyleClick();
        return true;
    }
    // The columns follow the view's own width, known once the layout gave it.
    if ((Watched == BrowserAnimations || Watched == BrowserStyles) && Event->type() == QEvent::Resize) {
        AlignGalleryView(static_cast<TThumbnailGrid*>(Watched));
        placePreview();
    }
    return QDialog::eventFilter(Watched, Event);
}

QMovie* LoadAnimTextPreview(const QString& Picture, QObject* Parent) {
    const QString preview = TFormAnimTextWizard::DataFileOf(Picture, ".preview");
    // A stored preview file is required even when a drawn one could be made, so an animation
    // without it shows no preview.
    if (preview.isEmpty() || !QFileInfo(preview).isFile()) return nullptr;
    // A GIF whatever its extension; its first frame must decode, or it stays unplayed.
    QImageReader reader(preview, "gif");
    if (reader.read().isNull()) {
        LogWarning(QStringLiteral("text animation preview unreadable: %1").arg(preview));
        return nullptr;
    }
    // Drawn now with the interface language's sample; the stored GIF stands in.
    if (QMovie* drawn = AnimTextPreviewMovieOf(Picture, Parent)) return drawn;
    return new QMovie(preview, "gif", Parent);
}

// Returns a reference to a single static function object, so assigning through it changes how
// later wizards are answered. While it is empty, the dialog runs modally.
std::function<int(TFormAnimTextWizard& Wizard)>& AnimTextWizardAnswer() {
    static std::function<int(TFormAnimTextWizard&)> answer;
    return answer;
}

namespace {

int runAnimTextWizard(TFormAnimTextWizard& wizard) {
    const auto& answer = AnimTextWizardAnswer();
    if (!answer) return wizard.exec();
    wizard.show(); // filled as the modal run fills it
    // The answer's return value takes the place of exec's result, so it has to be 1 for the choice
    // to be applied. A result set with done on the wizard is not looked at.
    const int result = answer(wizard);
    wizard.hide();
    return result;
}

// The animation of Picture into Layer's preset, remembering the picture.
void loadAnimTextPreset(TVeyLayerAnimText* Layer, const QString& Picture) {
    Layer->Preset->LoadFromFile(TFormAnimTextWizard::DataFileOf(Picture, ".animtext"));
    // ApplyAnimTextPresetFromWizard hands this path back as GalleryFile, so the wizard opens again
    // on the animation the layer has.
    Layer->Preset->FileNamePreset = Picture;
}

void applyAnimTextStyle(TVeyLayerAnimText* Layer, const QString& Picture) {
    TTextStyle style;
    style.LoadFromFile(TFormAnimTextWizard::DataFileOf(Picture, ".txtst"));
    style.ApplyToLayer(Layer);
}

} // namespace

TVeyLayerAnimText* AddAnimTextLayerFromWizard(int GpuNum, THistoryManager* History, QWidget* Owner,
                                              TSlideRender* Slide, const TSlideShowSettings* Settings) {
    Q_UNUSED(GpuNum);
    if (!Slide) return nullptr;
    TFormAnimTextWizard wizard(Owner);
    if (runAnimTextWizard(wizard) != 1) return nullptr;
    // The history record is made after the user has accepted and before the slide changes, so a
    // cancelled wizard leaves no record behind.
    if (History) History->AddRecord();
    TVeyLayerAnimText* layer = AddAnimTextLayer(Slide, CAPTION_DEFAULT_TEXT, Settings);
    if (!layer) return nullptr;
    const QString animation = wizard.SelectedAnimation();
    if (!animation.isEmpty()) loadAnimTextPreset(layer, animation);
    const QString style = wizard.SelectedStyle();
    // Exactly one of the two branches refreshes the layer. The preset is loaded before them, so
    // the refresh already takes in the chosen animation.
    if (!style.isEmpty())
        applyAnimTextStyle(layer, style); // rebuilds the layer with its preset
    else
        layer->UpdateTexture(SlideContainer.get(), true);
    return layer;
}

bool ApplyAnimTextPresetFromWizard(THistoryManager* History, TVeyLayerAnimText* Layer, QWidget* Owner) {
    if (!Layer) return false;
    TFormAnimTextWizard wizard(Owner);
    wizard.SetAnimationOnly();
    wizard.GalleryFile = Layer->Preset->FileNamePreset;
    if (runAnimTextWizard(wizard) != 1) return false;
    const QString animation = wizard.SelectedAnimation();
    // An accepted dialog without an animation counts as no change, and this is checked before the
    // history record is made.
    if (animation.isEmpty()) return false;
    if (History) History->AddRecord();
    loadAnimTextPreset(Layer, animation);
    Layer->UpdateTexture(SlideContainer.get(), true);
    return true;
}

// Follows the same order as the preset function: accept, check the choice, record, change. It
// needs no UpdateTexture of its own, as applying the style rebuilds the layer.
bool ApplyAnimTextStyleFromWizard(THistoryManager* History, TVeyLayerAnimText* Layer, QWidget* Owner) {
    if (!Layer) return false;
    TFormAnimTextWizard wizard(Owner);
    wizard.SetStyleOnly();
    if (runAnimTextWizard(wizard) != 1) return false;
    const QString style = wizard.SelectedStyle();
    if (style.isEmpty()) return false;
    if (History) History->AddRecord();
    applyAnimTextStyle(Layer, style);
    return true;
}
