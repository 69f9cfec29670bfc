/*
 * Turns downloaded descriptor texts into plain values, with no window, network or stored state
 * involved. DescriptorLines cuts the bytes into lines; PlanNews then looks its values up by name
 * with DescriptorValue, while ReadUpdateDescriptor reads its first lines by position. Both return
 * a result whose defaults mean "nothing to show" and fill it as far as the text allows. The hit
 * tests later map a mouse position to an index in the button lists made here.
 */
#include "OnlineDescriptors.h"

#include <QLocale>
#include <QRegularExpression>

// Each pair of bytes is joined low byte first, whatever the byte order of the machine: 41 00 gives
// "A". An odd last byte is dropped.
QStringList DescriptorLines(const QByteArray& Utf16Le) {
    QString text;
    text.reserve(Utf16Le.size() / 2);
    for (qsizetype i = 0; i + 1 < Utf16Le.size(); i += 2)
        text.append(QChar(char16_t(uint8_t(Utf16Le[i]) | (uint8_t(Utf16Le[i + 1]) << 8))));
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // "\r\n" stands first in the pattern so that it counts as one break. "a\r\nb\r\n" splits into
    // "a", "b" and an empty text, and the last is removed below. An empty text therefore gives an
    // empty list.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString DescriptorValue(const QStringList& Lines, const QString& Name) {
    for (const QString& line : Lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        // Cut at the first "=", so "Title=A=B" gives "A=B". Neither side is trimmed. The first
        // matching line decides, even with an empty value, which callers cannot tell from a
        // missing line.
        if (QStringView(line).left(eq).compare(Name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return {};
}

bool IsWebAddress(const QString& Link) {
    const QString l = Link.trimmed();
    return l.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           l.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// ---- news ------------------------------------------------------------------

TArea ReadNewsArea(const QString& Text, const TArea& Default) {
    if (!Text.startsWith(QLatin1Char('(')) || !Text.endsWith(QLatin1Char(')')) || Text.size() < 2)
        return Default;
    // All or nothing: "(10,20,110,60)" gives an area, "(10,20,110)" or one bad number gives
    // Default. Parts after the fourth are ignored.
    const QStringList parts = Text.mid(1, Text.size() - 2).split(QLatin1Char(','));
    if (parts.size() < 4) return Default;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return Default;
    }
    return TArea{v[0], v[1], v[2], v[3]};
}

TNewsPlan PlanNews(const QStringList& Lines, const QSize& Picture, int LastShownId, bool IsBTest,
                   const QString& ProductKey) {
    // Show and NewsId are set at the very end, so each early return means no news, though Title or
    // the buttons may already be filled. Callers must go by Show.
    TNewsPlan plan;
    if (Lines.isEmpty() || Picture.isEmpty()) return plan;
    if (DescriptorValue(Lines, QStringLiteral("Active")) != QLatin1String("1")) return plan;
    bool ok = false;
    int id = DescriptorValue(Lines, QStringLiteral("NewsID")).trimmed().toInt(&ok);
    // An unreadable number is put equal to the last one shown, which the next test rejects.
    if (!ok) id = LastShownId;
    if (id <= LastShownId) return plan;
    plan.Title = DescriptorValue(Lines, QStringLiteral("Title"));
    const bool ab = DescriptorValue(Lines, QStringLiteral("AB")) == QLatin1String("1");
    // Variant B needs both the user's group and a descriptor that says AB=1; the letter then
    // selects the TestName, ButtonsCount and Button lines.
    const QString letter = IsBTest && ab ? QStringLiteral("B") : QStringLiteral("A");
    plan.ActiveABTest = DescriptorValue(Lines, QStringLiteral("TestName") + letter);
    const qint64 count =
        DescriptorValue(Lines, QStringLiteral("ButtonsCount") + letter).trimmed().toLongLong();
    const TArea whole{0, 0, Picture.width(), Picture.height()};
    // Every button needs a line of its own: the count cannot usefully exceed
    // the descriptor's lines, whatever number the server wrote.
    const qint64 bounded = std::min<qint64>(count, Lines.size());
    for (qint64 i = 1; i <= bounded; ++i) {
        const QString prefix = QStringLiteral("Button") + letter + QString::number(i);
        const QString url = DescriptorValue(Lines, prefix + QStringLiteral("_URL"));
        TArea area = ReadNewsArea(DescriptorValue(Lines, prefix + QStringLiteral("_Rect")), whole);
        // A single button covers the whole picture, whatever its _Rect line says.
        if (count == 1) area = whole;
        // A button without a link is left out of both lists, so an index from NewsHitTest fits
        // ButtonRects and ButtonURLs alike.
        if (url.isEmpty()) continue;
        plan.ButtonRects.push_back(area);
        plan.ButtonURLs.append(url);
    }
    if (plan.ButtonRects.empty()) return plan;
    // Reads IgnoreApp1, IgnoreApp2 and so on up to the first number missing or empty, so the loop
    // ends with the lines. A value without a comma is passed over. With the product key "KEY", the
    // value "KEY,full" suppresses the news.
    for (int c = 1;; ++c) {
        const QString value = DescriptorValue(Lines, QStringLiteral("IgnoreApp") + QString::number(c));
        if (value.isEmpty()) break;
        const qsizetype comma = value.indexOf(QLatin1Char(','));
        if (comma < 0) continue;
        if (value.left(comma).compare(ProductKey, Qt::CaseInsensitive) == 0 &&
            value.mid(comma + 1).compare(QLatin1String("full"), Qt::CaseInsensitive) == 0)
            return plan;
    }
    plan.NewsId = id;
    plan.GifArea =
        DescriptorValue(Lines, IsBTest ? QStringLiteral("GIF_B_Pos") : QStringLiteral("GIF_A_Pos"));
    plan.Show = true;
    return plan;
}

int NewsHitTest(const std::vector<TArea>& Rects, const QPoint& Point) {
    for (size_t i = 0; i < Rects.size(); ++i)
        if (Rects[i].Contains(Point)) return int(i);
    return -1;
}

QString DecorateNewsLink(const QString& Link, const QString& ProductKey, const QString& TestName,
                         bool GifShown) {
    QString code = ProductKey;
    for (QChar& c : code)
        if (!(c.unicode() < 128 && c.isLetterOrNumber())) c = QLatin1Char('_');
    QString result = Link + QStringLiteral("?utm_source=soft2news&utm_medium=full&utm_campaign=") + code;
    if (!TestName.isEmpty()) result += QStringLiteral("&utm_term=") + TestName;
    if (GifShown) result += QStringLiteral("&utm_content=gif");
    return result;
}

// ---- update check ----------------------------------------------------------

void ClearButtonInfo(TButtonInfo& Info) {
    Info = TButtonInfo{};
}

void ReadButtonRect(const QString& Text, TArea& Rect) {
    QString rest = Text;
    const qsizetype open = rest.indexOf(QLatin1Char('('));
    if (open >= 0) rest.remove(open, 1);
    const qsizetype close = rest.indexOf(QLatin1Char(')'));
    // The closing bracket becomes a comma so that the fourth number ends like the others.
    // "(5,6,50,x)" turns into "5,6,50,x,": Left, Top and Right are set and Bottom keeps its value.
    if (close >= 0) rest[close] = QLatin1Char(',');
    int* fields[] = {&Rect.Left, &Rect.Top, &Rect.Right, &Rect.Bottom};
    for (int* field : fields) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) break;
        bool ok = false;
        const int v = rest.left(comma).trimmed().toInt(&ok);
        if (ok) *field = v;
        rest.remove(0, comma + 1);
    }
}

TButtonInfo ReadButtonInfo(const QString& Line) {
    // Parts missing at the end keep their defaults. The default rectangle has equal edges of -1
    // and contains no point, so such a button is never hit.
    TButtonInfo info;
    const QStringList parts = Line.split(QStringLiteral("|||"));
    if (parts.size() > 0) info.CmdType = parts[0];
    if (parts.size() > 1) ReadButtonRect(parts[1], info.Rect);
    if (parts.size() > 2) info.Hint = parts[2];
    if (parts.size() > 3) info.DataStr = parts[3];
    return info;
}

int UpdateHitTest(const TButtonInfoDynArray& Buttons, const QPoint& Point) {
    for (int i = int(Buttons.size()) - 1; i >= 0; --i)
        if (Buttons[size_t(i)].Rect.Contains(Point)) return i;
    return -1;
}

double ReadVersionNumber(const QString& Text, double Fallback) {
    const QLocale locale;
    QString text = Text.trimmed();
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // The site writes a point, while the locale may expect a comma: "2.5" becomes "2,5" there
    // before it is converted.
    if (dot >= 0) text.replace(dot, 1, locale.decimalPoint());
    bool ok = false;
    const double v = locale.toDouble(text, &ok);
    return ok ? v : Fallback;
}

QString FormatVersionNumber(double Version) {
    QLocale locale;
    // Keeps thousands unseparated: 1000 gives "1000.00" or "1000,00", depending on the locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(Version, 'f', 2);
}

// The lines are version, date, number of buttons, then one line per button. In an A/B test the
// "AB-Test" line is followed by a second number and its buttons, for variant B.
TUpdateDescriptor ReadUpdateDescriptor(const QStringList& Source, const QString& ProgramVersion,
                                       const std::function<bool(const QString&)>& ChooseVariant) {
    TUpdateDescriptor d;
    QStringList lines = Source;
    if (lines.size() <= 1) return d;
    d.AppVersion = ReadVersionNumber(ProgramVersion, 1);
    // An unreadable site version falls back to the program's own, so the two compare as equal.
    d.SiteVersion = ReadVersionNumber(lines[0], d.AppVersion);
    d.SiteVersionStr = lines[0];
    d.SiteVersionDate = lines[1];
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(QLatin1String("AB-Test"), Qt::CaseInsensitive) != 0) continue;
        d.VariantB = ChooseVariant ? ChooseVariant(d.SiteVersionStr) : false;
        // Removes variant A's block with the marker, so that B's number moves to index 2. With
        // version, date, 1, a1, AB-Test, 2, b1, b2 the marker has index 4; indexes 2 to 4 go,
        // leaving version, date, 2, b1, b2. The loop must stop after this, as its index no longer
        // fits the list.
        if (d.VariantB && i > 1) lines.erase(lines.begin() + 2, lines.begin() + i + 1);
        break;
    }
    if (lines.size() > 2) {
        bool ok = false;
        const int n = lines[2].trimmed().toInt(&ok);
        // The number comes from the site, so the end of the list bounds the loop as well; an
        // unreadable or negative number gives no buttons.
        for (int i = 0; ok && i < n && i + 3 < lines.size(); ++i)
            d.Buttons.push_back(ReadButtonInfo(lines[i + 3]));
    }
    for (const QString& line : lines) {
        if (line.compare(QLatin1String("AB-UTM"), Qt::CaseInsensitive) != 0) continue;
        d.UTMMarkAB =
            DescriptorValue(lines, d.VariantB ? QStringLiteral("UTM1-B") : QStringLiteral("UTM1-A"));
        break;
    }
    return d;
}

QString DownloadLinkWithUtm(const QString& Link, const QString& UTMMarkAB) {
    if (UTMMarkAB.isEmpty()) return Link;
    // The mark joins an existing query with "&" or begins one with "?".
    return Link + (Link.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + UTMMarkAB;
}

int ReadTemplateCount(const QByteArray& Body) {
    QString text;
    // Starts behind the two mark bytes without checking them; a body under 4 bytes gives an empty
    // text and so 0.
    for (qsizetype i = 2; i + 1 < Body.size(); i += 2)
        text.append(QChar(char16_t(uchar(Body[i]) | (uchar(Body[i + 1]) << 8))));
    bool ok = false;
    const int count = text.trimmed().toInt(&ok, 10);
    return ok ? count : 0;
}
