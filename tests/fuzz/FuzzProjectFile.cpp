// The project-file container: a file opened as a caller opens a project, and
// the same bytes attached as a stream; then every element is read back as
// each typed reader would, embedded files and streams included.
#include "FuzzSupport.h"

#include "Exception.h"
#include "VeyProjectFile.h"

#include <QBuffer>
#include <QDateTime>

namespace {

// Enough to visit every element of any seed; a hostile document stops here
// instead of turning the walk quadratic.
constexpr int kMaxVisited = 2000;

void readAll(TProjectFile& file, TElementDocXML* element, int& visited) {
    if (!element || ++visited > kMaxVisited) return;
    for (TElementDocXML* child : element->Elements()) {
        const QString& name = child->Name();
        (void)file.ReadString(element, name, QString());
        (void)file.ReadInteger(element, name, 0);
        (void)file.ReadDouble(element, name, 0);
        (void)file.ReadBoolean(element, name, false);
        (void)file.ReadDateTime(element, name, QDateTime());
        (void)file.TagExists(element, name);
        try {
            (void)file.ReadFile(element, name, QString());
        } catch (const Exception&) {
        }
        try {
            QBuffer out;
            out.open(QIODevice::ReadWrite);
            (void)file.ReadStream(element, name, &out);
        } catch (const Exception&) {
        }
        readAll(file, child, visited);
        if (visited > kMaxVisited) return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = wcfuzz::WriteInput(data, size, QStringLiteral("input.qvxp"));
    {
        TProjectFile file;
        file.SetFileName(path);
        file.OpenFile(true, 0, false);
        int visited = 0;
        readAll(file, file.GetRoot(), visited);
    }
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int offsetFromEnd : {0, 3}) {
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TProjectFile file;
        try {
            file.AttachStream(&stream, true, offsetFromEnd);
        } catch (const Exception&) {
            continue; // "Invalid file header" and nesting too deep are the documented refusals
        }
        int visited = 0;
        readAll(file, file.GetRoot(), visited);
    }
    wcfuzz::ClearScratch();
    return 0;
}
