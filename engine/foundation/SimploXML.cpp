#include "SimploXML.h"

#include "TextFiles.h"

#include <QFile>
#include <QHash>
#include <QStringConverter>

#include <algorithm>
#include <new>

// ---------------------------------------------------------------- element

// Storage for one document's elements: blocks that double in size (a small
// document takes little), slots reused through a free list, all given back
// when the document goes.
class TElementPool {
public:
    TElementPool() = default;
    TElementPool(const TElementPool&) = delete;
    TElementPool& operator=(const TElementPool&) = delete;
    ~TElementPool() {
        for (Slot* block : mBlocks)
            ::operator delete(block, std::align_val_t(alignof(Slot)));
    }

    void* take() {
        if (mFree) {
            Slot* slot = mFree;
            mFree = slot->next;
            return slot;
        }
        if (mUsed == mBlockSize) {
            mBlockSize = mBlocks.empty() ? 16 : std::min<std::size_t>(mBlockSize * 2, 4096);
            mBlocks.push_back(static_cast<Slot*>(
                ::operator new(sizeof(Slot) * mBlockSize, std::align_val_t(alignof(Slot)))));
            mUsed = 0;
        }
        return &mBlocks.back()[mUsed++];
    }
    void give(void* memory) {
        auto* slot = static_cast<Slot*>(memory);
        slot->next = mFree;
        mFree = slot;
    }

private:
    union Slot {
        Slot* next;
        alignas(TElementDocXML) unsigned char bytes[sizeof(TElementDocXML)];
    };
    std::vector<Slot*> mBlocks;
    std::size_t mBlockSize = 0;
    std::size_t mUsed = 0;
    Slot* mFree = nullptr;
};

TElementDocXML::~TElementDocXML() {
    Clear();
}

TElementDocXML* TElementDocXML::AddElement(const QString& ElementName) {
    TElementDocXML* element =
        FPool ? new (FPool->take()) TElementDocXML(ElementName) : new TElementDocXML(ElementName);
    element->FPool = FPool;
    try {
        FElements.push_back(element);
    } catch (...) {
        freeChild(element);
        throw;
    }
    return element;
}

void TElementDocXML::freeChild(TElementDocXML* Element) {
    if (!FPool) {
        delete Element;
        return;
    }
    Element->~TElementDocXML();
    FPool->give(Element);
}

TBlockDocXML TElementDocXML::ElementsByName(const QString& ElementName) const {
    TBlockDocXML result;
    for (TElementDocXML* element : FElements)
        if (element->FName == ElementName) result.push_back(element);
    return result;
}

bool TElementDocXML::Delete(int Index) {
    if (Index < 0 || Index >= int(FElements.size())) return false;
    freeChild(FElements[Index]);
    FElements.erase(FElements.begin() + Index);
    return true;
}

void TElementDocXML::Clear() {
    TBlockDocXML children;
    children.swap(FElements);
    for (TElementDocXML* element : children)
        freeChild(element);
}

// ---------------------------------------------------------------- document

namespace {

bool IsEscapedChar(QChar c) {
    return c == QLatin1Char('<') || c == QLatin1Char('>');
}

QString escaped(const QString& text) {
    // One pass to find out whether anything needs escaping (nearly nothing does).
    if (std::none_of(text.cbegin(), text.cend(), IsEscapedChar)) return text;
    QString result = text;
    result.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    result.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return result;
}

const QString kXmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
constexpr qsizetype kXmlPieceUnits = 1 << 20;

// The length of a name or text once escaped ("<" and ">" take four units).
qsizetype EscapedLength(const QString& text) {
    return text.size() + 3 * std::count_if(text.cbegin(), text.cend(), IsEscapedChar);
}

qsizetype XmlTreeLength(const TElementDocXML* element) {
    qsizetype n = 2 * EscapedLength(element->Name()) + 5 + EscapedLength(element->Text());
    for (const TElementDocXML* child : element->Elements())
        n += XmlTreeLength(child);
    return n;
}

// Appends the tree's text to out, handing out to sink (and emptying it)
// whenever it has grown past a piece.
void WriteXmlTree(const TElementDocXML* element, QString& out,
                  const std::function<void(const QString&)>* sink) {
    // Names and texts are appended as they are unless they need escaping
    // (nearly none do), without a copy of each.
    const QString& rawName = element->Name();
    const bool plainName = std::none_of(rawName.cbegin(), rawName.cend(), IsEscapedChar);
    const QString name = plainName ? QString() : escaped(rawName);
    const QString& writtenName = plainName ? rawName : name;
    out += QLatin1Char('<');
    out += writtenName;
    out += QLatin1Char('>');
    const QString& text = element->Text();
    if (std::none_of(text.cbegin(), text.cend(), IsEscapedChar))
        out += text;
    else
        out += escaped(text);
    for (const TElementDocXML* child : element->Elements())
        WriteXmlTree(child, out, sink);
    out += QStringLiteral("</");
    out += writtenName;
    out += QLatin1Char('>');
    if (sink && out.size() >= kXmlPieceUnits) {
        (*sink)(out);
        out.resize(0); // keeps the buffer for the next piece
    }
}

// Builds the tree below the document node from the tokens as they come. The
// open elements are kept on an explicit stack, so the call depth never grows
// with the document; the nesting itself is bounded by MaxXmlNestingDepth. A
// document names its elements with few names: each is made once and shared.
void BuildXmlTree(TElementDocXML* doc, const QString& XMLText) {
    std::vector<TElementDocXML*> open;
    QHash<QStringView, QString> names;
    const auto nameOf = [&](QStringView token) {
        const auto found = names.constFind(token);
        if (found != names.cend()) return *found;
        QString name = token.toString();
        // The key views the name's own characters, which live as long as the map.
        names.insert(QStringView(name), name);
        return name;
    };
    bool rooted = false;
    ForEachXmlToken(XMLText, [&](QStringView token, bool isTag) {
        if (!rooted) {
            // Texts before the first tag are dropped; that tag is the root.
            if (!isTag) return true;
            open.push_back(doc->AddElement(nameOf(token)));
            rooted = true;
            return true;
        }
        TElementDocXML* current = open.back();
        const QString& name = current->Name();
        if (token.size() == name.size() + 1 && token.at(0) == QLatin1Char('/') && token.mid(1) == name) {
            open.pop_back();
        } else if (isTag) {
            if (int(open.size()) >= MaxXmlNestingDepth)
                throw EXMLNestingError(
                    QStringLiteral("XML document nests deeper than %1 levels").arg(MaxXmlNestingDepth));
            open.push_back(current->AddElement(nameOf(token)));
        } else {
            current->SetText(token.toString());
        }
        // Whatever follows the root's end is not read.
        return !open.empty();
    });
}

// Text split into lines as string lists do it: lines end at CR LF, CR or LF; a final line
// break does not start another line.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n) lines << text.mid(start);
    return lines;
}

} // namespace

TSimploXML::TSimploXML() : FPool(std::make_unique<TElementPool>()), FDoc(new TElementDocXML()) {
    FDoc->FPool = FPool.get();
}

// The elements go back to the store before the store goes.
TSimploXML::~TSimploXML() {
    delete FDoc;
}

TElementDocXML* TSimploXML::Root() const {
    return FDoc->Elements().empty() ? nullptr : FDoc->Elements().front();
}

void TSimploXML::Clear() {
    FDoc->Clear();
}

TElementDocXML* TSimploXML::CreateRoot(const QString& RootName) {
    Clear();
    return FDoc->AddElement(RootName);
}

QString TSimploXML::AsString() const {
    const TElementDocXML* root = Root();
    if (!root) return QString();
    QString out = kXmlDeclaration;
    out.reserve(TextLength());
    // Only the root is written; a second top-level element is not.
    WriteXmlTree(root, out, nullptr);
    return out;
}

qsizetype TSimploXML::TextLength() const {
    const TElementDocXML* root = Root();
    return root ? kXmlDeclaration.size() + XmlTreeLength(root) : 0;
}

void TSimploXML::WriteText(const std::function<void(const QString& Piece)>& Sink) const {
    const TElementDocXML* root = Root();
    if (!root) return;
    QString out = kXmlDeclaration;
    out.reserve(kXmlPieceUnits + 4096);
    WriteXmlTree(root, out, &Sink);
    if (!out.isEmpty()) Sink(out);
}

void TSimploXML::failLoad() {
    Clear();
    if (OnXMLError) OnXMLError(this);
}

bool TSimploXML::LoadFromString(const QString& XMLText) {
    if (XMLText.isEmpty()) {
        failLoad();
        return false;
    }
    try {
        Clear();
        BuildXmlTree(FDoc, XMLText);
    } catch (const EXMLNestingError&) {
        failLoad();
        throw;
    } catch (const std::bad_alloc&) {
        failLoad();
        return false;
    }
    return true;
}

bool TSimploXML::SaveAsFile(const QString& FileName) const {
    QString text;
    for (const QString& line : splitLines(AsString())) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    QStringEncoder encoder(QStringConverter::System);
    return WriteFileAtomically(FileName, encoder.encode(text));
}

bool TSimploXML::LoadFromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.exists()) {
        Clear();
        return false;
    }
    try {
        if (!file.open(QIODevice::ReadOnly)) {
            Clear();
            return false;
        }
        const QByteArray bytes = file.readAll();
        auto encoding = QStringConverter::encodingForData(bytes);
        QStringDecoder decoder(encoding.value_or(QStringConverter::System));
        QString text = decoder.decode(bytes);
        if (!text.isEmpty() && text.at(0) == QChar(0xFEFF)) text.remove(0, 1);
        QString joined;
        for (const QString& line : splitLines(text)) {
            joined += line;
            joined += QStringLiteral("\r\n");
        }
        return LoadFromString(joined);
    } catch (const std::exception&) {
        Clear();
        return false;
    }
}
