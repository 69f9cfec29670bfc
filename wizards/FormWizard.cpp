// The template wizard's window: creation, the page flow with its headers and
// bottom buttons, closing with the cancel survey, and the general part of
// UpdateComponents.
#include "FormWizard.h"

#include "ActionsCheckNewMaterials.h"
#include "ActionsShowTemplates.h"
#include "ActionsSkins.h"
#include "ActionsTrackingVey.h"
#include "ButtonKeys.h"
#include "ControlArt.h"
#include "DetachedSlideContainer.h"
#include "DlgFeedback.h"
#include "DlgProgress.h"
#include "FormUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "OnlineHost.h"
#include "PanelEngine3D.h"
#include "SharedValues.h"
#include "ShowWizardLink.h"
#include "SlideShowSettings.h"
#include "TThumbnailGrid.h"
#include "TemplatesList.h"
#include "TimeLineModel.h"
#include "VeySlidesImageViewer.h"
#include "WizardFindFaces.h"
#include "WizardFrame.h"
#include "WizardHints.h"
#include "WizardMusicList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

// Runs the template wizard as a dialog over a stack of five pages: templates, photos, music,
// titles with preview, finish. ButtonNextClick is the gate between them: it does the work the
// current page owes, such as loading the template or generating the show, and goes on only if that
// succeeds. SetActivePage then switches the page and UpdateComponents fits header and buttons to
// it. The pages share the temporary show, settings and track lists made in the constructor, and
// ModifiedWizard, which makes the music page generate the show again. Closing passes through
// done(), and an adapter at the end gives the controller its view of the window.
TFormWizard* FormWizard = nullptr;

namespace {

constexpr auto wizardButton = CreateWizardButton;

// Glyph may be null: the button then starts without a picture and the caller sets an icon itself,
// as the rotate and crop buttons do.
QToolButton* wizardToolButton(QWidget* Parent, const char* Name, const QString& Hint, const char* Glyph) {
    auto* b = new QToolButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setToolTip(Hint);
    b->setAutoRaise(false);
    b->setFixedSize(28, 28);
    if (Glyph) DressGlyph(*b, QLatin1String(Glyph));
    return b;
}

} // namespace

// The order matters: the pages come first because everything after works on their widgets, the
// temporary objects come before the music box is given them, and UpdateComponents runs last
// because it reads widgets of several pages.
TFormWizard::TFormWizard(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormWizard"));
    setWindowTitle(QStringLiteral("Создание слайд-шоу"));
    // Makes the open wizard reachable for the callback that reports its page name. A wizard
    // created later takes the pointer over.
    FormWizard = this;
    createFrame();
    createPageTemplates();
    createPagePhotos();
    createOtherPages();
    // All sections are applied before the face box is measured below, or its width would belong to
    // the untranslated text.
    for (const char* section : {"VERSION400", "VERSION825", "VERSION950", "VERSION1400", "VERSION1470_2",
                                "VERSION2000", "VERSION2300"})
        TranslateForm(this, QLatin1String(section));
    // The face box is as wide as its text and the hint picture sits beside it.
    CheckBoxFindFaces->setFixedWidth(
        CheckBoxFindFaces->fontMetrics().horizontalAdvance(CheckBoxFindFaces->text()) + 24);
    // A single shot that each start() sets back to the full 100 ms, so a quick run of selections
    // in the photo strip leads to one update after the last of them.
    TimerUpdateComponents = new QTimer(this);
    TimerUpdateComponents->setSingleShot(true);
    TimerUpdateComponents->setInterval(100);
    connect(TimerUpdateComponents, &QTimer::timeout, this, &TFormWizard::UpdateComponents);
    // This call stops TimerPlayer, so the pages and their timers have to exist by now.
    SetActivePage(PageTemplatesIndex);
    BrowserPhotos2->CaptionFirstSlide = CAPTION_FIRST_SLIDE_TITLE;
    BrowserPhotos2->CaptionLastSlide = CAPTION_LAST_SLIDE_TITLE;
    BrowserPhotos2->CaptionSlidePart = CAPTION_LAST_SLIDE_PART;
    ApplySkinIfAny(this);
    // The search works on the strip and the check box, so it is made after them. The callback
    // tells it whether the photo page is in front at the moment it asks.
    FFindFaces = std::make_unique<TWizardFindFaces>(BrowserPhotos2, CheckBoxFindFaces,
                                                    [this] { return ActivePage() == PageImagesIndex; });
    FFindFaces->LoadThreadFindFacesParams();
    TempSlideShow = std::make_unique<TDetachedSlideContainer>();
    TempSettings = std::make_unique<TSlideShowSettings>();
    TempTrackList = std::make_unique<TTrackList>();
    TempRecordsList = std::make_unique<TTrackList>();
    TempTrackList->Clear(true, false);
    TempRecordsList->Clear(true, true);
    // The music box only borrows the two lists, which the wizard owns. Replacing either object
    // later would mean handing over the new pointer too.
    MusicBox->Tracks = TempTrackList.get();
    MusicBox->Records = TempRecordsList.get();
    createCatalogue();
    // The host may have set no player hook; the music box then gets a null player.
    SetMusicSources(WizardPreview().SimplePlayer ? WizardPreview().SimplePlayer() : nullptr,
                    WizardPreview().OpenMusicFiles);
    setMinimumSize(900, 620);
    resize(1000, 700);
    FitFormToMonitor(this);
    UpdateComponents();
}

// The result tells how the dialog ended: 2 from reject(), 3 from the close button. The child
// widgets are deleted only after this body, so the page name can still be read here.
TFormWizard::~TFormWizard() {
    // Only a closed or cancelled wizard is a cancellation worth reporting.
    if (result() == 2 || result() == 3)
        ActionsTracking->NewProjectCancelDialog(QStringLiteral("FnFiveMinutes"), ActivePageName());
    // The face search ends (and its pass under way is waited for) before the strip goes.
    if (FFindFaces) FFindFaces->SaveThreadFindFacesParams();
    FFindFaces.reset();
    FreeWizardHints();
    // The check keeps a second wizard, which has taken the pointer over, from losing it when this
    // one goes.
    if (FormWizard == this) FormWizard = nullptr;
}

void TFormWizard::createFrame() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QHBoxLayout* headerRow = nullptr;
    QWidget* header = CreateWizardHeader(this, QStringLiteral("ImageHeader"), QStringLiteral("LabelHeader"),
                                         ImageHeader, LabelHeader, headerRow);
    EditSearch = new QLineEdit(header);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setPlaceholderText(QStringLiteral("Поиск по шаблонам..."));
    EditSearch->setFixedWidth(240);
    headerRow->addWidget(EditSearch);
    column->addWidget(header);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The order of adding gives the page indexes, 0 for PageTemplates up to 4 for PageFinish. Next
    // and Back step by one, so this order is also the order the user walks through.
    PageTemplates = AddWizardPage(PageControl, "PageTemplates");
    PageImages = AddWizardPage(PageControl, "PageImages");
    PageMusic = AddWizardPage(PageControl, "PageMusic");
    PageTitlesAndPreview = AddWizardPage(PageControl, "PageTitlesAndPreview");
    PageFinish = AddWizardPage(PageControl, "PageFinish");
    column->addWidget(PageControl, 1);

    const TWizardBottomRow bottom = CreateWizardBottomRow(this, "ButtonClose");
    ButtonBack = bottom.Back;
    ButtonNext = bottom.Next;
    ButtonClose = bottom.Cancel;
    ButtonEmptyProject =
        wizardButton(bottom.Panel, "ButtonEmptyProject", QStringLiteral("Создать проект с нуля"));
    // Position 0 puts the button ahead of everything already in the bottom row.
    bottom.Row->insertWidget(0, ButtonEmptyProject);
    column->addWidget(bottom.Panel);
    connect(ButtonNext, &QPushButton::clicked, this, &TFormWizard::ButtonNextClick);
    connect(ButtonBack, &QPushButton::clicked, this, &TFormWizard::ButtonBackClick);
    // Result 3 counts as a cancellation and may bring up the survey; 4, for an empty project, does
    // neither.
    connect(ButtonClose, &QPushButton::clicked, this, [this] { closeWithResult(3); });
    connect(ButtonEmptyProject, &QPushButton::clicked, this, [this] { closeWithResult(4); });
}

// Builds the tool row, the photo strip, the bottom row and the two menus, then wires them. A tool
// button and the menu item of the same meaning are connected to the same method, so a change there
// reaches both.
void TFormWizard::createPagePhotos() {
    auto* column = new QVBoxLayout(PageImages);
    column->setContentsMargins(16, 10, 16, 8);
    auto* tools = new QHBoxLayout;
    ButtonAddPhotos1 = wizardButton(PageImages, "ButtonAddPhotos1", QStringLiteral("Добавить фото"));
    ButtonAddPhotos2 = wizardButton(PageImages, "ButtonAddPhotos2", QStringLiteral("Добавить папку"));
    ButtonDelPhotos = wizardButton(PageImages, "ButtonDelPhotos", QStringLiteral("Удалить"));
    ButtonClearPhotos = wizardButton(PageImages, "ButtonClearPhotos", QStringLiteral("Очистить"));
    ButtonRandom = wizardButton(PageImages, "ButtonRandom", QStringLiteral("Перемешать"));
    ButtonMoveImage1 = wizardToolButton(PageImages, "ButtonMoveImage1", QStringLiteral("Переместить назад"),
                                        "Tool.Previous");
    ButtonMoveImage2 =
        wizardToolButton(PageImages, "ButtonMoveImage2", QStringLiteral("Переместить вперед"), "Tool.Next");
    LabelSort = new QLabel(QStringLiteral("Сортировать файлы"), PageImages);
    LabelSort->setObjectName(QStringLiteral("LabelSort"));
    LabelSort->setCursor(Qt::PointingHandCursor);
    // A label has no click signal; eventFilter opens the sort menu on a press.
    LabelSort->installEventFilter(this);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ButtonAddPhotos1, ButtonAddPhotos2, ButtonDelPhotos,
                                         ButtonClearPhotos, ButtonRandom, ButtonMoveImage1, ButtonMoveImage2})
        tools->addWidget(w);
    tools->addStretch(1);
    tools->addWidget(LabelSort);
    column->addLayout(tools);

    BrowserPhotos2 = new TSlidesImageViewer(PageImages);
    BrowserPhotos2->setObjectName(QStringLiteral("BrowserPhotos2"));
    BrowserPhotos2->ThumbHeight = 100;
    BrowserPhotos2->Caption = CAPTION_NUM_SLIDE_TITLE;
    DressSlidesImageViewer(*BrowserPhotos2);
    BrowserPhotos2->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees the strip's events before the strip does. It notes the place of a double
    // click and has the small buttons placed again after a release or a resize.
    BrowserPhotos2->installEventFilter(this);
    column->addWidget(BrowserPhotos2, 1);
    // The three small buttons are children of the strip and in no layout, so they can lie over a
    // picture. They stay hidden until placed.
    ButtonRotate =
        wizardToolButton(BrowserPhotos2, "ButtonRotate", QStringLiteral("Повернуть фото"), nullptr);
    ButtonCrop = wizardToolButton(BrowserPhotos2, "ButtonCrop", QStringLiteral("Кадрировать"), nullptr);
    ButtonRotate->setIcon(QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Wizard.Rotate")))));
    ButtonCrop->setIcon(QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Wizard.Crop")))));
    ButtonDelSmall =
        wizardToolButton(BrowserPhotos2, "ButtonDelSmall", QStringLiteral("Удалить"), "Tool.Delete");
    for (QToolButton* b : {ButtonRotate, ButtonCrop, ButtonDelSmall})
        b->hide();

    auto* bottom = new QHBoxLayout;
    LabelRecommended = new QLabel(PageImages);
    LabelRecommended->setObjectName(QStringLiteral("LabelRecommended"));
    CheckBoxFindFaces = new QCheckBox(QStringLiteral("Распознавание лиц"), PageImages);
    CheckBoxFindFaces->setObjectName(QStringLiteral("CheckBoxFindFaces"));
    ImageFindFacesHint = new QLabel(PageImages);
    ImageFindFacesHint->setObjectName(QStringLiteral("ImageFindFacesHint"));
    ImageFindFacesHint->setFixedSize(16, 16);
    ImageFindFacesHint->setPixmap(QPixmap::fromImage(ControlArt(QStringLiteral("Wizard.Help"))));
    ImageFindFacesHint->setScaledContents(true);
    ImageFindFacesHint->setCursor(Qt::PointingHandCursor);
    FFindFacesHintTrigger = new TFindFacesHintTrigger(ImageFindFacesHint);
    bottom->addWidget(LabelRecommended, 1);
    bottom->addWidget(CheckBoxFindFaces);
    bottom->addSpacing(8 - bottom->spacing());
    bottom->addWidget(ImageFindFacesHint);
    column->addLayout(bottom);

    PopupMenuPhotos = new QMenu(this);
    ItemAddPhotos = PopupMenuPhotos->addAction(QStringLiteral("Добавить фото..."));
    ItemAddFolder = PopupMenuPhotos->addAction(QStringLiteral("Добавить папку с фото..."));
    ItemDelPhotos = PopupMenuPhotos->addAction(QStringLiteral("Удалить фото"));
    ItemClearPhotos = PopupMenuPhotos->addAction(QStringLiteral("Очистить все фото"));
    ItemAddPhotos->setObjectName(QStringLiteral("ItemAddPhotos"));
    ItemAddFolder->setObjectName(QStringLiteral("ItemAddFolder"));
    ItemDelPhotos->setObjectName(QStringLiteral("ItemDelPhotos"));
    ItemClearPhotos->setObjectName(QStringLiteral("ItemClearPhotos"));
    PopupMenuSort = new QMenu(this);
    // The action itself is handed to ItemSortClick, and its tag carries the number of the sort
    // order.
    auto sortItem = [this](const char* Name, const QString& Caption, int Tag) {
        QAction* a = PopupMenuSort->addAction(Caption);
        a->setObjectName(QLatin1String(Name));
        a->setProperty("tag", Tag);
        connect(a, &QAction::triggered, this, [this, a] { ItemSortClick(a); });
        return a;
    };
    ItemSort1 = sortItem("ItemSort1", QStringLiteral("По умолчанию"), 0);
    ItemSort1->setVisible(false);
    ItemSort2 = sortItem("ItemSort2", QStringLiteral("По имени файла"), 1);
    ItemSort3 = sortItem("ItemSort3", QStringLiteral("По дате съемки"), 2);
    ItemSort4 = sortItem("ItemSort4", QStringLiteral("По размеру файла"), 3);
    PopupMenuSort->addSeparator();
    // Both direction items carry tag 0, the same as ItemSort1, so the tag alone cannot tell these
    // three apart.
    ItemSortAB1 = sortItem("ItemSortAB1", QStringLiteral("По возрастанию"), 0);
    ItemSortAB2 = sortItem("ItemSortAB2", QStringLiteral("По убыванию"), 0);
    // No action group is set up here, so Qt does not uncheck one direction when the other is
    // checked.
    ItemSortAB1->setCheckable(true);
    ItemSortAB2->setCheckable(true);
    ItemSortAB1->setChecked(true);
    ItemSort1->setProperty("tag", 0);

    connect(ButtonAddPhotos1, &QPushButton::clicked, this, [this] { AddPhotos(false); });
    connect(ItemAddPhotos, &QAction::triggered, this, [this] { AddPhotos(false); });
    connect(ButtonAddPhotos2, &QPushButton::clicked, this, &TFormWizard::AddPhotosFolder);
    connect(ItemAddFolder, &QAction::triggered, this, &TFormWizard::AddPhotosFolder);
    connect(ButtonDelPhotos, &QPushButton::clicked, this, [this] { DeletePhotos(false); });
    connect(ItemDelPhotos, &QAction::triggered, this, [this] { DeletePhotos(false); });
    connect(ButtonDelSmall, &QToolButton::clicked, this, [this] { DeletePhotos(true); });
    connect(ButtonClearPhotos, &QPushButton::clicked, this, &TFormWizard::ClearPhotos);
    connect(ItemClearPhotos, &QAction::triggered, this, &TFormWizard::ClearPhotos);
    connect(ButtonRandom, &QPushButton::clicked, this, &TFormWizard::RandomPhotos);
    connect(ButtonMoveImage1, &QToolButton::clicked, this, &TFormWizard::MoveImagesBack);
    connect(ButtonMoveImage2, &QToolButton::clicked, this, &TFormWizard::MoveImagesForward);
    // The tag is read at the moment of the click, so the button acts on the value it was last
    // given and not on the one it had when connected. The crop button below works the same way.
    connect(ButtonRotate, &QToolButton::clicked, this,
            [this] { RotatePhoto(ButtonRotate->property("tag").toInt()); });
    connect(ButtonCrop, &QToolButton::clicked, this,
            [this] { CropPhoto(ButtonCrop->property("tag").toInt()); });
    connect(BrowserPhotos2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenuPhotos->popup(BrowserPhotos2->mapToGlobal(At)); });
    // clicked comes only from the user, so setting the box from code does not trigger this. The
    // pointer is tested because the search is created after this page.
    connect(CheckBoxFindFaces, &QCheckBox::clicked, this, [this] {
        if (FFindFaces) FFindFaces->CheckThreadFindFaces();
    });
    BrowserPhotos2->OnSlidesImageViewerSelect = [this](int) { TimerUpdateComponents->start(); };
    // A new order of pictures changes the show, so the flag makes Next on the music page generate
    // it again.
    BrowserPhotos2->OnMovedImages = [this] {
        ModifiedWizard = true;
        UpdateComponents();
    };
    // Keeps the rectangle each picture was last drawn in, in a table as long as the strip. If five
    // pictures become three, the table is cut to three and an index of 4 is ignored.
    BrowserPhotos2->OnSlidesImageViewerImageDraw = [this](int Index, const QRect& Rect) {
        // A negative count is raised to 0 first; converted straight to size_t it would become a
        // huge table size.
        const size_t count = size_t(std::max(0, BrowserPhotos2->ImageCount()));
        if (BrowserPhotosRects.size() != count) BrowserPhotosRects.resize(count);
        if (Index >= 0 && size_t(Index) < count) BrowserPhotosRects[size_t(Index)] = Rect;
        // The small buttons follow the selected picture, but only once control is back in the
        // event loop: moving child widgets in the middle of drawing would disturb the paint.
        if (Index == BrowserPhotos2->SelectedImage())
            QTimer::singleShot(0, this, &TFormWizard::UpdateCropButtonPos);
    };
    // The callback brings no position, so it uses the one eventFilter noted for the same double
    // click. Empty space acts like the add button; a picture is selected first, and
    // AddPhotos(true) then works with that selection.
    BrowserPhotos2->OnDblClick = [this] {
        const int at = BrowserPhotos2->ImageAtPos(FStripDblClickPos.x(), FStripDblClickPos.y());
        if (at < 0) {
            ButtonAddPhotos1->click();
            return;
        }
        BrowserPhotos2->SetSelectedImage(at);
        AddPhotos(true);
    };
}

// The music box is made here without lists; the constructor hands them over once they exist. A
// change in it sets ModifiedWizard, just as moving photos does.
void TFormWizard::createOtherPages() {
    auto* music = new QVBoxLayout(PageMusic);
    music->setContentsMargins(16, 10, 16, 8);
    MusicBox = new TWizardMusicList(TWizardMusicList::TOptions{true}, PageMusic);
    MusicBox->OnModified = [this] { ModifiedWizard = true; };
    music->addWidget(MusicBox, 1);
    createPageFinal();
    createPageFinish();
}

int TFormWizard::ActivePage() const {
    return PageControl->currentIndex();
}

// The player is borrowed and may be null. The constructor calls this with the host's hooks, and a
// later call replaces both sources.
void TFormWizard::SetMusicSources(TBassPlayer* MusicPlayer, std::function<QStringList()> OpenMusicFiles) {
    MusicBox->Player = MusicPlayer;
    MusicBox->OpenMusicFiles = std::move(OpenMusicFiles);
}

// Next, Back and the constructor all switch pages here, so whatever a page needs on entry or on
// leaving happens whichever way it is reached.
void TFormWizard::SetActivePage(int Index) {
    PageControl->setCurrentIndex(Index);
    // The player's timer runs while its page shows.
    if (Index == PageTitlesAndPreviewIndex)
        TimerPlayerTimer(); // the times at once, then every tick
    else
        TimerPlayer->stop();
    if (Index == PageMusicIndex) {
        // The lists as the loaded template brought them, and the show's length as planned.
        MusicBox->TotalSlideShowDuration = TotalSlideShowDuration;
        MusicBox->UpdateTrackList(TempTrackList->LastSelectIndex());
        MusicBox->UpdateComponents();
    }
}

// Gives the object name, such as "PageImages", which goes into the cancellation report and to the
// survey; empty when the stack has no page.
QString TFormWizard::ActivePageName() const {
    QWidget* page = PageControl->currentWidget();
    return page ? page->objectName() : QString();
}

bool TFormWizard::nextPageAvailable(int Page) const {
    return Page < PageFinishIndex;
}

// Each case either allows the step or leaves the user where he is. The switch happens in one place
// below, after the page's work has succeeded.
void TFormWizard::ButtonNextClick() {
    // Turns away a click that arrives while the previous one is still being handled. Every path
    // from here must reach the line that clears the flag, or Next would stay dead.
    if (FInNext) return;
    FInNext = true;
    const int page = ActivePage();
    bool advance = false;
    switch (page) {
    case PageTemplatesIndex:
        // The template is loaded only when the choice has changed. Going back and then forward
        // with the same template skips the load.
        if (ModifiedSelectTemplate) {
            if (StartLoadTempSlideShow()) {
                GetInfoForTemplate(true);
                // A newly loaded template brings the reminder on the preview page back.
                HintPreviewDismissed = false;
                advance = true;
            }
        } else {
            advance = true;
        }
        break;
    case PageImagesIndex:
        // When the photo check fails, the photo page stays in front.
        if (CheckFillPhotos()) {
            GetInfoForTemplate(false);
            advance = true;
        }
        break;
    case PageMusicIndex:
        // An unchanged show passes at once, since the right side is not evaluated then. A changed
        // one is generated first, and a failure keeps the user on the music page.
        advance = !ModifiedWizard || GenerateSlideShow();
        break;
    case PageTitlesAndPreviewIndex:
        if (WizardPreview().Pause) WizardPreview().Pause();
        // Once per template the user is reminded to watch the video first.
        if (PanelHintPreview->isHidden() && !HintPreviewDismissed && !PanelTextArea->isHidden()) {
            // The first Next only shows the panel and stays. The second finds it showing and goes
            // on; a press on the panel hides it and lets the next click through as well. With the
            // text area hidden there is no reminder.
            PanelHintPreview->show();
        } else {
            advance = true;
        }
        break;
    default:
        advance = false;
        break;
    }
    if (advance && nextPageAvailable(page)) {
        SetActivePage(page + 1);
        UpdateComponents();
    }
    // Looks at the page now in front, so it also runs after a refused Next on the photo page. No
    // second hint is opened while one exists.
    if (ActivePage() == PageImagesIndex && !FormHintWizardDblClick()) RunHintWizardDblClick(BrowserPhotos2);
    // The page may have changed, so the search checks again whether the photo page is in front.
    if (FFindFaces) FFindFaces->CheckThreadFindFaces();
    FInNext = false;
}

// Going back needs no check and discards nothing. On the first page the index stays 0.
void TFormWizard::ButtonBackClick() {
    if (WizardPreview().Pause) WizardPreview().Pause();
    if (ActivePage() > 0) SetActivePage(ActivePage() - 1);
    UpdateComponents();
}

// Works everything out from the active page and keeps no state of its own, so it may be called at
// any time and as often as needed once all pages exist.
void TFormWizard::UpdateComponents() {
    const int page = ActivePage();
    ButtonBack->setEnabled(page > 0);
    QFont f = ButtonNext->font();
    if (page == PageFinishIndex) {
        ButtonNext->setText(CAPTION_FINISH_DONE);
        f.setBold(true);
        // The layout direction decides the side of the button's icon: before the text here, after
        // it on the other pages.
        ButtonNext->setLayoutDirection(Qt::LeftToRight);
        ButtonNext->setEnabled(false);
    } else {
        ButtonNext->setText(CAPTION_NEXT);
        f.setBold(false);
        ButtonNext->setLayoutDirection(Qt::RightToLeft);
        ButtonNext->setEnabled(true);
    }
    ButtonNext->setFont(f);
    // These two lines narrow the general enabling above: without a chosen template or at least one
    // non-empty picture there is no going on.
    if (page == PageTemplatesIndex) ButtonNext->setEnabled(templateSelected());
    if (page == PageImagesIndex) ButtonNext->setEnabled(BrowserPhotos2->FoundNotEmptyImages() > 0);
    // One picture per page, the last two sharing theirs. The index is clamped because an empty
    // stack reports -1, which would read before the table; a new page needs an entry here and a
    // higher limit.
    static const char* const headers[] = {"Wizard.Header1", "Wizard.Header2", "Wizard.Header3",
                                          "Wizard.HeaderDone", "Wizard.HeaderDone"};
    ImageHeader->setPixmap(QPixmap::fromImage(ControlArt(QLatin1String(headers[std::clamp(page, 0, 4)]))));
    switch (page) {
    case PageTemplatesIndex:
        LabelHeader->setText(CAPTION_WIZARD_PAGE_1);
        break;
    case PageImagesIndex:
        LabelHeader->setText(CAPTION_WIZARD_PAGE_2);
        break;
    case PageMusicIndex:
        LabelHeader->setText(CAPTION_WIZARD_PAGE_3);
        break;
    case PageTitlesAndPreviewIndex:
        LabelHeader->setText(CAPTION_WIZARD_EMPTY_PAGE_5);
        break;
    default:
        LabelHeader->setText(CAPTION_WIZARD_PAGE_FINAL);
        break;
    }
    EditSearch->setVisible(page == PageTemplatesIndex);
    ButtonEmptyProject->setVisible(page == PageTemplatesIndex);
    updateComponentsTemplates();
    updateComponentsPhotos();
}

// The survey is opened before done(), while the wizard still stands on the page the user is
// leaving and can name it.
void TFormWizard::closeWithResult(int Result) {
    setResult(Result);
    // Cancelling asks once per user why (the survey).
    if (Result == 3) OpenCancelWizardSurvey();
    done(Result);
}

void TFormWizard::OpenCancelWizardSurvey() {
    const QString name = objectName() + QStringLiteral("CancelSurvey");
    if (SharedValueExists(name)) return;
    // Written before the survey is shown, so it is not offered again even if the user closes it
    // unanswered. For this window the key is "FormWizardCancelSurvey".
    WriteSharedBool(name, true);
    ShowSurveyWizard();
}

// Ends with 2 in place of the base class's 0. It brings no survey, but the destructor still
// reports it as a cancellation.
void TFormWizard::reject() {
    done(2);
}

void TFormWizard::done(int Result) {
    // The preview and the timers stop before the window goes: the show
    // would otherwise play on, heard, in the host's player.
    if (WizardPreview().Pause) WizardPreview().Pause();
    TimerUpdateComponents->stop();
    TimerPlayer->stop();
    QDialog::done(Result);
}

void TFormWizard::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) {
        // Escape takes the way of the close button and so ends with 3 and the survey, where the
        // base class would call reject() and end with 2.
        ButtonClose->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TFormWizard::changeEvent(QEvent* Event) {
    // Minimising the wizard minimises the whole program.
    MinimizeProgramWithWizard(this, Event);
    QDialog::changeEvent(Event);
}

// Serves all watched widgets. Apart from a templates event that was fully handled, events are only
// observed and passed on. The pointers are tested because events can arrive while the pages are
// still being built.
bool TFormWizard::eventFilter(QObject* Watched, QEvent* Event) {
    if (BrowserTemplates && Watched == BrowserTemplates->viewport() && templatesViewportEvent(Event))
        return true;
    if (Watched == BrowserPhotos2 && Event->type() == QEvent::MouseButtonDblClick)
        FStripDblClickPos = static_cast<QMouseEvent*>(Event)->position().toPoint();
    // The panels take the new width of the visible area and keep their height, so a view 400
    // pixels wide gives content 400 wide.
    if (ScrollBoxTextPanels && Watched == ScrollBoxTextPanels->viewport() &&
        Event->type() == QEvent::Resize) {
        QWidget* content = ScrollBoxTextPanels->widget();
        content->resize(ScrollBoxTextPanels->viewport()->width(), content->height());
    }
    if (Watched == Player.PanelPlayer && Event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
        PlayClick();
    if (Watched == PanelHintPreview && Event->type() == QEvent::MouseButtonPress) {
        // Remembered until another template is loaded, so the reminder does not return on the next
        // visit to the page.
        HintPreviewDismissed = true;
        PanelHintPreview->hide();
    }
    // The menu opens at the label's lower left corner.
    if (Watched == LabelSort && Event->type() == QEvent::MouseButtonPress)
        PopupMenuSort->popup(LabelSort->mapToGlobal(QPoint(0, LabelSort->height())));
    // The filter runs before the strip has handled the event; the delay lets the strip settle its
    // selection and layout before the small buttons are placed.
    if (Watched == BrowserPhotos2 &&
        (Event->type() == QEvent::MouseButtonRelease || Event->type() == QEvent::Resize))
        QTimer::singleShot(0, this, &TFormWizard::UpdateCropButtonPos);
    return QDialog::eventFilter(Watched, Event);
}

// ---- the controller's view of the wizard ------------------------------------------------

namespace {

// Adapts the wizard to the interface the controller knows. It owns the window, so the wizard's
// destructor, with its cancellation report, runs when this object is released.
class TFormWizardRun : public TShowWizardWindow {
public:
    TFormWizardRun(QWidget* Owner, TActionsShowTemplates* Actions)
        : FActions(Actions), FWizard(std::make_unique<TFormWizard>(Owner)) {
        FWizard->SetActions(Actions);
    }
    void SetAutoOpenTemplateID(const QString& ID) override { FWizard->SetAutoOpenTemplateID(ID); }
    int Execute() override {
        // The controller knows the open wizard only while exec() runs; clearing the pointer
        // afterwards keeps it from calling a window that has ended.
        if (FActions) FActions->SetOpenWizard(this);
        const int result = FWizard->exec();
        if (FActions) FActions->SetOpenWizard(nullptr);
        return result;
    }
    int ContentType() const override {
        return WizardContentTypeIndex(FWizard->GetTrackingContentTypeValue());
    }
    void LoadTempProjectEvent(TFormProgress* Progress) override {
        // Without a progress window the event is not passed on.
        if (Progress) FWizard->LoadTempProjectEvent(Progress);
    }

private:
    TActionsShowTemplates* FActions;
    std::unique_ptr<TFormWizard> FWizard;
};

} // namespace

void TFormWizard::SetActions(TActionsShowTemplates* Actions) {
    ActionsTemplates = Actions;
    if (ActionsTemplates) ActionsTemplates->ClearCategoryListLocalization();
}

namespace {
// The position in this table makes the number: "Horiz90" is 1 and "Both" is 5. Both functions
// below have the length 5 written in, so a new entry means changing them as well.
const char* const kWizardContentTypes[] = {"Horiz90", "Horiz70", "Vert90", "Vert70", "Both"};
} // namespace

// "Vert90" stands at position 2 and gives 3. An empty or unknown text gives 0; upper and lower
// case count as different.
int WizardContentTypeIndex(const QString& Value) {
    for (int i = 0; i < 5; ++i)
        if (Value == QLatin1String(kWizardContentTypes[i])) return i + 1;
    return 0;
}

// The way back: 3 gives "Vert90", while 0, 6 or any other number outside 1 to 5 gives an empty
// text.
QString WizardContentTypeText(int Index) {
    return Index >= 1 && Index <= 5 ? QLatin1String(kWizardContentTypes[Index - 1]) : QString();
}

// Only stores two callbacks; no window is created until the factory is called. It has to run
// before the first request for a wizard.
void RegisterTemplateWizard() {
    // The cancel survey names the page the user left the wizard on.
    OnlineHost().WizardActivePage = [] { return FormWizard ? FormWizard->ActivePageName() : QString(); };
    SetShowWizardFactory(
        [](QWidget* Owner, TActionsShowTemplates* Actions) -> std::unique_ptr<TShowWizardWindow> {
            return std::make_unique<TFormWizardRun>(Owner, Actions);
        });
}
