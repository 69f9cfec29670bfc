/*
 * Builds the about box in its constructor: a hidden label loads the picture, an image control
 * shows it, and the text labels lie on top. Translation runs once the controls exist, and the
 * program's own name, version and author are written after it. Two labels act as links through the
 * event filter, which turns a finished left click into opening a site page. The close button, Esc
 * and the close box end with the same result, 2.
 */
#include "DlgAbout.h"

#include "CommonUtils.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "OnlineHost.h"
#include "ProgramFolder.h"
#include "TImage32.h"
#include "WebLinks.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The parent owns the label, so a caller may drop the returned pointer, as the title and the
// bullets do. Name is copied into a QString here, so it need not outlive the call.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect, int pixelSize,
                  bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setWordWrap(true);
    label->setGeometry(rect);
    return label;
}

} // namespace

TFormAbout::TFormAbout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(565, 416);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x80, 0xFF));
    setPalette(pal);

    // The background picture, when the program folder has one; else the
    // background colour shows.
    ImageEnglish = new QLabel(this);
    ImageEnglish->setObjectName(QStringLiteral("ImageEnglish"));
    ImageEnglish->hide();
    const QPixmap picture(ProgramFolder() + QStringLiteral("/Resources/About.png"));
    if (!picture.isNull()) ImageEnglish->setPixmap(picture);
    // Created before the text labels, so they stack above it although it fills the whole window.
    // Its colour is the window's blue at full alpha, which is what shows when no picture was
    // loaded.
    Image32 = new TImage32(this);
    Image32->setObjectName(QStringLiteral("Image32"));
    Image32->setGeometry(0, 0, 565, 416);
    Image32->SetColor(0xFF0080FFu);

    LabelAppName = makeLabel(this, "LabelAppName", QString(), QRect(32, 28, 500, 34), 26, true);
    LabelVersion = makeLabel(this, "LabelVersion", QString(), QRect(32, 66, 500, 20), 14);
    LabelAuthor = makeLabel(this, "LabelAuthor", QString(), QRect(32, 88, 500, 20), 14);
    makeLabel(this, "LabelTitle", QStringLiteral("Создавайте красивые слайд-шоу:"), QRect(32, 130, 500, 22),
              16, true);
    const char* bullets[] = {"• переходы между слайдами с анимацией слоёв;",
                             "• ключевые кадры и плавные движения;", "• трёхмерный текст и эффекты;",
                             "• маски, градиенты и кисти;", "• предпросмотр каждого перехода."};
    // Rows are 24 pixels apart: the tops run 158, 182, 206, 230, 254, so the last one ends at 276,
    // clear of the first link at 300. The count 5 must match the bullets array.
    for (int i = 0; i < 5; ++i)
        makeLabel(this, QStringLiteral("LabelBullet%1").arg(i + 1).toLatin1().constData(),
                  QString::fromUtf8(bullets[i]), QRect(44, 158 + i * 24, 490, 22), 14);

    // A link is a plain label that spans the window's width, so the strip beside the words reacts
    // too. The new style sheet replaces the white one from makeLabel, and the event filter
    // supplies the click.
    auto link = [this](const char* name, const QString& text, int y) {
        QLabel* label = makeLabel(this, name, text, QRect(0, y, 565, 22), 14);
        label->setAlignment(Qt::AlignHCenter);
        label->setStyleSheet(
            QStringLiteral("color: navy; background: transparent; text-decoration: underline;"));
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        return label;
    };
    LabelSite = link("LabelSite", QStringLiteral("Сайт программы"), 300);
    LabelSupport = link("LabelSupport", QStringLiteral("Техническая поддержка"), 326);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelClose"));
    panel->setAutoFillBackground(true);
    panel->setPalette(pal);
    panel->setGeometry(0, 416 - 56, 565, 56);
    CloseButton = new QPushButton(panel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setGeometry(565 - 24 - 113, 12, 113, 33);
    connect(CloseButton, &QPushButton::clicked, this, [this] { done(2); });

    TranslateForm(this);
    // The hidden label serves as a holder; its picture is converted to 32-bit ARGB and handed to
    // the visible control.
    if (const QPixmap shown = ImageEnglish->pixmap(); !shown.isNull())
        Image32->Bitmap().LoadFromImage(shown.toImage().convertToFormat(QImage::Format_ARGB32));
    // Written after TranslateForm, so these values stand whatever it put there.
    setWindowTitle(ProductTitle);
    LabelAppName->setText(ProgramTitle);
    LabelVersion->setText(CAPTION_VERSION + QStringLiteral(": ") + ProgramVersion);
    LabelAuthor->setText(CAPTION_AUTHOR + QStringLiteral(": ") + ProgramAuthor);
    CloseButton->setText(CAPTION_CLOSE);
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
    // A left click: released over the link it was pressed on.
    if (event->type() == QEvent::MouseButtonRelease && (watched == LabelSite || watched == LabelSupport)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the label that took the press even when the mouse has left it,
        // hence the test against its own rectangle: a release at y = 30 misses the 22-pixel label.
        if (mouse->button() == Qt::LeftButton &&
            static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
            watched == LabelSite ? LabelSiteClick() : LabelSupportClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAbout::LabelSiteClick() {
    OpenOwnSiteLink(TWebLink::Site);
}
void TFormAbout::LabelSupportClick() {
    OpenOwnSiteLink(TWebLink::Support);
}

// Uses done() with the close button's result; the base reject() would give 0.
void TFormAbout::reject() {
    done(2);
}
