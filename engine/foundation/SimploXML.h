#pragma once
// The program's own XML document model: a tree of named elements, each with
// one text and an ordered list of children, a writer that produces the whole
// document as one line, and a forgiving reader. It is not a standard XML
// parser on purpose: every stored project, template and preset has been
// written and read by exactly these rules.
//
// Names and texts are compared case-sensitively here. A document is used by
// one thread at a time.

#include "Exception.h"
#include "SimploXMLUtils.h"

#include <QString>

#include <memory>

#include <functional>
#include <vector>

// Raised when a document to be read nests deeper than MaxXmlNestingDepth.
WC_DECLARE_EXCEPTION(EXMLNestingError, Exception)

// Deepest element nesting the reader accepts. Real documents stay far below;
// downloaded templates pass through the reader, so a hostile one must not be
// able to build a tree deep enough to exhaust the stack when it is written
// or freed.
constexpr int MaxXmlNestingDepth = 512;

class TElementDocXML;
class TElementPool;
using TBlockDocXML = std::vector<TElementDocXML*>;

// One element. It owns its children: Clear, Delete and the destructor free them.
class TElementDocXML {
public:
    TElementDocXML() = default;
    explicit TElementDocXML(const QString& name) : FName(name), FNameKeyCI(NameKeyCI(name)) {}
    ~TElementDocXML();
    TElementDocXML(const TElementDocXML&) = delete;
    TElementDocXML& operator=(const TElementDocXML&) = delete;

    const QString& Text() const { return FText; }
    void SetText(const QString& text) { FText = text; }
    const QString& Name() const { return FName; }
    void SetName(const QString& name) {
        FName = name;
        FNameKeyCI = NameKeyCI(name);
    }
    // A hash of the name with ASCII letters folded to lower case: names
    // equal without regard to ASCII case have equal keys, so a look-up by
    // such a name compares the keys first and the letters only on a match.
    quint32 NameKeyCI() const { return FNameKeyCI; }
    static quint32 NameKeyCI(QStringView name) {
        quint32 h = 2166136261u; // FNV-1a
        for (QChar c : name) {
            char16_t u = c.unicode();
            if (u >= u'A' && u <= u'Z') u = char16_t(u + 32);
            h = (h ^ u) * 16777619u;
        }
        return h;
    }
    // The children in document order.
    const TBlockDocXML& Elements() const { return FElements; }

    // A new child with that name and an empty text, after the existing ones.
    TElementDocXML* AddElement(const QString& ElementName);
    // Every child whose name equals ElementName exactly, in document order.
    TBlockDocXML ElementsByName(const QString& ElementName) const;
    // Frees child Index and moves the later ones down; false when out of range.
    bool Delete(int Index);
    // Frees every child, recursively; name and text stay.
    void Clear();

private:
    friend class TSimploXML;
    void freeChild(TElementDocXML* Element);

    QString FText;
    QString FName;
    quint32 FNameKeyCI = NameKeyCI(QStringView());
    TBlockDocXML FElements;
    // The document's store the children come from; none for an element made
    // on its own, whose children are allocated one by one.
    TElementPool* FPool = nullptr;
};

// One document: a nameless document node whose first child is the root.
class TSimploXML {
public:
    using TNotifyEvent = std::function<void(TSimploXML* Sender)>;

    TSimploXML();
    ~TSimploXML();
    TSimploXML(const TSimploXML&) = delete;
    TSimploXML& operator=(const TSimploXML&) = delete;

    // The first top-level element, or nullptr when the document is empty.
    TElementDocXML* Root() const;
    // Called with the document as sender when a load fails.
    TNotifyEvent OnXMLError;

    void Clear();
    // Clear, then one top-level element named RootName.
    TElementDocXML* CreateRoot(const QString& RootName);
    // The document as text: empty for an empty document, else the declaration
    // followed by the root element ("<" and ">" escaped in names and texts).
    QString AsString() const;
    // The text of AsString without making it whole: its length first, then
    // the text handed to Sink in pieces of about a megabyte, in order (a
    // project's text runs to tens of megabytes).
    qsizetype TextLength() const;
    void WriteText(const std::function<void(const QString& Piece)>& Sink) const;
    // Reads a document. False for an empty text or a failed load (the document
    // is then empty and OnXMLError is called). Raises EXMLNestingError, after
    // clearing the document and calling OnXMLError, when the elements nest
    // deeper than MaxXmlNestingDepth.
    bool LoadFromString(const QString& XMLText);
    // The text of AsString with CR LF after every line, in the locale's 8-bit
    // encoding without a byte-order mark; false on any failure.
    bool SaveAsFile(const QString& FileName) const;
    // Reads a text file (a byte-order mark selects the encoding, else the
    // locale's) and loads it; false and an empty document on any failure.
    bool LoadFromFile(const QString& FileName);

private:
    void failLoad();

    // A project holds hundreds of thousands of elements: they come from one
    // store that is given back whole, not from one allocation each.
    std::unique_ptr<TElementPool> FPool;
    TElementDocXML* FDoc;
};
