#include "SimploXMLUtils.h"

namespace {

// Blank: every character up to the space, as the stored texts were always trimmed.
bool isBlank(const QString& text) {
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

void AddXmlToken(TTagList& List, const QString& Text, bool IsTag) {
    if (isBlank(Text)) return;
    if (Text.startsWith(QStringLiteral("?xml"))) return;
    TTagRecord record;
    record.IsTag = IsTag;
    record.Text = Text;
    record.Text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    record.Text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    List.push_back(std::move(record));
}

TTagList TokenizeXml(const QString& XMLText) {
    TTagList list;
    // Each "<" ends at most one text and starts at most one tag.
    list.reserve(size_t(XMLText.count(QLatin1Char('<'))) * 2 + 1);
    QString accumulator;
    bool inTag = false;
    // Once no "]]>" follows a position, none follows any later one: later
    // unfinished CDATA markers skip the search, so a text full of them is
    // still read in one pass.
    bool noCDataEnd = false;
    const qsizetype n = XMLText.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = XMLText.at(i);
        if (!inTag) {
            if (c == QLatin1Char('<')) {
                if (startsCData(XMLText, i)) {
                    const qsizetype end = noCDataEnd ? -1 : XMLText.indexOf(QStringLiteral("]]>"), i + 9);
                    if (end < 0) noCDataEnd = true;
                    if (end >= 0) {
                        accumulator += QStringView(XMLText).mid(i + 9, end - (i + 9));
                        i = end + 3;
                    } else {
                        // No end marker: "<!" is dropped and the rest reads as text.
                        i += 2;
                    }
                    continue;
                }
                AddXmlToken(list, accumulator, false);
                accumulator.clear();
                inTag = true;
            } else {
                accumulator += c;
            }
        } else {
            if (c == QLatin1Char('>')) {
                AddXmlToken(list, accumulator, true);
                accumulator.clear();
                inTag = false;
            } else {
                accumulator += c;
            }
        }
        ++i;
    }
    // What is left in the accumulator (trailing text, an unfinished tag) is dropped.
    list.resize(list.size());
    list.shrink_to_fit();
    return list;
}
