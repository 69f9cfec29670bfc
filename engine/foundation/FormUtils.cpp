/*
 * Keeps window placements and the colour dialog's custom colours in the registry, and fits
 * windows, swatches and buttons to the space they need. Stored values are named after the form's
 * object name plus a suffix, so saving and loading agree only while that name and the key stay the
 * same. Placement measures against the form's screen or its work area, and one override can stand
 * in for both. Registry exceptions end a load or save quietly, leaving the form or list with what
 * was done so far.
 */
#include "FormUtils.h"

#include "Registry.h"

#include <QColorDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// While set, it serves as both the screen and the work area, so the two no longer differ by panels
// or docks.
std::optional<QRect> screenOverride;

QString keyPath(const QString& keyName) {
    return QStringLiteral("\\Software\\VEY Software\\") + keyName;
}

QScreen* screenOf(QWidget* form) {
    if (form && form->screen()) return form->screen();
    return QGuiApplication::primaryScreen();
}

QRect screenRect(QWidget* form) {
    if (screenOverride) return *screenOverride;
    QScreen* screen = screenOf(form);
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect workArea(QWidget* form) {
    if (screenOverride) return *screenOverride;
    QScreen* screen = screenOf(form);
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool isSizeable(QWidget* form) {
    // A form of fixed size has equal minimum and maximum sizes.
    return form->minimumSize() != form->maximumSize();
}

// BGR hexadecimal text (the stored form) and colours.
QColor colorFromBgrText(const QString& text) {
    bool ok = false;
    // Red sits in the lowest byte: "FF8000" reads as red 0, green 128, blue 255. Text that is no
    // hexadecimal number becomes white.
    const uint value = text.trimmed().toUInt(&ok, 16);
    if (!ok) return QColor(Qt::white);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString bgrTextFromColor(const QColor& color) {
    const uint value = uint(color.red()) | (uint(color.green()) << 8) | (uint(color.blue()) << 16);
    // Padding to six digits keeps leading zeros: red 255, green 128, blue 0 is written as
    // "0080FF".
    return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void SetPlacementScreenOverride(const QRect* Screen) {
    // The rectangle is copied, so the caller's need not outlive the call; null returns to the real
    // screens.
    if (Screen)
        screenOverride = *Screen;
    else
        screenOverride.reset();
}

QRect PlacementScreenRect(QWidget* Form) {
    return screenRect(Form);
}

QRect PlacementWorkArea(QWidget* Form) {
    return workArea(Form);
}

void LoadFormPlacement(QWidget* Form, const QString& KeyName) {
    if (!Form) return;
    const QRect screen = screenRect(Form);
    // Centred first, so that each early return below, and a failed read, still leaves the form in
    // a sensible place.
    Form->move(screen.x() + (screen.width() - Form->width()) / 2,
               screen.y() + (screen.height() - Form->height()) / 2);
    try {
        TRegistry reg;
        if (!reg.OpenKey(keyPath(KeyName), false)) return;
        const QString name = Form->objectName();
        if (reg.ValueExists(name + QStringLiteral("_WS")))
            Form->setWindowState(reg.ReadInteger(name + QStringLiteral("_WS")) == 2 ? Qt::WindowMaximized
                                                                                    : Qt::WindowNoState);
        // Asked after the stored state is applied: a form just maximised takes no stored position
        // or size.
        const bool normal = !(Form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
        const QString suffixes[] = {QStringLiteral("_L"), QStringLiteral("_T"), QStringLiteral("_W"),
                                    QStringLiteral("_H")};
        bool all = true;
        for (const QString& suffix : suffixes)
            all = all && reg.ValueExists(name + suffix);
        // The four values count only together; with one missing, the form stays centred at its
        // present size.
        if (!normal || !all) return;
        const int width = reg.ReadInteger(name + QStringLiteral("_W"));
        const int height = reg.ReadInteger(name + QStringLiteral("_H"));
        int left = reg.ReadInteger(name + QStringLiteral("_L"));
        int top = reg.ReadInteger(name + QStringLiteral("_T"));
        Form->resize(width, height);
        // The form's own size is compared, not the stored one, since resize keeps within the
        // form's minimum and maximum. Passing this test also means the upper limits below are
        // never less than the lower ones, as std::clamp requires.
        if (Form->width() > screen.width() || Form->height() > screen.height()) {
            Form->move(left, top);
            Form->setWindowState(Qt::WindowMaximized);
            return;
        }
        // On a screen from 0 to 1920, a form 800 wide stored at 1500 moves to 1120, so its right
        // edge meets the screen's.
        left = std::clamp(left, screen.x(), screen.x() + screen.width() - Form->width());
        top = std::clamp(top, screen.y(), screen.y() + screen.height() - Form->height());
        Form->move(left, top);
    } catch (const Exception&) {
        // Placement is optional.
    }
}

void SaveFormPlacement(QWidget* Form, const QString& KeyName) {
    if (!Form) return;
    try {
        TRegistry reg;
        if (!reg.OpenKey(keyPath(KeyName), true)) return;
        const QString name = Form->objectName();
        const bool normal = !(Form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
        reg.WriteInteger(name + QStringLiteral("_WS"), normal ? 0 : 2);
        // The position and size stored from the last normal state stay as they are, since those of
        // a maximised form would only describe the screen.
        if (!normal) return;
        reg.WriteInteger(name + QStringLiteral("_L"), Form->x());
        reg.WriteInteger(name + QStringLiteral("_T"), Form->y());
        reg.WriteInteger(name + QStringLiteral("_W"), Form->width());
        reg.WriteInteger(name + QStringLiteral("_H"), Form->height());
    } catch (const Exception&) {
    }
}

void CenterFormOver(QWidget* Form, QWidget* Over) {
    if (!Form) return;
    const QRect area = workArea(Form);
    int width = Form->width();
    int height = Form->height();
    int left, top;
    if (Over) {
        const QRect over = Over->geometry();
        left = over.x() + (over.width() - width) / 2;
        top = over.y() + (over.height() - height) / 2;
    } else {
        const QRect screen = screenRect(Form);
        left = screen.x() + (area.width() - width) / 2;
        top = screen.y() + (area.height() - height) / 2;
    }
    // Only a sizeable form shrinks to the work area. The position was worked out from the size
    // before this, and the limits below correct it: 1200 wide over a 1000 wide area at 0 starts at
    // -100, shrinks to 1000 and ends at 0.
    if (isSizeable(Form)) {
        width = std::min(width, area.width());
        height = std::min(height, area.height());
    }
    // Right and bottom come first, left and top last, so a form too large for the area keeps its
    // top left corner in view. A fixed form 900 wide in an area of 800 from 0 goes to -100 here,
    // then back to 0.
    if (left + width > area.x() + area.width()) left = area.x() + area.width() - width;
    if (top + height > area.y() + area.height()) top = area.y() + area.height() - height;
    if (left < area.x()) left = area.x();
    if (top < area.y()) top = area.y();
    Form->setGeometry(left, top, width, height);
}

void FitFormToMonitor(QWidget* Form) {
    if (!Form) return;
    const QRect area = workArea(Form);
    // The minimum is lowered first, as resize would not go below the old one. A maximised or
    // minimised form gets only the lower minimum.
    Form->setMinimumSize(std::min(Form->minimumWidth(), area.width()),
                         std::min(Form->minimumHeight(), area.height()));
    if (!(Form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        Form->resize(std::min(Form->width(), area.width()), std::min(Form->height(), area.height()));
}

void MakeColorSwatch(QImage& Bitmap, const QColor& Color, int Size) {
    if (Size <= 0) {
        Bitmap = QImage();
        return;
    }
    Bitmap = QImage(Size, Size, QImage::Format_RGB888);
    // The background is colour value 1 (red 1, green 0, blue 0), not black: a
    // button glyph takes its bottom-left pixel's colour as see-through, so the
    // background vanishes while the black frame, a different value, stays.
    Bitmap.fill(QColor(1, 0, 0));
    // The outlined rectangle ends one pixel short of Size - 2: its right and
    // bottom edges are exclusive.
    const int last = Size - 3;
    // With Size 16, last is 13: the frame runs along pixels 1 and 13, and rows and columns 0, 14
    // and 15 stay background. A Size of 3 or less draws nothing but background.
    for (int y = 1; y <= last; ++y)
        for (int x = 1; x <= last; ++x) {
            const bool edge = x == 1 || y == 1 || x == last || y == last;
            Bitmap.setPixelColor(x, y, edge ? QColor(Qt::black) : Color);
        }
}

QStringList LoadCustomColors(const QString& ValueName, const QString& KeyName) {
    QStringList colors;
    try {
        TRegistry reg;
        if (reg.OpenKey(keyPath(KeyName), true) && reg.ValueExists(ValueName)) {
            const QStringList lines =
                reg.ReadString(ValueName).split(QStringLiteral("||"), Qt::SkipEmptyParts);
            for (const QString& line : lines) {
                const int eq = line.indexOf(QLatin1Char('='));
                // The slot's name before "=" is dropped: a colour's place in the text decides its
                // slot. A line without "=" is taken whole.
                colors << (eq >= 0 ? line.mid(eq + 1) : line);
            }
            return colors;
        }
    } catch (const Exception&) {
        return colors;
    }
    // Reached when the key does not open or the value is absent: sixteen white slots. A value that
    // exists but holds no lines gives an empty list instead.
    for (int i = 0; i < 16; ++i)
        colors << QStringLiteral("FFFFFF");
    return colors;
}

void SaveCustomColors(const QString& ValueName, const QStringList& Colors, const QString& KeyName) {
    try {
        TRegistry reg;
        if (!reg.OpenKey(keyPath(KeyName), true)) return;
        // Each line carries its slot's name, "ColorA" to "ColorP", as the colour
        // dialog's own list of custom colours names them; colours past the
        // sixteenth slot have no name to go under and are dropped.
        QString text;
        const int count = std::min<int>(Colors.size(), 16);
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("Color") + QLatin1Char(char('A' + i)) + QLatin1Char('=') + Colors.at(i) +
                    QStringLiteral("||");
        // The text ends in "||"; the loader skips the empty piece this leaves after the split.
        reg.WriteString(ValueName, text);
    } catch (const Exception&) {
    }
}

void LoadCustomColorsToDialog(const QString& ValueName, const QString& KeyName) {
    const QStringList colors = LoadCustomColors(ValueName, KeyName);
    // A shorter list leaves the remaining slots of the dialog as they were.
    for (int i = 0; i < std::min<int>(colors.size(), QColorDialog::customCount()); ++i)
        QColorDialog::setCustomColor(i, colorFromBgrText(colors.at(i)));
}

void SaveCustomColorsFromDialog(const QString& ValueName, const QString& KeyName) {
    QStringList colors;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        colors << bgrTextFromColor(QColorDialog::customColor(i));
    SaveCustomColors(ValueName, colors, KeyName);
}

float GetFitRatio(const QSizeF& Size, const QSizeF& MaxSize) {
    if (Size.width() <= 0 || Size.height() <= 0) return 1.0f;
    // The smaller of the two quotients counts: 200 by 300 against 100 by 100 gives 2, not 3. A
    // Size without area has returned 1 above.
    return std::min(static_cast<float>(Size.width() / MaxSize.width()),
                    static_cast<float>(Size.height() / MaxSize.height()));
}

// The dialog argument only selects this overload. Qt keeps one set of custom colours for all
// colour dialogs, reached through static functions.
void LoadCustomColors(const QString& ValueName, QColorDialog*, const QString& KeyName) {
    LoadCustomColorsToDialog(ValueName, KeyName);
}

void SaveCustomColors(const QString& ValueName, QColorDialog*, const QString& KeyName) {
    SaveCustomColorsFromDialog(ValueName, KeyName);
}

int ButtonCaptionWidth(const QPushButton* Button) {
    // Qt's size hint gives the text less than the style's button margin on
    // each side, and a long translated caption then touches the frame.
    QString text = Button->text();
    // An ampersand marks the shortcut letter and takes no width of its own.
    text.remove(QLatin1Char('&'));
    int width = Button->fontMetrics().horizontalAdvance(text) +
                2 * Button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, Button);
    if (!Button->icon().isNull()) width += Button->iconSize().width() + 4;
    return width;
}

namespace {

// Sets its button's minimum width to its caption's, margins included.
class TCaptionWidth : public QObject {
public:
    // The button is also the parent, so the filter is deleted with it and FButton cannot outlive
    // its target.
    explicit TCaptionWidth(QPushButton* Button) : QObject(Button), FButton(Button) {}
    bool eventFilter(QObject*, QEvent* Event) override {
        // Measured on these events because the style, font and translated caption may change
        // before the button is shown. A new caption on a visible button counts from the next of
        // them.
        if (Event->type() == QEvent::Show || Event->type() == QEvent::FontChange) {
            FButton->setMinimumWidth(ButtonCaptionWidth(FButton) + 8);
        }
        // False passes the event on, so the button still handles it.
        return false;
    }

private:
    QPushButton* FButton;
};

} // namespace

void FitButtonsToCaptions(std::initializer_list<QPushButton*> Buttons) {
    // No width changes here; each filter sets it when its button is shown. The pointers must not
    // be null.
    for (QPushButton* b : Buttons)
        b->installEventFilter(new TCaptionWidth(b));
}
