// Text files: the first byte picks the code page a caller would pass, the
// rest is the file. Reading the file and decoding its bytes agree, and a text
// written as UTF-16 reads back unchanged.
#include "FuzzSupport.h"

#include "TextFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kCodePages[] = {"",
                                             "windows-1251",
                                             "windows-1252",
                                             "windows-1250",
                                             "windows-1253",
                                             "windows-1254",
                                             "windows-1257",
                                             "UTF-8",
                                             "no-such-code-page"};
    wcfuzz::Input in(data, size);
    const QString codePage = QString::fromLatin1(kCodePages[in.Byte() % std::size(kCodePages)]);
    const QByteArray bytes = in.RestBytes();
    const QString decoded = DecodeText(bytes, codePage);

    const QString path = wcfuzz::WriteInput(bytes, QStringLiteral("input.txt"));
    QString text;
    if (!ReadTextFile(path, &text, codePage) || text != decoded) std::abort();
    QStringList lines;
    if (!ReadTextLines(path, &lines, codePage)) std::abort();

    const QString copy = path + QStringLiteral(".utf16");
    if (!WriteTextFile(copy, decoded, TTextEncoding::teUtf16LE)) std::abort();
    if (!ReadTextFile(copy, &text, codePage) || text != decoded) std::abort();
    return 0;
}
