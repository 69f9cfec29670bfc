// The glow-mode help box.
#include "DlgHelpRenderMode.h"
#include "ButtonKeys.h"

#include "ControlArt.h"
#include "Localization.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a modal help box from labels, a picture and a button stacked in one column. The caller
// learns the user's choice only from the result code: 1 from the link, 2 from the button.
TFormHelpRenderMode* FormHelpRenderMode = nullptr;

TFormHelpRenderMode::TFormHelpRenderMode(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormHelpRenderMode"));
    setWindowTitle(QStringLiteral("Режим свечения"));
    auto* layout = new QVBoxLayout(this);
    // Makes a named, word-wrapped label and adds it to the layout at once, so the order of calls
    // is the order on screen.
    auto label = [&](const char* Name, const QString& Text) {
        auto* l = new QLabel(Text, this);
        l->setObjectName(QLatin1String(Name));
        l->setWordWrap(true);
        layout->addWidget(l);
        return l;
    };
    LabelTitle = label("LabelTitle", QStringLiteral("Как работает режим свечения?"));
    LabelSubTitle1 =
        label("LabelSubTitle1",
              QStringLiteral("Свечение - это аналог режимов наложения Add, Screen и Overlay в "
                             "фоторедакторах.\nКак правило, эта функция используется при наложении "
                             "бликов и засветок поверх других слоев с фото."));
    LabelSubTitle2 =
        label("LabelSubTitle2", QStringLiteral("Также в Pictavio PRO уже есть набор готовых эффектов:"));
    // The href is only a placeholder: it makes the text clickable, and linkActivated then runs
    // LabelLinkClick.
    LabelLink = label("LabelLink", QStringLiteral("<a href=\"#\">Посмотреть...</a>"));
    LabelLink->setCursor(Qt::PointingHandCursor);
    connect(LabelLink, &QLabel::linkActivated, this, [this] { LabelLinkClick(); });
    // The picture is a label too, with empty text that the pixmap replaces.
    auto* image = label("Image1", QString());
    image->setPixmap(QPixmap::fromImage(ControlArt(QStringLiteral("Help.RenderMode"))));
    image->setAlignment(Qt::AlignCenter);
    ButtonEdit = new QPushButton(QStringLiteral("Закрыть"), this);
    ButtonEdit->setObjectName(QStringLiteral("ButtonEdit"));
    layout->addWidget(ButtonEdit, 0, Qt::AlignRight);
    connect(ButtonEdit, &QPushButton::clicked, this, [this] { done(2); });
    // Runs last, when the labels and the button already exist with their names and Russian
    // captions.
    TranslateForm(this, QStringLiteral("VERSION1000"));
}

void TFormHelpRenderMode::LabelLinkClick() {
    done(1);
}
