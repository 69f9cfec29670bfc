/*
 * Runs the dialog that asks how a slide show is to be saved as a template, and checks that the
 * show and the chosen name are fit for it. The first page informs, the last one takes the cover
 * picture, the name and the options; one picture label serves both and is moved between them.
 * Slide changes go through browse and ShowPreviewSlide, which keeps the rendered image in
 * PreviewImage, and UpdateButtons brings the controls in line after a change of slide, page or
 * name. RunSaveShowTemplateDialog loads the caller's answer before the dialog runs and stores it
 * back after acceptance; the saving itself is left to the caller.
 */
#include "FormSaveShowTemplate.h"

#include "ActionsShowTemplates.h"
#include "ActionsSkins.h"
#include "ButtonKeys.h"
#include "CommonUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TemplateInfo.h"
#include "VeyAppDataUtils.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyTemplatesUtils.h"
#include "WebLinks.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QPushButton* saveTplArrowButton(QWidget* Parent, const char* Name, QStyle::StandardPixmap Icon) {
    auto* b = new QPushButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setIcon(Parent->style()->standardIcon(Icon));
    b->setFixedSize(32, 32);
    return b;
}

// A page's preview area: the arrows either side of the panel the picture sits in.
QWidget* saveTplPreviewRow(QWidget* Page, const char* PanelName, QPushButton* Prev, QPushButton* Next,
                           QVBoxLayout* Column) {
    auto* row = new QHBoxLayout;
    auto* panel = new QWidget(Page);
    panel->setObjectName(QLatin1String(PanelName));
    panel->setMinimumSize(192, 108);
    // The panel needs a layout of its own, without margins: the picture label is added to it here
    // and again whenever UpdateButtons moves the label between pages.
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Prev, 0, Qt::AlignVCenter);
    row->addWidget(panel, 1);
    row->addWidget(Next, 0, Qt::AlignVCenter);
    Column->addLayout(row, 1);
    return panel;
}

} // namespace

// The show is kept as a bare pointer and must outlive the dialog; the two callbacks are the
// dialog's own copies. Either callback may be empty: the picture then stays blank, and messages
// use the standard box.
TFormSaveShowTemplate::TFormSaveShowTemplate(QWidget* Owner, TSlideContainer* Scene,
                                             std::function<QImage(int)> PreviewSlide,
                                             std::function<int(const QString&, int)> MessageBox)
    : QDialog(Owner), FScene(Scene), FPreviewSlide(std::move(PreviewSlide)),
      FMessageBox(std::move(MessageBox)) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormSaveShowTemplate"));
    setWindowTitle(QStringLiteral("Сохранить проект как шаблон слайд-шоу..."));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    // Two pages without tabs: Next and Back move between them.
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("PageControl"));
    column->addWidget(Pages, 1);

    PageFirst = new QWidget(Pages);
    PageFirst->setObjectName(QStringLiteral("PageFirst"));
    auto* first = new QVBoxLayout(PageFirst);
    first->setContentsMargins(0, 0, 0, 0);
    LabelTitle =
        new QLabel(QStringLiteral("Ваш проект требует доработки для сохранения как шаблона"), PageFirst);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setWordWrap(true);
    QFont titleFont = LabelTitle->font();
    titleFont.setBold(true);
    LabelTitle->setFont(titleFont);
    first->addWidget(LabelTitle);
    ButtonOpenURL = new QPushButton(QStringLiteral("Прочитать инструкцию"), PageFirst);
    ButtonOpenURL->setObjectName(QStringLiteral("ButtonOpenURL"));
    ButtonOpenURL->setCursor(Qt::PointingHandCursor);
    first->addWidget(ButtonOpenURL, 0, Qt::AlignLeft);
    LabelInfo = new QLabel(QStringLiteral("Информация:"), PageFirst);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    first->addWidget(LabelInfo);
    ButtonPrevSlide1 = saveTplArrowButton(PageFirst, "ButtonPrevSlide1", QStyle::SP_ArrowLeft);
    ButtonNextSlide1 = saveTplArrowButton(PageFirst, "ButtonNextSlide1", QStyle::SP_ArrowRight);
    FPreviewPanel1 = saveTplPreviewRow(PageFirst, "PanelPreview1", ButtonPrevSlide1, ButtonNextSlide1, first);
    Pages->addWidget(PageFirst);

    PageLast = new QWidget(Pages);
    PageLast->setObjectName(QStringLiteral("PageLast"));
    auto* last = new QVBoxLayout(PageLast);
    last->setContentsMargins(0, 0, 0, 0);
    LabelSelectPreview = new QLabel(QStringLiteral("Выберите заставку:"), PageLast);
    LabelSelectPreview->setObjectName(QStringLiteral("LabelSelectPreview"));
    last->addWidget(LabelSelectPreview);
    ButtonPrevSlide2 = saveTplArrowButton(PageLast, "ButtonPrevSlide2", QStyle::SP_ArrowLeft);
    ButtonNextSlide2 = saveTplArrowButton(PageLast, "ButtonNextSlide2", QStyle::SP_ArrowRight);
    FPreviewPanel2 = saveTplPreviewRow(PageLast, "PanelPreview2", ButtonPrevSlide2, ButtonNextSlide2, last);
    LabelName = new QLabel(QStringLiteral("Укажите имя шаблона:"), PageLast);
    LabelName->setObjectName(QStringLiteral("LabelName"));
    last->addWidget(LabelName);
    EditName = new QLineEdit(QStringLiteral("Мой шаблон слайд-шоу"), PageLast);
    EditName->setObjectName(QStringLiteral("EditName"));
    last->addWidget(EditName);
    CheckBoxLast = new QCheckBox(QStringLiteral("Последний слайд является финальным"), PageLast);
    CheckBoxLast->setObjectName(QStringLiteral("CheckBoxLast"));
    CheckBoxFirst = new QCheckBox(QStringLiteral("Первый слайд является титульным"), PageLast);
    CheckBoxFirst->setObjectName(QStringLiteral("CheckBoxFirst"));
    for (QCheckBox* box : {CheckBoxLast, CheckBoxFirst}) {
        // Starting values for a dialog used by itself; RunSaveShowTemplateDialog overwrites them
        // through LoadAnswer.
        box->setChecked(true);
        last->addWidget(box);
    }
    PanelParamsEx = new QWidget(PageLast);
    PanelParamsEx->setObjectName(QStringLiteral("PanelParamsEx"));
    auto* extended = new QVBoxLayout(PanelParamsEx);
    extended->setContentsMargins(0, 0, 0, 0);
    CheckBoxAutoCrop =
        new QCheckBox(QStringLiteral("Автоматически кадрировать фото в группах"), PanelParamsEx);
    CheckBoxAutoCrop->setObjectName(QStringLiteral("CheckBoxAutoCrop"));
    CheckBoxUserMode = new QCheckBox(QStringLiteral("Шаблон пользователя"), PanelParamsEx);
    CheckBoxUserMode->setObjectName(QStringLiteral("CheckBoxUserMode"));
    CheckBoxUserMode->setChecked(true);
    extended->addWidget(CheckBoxAutoCrop);
    extended->addWidget(CheckBoxUserMode);
    // The extended options stay out of sight until LoadAnswer finds ShowExtended set, but their
    // check boxes are stored in the answer either way.
    PanelParamsEx->hide();
    last->addWidget(PanelParamsEx);
    Pages->addWidget(PageLast);

    // The preview picture moves to the panel of the page shown.
    Image32 = new QLabel(FPreviewPanel1);
    Image32->setObjectName(QStringLiteral("Image32"));
    Image32->setAlignment(Qt::AlignCenter);
    Image32->setMinimumSize(1, 1);
    // With the Ignored policy the layout does not follow the pixmap's size. Otherwise a scaled
    // picture could push the label larger, which would scale the picture again through
    // eventFilter.
    Image32->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image32->setStyleSheet(QStringLiteral("background: #303030;"));
    FPreviewPanel1->layout()->addWidget(Image32);
    Image32->installEventFilter(this);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    ButtonBack = new QPushButton(QStringLiteral("Назад"), this);
    ButtonBack->setObjectName(QStringLiteral("ButtonBack"));
    ButtonNext = new QPushButton(QStringLiteral("Далее"), this);
    ButtonNext->setObjectName(QStringLiteral("ButtonNext"));
    ButtonNext->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    for (QPushButton* b : {ButtonBack, ButtonNext, ButtonCancel}) {
        b->setMinimumSize(100, 30);
        bottom->addWidget(b);
    }
    column->addLayout(bottom);

    connect(ButtonPrevSlide1, &QPushButton::clicked, this, [this] { browse(-1); });
    connect(ButtonPrevSlide2, &QPushButton::clicked, this, [this] { browse(-1); });
    connect(ButtonNextSlide1, &QPushButton::clicked, this, [this] { browse(1); });
    connect(ButtonNextSlide2, &QPushButton::clicked, this, [this] { browse(1); });
    connect(ButtonNext, &QPushButton::clicked, this, [this] { next(); });
    connect(ButtonBack, &QPushButton::clicked, this, [this] { back(); });
    // Any result other than QDialog::Accepted, which is 1, counts as cancelled in
    // RunSaveShowTemplateDialog; closing the window gives 0, this button 2.
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
    // Save is disabled while the name is empty, so the buttons are worked out again as the name
    // changes.
    connect(EditName, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(ButtonOpenURL, &QPushButton::clicked, this, [] {
        const QString url = HelpPageUrl();
        if (url.isEmpty())
            LogWarning(QStringLiteral("save-as-template help: no site address"));
        else
            ShellOpen(url);
    });

    TranslateForm(this, QStringLiteral("VERSION1000"));
    ApplySkinIfAny(this);
    setMinimumSize(480, 400);
    resize(560, 480);

    Pages->setCurrentWidget(PageFirst);
    IndexPreviewSlide = 0;
    // An empty show has no slide 0 to render, so the callback is not called and the picture stays
    // blank.
    if (slideCount() > 0) ShowPreviewSlide(0);
    // Comes after the translation and the choice of page, so the caption and icon of the Next
    // button are the ones set here.
    UpdateButtons();
}

// A missing show counts as an empty one, which disables the arrows and makes CheckCanSave refuse,
// so FScene is not used when null.
int TFormSaveShowTemplate::slideCount() const {
    return FScene ? FScene->Count() : 0;
}

// Adds the slash between site and page when the site address lacks one. An empty result means no
// site is configured, and the button's handler then logs a warning instead of opening anything.
QString TFormSaveShowTemplate::HelpPageUrl() {
    const QString site = WebLink(TWebLink::Site);
    if (site.isEmpty()) return {};
    return site + (site.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
           QStringLiteral("how-to-save-slideshow-template.php");
}

// Creates the application data manager on first use, so it can be called before anything else has
// done so. The path ends in a slash, and CheckCanSave appends the template name directly;
// AppDirectory in turn must end in a separator, as none is added.
QString TFormSaveShowTemplate::UserTemplatesFolder() {
    if (!AppDataManager) InitAppDataManager();
    return AppDataManager->AppDirectory + QStringLiteral("Templates/Shows/User/");
}

// Takes over the options but not the name or the picture: the name field keeps the text it was
// built with, and the picture comes from the slide on show.
void TFormSaveShowTemplate::LoadAnswer(const TSaveShowTemplateAnswer& Answer) {
    CheckBoxFirst->setChecked(Answer.First);
    CheckBoxLast->setChecked(Answer.Last);
    CheckBoxUserMode->setChecked(Answer.UserMode);
    CheckBoxAutoCrop->setChecked(Answer.AutoCrop);
    PanelParamsEx->setVisible(Answer.ShowExtended);
}

void TFormSaveShowTemplate::StoreAnswer(TSaveShowTemplateAnswer& Answer) const {
    Answer.Name = EditName->text();
    Answer.First = CheckBoxFirst->isChecked();
    Answer.Last = CheckBoxLast->isChecked();
    // Asks for the panel's own hidden flag and not isVisible(), which would be false here because
    // the dialog has already closed when the answer is stored.
    Answer.ShowExtended = !PanelParamsEx->isHidden();
    Answer.UserMode = CheckBoxUserMode->isChecked();
    Answer.AutoCrop = CheckBoxAutoCrop->isChecked();
    // The image as rendered, not the copy scaled for the label. If the current slide rendered
    // nothing, it is the picture of one shown earlier.
    Answer.Preview = PreviewImage;
}

// The index moves even when no picture comes back, so browsing can go past such a slide. The range
// is not checked here; browse and the constructor do that before calling.
void TFormSaveShowTemplate::ShowPreviewSlide(int Index) {
    IndexPreviewSlide = Index;
    if (FPreviewSlide) {
        const QImage image = FPreviewSlide(Index);
        // A slide that renders nothing leaves the picture as it was.
        if (!image.isNull()) PreviewImage = image;
    }
    fitPreview();
}

// Scales from PreviewImage each time and not from the pixmap on show, so repeated resizing does
// not add up to a blurred picture. The proportions are kept: 1920 x 1080 in a 400 x 300 label
// becomes 400 x 225. Before the label has a real size, or without an image, it is blanked.
void TFormSaveShowTemplate::fitPreview() {
    if (PreviewImage.isNull() || Image32->width() < 2 || Image32->height() < 2) {
        Image32->setPixmap(QPixmap());
        return;
    }
    Image32->setPixmap(QPixmap::fromImage(
        PreviewImage.scaled(Image32->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool TFormSaveShowTemplate::eventFilter(QObject* Watched, QEvent* Event) {
    // The picture is scaled into the label whenever the label's size changes
    // (the dialog resized, or the label moved to the other page).
    if (Watched == Image32 && Event->type() == QEvent::Resize) fitPreview();
    return QDialog::eventFilter(Watched, Event);
}

// Derives the state of the controls from the current page, the slide index and the name, so it
// must run after any of these changes. It can be called repeatedly, as the label moves only when
// it sits in the wrong panel.
void TFormSaveShowTemplate::UpdateButtons() {
    const int count = slideCount();
    const bool hasPrev = IndexPreviewSlide > 0;
    // With three slides, index 1 still has a next one (2 < 3) and index 2 has none (3 < 3 is
    // false).
    const bool hasNext = IndexPreviewSlide + 1 < count;
    ButtonPrevSlide1->setEnabled(hasPrev);
    ButtonPrevSlide2->setEnabled(hasPrev);
    ButtonNextSlide1->setEnabled(hasNext);
    ButtonNextSlide2->setEnabled(hasNext);
    const bool onLast = Pages->currentWidget() == PageLast;
    QWidget* panel = onLast ? FPreviewPanel2 : FPreviewPanel1;
    if (Image32->parentWidget() != panel) {
        Image32->setParent(panel);
        panel->layout()->addWidget(Image32);
        // setParent hides a widget, so the label has to be shown again in its new panel.
        Image32->show();
    }
    QFont font = ButtonNext->font();
    font.setBold(onLast);
    ButtonNext->setFont(font);
    if (onLast) {
        ButtonNext->setEnabled(!EditName->text().isEmpty());
        ButtonNext->setText(CAPTION_SAVE_SHOW_TEMPLATE);
        // Undoes the right-to-left direction that the first page sets on this same button, which
        // would otherwise put the save icon on the wrong side.
        ButtonNext->setLayoutDirection(Qt::LeftToRight);
        ButtonNext->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    } else {
        ButtonNext->setEnabled(true);
        ButtonNext->setText(CAPTION_NEXT);
        // The arrow on the right of the caption.
        ButtonNext->setLayoutDirection(Qt::RightToLeft);
        ButtonNext->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    }
    ButtonBack->setEnabled(onLast);
    // On the first page there is nothing to go back to, so the button is hidden as well as
    // disabled.
    ButtonBack->setVisible(onLast);
    fitPreview();
}

void TFormSaveShowTemplate::browse(int Step) {
    const int target = IndexPreviewSlide + Step;
    // A step past either end is ignored, whatever state the arrow buttons are in.
    if (target < 0 || target >= slideCount()) return;
    TBusyCursor busy;
    ShowPreviewSlide(target);
    UpdateButtons();
}

void TFormSaveShowTemplate::next() {
    if (Pages->currentWidget() == PageFirst) {
        // Repainting is held back while the page, the picture's parent and the buttons change, so
        // the half-changed states are not drawn; back() does the same.
        setUpdatesEnabled(false);
        Pages->setCurrentWidget(PageLast);
        UpdateButtons();
        setUpdatesEnabled(true);
        EditName->setFocus();
        return;
    }
    // The checks run on the last page, not when leaving the first. If one fails, its message is
    // shown and the dialog stays open with the input kept.
    if (CheckCanSave()) done(QDialog::Accepted);
}

void TFormSaveShowTemplate::back() {
    if (Pages->currentWidget() != PageLast) return;
    setUpdatesEnabled(false);
    Pages->setCurrentWidget(PageFirst);
    UpdateButtons();
    setUpdatesEnabled(true);
}

void TFormSaveShowTemplate::showMessage(const QString& Text) {
    // The caller's message box takes precedence over the standard one; its result is ignored, as
    // these messages merely inform.
    if (FMessageBox)
        FMessageBox(Text, MB_ICONINFORMATION);
    else
        ShowMessageBox(Text, MB_ICONINFORMATION, windowTitle());
}

bool TFormSaveShowTemplate::CheckCanSave() {
    // The slides whose photos the wizard would replace: the reserved title
    // and closing slides are no candidates.
    const int count = slideCount();
    // With five slides and both boxes ticked, slides 1 to 3 are examined; with both clear, 0 to 4.
    // Two slides with both boxes ticked give the range 1 to 0, so the loop does not run and saving
    // is refused.
    const int from = CheckBoxFirst->isChecked() ? 1 : 0;
    const int to = CheckBoxLast->isChecked() ? count - 2 : count - 1;
    bool replaceable = false;
    for (int i = from; i <= to && !replaceable; ++i) {
        TDynArraySaveAsTemplateInfo infos;
        // Starts from zero for each slide, so the test below concerns that slide alone. The first
        // slide with a group above zero ends the loop, as one is enough.
        int32_t maxGroup = 0;
        FillSaveAsTemplateInfo(FScene->GetItems(i), false, infos, maxGroup);
        replaceable = maxGroup > 0;
    }
    if (!replaceable) {
        showMessage(MSG_ERR_NOT_SAVE_SHOW_AS_TEMPLATE);
        return false;
    }
    const QString name = EditName->text();
    static const QRegularExpression kForbidden(QStringLiteral("[\\\\/:*?\"<>|']"));
    if (name.contains(kForbidden)) {
        showMessage(MSG_ERR_NAME_TEMPLATE);
        return false;
    }
    // An empty name must be caught as well, since the path would then be the templates folder
    // itself. The test finds files and folders alike, so an existing template is not overwritten
    // under the same name.
    if (name.isEmpty() || QFileInfo::exists(UserTemplatesFolder() + name)) {
        showMessage(MSG_ERR_FOUND_TEMPLATE);
        return false;
    }
    return true;
}

// Answer serves as input and output: it supplies the starting options and is written after
// acceptance, so a cancelled dialog leaves it unchanged. The dialog is modal, and the function
// returns once it has closed.
bool RunSaveShowTemplateDialog(QWidget* Owner, TSlideContainer* Scene,
                               const std::function<QImage(int Index)>& PreviewSlide,
                               const std::function<int(const QString& Text, int Flags)>& MessageBox,
                               TSaveShowTemplateAnswer& Answer) {
    TFormSaveShowTemplate dialog(Owner, Scene, PreviewSlide, MessageBox);
    dialog.LoadAnswer(Answer);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.StoreAnswer(Answer);
    return true;
}
