#include "SimploXMLUtils.h"

namespace {

// Blank: every character up to the space, as the stored texts were always trimmed.
bool isBlank(QStringView text) {
    for (QChar c : text)
        if (c.unicode() > 0x20) return false;
    return true;
}

// "<![CDATA[" at position i, letters compared without regard to ASCII case.
bool startsCData(const QString& text, qsizetype i) {
    static const char marker[] = "<![CDATA[";
    if (text.size() - i < 9) return false;
    for (int k = 0; k < 9; ++k) {
        char16_t c = text.at(i + k).unicode();
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        if (c != char16_t(marker[k])) return false;
    }
    return true;
}

} // namespace

namespace {

// A token as the document knows it: nothing for a blank token or the
// declaration, "&lt;" and "&gt;" decoded (into decoded, when present).
bool keptToken(QStringView token, QString& decoded, QStringView& out) {
    if (isBlank(token) || token.startsWith(QLatin1String("?xml"))) return false;
    // Nearly no token holds an entity: only those are rebuilt.
    if (!token.contains(QLatin1Char('&'))) {
        out = token;
        return true;
    }
    decoded = token.toString();
    decoded.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    decoded.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out = decoded;
    return true;
}

} // namespace

void AddXmlToken(TTagList& List, const QString& Text, bool IsTag) {
    QString decoded;
    QStringView kept;
    if (!keptToken(Text, decoded, kept)) return;
    TTagRecord record;
    record.IsTag = IsTag;
    record.Text = decoded.isEmpty() ? Text : decoded;
    List.push_back(std::move(record));
}

void ForEachXmlToken(const QString& XMLText, const std::function<bool(QStringView Token, bool IsTag)>& Sink) {
    // A token is a slice of the text between "<" and ">"; only a text that
    // takes in CDATA sections is pieced together in joined.
    QString joined, decoded;
    QStringView kept;
    bool inTag = false;
    // Once no "]]>" follows a position, none follows any later one: later
    // unfinished CDATA markers skip the search, so a text full of them is
    // still read in one pass.
    bool noCDataEnd = false;
    const QStringView text(XMLText);
    qsizetype start = 0;
    for (;;) {
        if (!inTag) {
            const qsizetype lt = XMLText.indexOf(QLatin1Char('<'), start);
            if (lt < 0) break;
            if (startsCData(XMLText, lt)) {
                joined += text.mid(start, lt - start);
                const qsizetype end = noCDataEnd ? -1 : XMLText.indexOf(QStringLiteral("]]>"), lt + 9);
                if (end < 0) noCDataEnd = true;
                if (end >= 0) {
                    joined += text.mid(lt + 9, end - (lt + 9));
                    start = end + 3;
                } else {
                    // No end marker: "<!" is dropped and the rest reads as text.
                    start = lt + 2;
                }
                continue;
            }
            QStringView token = text.mid(start, lt - start);
            if (!joined.isEmpty()) {
                joined += token;
                token = joined;
            }
            if (keptToken(token, decoded, kept) && !Sink(kept, false)) return;
            joined.clear();
            inTag = true;
            start = lt + 1;
        } else {
            const qsizetype gt = XMLText.indexOf(QLatin1Char('>'), start);
            if (gt < 0) break;
            if (keptToken(text.mid(start, gt - start), decoded, kept) && !Sink(kept, true)) return;
            inTag = false;
            start = gt + 1;
        }
    }
    // What is left (trailing text, an unfinished tag) is dropped.
}

TTagList TokenizeXml(const QString& XMLText) {
    TTagList list;
    // Each "<" ends at most one text and starts at most one tag.
    list.reserve(size_t(XMLText.count(QLatin1Char('<'))) * 2 + 1);
    ForEachXmlToken(XMLText, [&](QStringView token, bool isTag) {
        list.push_back(TTagRecord{isTag, token.toString()});
        return true;
    });
    list.resize(list.size());
    list.shrink_to_fit();
    return list;
}
