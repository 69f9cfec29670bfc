/*
 * Builds and runs three fixed-size modal dialogs: a frameless choice between saving a project and
 * making a video, a chooser for the aspect ratio and one for photo placement. The constructors
 * create the child widgets, translate their texts and apply the skin last. The first dialog works
 * from cursor positions: its event filter passes presses and moves to a hit test, which lights a
 * picture or closes with a result. ShowFirstSave wraps that dialog with a registry value that
 * suppresses later questions. The ratio dialog is read through its checked button, while the
 * placement dialog writes into a variable of its caller.
 */
#include "DlgProjectPrompts.h"

#include "ActionsSkins.h"
#include "ButtonKeys.h"
#include "ControlArt.h"
#include "ImageButton.h"
#include "Localization.h"
#include "Registry.h"
#include "SharedSettingsKey.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The parent owns the new widget and Qt deletes the two together, so the raw pointers kept in the
// forms need no delete.
template <typename T> T* named(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The font size is in pixels, like the geometry, so text and fixed layout keep their proportion
// whatever the screen's DPI.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& rect, int pixelSize,
              bool bold = false) {
    auto* l = named<QLabel>(parent, name);
    l->setText(text);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    l->setGeometry(rect);
    return l;
}

// The two 357 px pictures overlap by 16 px in the 698 px window (the second starts at 341). With
// this inset the zones run from x 16 to 340 and from 357 to 681, so no point lies in both.
constexpr int kChoiceInset = 16;
// Pixels between the two words of a title; centreTitles counts them into the width it centres.
constexpr int kTitleGap = 6;

} // namespace

// ---- first save ------------------------------------------------------------------

TFormFirstSaveNew::TFormFirstSaveNew(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormFirstSaveNew"));
    // Without a system frame there is no title bar to drag or to close by, so the form has its own
    // close button and moves itself in eventFilter.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(698, 427);
    // Created first, so that the widgets made after it are stacked above it.
    ImageBg = named<QLabel>(this, "ImageBg");
    ImageBg->setGeometry(rect());
    ImageBg->setScaledContents(true);
    ImageBg->setPixmap(QPixmap::fromImage(ControlArt(QStringLiteral("FirstSave.Background"))));
    LabelTopTitle = label(this, "LabelTopTitle", QStringLiteral("Как вы хотите сохранить слайд-шоу?"),
                          QRect(0, 0, 698, 40), 20);
    LabelTopTitle->setAlignment(Qt::AlignCenter);
    ButtonClose = named<TImageButton>(this, "ButtonClose");
    ButtonClose->setGeometry(698 - 36 - 4, 4, 36, 36);
    ButtonClose->setToolTip(QStringLiteral("Закрыть"));
    ButtonClose->SetNormalImage(ControlArt(QStringLiteral("FirstSave.Close")));
    ButtonClose->OnClick = [this] { done(fsrClosed); };
    // Builds one choice with its normal and pressed picture: "Project" loads FirstSave.Project and
    // FirstSave.ProjectDown.
    auto choice = [this](const char* name, int left, const char* picture) {
        auto* b = named<TImageButton>(this, name);
        b->setGeometry(left, 40, 357, 357);
        b->SetNormalImage(ControlArt(QStringLiteral("FirstSave.%1").arg(QLatin1String(picture))));
        b->SetDownImage(ControlArt(QStringLiteral("FirstSave.%1Down").arg(QLatin1String(picture))));
        b->setEnabled(false); // a picture only: the cursor decides
        return b;
    };
    ButtonSaveProject = choice("ButtonSaveProject", 0, "Project");
    ButtonSaveVideo = choice("ButtonSaveVideo", 698 - 357, "Video");
    // The project choice is lit from the start, before the mouse has moved over either picture.
    ButtonSaveProject->SetDown(true);
    // The width of 10 and x of 0 in the title labels are provisional: centreTitles sizes and
    // places them once the final text is known. Their y of 250 stays.
    LabelSaveProject1 =
        label(this, "LabelSaveProject1", QStringLiteral("Сохранить"), QRect(0, 250, 10, 28), 22);
    LabelSaveProject2 = label(this, "LabelSaveProject2", QStringLiteral("проект"), QRect(0, 250, 10, 28), 22);
    LabelSaveVideo1 = label(this, "LabelSaveVideo1", QStringLiteral("Сохранить"), QRect(0, 250, 10, 28), 22);
    LabelSaveVideo2 = label(this, "LabelSaveVideo2", QStringLiteral("видео"), QRect(0, 250, 10, 28), 22);
    LabelSaveProject3 = label(this, "LabelSaveProject3",
                              QStringLiteral("Для дальнейшей работы над\nслайд-шоу на этом компьютере"),
                              QRect(0, 290, 256, 82), 14);
    LabelSaveVideo3 = label(this, "LabelSaveVideo3",
                            QStringLiteral("Для просмотра на любом\nкомпьютере, ТВ, мобильных,\nзаписи DVD, "
                                           "загрузки на YouTube"),
                            QRect(0, 290, 256, 82), 14);
    for (QLabel* l : {LabelSaveProject3, LabelSaveVideo3}) {
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setWordWrap(true);
    }
    // A move goes to the widget under the cursor, and without tracking it is reported only while a
    // button is held. So the labels and the background need both tracking and the filter, or the
    // lit picture would freeze under them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ImageBg, LabelTopTitle, ButtonSaveProject, ButtonSaveVideo, LabelSaveProject1, LabelSaveProject2,
             LabelSaveVideo1, LabelSaveVideo2, LabelSaveProject3, LabelSaveVideo3}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // Disabled pictures get no mouse events of their own: the window sees them.
    setMouseTracking(true);
    installEventFilter(this);

    TranslateForm(this, QStringLiteral("VERSION1600"));
    if (LangIndex == 2) {
        // German puts its weight on the first word.
        for (QLabel* l : {LabelSaveProject1, LabelSaveVideo1}) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
    }
    // Must follow the translation and the bold face, since both change the text widths measured
    // here.
    centreTitles();
    ApplySkinIfAny(this);
}

// Places each pair of title words as one block centred on its picture, and the description below
// it. Only x changes; the y given in the constructor is kept.
void TFormFirstSaveNew::centreTitles() {
    const std::tuple<TImageButton*, QLabel*, QLabel*, QLabel*> rows[] = {
        {ButtonSaveProject, LabelSaveProject1, LabelSaveProject2, LabelSaveProject3},
        {ButtonSaveVideo, LabelSaveVideo1, LabelSaveVideo2, LabelSaveVideo3}};
    for (const auto& [button, first, second, description] : rows) {
        first->adjustSize();
        second->adjustSize();
        // With a picture at x 0, 357 wide, and words 100 and 70 wide, the first word goes to (357
        // - 100 - 70 - 6) / 2 = 90 and the second to 90 + 100 + 6 = 196.
        first->move(button->x() + (button->width() - first->width() - second->width() - kTitleGap) / 2,
                    first->y());
        second->move(first->x() + first->width() + kTitleGap, first->y());
        // The description keeps its width of 256: (357 - 256) / 2 = 50, so x is 50 under the first
        // picture and 341 + 50 = 391 under the second.
        description->move(button->x() + (button->width() - description->width()) / 2, description->y());
    }
}

// The point is mapped into each picture's own coordinates, so the answer holds wherever the window
// has been dragged.
int TFormFirstSaveNew::GetActiveButtonFromMousePos(const QPoint& Global) const {
    const std::pair<TImageButton*, int> choices[] = {{ButtonSaveProject, 1}, {ButtonSaveVideo, 2}};
    for (const auto& [button, result] : choices) {
        const QRect zone = button->rect().adjusted(kChoiceInset, kChoiceInset, -kChoiceInset, -kChoiceInset);
        if (zone.contains(button->mapFromGlobal(Global))) return result;
    }
    return 0;
}

// Runs the hit test afresh instead of asking which picture is down, because a picture stays down
// after the cursor has left both zones.
void TFormFirstSaveNew::ButtonSaveProjectClick(const QPoint& Global) {
    switch (GetActiveButtonFromMousePos(Global)) {
    case 1:
        done(fsrSaveProject);
        break;
    case 2:
        done(fsrMakeVideo);
        break;
    default:
        break;
    }
}

void TFormFirstSaveNew::ButtonSaveProjectMouseMove(const QPoint& Global) {
    IsTitleMoving = false;
    const int active = GetActiveButtonFromMousePos(Global);
    // Outside both zones the last lit picture stays as it is, so one choice is always shown down.
    if (active == 0) return;
    ButtonSaveProject->SetDown(active == 1);
    ButtonSaveVideo->SetDown(active == 2);
}

// Sees the mouse events of the form and its watched children before they do. It returns false
// after handling them, so they still reach the widget they were meant for.
bool TFormFirstSaveNew::eventFilter(QObject* Watched, QEvent* Event) {
    const bool dragArea = Watched == LabelTopTitle || Watched == ImageBg || Watched == this;
    const auto type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(Watched, Event);
    // The cast is valid only after the type test above. Global coordinates are used because the
    // watched widgets have different origins and the window itself moves during a drag.
    const QPoint global = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        if (dragArea) {
            TitleStartFormPoint = pos();
            TitleStartMovingPoint = global;
            // The order matters: this call clears IsTitleMoving, so the flag is set after it.
            ButtonSaveProjectMouseMove(global);
            IsTitleMoving = true;
        }
        // A click on the title moves the window only; elsewhere the cursor chooses.
        if (Watched != LabelTopTitle) ButtonSaveProjectClick(global);
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        IsTitleMoving = false;
        return false;
    }
    if (IsTitleMoving && dragArea) {
        // Measured from the press, not from the last move, so skipped moves add no error. With the
        // form at (100, 100), a press at (300, 120) and the cursor now at (310, 125), the form
        // goes to (110, 105).
        const QPoint to = TitleStartFormPoint + (global - TitleStartMovingPoint);
        if (to != pos()) move(to);
    } else {
        ButtonSaveProjectMouseMove(global);
    }
    return false;
}

int ShowFirstSave(QWidget* Owner) {
    TRegistry reg;
    // The mere presence of the value counts; its content is not read.
    if (!OpenSharedSettingsKey(&reg) || reg.ValueExists(QStringLiteral("ShowFormFirstSaveNew")))
        return fsrSaveProject;
    // Without an owner the active window becomes the parent, so the dialog still opens over the
    // program's window.
    TFormFirstSaveNew form(Owner ? Owner : QApplication::activeWindow());
    const int result = form.exec();
    // Closing the window writes nothing, so the question comes again at the next call.
    if (result != fsrClosed) reg.WriteBool(QStringLiteral("ShowFormFirstSaveNew"), true);
    return result;
}

// ---- aspect ----------------------------------------------------------------------

TFormRatio::TFormRatio(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormRatio"));
    setWindowTitle(QStringLiteral("Пропорции слайд-шоу"));
    setFixedSize(578, 509);
    auto* group = named<QGroupBox>(this, "GroupBox1");
    group->setGeometry(12, 12, 554, 424);
    // Ties a button to the member that will hold it, so that one loop can create the buttons and
    // fill the members.
    struct TRow {
        QCommandLinkButton** Slot;
        const char* Name;
        const char* Caption;
        const char* Description;
    };
    // The order sets the position in the window and the picture number: 16:9 takes Ratio.0 and
    // 9:16 takes Ratio.3. These numbers are not the aspect types that PressedAspectType returns.
    const TRow rows[] = {
        {&ButtonRatio16_9, "ButtonRatio16_9", "16:9", "Широкоформатное видео"},
        {&ButtonRatio4_3, "ButtonRatio4_3", "4:3", "Формат для старых телевизоров и мониторов"},
        {&ButtonRatio1_1, "ButtonRatio1_1", "1:1", "Формат для Instagram и других веб-сервисов"},
        {&ButtonRatio9_16, "ButtonRatio9_16", "9:16", "Вертикальный формат для широкоформатного видео"}};
    // The rows start at y 24, 122, 220 and 318; the last one ends at 408, inside the group's
    // height of 424.
    int y = 24;
    int picture = 0;
    for (const TRow& r : rows) {
        auto* b = named<QCommandLinkButton>(group, r.Name);
        b->setText(QString::fromUtf8(r.Caption));
        b->setDescription(QString::fromUtf8(r.Description));
        b->setIcon(QIcon(QPixmap::fromImage(ControlArt(QStringLiteral("Ratio.%1").arg(picture++)))));
        b->setIconSize(QSize(48, 48));
        b->setCheckable(true);
        b->setGeometry(12, y, 530, 90);
        y += 98;
        // The lambda captures b by value, so each button passes itself to the shared handler.
        connect(b, &QAbstractButton::clicked, this, [this, b] { ButtonRatio16_9Click(b); });
        *r.Slot = b;
    }
    ButtonSave = named<QPushButton>(this, "ButtonSave");
    ButtonSave->setText(QStringLiteral("Применить"));
    // A click on a ratio already accepts the dialog, so this button stays hidden.
    ButtonSave->hide();
    connect(ButtonSave, &QPushButton::clicked, this, &QDialog::accept);
    ButtonCancel = named<QPushButton>(this, "ButtonCancel");
    ButtonCancel->setText(QStringLiteral("Отмена"));
    ButtonCancel->setGeometry(578 - 12 - 100, 509 - 12 - 30, 100, 30);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this);
    TranslateForm(this, QStringLiteral("VERSION2000"));
    ApplySkinIfAny(this);
}

// A checkable button toggles itself on a click, so one that was already checked would end up
// unchecked. Setting all four states by hand leaves exactly the clicked one checked, and this
// happens before accept so that the caller can read it afterwards.
void TFormRatio::ButtonRatio16_9Click(QCommandLinkButton* Button) {
    for (QCommandLinkButton* b : {ButtonRatio16_9, ButtonRatio4_3, ButtonRatio1_1, ButtonRatio9_16})
        b->setChecked(b == Button);
    accept();
}

int TFormRatio::PressedAspectType() const {
    const std::pair<QCommandLinkButton*, int> types[] = {
        {ButtonRatio16_9, 2}, {ButtonRatio4_3, 0}, {ButtonRatio1_1, 6}, {ButtonRatio9_16, 7}};
    for (const auto& [b, type] : types)
        if (b->isChecked()) return type;
    return -1;
}

// ---- placement -------------------------------------------------------------------

TFormFitSettings::TFormFitSettings(QWidget* Owner, TFitPhotosMode& Mode) : QDialog(Owner), FMode(Mode) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormFitSettings"));
    setWindowTitle(QStringLiteral("Настройка положения"));
    setFixedSize(560, 330);
    auto* group = named<QGroupBox>(this, "GroupBox1");
    group->setTitle(QStringLiteral("Выберите вариант расположения фото:"));
    group->setGeometry(12, 12, 536, 250);
    const char* const captions[] = {"Умещать все фотографии после добавления",
                                    "Размещать все фото на весь экран ",
                                    "Размещать на весь экран только горизонтальные "};
    // Picture i and radio button i belong together. Names, art and Tag count from 1: i = 0 gives
    // ImageMode1, RadioButtonMode1, FitMode.1 and Tag 1. The pictures stand at x 16, 188 and 360.
    for (int i = 0; i < 3; ++i) {
        const QByteArray image = "ImageMode" + QByteArray::number(i + 1);
        const QByteArray radio = "RadioButtonMode" + QByteArray::number(i + 1);
        ImageMode[i] = named<QLabel>(group, image.constData());
        ImageMode[i]->setPixmap(QPixmap::fromImage(ControlArt(QStringLiteral("FitMode.%1").arg(i + 1))));
        ImageMode[i]->setGeometry(16 + i * 172, 28, 160, 100);
        ImageMode[i]->setProperty("Tag", i + 1);
        ImageMode[i]->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal, so the form watches it for mouse presses.
        ImageMode[i]->installEventFilter(this);
        RadioButtonMode[i] = named<QRadioButton>(group, radio.constData());
        RadioButtonMode[i]->setText(QString::fromUtf8(captions[i]));
        RadioButtonMode[i]->setGeometry(16, 140 + i * 30, 500, 26);
    }
    CheckBoxAllSlides = named<QCheckBox>(this, "CheckBoxAllSlides");
    CheckBoxAllSlides->setText(QStringLiteral("Применить ко всем слайдам"));
    CheckBoxAllSlides->setGeometry(12, 280, 300, 26);
    ButtonOK = named<QPushButton>(this, "ButtonOK");
    ButtonOK->setText(QStringLiteral("OK"));
    ButtonOK->setDefault(true);
    ButtonOK->setGeometry(330, 280, 100, 30);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormFitSettings::ButtonOKClick);
    ButtonCancel = named<QPushButton>(this, "ButtonCancel");
    ButtonCancel->setText(QStringLiteral("Отмена"));
    ButtonCancel->setGeometry(440, 280, 100, 30);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this);
    TranslateForm(this, QStringLiteral("VERSION950"));
    // Any mode other than the two stretch modes selects the first button. The order must match the
    // modes array in ButtonOKClick.
    RadioButtonMode[FMode == fmpStretch ? 1 : FMode == fmpStretchOnlyHorz ? 2 : 0]->setChecked(true);
    ApplySkinIfAny(this);
}

// Turns the Tag, counted from 1, into an array index; a Tag outside 1 to 3 is ignored.
void TFormFitSettings::ImageModeClick(int Tag) {
    if (Tag >= 1 && Tag <= 3) RadioButtonMode[Tag - 1]->setChecked(true);
}

// FMode refers to the caller's variable, so the choice is written there directly and Cancel leaves
// it untouched.
void TFormFitSettings::ButtonOKClick() {
    const TFitPhotosMode modes[] = {fpmFit, fmpStretch, fmpStretchOnlyHorz};
    for (int i = 0; i < 3; ++i)
        if (RadioButtonMode[i]->isChecked()) FMode = modes[i];
    accept();
}

// A press on a picture selects its radio button but is not consumed; the event goes on to the base
// class.
bool TFormFitSettings::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress)
        for (QLabel* image : ImageMode)
            if (Watched == image) ImageModeClick(image->property("Tag").toInt());
    return QDialog::eventFilter(Watched, Event);
}
