#pragma once
// Tokens of the program's own XML reader. The reader is deliberately forgiving
// and knows no attributes, comments or entities beyond "&lt;" and "&gt;":
// whatever it does not know becomes an element name, a text or nothing, so
// that every stored document reads exactly as it always has.

#include <QString>

#include <functional>
#include <vector>

// One token: the text between "<" and ">" (IsTag) or the text between tags.
struct TTagRecord {
    bool IsTag = false;
    QString Text;
};

using TTagList = std::vector<TTagRecord>;

// Splits XMLText into tokens (text and tag states, CDATA sections joined with
// the text around them). Text after the last ">" and an unfinished tag are lost.
// The list reserves room for as many tokens as the text can hold (two per
// "<" at most), so a short settings string costs little and a whole project
// never regrows the list.
TTagList TokenizeXml(const QString& XMLText);

// The same tokens handed one by one to Sink, without a list: each as a view
// of XMLText (or of a joined or decoded copy, valid during the call), with
// its state. A Sink that returns false stops the walk.
void ForEachXmlToken(const QString& XMLText, const std::function<bool(QStringView Token, bool IsTag)>& Sink);

// Appends one token unless it is blank (only spaces and control characters) or
// the declaration ("?xml…"); "&lt;" and "&gt;" are decoded, nothing else.
void AddXmlToken(TTagList& List, const QString& Text, bool IsTag);
