/*
 * Asks for a template name and hands it to a save handler that can refuse it and so keep the
 * dialog open. The constructor builds and translates the controls, then fixes the compact layout;
 * Prepare puts in the caller's handler and texts, and ShowModalEx does that and runs the dialog.
 * The result is 1 after an accepted save and 2 after Cancel, Escape or the close button. The same
 * form serves transitions once UseTransitionTexts has swapped its wording.
 */
#include "FormSaveTemplateSlide.h"

#include "ButtonKeys.h"
#include "InterfaceTexts.h"
#include "Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

// A row's position in the table is also its index in ComboBoxVersion, so the two getters look up
// by index. Feature appears just in the list text. The strings are UTF-8 and go through
// QString::fromUtf8.
struct TVersionEntry {
    const char* Version;
    const char* Date;
    const char* Feature;
};
// The program versions a template can require, with what each brought.
constexpr std::array<TVersionEntry, 5> kVersions{{
    {"", "", ""},
    {"7.0", "12.05.2015", "видео слои"},
    {"7.15", "17.06.2015", "видео в шаблонах"},
    {"8.0", "08.08.2015", "аним. текст"},
    {"19.0", "30.07.2021", "оживление фото"},
}};

} // namespace

TFormSaveTemplateSlide::TFormSaveTemplateSlide(QWidget* owner) : QDialog(owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormSaveTemplateSlide"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Добавить в шаблоны"));

    GroupBox = new QGroupBox(QStringLiteral("Введите имя шаблона:"), this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    GroupBox->setGeometry(12, 12, 387, 60);
    auto* layout = new QVBoxLayout(GroupBox);
    Edit = new QLineEdit(GroupBox);
    Edit->setObjectName(QStringLiteral("Edit"));
    layout->addWidget(Edit);

    GroupBoxVersion = new QGroupBox(QStringLiteral("Минимальная версия программы:"), this);
    GroupBoxVersion->setObjectName(QStringLiteral("GroupBoxVersion"));
    GroupBoxVersion->setGeometry(12, 80, 387, 60);
    auto* versionLayout = new QVBoxLayout(GroupBoxVersion);
    ComboBoxVersion = new QComboBox(GroupBoxVersion);
    ComboBoxVersion->setObjectName(QStringLiteral("ComboBoxVersion"));
    versionLayout->addWidget(ComboBoxVersion);

    GroupBoxOptions = new QGroupBox(QStringLiteral("Опции:"), this);
    GroupBoxOptions->setObjectName(QStringLiteral("GroupBoxOptions"));
    GroupBoxOptions->setGeometry(12, 148, 387, 96);
    auto* optionsLayout = new QVBoxLayout(GroupBoxOptions);
    CheckBoxAutoCrop =
        new QCheckBox(QStringLiteral("Выставить авто-кадрирование у слоев с группой"), GroupBoxOptions);
    CheckBoxAutoCrop->setObjectName(QStringLiteral("CheckBoxAutoCrop"));
    CheckBoxUserMode =
        new QCheckBox(QStringLiteral("Режим авто-замены на заглушки и авто-группировки"), GroupBoxOptions);
    CheckBoxUserMode->setObjectName(QStringLiteral("CheckBoxUserMode"));
    CheckBoxSupportVideo =
        new QCheckBox(QStringLiteral("Выставить авто-замены и авто-группировки для видео"), GroupBoxOptions);
    CheckBoxSupportVideo->setObjectName(QStringLiteral("CheckBoxSupportVideo"));
    optionsLayout->addWidget(CheckBoxAutoCrop);
    optionsLayout->addWidget(CheckBoxUserMode);
    optionsLayout->addWidget(CheckBoxSupportVideo);

    ButtonOk = new QPushButton(QStringLiteral("Сохранить"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonOk->setProperty("SkinSection", QStringLiteral("BUTTON_BLUE"));
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    // Translation runs once the controls exist and before the default name and version rows are
    // filled in, so those later texts are the ones that stay.
    TranslateForm(this, QStringLiteral("VERSION715"));
    TranslateForm(this, QStringLiteral("VERSION800"));
    // The version and option groups serve the maker's own template work;
    // hidden, the dialog gives no limits and no options.
    GroupBoxVersion->hide();
    GroupBoxOptions->hide();
    // The height fits the name group, which ends at y 72, and the button row from y 100 to 137.
    // ButtonCancel ends at 286 + 113 = 399, level with the group's right edge at 12 + 387.
    setFixedSize(411, 150);
    ButtonOk->setGeometry(152, 100, 128, 37);
    ButtonCancel->setGeometry(286, 100, 113, 37);
    Edit->setText(CAPTION_DEFAULT_NAME_TEMPL);
    // Row 0 stands for no limit and has its own text. The others join caption, version and
    // feature: row 1 reads CAPTION_VERSION followed by " 7.0 (видео слои)".
    for (size_t i = 0; i < kVersions.size(); ++i) {
        const TVersionEntry& e = kVersions[i];
        ComboBoxVersion->addItem(i == 0 ? QStringLiteral("Без ограничений")
                                        : CAPTION_VERSION + QLatin1Char(' ') + QString::fromUtf8(e.Version) +
                                              QStringLiteral(" (") + QString::fromUtf8(e.Feature) +
                                              QLatin1Char(')'));
    }
    ComboBoxVersion->setCurrentIndex(0);

    connect(Edit, &QLineEdit::textChanged, this, &TFormSaveTemplateSlide::EditChange);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormSaveTemplateSlide::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
    // The default name was set before textChanged was connected, so the state of ButtonOk has to
    // be worked out once by hand.
    EditChange();
}

// Escape and the close button come through here, and give 2 instead of the base class's 0.
void TFormSaveTemplateSlide::reject() {
    done(2);
}

// An empty text argument keeps what the dialog already shows, while the handler is replaced each
// time, even by an empty one. The closing EditChange is needed because setText sends no
// textChanged when the text is unchanged.
void TFormSaveTemplateSlide::Prepare(TOnSaveTemplateEvent OnSaveEvent, const QString& DefaultName,
                                     const QString& Title, const QString& ButtonCaption) {
    if (!DefaultName.isEmpty()) Edit->setText(DefaultName);
    if (!Title.isEmpty()) setWindowTitle(Title);
    if (!ButtonCaption.isEmpty()) ButtonOk->setText(ButtonCaption);
    FOnSaveEvent = std::move(OnSaveEvent);
    EditChange();
}

int TFormSaveTemplateSlide::ShowModalEx(TOnSaveTemplateEvent OnSaveEvent, const QString& DefaultName,
                                        const QString& Title, const QString& ButtonCaption) {
    Prepare(std::move(OnSaveEvent), DefaultName, Title, ButtonCaption);
    // Centres the dialog on its owner; without one the position is left to the window system. For
    // an owner frame of 800 x 600 at (100, 100) the centre is (499, 399), the dialog's own is
    // (205, 74), and it moves to (294, 325).
    if (QWidget* owner = parentWidget()) move(owner->frameGeometry().center() - rect().center());
    return exec();
}

// Overwrites the title and the typed name. Called before Prepare, its texts survive empty
// arguments there; called after, it replaces the caller's DefaultName and Title.
void TFormSaveTemplateSlide::UseTransitionTexts() {
    setWindowTitle(GetLangText(QStringLiteral("VERSION2600"), QStringLiteral("CAPTION_SAVE_TRANSITION_TITLE"),
                               QStringLiteral("Сохранить переход")));
    GroupBox->setTitle(GetLangText(QStringLiteral("VERSION2600"),
                                   QStringLiteral("CAPTION_SAVE_TRANSITION_NAME"),
                                   QStringLiteral("Введите имя перехода:")));
    Edit->setText(GetLangText(QStringLiteral("VERSION2600"), QStringLiteral("CAPTION_DEFAULT_NAME_TRANS"),
                              QStringLiteral("Новый переход")));
}

QString TFormSaveTemplateSlide::GetSelectedVersion() const {
    const int i = ComboBoxVersion->currentIndex();
    // Index 0 (no limit) and -1 (nothing selected) both give an empty string; index 2 gives
    // "7.15". The 4 is the last row of kVersions, so a row added there needs this bound raised
    // here and in GetSelectedVersionDate.
    return i >= 1 && i <= 4 ? QString::fromUtf8(kVersions[size_t(i)].Version) : QString();
}

QString TFormSaveTemplateSlide::GetSelectedVersionDate() const {
    const int i = ComboBoxVersion->currentIndex();
    return i >= 1 && i <= 4 ? QString::fromUtf8(kVersions[size_t(i)].Date) : QString();
}

// A name of spaces alone counts as empty and keeps ButtonOk disabled.
void TFormSaveTemplateSlide::EditChange() {
    ButtonOk->setEnabled(!Edit->text().trimmed().isEmpty());
}

void TFormSaveTemplateSlide::ButtonOkClick() {
    if (FOnSaveEvent) {
        // The trimmed name goes back into the field first, so the handler's argument and the
        // visible text agree: "  Intro " becomes "Intro" in both. Without a handler the text stays
        // as typed and the dialog closes with 1.
        Edit->setText(Edit->text().trimmed());
        // A false from the handler leaves the dialog open with the name still there, so the user
        // can change it and try again.
        if (!FOnSaveEvent(this, Edit->text())) return;
    }
    done(1);
}
