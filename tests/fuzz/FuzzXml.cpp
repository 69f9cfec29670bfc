// The XML reader: the bytes as text (UTF-8) and as a file (the byte-order
// mark or the locale decides). What the reader builds must survive the
// writer: reading the written text again gives the same text.
#include "FuzzSupport.h"

#include "Exception.h"
#include "SimploXML.h"

#include <cstdio>
#include <cstdlib>

namespace {

void checkRoundTrip(const TSimploXML& xml) {
    const QString written = xml.AsString();
    TSimploXML again;
    if (!written.isEmpty()) again.LoadFromString(written);
    if (again.AsString() != written) {
        std::fprintf(stderr, "written:\n%s\nread back and written:\n%s\n", qPrintable(written),
                     qPrintable(again.AsString()));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        TSimploXML xml;
        try {
            xml.LoadFromString(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
            checkRoundTrip(xml);
        } catch (const EXMLNestingError&) {
        }
    }
    {
        const QString path = wcfuzz::WriteInput(data, size, QStringLiteral("input.xml"));
        TSimploXML xml;
        try {
            xml.LoadFromFile(path);
        } catch (const EXMLNestingError&) {
        }
    }
    return 0;
}
