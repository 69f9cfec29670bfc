// Writes the seed corpus of every fuzz target: FuzzSeeds OUTDIR makes
// OUTDIR/<target>/ with inputs written by the program's own writers, plus
// variants of every settings string with each integer at its extremes.
// Inputs that start with choice bytes (see each harness) get them here too.
#include "FuzzSupport.h"

#include "../support/ForgedPictures.h"
#include "../support/MetafileBytes.h"

#include "ActionsEffects.h"
#include "ActionsTitles.h"
#include "AnimTextPreset.h"
#include "AnimationViewLayer.h"
#include "BackgroundData.h"
#include "DocumentFormat.h"
#include "EffectsAndCropData.h"
#include "LayerCamera.h"
#include "MaskData.h"
#include "ProgramFolder.h"
#include "ProjectWriter.h"
#include "RecentFrames.h"
#include "Registry.h"
#include "SimploXML.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TextData.h"
#include "TextFiles.h"
#include "TextStyle.h"
#include "TimeLineModel.h"
#include "TintworkLut.h"
#include "VectorFonts.h"
#include "VeyEffectLayers.h"
#include "VeyEffects.h"
#include "VeyEvents.h"
#include "VeyFrameCreator.h"
#include "VeyMusicLibrary.h"
#include "VeyMusicLibraryUtils.h"
#include "VeyOpenGLLayers.h"
#include "VeyProjectFile.h"
#include "VeyQtEffects.h"
#include "VeyTemplatesUtils.h"
#include "Watermark.h"
#include "WindowMessages.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "PanZoomFrames.h"
#include <cmath>
#include <cstdio>
#include <cstring>

#include <limits>

namespace {

// Root folder of the corpus, shared by the whole program. main fills it from its argument and
// empties the folder before the first seed function runs; put builds every path from it, and
// musicCatalogueSeeds keeps its temporary folder under it. Calling either before main has set it
// would write to paths starting at the root directory.
QString gOut;

// Stores one input as <corpus>/<target>/<name>, making the target's folder on first use. The file
// is truncated when it exists, so two seeds of one target with the same name leave just the later
// one; loops therefore put a counter or the varied value in the name.
void put(const char* target, const QString& name, const QByteArray& bytes) {
    const QString folder = gOut + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    // A short write counts as a failure, just like a file that does not open. Leaving the program
    // here with status 1 keeps a partial corpus from passing as a finished one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Puts the harness's choice bytes in front of the payload, in the order the harness takes them
// with in.Byte(). For the picture target {0, 2, 2} means extension 0, "jpg", and a requested size
// of 16 x 16, because that harness multiplies both size bytes by 8.
QByteArray prefixed(std::initializer_list<uint8_t> choices, const QByteArray& rest) {
    QByteArray bytes;
    for (uint8_t c : choices)
        bytes.append(char(c));
    // With an empty payload the seed is just the choice bytes, which is still a usable input for a
    // harness that reads the rest with RestBytes.
    return bytes + rest;
}

// Reads a whole file back after one of the program's writers has made it. A file that cannot be
// opened gives the same empty array as an empty file, so callers that want to leave out a missing
// file test isEmpty, and the others write a seed holding just its choice bytes.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The integers a hostile or damaged document may hold.
const char* const kExtremes[] = {"-2147483648", "2147483647", "0", "-1", "99999", "9223372036854775807"};

// Every integer leaf of a settings string at each extreme, one variant each.
QList<QByteArray> extremeVariants(const QString& settings) {
    // The string is parsed once and the same tree is edited in place for each variant, so a
    // variant differs from the original in a single leaf. With six extremes, a string with three
    // integer leaves gives 18 variants.
    QList<QByteArray> variants;
    TSimploXML xml;
    // Settings strings are kept in escaped form, so the markup has to be restored before it can be
    // parsed. The variants are escaped again below and so have the same outer form as the string
    // they came from.
    xml.LoadFromString(UnescapeSettingsString(settings));
    std::vector<TElementDocXML*> leaves;
    // The lambda is held in a std::function because it calls itself for the children. It gathers
    // bare pointers into the tree of xml, which stay usable because the later edits change texts
    // and neither add nor remove elements.
    std::function<void(TElementDocXML*)> collect = [&](TElementDocXML* e) {
        bool isInt = false;
        // toLongLong sets isInt for texts such as "-20" or "0" and clears it for "True", "1.5" or
        // an empty text, so switches, fractions and names are left as they are.
        e->Text().toLongLong(&isInt);
        // An element with children is never a leaf here, even if its own text is a number; its
        // children are still visited below.
        if (e->Elements().empty() && isInt) leaves.push_back(e);
        for (TElementDocXML* child : e->Elements())
            collect(child);
    };
    // A string that gives no root element yields no variants, and putSettings then writes the
    // plain seed alone.
    if (xml.Root()) collect(xml.Root());
    for (TElementDocXML* leaf : leaves) {
        // Kept so the leaf can be given back its own text after its six variants; without that,
        // later variants would carry the last extreme of every earlier leaf as well.
        const QString old = leaf->Text();
        for (const char* extreme : kExtremes) {
            leaf->SetText(QLatin1String(extreme));
            // Serialised straight after the edit, since the next round overwrites the same leaf.
            variants << EscapeSettingsString(xml.AsString()).toUtf8();
        }
        // Back to the original document before the next leaf is changed.
        leaf->SetText(old);
    }
    return variants;
}

// Writes one settings string as it is and then once per extreme variant, all behind the same
// choice bytes. Variants are numbered with at least three digits, such as all-extreme007.txt, in
// the order extremeVariants returns them: six in a row for each integer leaf.
void putSettings(const char* target, const QString& stem, std::initializer_list<uint8_t> choices,
                 const QString& settings) {
    put(target, stem + QStringLiteral(".txt"), prefixed(choices, settings.toUtf8()));
    int n = 0;
    for (const QByteArray& variant : extremeVariants(settings))
        put(target, stem + QStringLiteral("-extreme%1.txt").arg(n++, 3, 10, QLatin1Char('0')),
            prefixed(choices, variant));
}

void projectFileSeeds(const QString& scratch) {
    const QString embedded = scratch + QStringLiteral("/picture.png");
    QImage(4, 3, QImage::Format_ARGB32).save(embedded);
    const QString path = scratch + QStringLiteral("/project.qvxp");
    {
        // The block ends the life of the TProjectFile before its bytes are read from disk, so the
        // read below cannot see a file that is still open for writing.
        TProjectFile file;
        file.SetFileName(path);
        file.OpenFile(false);
        TElementDocXML* root = file.AddElementXML(QStringLiteral("Project"));
        // Cyrillic letters together with angle brackets, an ampersand and quotes: the text
        // survives only if the writer escapes markup and keeps the encoding.
        file.WriteString(root, QStringLiteral("Title"), QStringLiteral("Слайд <1> & \"2\""));
        file.WriteInteger(root, QStringLiteral("Count"), 42);
        file.WriteDouble(root, QStringLiteral("Ratio"), 1.5);
        file.WriteBoolean(root, QStringLiteral("Loop"), true);
        file.WriteDateTime(root, QStringLiteral("Made"), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7)));
        // The file and the stream go one level down, under Slide, so the harness's recursive walk
        // has a nested element to enter.
        TElementDocXML* slide = file.AddElementXML(QStringLiteral("Slide"), root);
        file.WriteFile(slide, QStringLiteral("Picture"), embedded);
        QByteArray streamBytes("stream bytes of a layer");
        QBuffer stream(&streamBytes);
        stream.open(QIODevice::ReadOnly);
        file.WriteStream(slide, QStringLiteral("Data"), &stream);
        // Must come after the last write, as the elements added above are gathered in the XML
        // document first and this call puts that document into the file.
        file.FlushXML();
    }
    const QByteArray container = fileBytes(path);
    put("project_file", QStringLiteral("project.qvxp"), container);
    // Half the length loses the end of the container, where its trailer stands.
    put("project_file", QStringLiteral("truncated.qvxp"), container.left(container.size() / 2));
    // A second array over the same bytes; calling the non-const data() below makes it a separate
    // copy, so container stays intact for the last seed.
    QByteArray trailer = container;
    // The last eight bytes become the largest signed 64-bit number, little-endian: seven bytes FF
    // after one another and then 7F. Whatever is computed from this field has to cope with a value
    // far beyond the file's size.
    qToLittleEndian<qint64>(std::numeric_limits<qint64>::max(), trailer.data() + trailer.size() - 8);
    put("project_file", QStringLiteral("trailer-max.qvxp"), trailer);
    // Three bytes follow the real end. FuzzProjectFile.cpp attaches each input with an offset from
    // the end of 0 and of 3, so with 3 the trailer is found exactly where it was written, and with
    // 0 it is three bytes off.
    put("project_file", QStringLiteral("foreign-tail.qvxp"), container + QByteArray("abc"));
}

// Seeds for the XML parser: one document from the program's own serialiser in UTF-8 and UTF-16,
// and hand-written ones that the serialiser would not produce, with CDATA sections, crossed
// closing tags and deep nesting.
void xmlSeeds() {
    TSimploXML xml;
    TElementDocXML* root = xml.CreateRoot(QStringLiteral("Settings"));
    TElementDocXML* a = root->AddElement(QStringLiteral("A"));
    // This element has both a text of its own and a child, and the text holds the two brackets
    // that must be escaped.
    a->SetText(QStringLiteral("x < y > z"));
    // The blanks around the word show whether a reader trims element texts.
    a->AddElement(QStringLiteral("B"))->SetText(QStringLiteral("  text  "));
    root->AddElement(QStringLiteral("Empty"));
    const QString text = xml.AsString();
    put("xml", QStringLiteral("written.xml"), text.toUtf8());
    // The mark FF FE announces little-endian UTF-16. The text is then copied as the string holds
    // it in memory, two bytes for each code unit, which matches the mark on a little-endian
    // machine.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    put("xml", QStringLiteral("utf16.xml"), utf16);
    // The first section is closed and contains characters that would otherwise be markup; the
    // second is spelled in lower case and has no end before the document stops.
    put("xml", QStringLiteral("cdata.xml"),
        "<?xml version=\"1.0\"?><R><![CDATA[<raw> & text]]><C>1</C><![cdata[ unfinished <D/></R>");
    // A closes with B, C is never closed, and markup and entities follow the root, so the parser
    // has to settle what each closing tag belongs to.
    put("xml", QStringLiteral("unbalanced.xml"), "<R><A>1</B></A><C><D></R></C>&lt;&gt;<E/>");
    // 600 elements inside one another with nothing in them, balanced at the end: small in bytes,
    // yet a recursive parser or walk goes 600 calls deep.
    put("xml", QStringLiteral("deep.xml"),
        QByteArray("<a>").repeated(600) + QByteArray("</a>").repeated(600));
}

// One text in two encodings through the program's own writer, then two byte sequences given
// directly. The text mixes the line ends CR LF, CR and LF, has an empty line and stops without a
// line end, so each way of splitting lines is met.
void textSeeds(const QString& scratch) {
    const QString text = QStringLiteral("Первая строка\r\nzweite Zeile\rthird\n\nlast");
    for (auto [encoding, name] :
         {std::pair{TTextEncoding::teUtf8, "utf8"}, std::pair{TTextEncoding::teUtf16LE, "utf16"}}) {
        // The same scratch file is rewritten for each encoding, which is fine because its bytes
        // are read back before the next round.
        const QString path = scratch + QStringLiteral("/text.txt");
        WriteTextFile(path, text, encoding);
        put("text_files", QLatin1String(name) + QStringLiteral(".txt"), prefixed({1}, fileBytes(path)));
    }
    // There is no byte-order mark, and the bytes are not valid UTF-8: CF opens a two-byte sequence
    // but F0 cannot continue it. A reader has to fall back to a one-byte code page.
    put("text_files", QStringLiteral("cp1251.txt"),
        prefixed({1}, QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n")));
    // Five bytes after all: the mark, one complete code unit and a single byte left over, so the
    // length of the text part is odd.
    put("text_files", QStringLiteral("odd-utf16.txt"), prefixed({0}, QByteArray("\xFF\xFE\x41\x00\x42", 5)));
}

// Writes one value of each type the settings store knows under one key, and an empty string under
// a second key, then takes the store's own file as the seed.
void settingsSeeds() {
    TRegistry reg;
    reg.OpenKey(QStringLiteral("\\Software\\VEY Software\\PictavioPRO\\Options"), true);
    reg.WriteString(QStringLiteral("Name"), QStringLiteral("Значение"));
    reg.WriteInteger(QStringLiteral("Count"), -7);
    reg.WriteBool(QStringLiteral("Flag"), true);
    reg.WriteFloat(QStringLiteral("Zoom"), 1.25);
    reg.WriteDateTime(QStringLiteral("When"), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    reg.WriteBinaryData(QStringLiteral("Blob"), QByteArray("\x00\x01\x02", 3));
    // Opening another key moves the following writes there; the values written before stay under
    // the first key.
    reg.OpenKey(QStringLiteral("\\Software\\Other"), true);
    reg.WriteString(QStringLiteral("A"), QString());
    // reg is still alive here, so this counts on each write having reached the store's file
    // already.
    const QByteArray store = fileBytes(TRegistry::StoreFileName());
    put("settings", QStringLiteral("written.json"), store);
    // Half a JSON document: braces and probably a string are left open, so the reader meets the
    // end of the data in the middle of a value.
    put("settings", QStringLiteral("damaged.json"), store.left(store.size() / 2));
}

// A language file with each irregular line the parser may meet, in two encodings, and a short one
// in a one-byte code page.
void languageSeeds(const QString& scratch) {
    // Regular lines stand beside odd ones: a value with || in it, a key that carries its section's
    // name in lower case, a value with a second equals sign, a line with no key, a section with no
    // lines, a section header without its closing bracket and a key without an equals sign.
    const QString text = QStringLiteral(
        "; comment\r\n[Main]\r\nCaption = Главное окно||вторая строка\r\nmain.Caption=again\r\n\r\n"
        "[Messages]\r\nA=b=c\r\n=no key\r\n[Empty]\r\n[Broken\r\nkey only\r\n");
    for (auto [encoding, name] :
         {std::pair{TTextEncoding::teUtf8, "utf8"}, std::pair{TTextEncoding::teUtf16LE, "utf16"}}) {
        const QString path = scratch + QStringLiteral("/lang.ini");
        WriteTextFile(path, text, encoding);
        put("language", QLatin1String(name) + QStringLiteral(".ini"), prefixed({3}, fileBytes(path)));
    }
    put("language", QStringLiteral("cp1251.ini"),
        prefixed({3}, QByteArray("[Main]\r\nCaption=\xcf\xf0\xe8\r\n")));
}

// Encodes an image in memory. An empty result means that Qt has no writer for the format or that
// the writer failed; pictureSeeds relies on this to leave a format out.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The condition is evaluated first, so bytes already holds the written data when it is
    // returned.
    return writer.write(image) ? bytes : QByteArray();
}

// A JPEG with an EXIF block holding only the orientation tag.
QByteArray jpegWithOrientation(const QByteArray& jpeg, int orientation) {
    // "II" and 42 mark a little-endian TIFF block, and the 8 says that the directory follows right
    // after this header. Offsets inside the block count from here, not from the start of the JPEG.
    QByteArray tiff("II*\x00\x08\x00\x00\x00", 8);             // header, first directory at 8
    tiff += QByteArray("\x01\x00", 2);                         // one entry
    tiff += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8); // Orientation, SHORT, count 1
    // A SHORT sits in the first two of the entry's four value bytes. For orientation 6 they are 06
    // 00 00 00: this byte, then the three zeros added next.
    tiff += char(orientation);
    tiff += QByteArray("\x00\x00\x00", 3);
    tiff += QByteArray("\x00\x00\x00\x00", 4); // no next directory
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    // The segment length is big-endian, unlike the TIFF block, and counts its own two bytes but
    // not the marker. The block is 26 bytes, the payload with its Exif prefix 32, so the length is
    // 34 and is written as 00 22.
    QByteArray app1("\xFF\xE1", 2);
    app1 += char((payload.size() + 2) >> 8);
    app1 += char((payload.size() + 2) & 0xFF);
    // The first two bytes of a JPEG are its start marker. The new segment has to follow them
    // directly, and everything else of the original comes after it unchanged.
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

// Seeds three targets. The picture target gets each writable format, metafiles, forged headers and
// a turned JPEG; exif gets the eight orientations and a JPEG without the tag; heic gets files made
// by an external encoder when there is one.
void pictureSeeds(const QString& scratch) {
    // A small gradient whose left half is opaque and right half has an alpha of 100, so formats
    // with transparency have something to keep. The largest components are 23 x 10 = 230 and 15 x
    // 15 = 225, which stay within a byte.
    QImage image(24, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            image.setPixel(x, y, qRgba(x * 10, y * 15, 128, x < 12 ? 255 : 100));
    // Choice byte = index of the extension in FuzzPicture.cpp.
    const std::pair<const char*, uint8_t> formats[] = {{"jpg", 0},  {"png", 1},  {"gif", 2},  {"bmp", 3},
                                                       {"webp", 4}, {"tiff", 5}, {"ico", 6},  {"tga", 7},
                                                       {"ppm", 8},  {"pbm", 9},  {"xpm", 10}, {"wbmp", 11}};
    for (auto [format, choice] : formats) {
        const QByteArray bytes = encoded(image, format);
        // A format without a writer, as GIF is with Qt's stock plugins, comes back empty and
        // simply has no seed made from this image.
        if (bytes.isEmpty()) continue;
        put("picture", QLatin1String(format), prefixed({choice, 0, 0}, bytes));
        put("picture", QLatin1String(format) + QStringLiteral("-hint"),
            prefixed({uint8_t(choice + 0x80), 1, 1}, bytes));
    }
    // JPEG has no alpha channel, so the transparent half is made opaque before encoding.
    const QByteArray jpeg = encoded(image.convertToFormat(QImage::Format_RGB32), "jpg");
    for (int orientation = 1; orientation <= 8; ++orientation)
        put("exif", QStringLiteral("orientation%1.jpg").arg(orientation),
            jpegWithOrientation(jpeg, orientation));
    put("exif", QStringLiteral("plain.jpg"), jpeg);
    // Orientation 6 swaps width and height, and the size bytes ask for 16 x 16, so the loader has
    // to combine turning with scaling.
    put("picture", QStringLiteral("jpg-orientation6"), prefixed({0, 2, 2}, jpegWithOrientation(jpeg, 6)));
    // Metafiles, drawn at their own size whatever the size asked.
    put("picture", QStringLiteral("wmf"), prefixed({20, 0, 0}, wctest::TwoColourWmf()));
    put("picture", QStringLiteral("emf"), prefixed({21, 0, 0}, wctest::TwoColourEmf()));
    // Cut at fixed lengths, 60 bytes here and 120 for the EMF, so that the record sequence ends
    // early.
    put("picture", QStringLiteral("wmf-cut"), prefixed({20, 0, 0}, wctest::TwoColourWmf().left(60)));
    put("picture", QStringLiteral("emf-cut"), prefixed({21, 0, 0}, wctest::TwoColourEmf().left(120)));
    // Forged claims of 16000 x 16000 in every coding, by their extension's
    // choice (a drawing asked at 160 x 96: it renders at the size asked).
    const std::vector<wctest::TForgedPicture> forgeries = wctest::ForgedPictures();
    // The index goes into the name because several forgeries may share a suffix, and they would
    // otherwise overwrite one another.
    for (size_t i = 0; i < forgeries.size(); ++i) {
        const QLatin1String suffix(forgeries[i].suffix);
        // A suffix other than the first three is taken for a drawing and gets 22, the place of
        // "svg" in FuzzPicture.cpp. A new kind of forgery needs its own case here. For drawings
        // the size bytes are 20 and 12, which the harness turns into 160 x 96; the rest ask for 0
        // x 0.
        const uint8_t choice = suffix == QLatin1String("jpg")    ? 0
                               : suffix == QLatin1String("bmp")  ? 3
                               : suffix == QLatin1String("tiff") ? 5
                                                                 : 22;
        put("picture", QStringLiteral("forged-%1-").arg(i) + suffix,
            prefixed({choice, uint8_t(choice == 22 ? 20 : 0), uint8_t(choice == 22 ? 12 : 0)},
                     forgeries[i].bytes));
    }

    const QString png = scratch + QStringLiteral("/heic-source.png");
    image.save(png);
    // Each tuple gives the encoder's extra arguments, the output name and the number of the
    // format, which becomes the second choice byte.
    for (auto [args, name, ext] : {std::tuple{QStringList{}, "picture.heic", 0},
                                   std::tuple{QStringList{QStringLiteral("--avif")}, "picture.avif", 1}}) {
        const QString out = scratch + QLatin1Char('/') + QLatin1String(name);
        QProcess enc;
        enc.start(QStringLiteral("heif-enc"), args + QStringList{QStringLiteral("-q"), QStringLiteral("50"),
                                                                 png, QStringLiteral("-o"), out});
        // waitForFinished is also false when the program could not be started, so without
        // heif-enc, after a minute's wait or on a failed run the format is left out and the rest
        // of the corpus is still written. The ffmpeg seeds below end the program instead.
        if (!enc.waitForFinished(60000) || enc.exitCode() != 0) continue;
        const QByteArray bytes = fileBytes(out);
        // The number comes from the tuple as an int, and a braced list of bytes does not accept
        // that narrowing without a cast.
        put("heic", QLatin1String(name), prefixed({0, uint8_t(ext)}, bytes));
        put("heic", QLatin1String(name) + QStringLiteral("-max8"), prefixed({2, uint8_t(ext)}, bytes));
    }
}

// Seeds for three targets: the effect manager's strings, the colour correction's strings, and
// frames both as settings strings and as preset files.
void effectSeeds() {
    TEffectsManager manager;
    for (int i = 0; i < manager.EffectsCount(); ++i)
        manager.GetEffect(i)->Enabled = true;
    // The lookup may give null or another class, so both effects are changed only when the cast
    // succeeds. bcs is kept because it is changed once more further down.
    auto* bcs = dynamic_cast<TBCSEffect*>(manager.FindEffectByName(QStringLiteral("TBCSEffect")));
    if (bcs) bcs->SetValues(TBCSValues{20, -30, 40});
    if (auto* hsl = dynamic_cast<THSLEffect*>(manager.FindEffectByName(QStringLiteral("THSLEffect")))) {
        hsl->FH = 30;
        hsl->FS = -20;
        hsl->FL = 10;
    }
    // Saved with every effect enabled and with values set by hand; putSettings also writes a
    // variant for each integer in it.
    putSettings("effects", QStringLiteral("all"), {40, 30}, manager.SaveToString());
    // Comes after the first save on purpose: the same manager now gives a second string that
    // differs from the first in the automatic values.
    if (bcs) bcs->SetAutoValues(true);
    put("effects", QStringLiteral("auto.txt"), prefixed({20, 20}, manager.SaveToString().toUtf8()));
    // A manager fresh from its constructor, saved without a change, gives the string of the
    // default state.
    put("effects", QStringLiteral("cleared.txt"),
        prefixed({8, 8}, TEffectsManager().SaveToString().toUtf8()));

    // Each setting gets a value of its own with mixed signs, so a reader that swaps two of them
    // gives a visibly different result.
    TVeyQtEffects colour;
    colour.AutoEnhancement = true;
    colour.Saturation = 30;
    colour.Vibrance = -20;
    colour.Clarity = 40;
    colour.Temperature = 10;
    colour.Tint = -10;
    colour.Exposition = 25;
    colour.Contrast = 15;
    colour.GrayscaleMode = true;
    colour.Lut3DActive = true;
    colour.Lut3DPreset = QStringLiteral("Vivid.cube.bin");
    colour.Lut3DOpacity = 70;
    putSettings("colour_correction", QStringLiteral("all"), {20, 12}, colour.SaveToString());
    // The same settings, but the table's name now climbs out of its folder and comes back. It is
    // written just once because the integer variants would repeat those made above.
    colour.Lut3DPreset = QStringLiteral("../lut/Vivid.cube.bin");
    put("colour_correction", QStringLiteral("lut-climbing.txt"),
        prefixed({4, 4}, colour.SaveToString().toUtf8()));

    // The iterator does not sort what it finds, so preset3 may stand for different frames on two
    // machines. Without the folder the loop does not run and there are no preset seeds.
    QDirIterator presets(ProgramFolder() + QStringLiteral("Resources/Frames"), {QStringLiteral("Preset.dat")},
                         QDir::Files, QDirIterator::Subdirectories);
    int n = 0;
    while (presets.hasNext()) {
        const QString preset = presets.next();
        // A new frame creator for each preset, so nothing of the previous preset shows up in the
        // saved string.
        TFrameCreator frame;
        frame.LoadPreset(preset, false);
        frame.Active = true;
        frame.FrameSize = 12;
        const QString stem = QStringLiteral("preset%1").arg(n++);
        // The first choice byte is 0 for a settings string and 1 for the preset file's raw bytes;
        // the two that follow are the same in both seeds.
        putSettings("frame", stem, {0, 40, 30}, frame.SaveToString());
        put("frame", stem + QStringLiteral(".dat"), prefixed({1, 40, 30}, fileBytes(preset)));
    }
    // Preset files of one or two lines with values at or beyond the 32-bit range. 4294967295 fits
    // an unsigned number but not a signed one, and a scale of 0 or -1 must not be used as a
    // divisor or a size unchecked.
    for (const char* line : {"Style=2", "Style=-2147483648", "Style=2147483647", "Scale=99999", "Scale=-1",
                             "DefColor=4294967295", "DefColor=-1", "Style=4\r\nScale=0"}) {
        QString text = QString::fromLatin1(line) + QStringLiteral("\r\n");
        QByteArray bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        // Characters that do not suit a file name become underscores. A minus sign becomes one
        // too, so "Style=-2147483648" gives Style__2147483648 with two, which still differs from
        // the one for the positive value next to it.
        put("frame",
            QStringLiteral("dat-%1.dat")
                .arg(QString::fromLatin1(line).replace(QRegularExpression(QStringLiteral("\\W")),
                                                       QStringLiteral("_"))),
            prefixed({1, 30, 20}, bytes));
    }
}

// Writes identity tables with 2 and 5 points per axis through the library's serialiser, then
// copies with one header field replaced. Each size gives one good file and ten altered ones.
void lutSeeds() {
    for (int size : {2, 5}) {
        // Red is the innermost loop and so varies fastest, and each lattice point adds three
        // floats. Size 2 gives 8 points and 24 floats, size 5 gives 125 points and 375 floats in
        // steps of 0.25. The divisor size - 1 is at least 1.
        twlut::Lut3D lut;
        lut.size = size;
        for (int b = 0; b < size; ++b)
            for (int g = 0; g < size; ++g)
                for (int r = 0; r < size; ++r)
                    for (int v : {r, g, b})
                        lut.data.push_back(float(v) / float(size - 1));
        const std::vector<uint8_t> bytes = twlut::serializeLut(lut);
        const QByteArray file(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        put("lut", QStringLiteral("identity%1.cube.bin").arg(size), file);
        // Header fields at their extremes: lattice size, then bytes per component.
        for (uint32_t v : {0u, 1u, 66u, 0xFFFFFFFFu, 0x80000000u}) {
            QByteArray bad = file;
            qToLittleEndian<quint32>(v, bad.data() + 8);
            put("lut", QStringLiteral("size%1-%2.cube.bin").arg(size).arg(v), bad);
            // The good size goes back in before the next field is altered, so each file has
            // exactly one wrong field and the reader cannot refuse it for the other.
            qToLittleEndian<quint32>(uint32_t(size), bad.data() + 8);
            qToLittleEndian<quint32>(v, bad.data() + 12);
            put("lut", QStringLiteral("width%1-%2.cube.bin").arg(size).arg(v), bad);
        }
    }
}

// The eight bytes of the number as the machine holds them, so infinities and NaN arrive in the
// seed bit for bit.
QByteArray doubleBytes(double v) {
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &v, 8);
    return bytes;
}

// Assembles inputs for the key frame target field by field: the frames, then a second group with
// the mode, direction and repeat count, then the time asked for and the span. A change in the
// harness's layout has to be repeated here, as nothing checks that the two agree.
void keyFrameSeeds() {
    // See FuzzKeyFrames.cpp for the layout.
    auto u32 = [](uint32_t v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // One frame takes 22 bytes: 8 for the time, 4 for the number 1, 1 for the index, 8 for the
    // value and 1 for the flag.
    auto frame = [&](double time, int index, double value, bool sorted) {
        return doubleBytes(time) + u32(1) + QByteArray(1, char(index)) + doubleBytes(value) +
               QByteArray(1, sorted ? '\x01' : '\x00');
    };
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    // One row of the table below. times decides the number of frames; mode and direction are
    // single bytes, so a value beyond the usual range, such as 200 or 7, can be given as well.
    struct Case {
        const char* name;
        std::vector<double> times;
        uint8_t mode, direction;
        int32_t multi;
        double at, begin, end;
    };
    // Ordinary curves come first, then repeat counts at both ends of the 32-bit range, a span of
    // zero length, times that are not finite, and four frames at one moment, where the distance
    // between neighbours is zero.
    const Case cases[] = {
        {"plain", {0, 0.5, 1}, 13, 0, 3, 0.25, 0, 1},
        {"multi", {0, 0.3}, 40, 1, 5, 0.6, 0, 2},
        {"multi-min", {0, 0.3}, 40, 1, std::numeric_limits<int32_t>::min(), 0.6, 0, 2},
        {"multi-max", {0, 0.3, 0.9}, 7, 1, std::numeric_limits<int32_t>::max(), 0.6, 0, 2},
        {"empty-span", {0, 1}, 20, 0, 1, 1, 1, 1},
        {"nan", {0, nan, 1}, 44, 0, 1, nan, 0, 1},
        {"inf", {0, inf, -inf}, 200, 7, 0, inf, -inf, inf},
        {"same-times", {0.5, 0.5, 0.5, 0.5}, 3, 0, 1, 0.5, 0, 1},
    };
    for (const Case& c : cases) {
        QByteArray bytes = u32(uint32_t(c.times.size()));
        // Index, value and flag follow from the position. In "plain" the times 0, 0.5 and 1 get
        // the indexes 0, 5 and 10, the values 0, 50 and 100, and the flags off, on, off. A NaN
        // time also gives a NaN value.
        for (size_t i = 0; i < c.times.size(); ++i)
            bytes += frame(c.times[i], int(i) * 5, c.times[i] * 100, i % 2);
        // A negative repeat count goes through uint32_t with its bits unchanged, so the lowest
        // 32-bit number is stored as 00 00 00 80. With the tail below, an input is 50 bytes plus
        // 22 for each frame, which makes 116 for "plain".
        bytes += u32(1) + QByteArray(1, '\x03') + QByteArray(1, char(c.mode)) +
                 QByteArray(1, char(c.direction)) + u32(uint32_t(c.multi));
        bytes += QByteArray(1, char(c.mode)) + u32(1) + u32(0) + doubleBytes(c.at) + doubleBytes(c.begin) +
                 doubleBytes(c.end) + QByteArray(2, '\0');
        put("key_frames", QLatin1String(c.name), bytes);
    }
}

// Data strings as the sources write them, one per kind, plus a crop string.
void dataStringSeeds() {
    // Each object is saved almost as its constructor leaves it, so these strings show what the
    // writers produce by default. The choice byte counts the kinds from 0 for the background to 4
    // for a crop string.
    TBackgroundData background;
    put("data_strings", QStringLiteral("background.txt"), prefixed({0}, background.SaveToString().toUtf8()));
    TEffectsAndCropData photo;
    // A Windows path with a drive and backslashes, as stored in documents; the string is only
    // saved here and the photo need not exist.
    photo.FileName = QStringLiteral("C:\\Photos\\a.jpg");
    put("data_strings", QStringLiteral("photo.txt"), prefixed({1}, photo.SaveToString().toUtf8()));
    TMaskData mask;
    put("data_strings", QStringLiteral("mask.txt"), prefixed({2}, mask.SaveToString().toUtf8()));
    TAnimPathData route;
    put("data_strings", QStringLiteral("route.txt"), prefixed({3}, route.SaveToString().toUtf8()));
    // Seven fields separated by semicolons. The second crop string also has seven, so it passes a
    // check of the count and its odd numbers reach the conversion of each field.
    put("data_strings", QStringLiteral("crop.txt"), prefixed({4}, QByteArray("0.1;0.1;0.9;0.9;2;0;90")));
    put("data_strings", QStringLiteral("crop-extreme.txt"),
        prefixed({4}, QByteArray("-2147483648;1e308;nan;inf;2147483647;-1;99999")));
}

// 3-D fonts: a small family written by the font writer (a few real
// outlines among empty glyphs), the same cut short, and a style count of 1000.
void vectorFontSeeds() {
    // One glyph table serves all four styles, and the file comes from the font writer. The damaged
    // copies depend on the writer's layout, the last one on the length of the family name too.
    TVectorFontFull full;
    // The table has exactly the smallest number of glyphs the font code names, and it is held by a
    // shared pointer so that the four styles can point to it without copying.
    auto symbols = std::make_shared<std::vector<THashItem>>(kVectorFontMinGlyphs);
    for (uint32_t k = 0; k < kVectorFontMinGlyphs; ++k) {
        THashItem& item = (*symbols)[k];
        item.ID = 32 + k;
        item.Symbol.Metrics.gmCellIncX = int16_t(k % 50);
        // Glyphs 1, 101, 201 and so on get an outline; all others keep just their ID and advance
        // width, which keeps the seed small.
        if (k % 100 != 1) continue;
        TFontGeometry outer;
        // The first four points are the outer square and the last four the inner one. The
        // triangles below use the same eight points, so their indexes refer to this order.
        outer.Vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {7, 3}, {7, 7}, {3, 7}};
        // Indexes come in pairs, one pair for each edge: four edges close the square, and the last
        // pair joins point 0 to itself, an edge of no length.
        outer.Indices = {0, 1, 1, 2, 2, 3, 3, 0, 0, 0};
        TFontGeometry hole;
        // The inner square runs in the opposite direction to the outer one, as is usual for a
        // hole.
        hole.Vertices = {{3, 3}, {3, 7}, {7, 7}, {7, 3}};
        hole.Indices = {0, 1, 1, 2, 2, 3, 3, 0};
        item.Symbol.PlusPolygons.push_back(outer);
        item.Symbol.MinusPolygons.push_back(hole);
        item.Symbol.Triangles.Vertices = outer.Vertices;
        // Eight triangles fill the ring between the squares, two on each side. The first two,
        // 0-1-5 and 0-5-4, cover the lower side from the outer edge 0-1 to the inner edge 4-5; the
        // middle stays open.
        item.Symbol.Triangles.Indices = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5,
                                         2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    }
    for (TVectorFont* style : {&full.SimpleFont, &full.BoldFont, &full.ItalicFont, &full.BoldItalicFont}) {
        style->Name = QStringLiteral("Seed Sans");
        style->Symbols = symbols;
    }
    const QByteArray bytes = WriteVectorFontFile(full);
    put("vector_fonts", QStringLiteral("family.bvf"), bytes);
    put("vector_fonts", QStringLiteral("short.bvf"), bytes.left(bytes.size() * 3 / 4));
    QByteArray tooMany = bytes;
    // The position of the style count, 4 + 18 + 1 + 1 + 4 + 4 = 32. The 18 is the family name
    // "Seed Sans", nine characters of two bytes, so a name of another length needs another offset
    // here.
    qToLittleEndian(uint32_t(1000), tooMany.data() + 4 + 2 * 9 + 1 + 1 + 4 + 4);
    put("vector_fonts", QStringLiteral("count-1000.bvf"), tooMany);
}

// Small tones as ffmpeg writes them (WAV, MP3, FLAC), whole and cut short.
// The choice byte is the seek and the extracted range's start in tenths.
void audioSeeds(const QString& scratch) {
    // The suffix of the output name is what makes ffmpeg choose the format, so one command line
    // serves all three. Each tone lasts half a second.
    for (const char* suffix : {"wav", "mp3", "flac"}) {
        const QString out = scratch + QStringLiteral("/tone.") + QLatin1String(suffix);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:duration=0.5:sample_rate=22050"), out});
        // Unlike the HEIC encoder, ffmpeg is required: if it is missing, fails or needs more than
        // a minute, no more seeds are written and the program ends with status 1.
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
            std::fprintf(stderr, "ffmpeg could not write the audio seeds\n");
            std::exit(1);
        }
        const QByteArray tone = fileBytes(out);
        const QString name = QStringLiteral("tone.") + QLatin1String(suffix);
        put("audio_file", name, prefixed({0}, tone));
        // 3 means 0.3 seconds, which lies inside the tone of 0.5 seconds; the other two seeds
        // start at the beginning.
        put("audio_file", QStringLiteral("seek-") + name, prefixed({3}, tone));
        put("audio_file", QStringLiteral("cut-") + name, prefixed({0}, tone.left(tone.size() / 2)));
    }
}

// Animated GIFs as ffmpeg writes them (sub-rectangles, transparency, one
// palette per frame), then with the sizes and delays of their headers at the
// extremes and cut short. The choice byte is the pause time in tenths.
void gifSeeds(const QString& scratch) {
    // The clip has 24 x 16 pixels and, at ten frames a second for 0.4 seconds, four frames. All
    // other seeds of the target are edits of its bytes.
    const QString out = scratch + QStringLiteral("/clip.gif");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=s=24x16:r=10:d=0.4"),
                  QStringLiteral("-loop"), QStringLiteral("0"), out});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not write the GIF seeds\n");
        std::exit(1);
    }
    const QByteArray gif = fileBytes(out);
    put("gif_player", QStringLiteral("clip.gif"), prefixed({3}, gif));
    // 250 tenths are 25 seconds, far behind the end of the clip, so the player has to wrap or
    // stop.
    put("gif_player", QStringLiteral("clip-late.gif"), prefixed({250}, gif));
    // Runs through 251 to 255; the next increment wraps the byte to 0, which ends the loop. It
    // therefore adds five seeds and depends on the counter being a uint8_t.
    for (uint8_t odd = 251; odd != 0; ++odd)
        put("gif_player", QStringLiteral("clip-time%1.gif").arg(odd), prefixed({odd}, gif));
    put("gif_player", QStringLiteral("truncated.gif"), prefixed({1}, gif.left(gif.size() * 2 / 3)));
    // Logical screen width and height (bytes 6..9).
    for (uint16_t side : {0, 1, 2048, 4097, 65535}) {
        QByteArray bad = gif;
        qToLittleEndian<quint16>(side, bad.data() + 6);
        qToLittleEndian<quint16>(side, bad.data() + 8);
        put("gif_player", QStringLiteral("screen-%1.gif").arg(side), prefixed({2}, bad));
    }
    // Every frame's delay (graphic control extension) and image descriptor.
    for (uint16_t value : {0, 1, 65535}) {
        // Two copies, so a seed has either altered delays or altered frame sizes. Both searches
        // run over the untouched gif, and so what is written into a copy cannot hide or create a
        // match.
        QByteArray delays = gif, frames = gif;
        // 21 F9 04 opens a graphic control extension; one byte of flags follows, which puts the
        // delay at offset 4. The same three bytes inside compressed data would be matched too,
        // which does no harm in a seed.
        for (int i = 0; (i = gif.indexOf(QByteArray("\x21\xF9\x04", 3), i)) >= 0; i += 3)
            qToLittleEndian<quint16>(value, delays.data() + i + 4);
        // The zero ends the preceding block and 2C opens an image descriptor. Counted from the
        // zero, left and top are at 2 and 4, width and height at 6 and 8. The check for ten bytes
        // keeps both writes inside the array when a match lies near the end.
        for (int i = 0; (i = gif.indexOf(QByteArray("\x00\x2C", 2), i)) >= 0 && i + 10 <= gif.size();
             i += 2) {
            qToLittleEndian<quint16>(value, frames.data() + i + 6);
            qToLittleEndian<quint16>(value, frames.data() + i + 8);
        }
        put("gif_player", QStringLiteral("delay-%1.gif").arg(value), prefixed({5}, delays));
        put("gif_player", QStringLiteral("frame-%1.gif").arg(value), prefixed({5}, frames));
    }
}

// Appends the floats as the machine holds them, four bytes each without padding, so the n-th
// number of a seed starts at byte 4 x n. The edits in curveSeeds use this.
QByteArray floatBytes(std::initializer_list<float> values) {
    QByteArray bytes;
    for (float v : values)
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
}

// Outlines and points as the living-photo editor hands them over (picture
// fractions), with points at the float extremes; layout in FuzzMaskCurves.cpp.
void curveSeeds() {
    // A count byte followed by 16-bit indexes, two for each edge. {0, 2} gives the count 1 and the
    // indexes 0 and 2, five bytes together; an empty list gives the single byte 0.
    auto constraints = [](std::initializer_list<int16_t> indices) {
        QByteArray bytes(1, char(indices.size() / 2));
        for (int16_t i : indices)
            bytes.append(reinterpret_cast<const char*>(&i), 2);
        return bytes;
    };
    const QByteArray kite = floatBytes({0.1f, 0.5f, 0.5f, 0.4f, 0.9f, 0.5f, 0.5f, 0.6f});
    // The four corners and then the centre, which belongs to no edge of the outline.
    const QByteArray square = floatBytes({0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f});
    put("mask_curves", QStringLiteral("kite"), prefixed({0}, constraints({0, 2}) + kite));
    put("mask_curves", QStringLiteral("outline"),
        prefixed({0}, constraints({0, 1, 1, 2, 2, 3, 3, 0}) + square));
    // The two diagonals cross at (0.5, 0.5), exactly where the fifth point lies, so the edges meet
    // in a point that is already there.
    put("mask_curves", QStringLiteral("crossing"), prefixed({0}, constraints({0, 2, 1, 3}) + square));
    // The kite's four points appear twice, so each position has two indexes, and the edges use the
    // first of them.
    put("mask_curves", QStringLiteral("repeated"), prefixed({0}, constraints({0, 3, 1, 2}) + kite + kite));
    // With five points the valid indexes are 0 to 4; 9 lies above them and -1 below.
    put("mask_curves", QStringLiteral("index-out"), prefixed({0}, constraints({0, 9, -1, 2}) + square));
    QByteArray cloud;
    // Spreads 200 points over the unit square without a random source, so each run writes the same
    // seed. 101 and 97 are primes and the pair of remainders repeats only after 9797 steps, so no
    // two points coincide.
    for (int i = 0; i < 200; ++i)
        cloud += floatBytes({float(i * 37 % 101) / 100, float(i * 53 % 97) / 96});
    put("mask_curves", QStringLiteral("cloud"), prefixed({0}, constraints({}) + cloud));
    QByteArray line;
    // Sixty points from left to right whose height steps through 0.50, 0.51 and 0.52, so the line
    // is never quite straight.
    for (int i = 0; i < 60; ++i)
        line += floatBytes({i / 59.0f, 0.5f + 0.01f * float(i % 3)});
    // The first byte is 1 for a line, where the outlines above have 0. The parameter follows as
    // four bytes and takes the editor's usual size of number as well as zero, negatives and both
    // 32-bit limits.
    for (int32_t parameter :
         {100, 1, 0, -1, 99999, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        QByteArray head(1, '\x01');
        head.append(reinterpret_cast<const char*>(&parameter), 4);
        put("mask_curves", QStringLiteral("line%1").arg(parameter), head + line);
    }
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN(),
                big = std::numeric_limits<float>::max(), tiny = std::numeric_limits<float>::denorm_min();
    // Each odd number goes into one outline and one line, so a failing input points to a single
    // coordinate.
    for (auto [name, v] : {std::pair{"inf", inf}, std::pair{"nan", nan}, std::pair{"max", big},
                           std::pair{"-max", -big}, std::pair{"denorm", tiny}}) {
        QByteArray odd = square;
        // Byte 8 is the third float, the x of the second corner, which two edges of the outline
        // share.
        std::memcpy(odd.data() + 8, &v, sizeof v);
        put("mask_curves", QStringLiteral("outline-%1").arg(QLatin1String(name)),
            prefixed({0}, constraints({0, 1, 1, 2, 2, 3, 3, 0}) + odd));
        QByteArray head(1, '\x01');
        const int32_t parameter = 100;
        head.append(reinterpret_cast<const char*>(&parameter), 4);
        QByteArray oddLine = line;
        // Byte 40 is the eleventh float, the x of the sixth of the sixty points, so the line has
        // ordinary points on both sides of it.
        std::memcpy(oddLine.data() + 40, &v, sizeof v);
        put("mask_curves", QStringLiteral("line-%1").arg(QLatin1String(name)), head + oddLine);
    }
}

// A container of the same document with every text of an element named Key
// replaced by Value (counts and kinds at their extremes).
QByteArray withKeyText(const QString& container, const QString& key, const QString& value) {
    // Opens the container, changes the texts in memory and saves the document under a new name.
    // Each call starts from the same untouched container, so edits do not add up from one call to
    // the next.
    TProjectFile in;
    in.SetFileName(container);
    in.OpenFile(true, 0, true);
    // Without a document there is nothing to edit; the caller then stores its choice byte alone.
    if (!in.GetRoot()) return QByteArray();
    std::function<void(TElementDocXML*)> edit = [&](TElementDocXML* e) {
        // The name must match exactly, including case. Every element of that name is changed at
        // any depth, so a count that occurs in each slide is replaced in all of them.
        if (e->Name() == key) e->SetText(value);
        for (TElementDocXML* child : e->Elements())
            edit(child);
    };
    edit(in.GetRoot());
    // Each call writes to this same name and returns the bytes, so the file is only good until the
    // next call.
    const QString path = container + QStringLiteral(".edited");
    TProjectFile out;
    out.SetFileName(path);
    out.OpenFile(false);
    // The edited document goes over as text and is parsed again; just the XML document is taken
    // from the source container.
    out.SimploXML()->LoadFromString(in.SimploXML()->AsString());
    out.FlushXML();
    // Closed explicitly because out is still in scope when the file is read in the next line.
    out.CloseFile();
    return fileBytes(path);
}

// A project and a slide template written by the project writer, with a layer
// of every class the document knows, settings and tracks.
void readerSeeds(const QString& scratch) {
    // The same registration FuzzProjectReader.cpp does before it reads, so writer and reader know
    // the same layer classes.
    RegisterVeyLayerClasses();
    RegisterVeyEffectLayerClasses();
    // Replaces the global container, which the project writer saves from. It is released at the
    // end of this function, and slide, which points into it, must not be used after that.
    SlideContainer = std::make_unique<TSlideContainer>();
    const QString photo = scratch + QStringLiteral("/photo.png");
    QImage(8, 6, QImage::Format_RGB32).save(photo);
    TSlide* slide = SlideContainer->GetItems(0);
    slide->mAnimation = saGradientMask;
    // A slide used as a transition holds a slide of its own, so the document nests one slide in
    // another.
    slide->mTransitionSlide = std::make_unique<TSlide>();
    int level = 1;
    // Numbers the layer, gives it one default key frame and hands it to the slide, which owns it
    // from then on. The bare pointer it returns lets the caller set more fields; it is taken
    // before the move, since the unique_ptr is empty afterwards.
    const auto add = [&](std::unique_ptr<TLayer> layer) {
        TLayer* raw = layer.get();
        raw->renderLevel = level++;
        raw->mKeyFrames.Add(std::make_unique<TKeyFrame>());
        slide->Add(std::move(layer));
        return raw;
    };
    add(std::make_unique<TVeyLayerBackground>());
    // add returns the base class, so the cast goes back to the type that was just created in the
    // same expression.
    static_cast<TVeyLayerImage*>(add(std::make_unique<TVeyLayerImage>()))->EffectsAndCropData->FileName =
        photo;
    static_cast<TVeyLayerText*>(add(std::make_unique<TVeyLayerText>()))
        ->TextData->SetText(QStringLiteral("Seed"));
    TSlideShowSettings settings;
    TTrackList tracks, records;
    auto track = std::make_unique<TMusicTrack>(&tracks);
    // The track names the picture written above; the seed needs a file that exists, not one that
    // plays.
    track->FileName = photo;
    track->VolumeMapControl.AddPoint(TVolumePoint{100, 50}, false);
    tracks.AddTrack(std::move(track), true);
    const QString project = scratch + QStringLiteral("/project.qvxp");
    // Writes the container's slides with the tracks and settings into one file, the same call the
    // harness makes after reading.
    SaveSlideShowToFile(0, project, &tracks, &records, &settings, false, false, nullptr, nullptr, false,
                        false, false, false);
    put("project_reader", QStringLiteral("project.qvxp"), prefixed({0}, fileBytes(project)));
    // The bits 2, 4 and 32 are IsTemplate, RecreateCropFiles and SkipTextures in
    // FuzzProjectReader.cpp; bit 0 is clear, so the file is still opened as a project.
    put("project_reader", QStringLiteral("project-template-mode.qvxp"),
        prefixed({2 | 4 | 32}, fileBytes(project)));
    // Nine names with six extremes give 54 seeds. A name the document does not contain is no
    // error; its seeds are then plain rewrites of the project.
    for (const char* key : {"SlideCount", "LayerCount", "KeyFrameCount", "TrackCount", "Count", "Transition",
                            "ShowPrm2", "Ver", "TimeLength"})
        for (const char* extreme : kExtremes)
            put("project_reader",
                QStringLiteral("project-%1-%2.qvxp").arg(QLatin1String(key), QLatin1String(extreme)),
                prefixed({0}, withKeyText(project, QLatin1String(key), QLatin1String(extreme))));

    // The template holds one layer of every other class.
    slide->TSlideRender::ReleaseAll();
    // Lambdas without captures turn into plain function pointers, which lets one list hold a maker
    // for each class. level goes on counting, so these sixteen layers get the numbers 4 to 19.
    for (auto make : std::initializer_list<std::unique_ptr<TLayer> (*)()>{
             [] { return std::unique_ptr<TLayer>(new TVeyLayerClipart); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerRectangle); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerStar); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerShape); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayer3DText); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerAnimText); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerVideo); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerVideoMask); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerGIF); },
             [] { return std::unique_ptr<TLayer>(new TLayerCamera); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerSnow); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerParticles); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerMask); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerSlide); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerAnimPath); },
             [] { return std::unique_ptr<TLayer>(new TVeyLayerAnimatedImage); }})
        add(make());
    const QString templ = scratch + QStringLiteral("/Template.tmpfs");
    {
        // The block closes the template before its bytes are read for the two seeds.
        TProjectFile file;
        file.SetFileName(templ);
        file.OpenFile(false);
        TElementDocXML* root = file.AddElementXML(kTemplateRoot);
        // Saves the one slide directly below the template's root, without the tracks and settings
        // a project has.
        SaveSlideToXML(0, slide, &file, root, false, false, nullptr, nullptr, false, false, false, false);
        file.WriteString(root, QStringLiteral("MinAppVer"), QStringLiteral("1.0"));
        file.FlushXML();
    }
    // Both seeds hold the same bytes and differ in the options: the first is read with IsTemplate
    // and EditTemplateMode, the second with ReadPreview alone. Bit 0 makes the harness open them
    // as slide templates.
    put("project_reader", QStringLiteral("template.tmpfs"), prefixed({1 | 2 | 16}, fileBytes(templ)));
    put("project_reader", QStringLiteral("template-plain.tmpfs"), prefixed({1 | 8}, fileBytes(templ)));
    SlideContainer.reset();
}

// Slide templates whose photo and fill name files outside the template's
// folder in every stored form: the planted secret beside it, /etc/passwd
// absolute, in this system's stored form and by climbing.
void templateEditSeeds(const QString& scratch) {
    // Each of the seven names goes into a photo layer and a background of a small template, since
    // the two store their file in different fields. With three choice bytes for each template this
    // gives 21 seeds.
    RegisterVeyLayerClasses();
    RegisterVeyEffectLayerClasses();
    SlideContainer = std::make_unique<TSlideContainer>();
    const QString templ = scratch + QStringLiteral("/Template.tmpfs");
    int n = 0;
    for (const char* name : {"..\\secret.png", "../secret.png", "/etc/passwd", "\\etc\\passwd",
                             "..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd",
                             "%AppDataPath%\\..\\..\\..\\..\\secret.png", "C:\\Users\\me\\secret.png"}) {
        // A slide of its own for each name, owned by this loop and not by the container, so layers
        // of the previous round cannot end up in the template.
        TSlide slide;
        auto photo = std::make_unique<TVeyLayerImage>();
        photo->EffectsAndCropData->FileName = QString::fromLatin1(name);
        photo->mKeyFrames.Add(std::make_unique<TKeyFrame>());
        slide.Add(std::move(photo));
        auto fill = std::make_unique<TVeyLayerBackground>();
        // The same name again, this time as the texture of the fill.
        fill->BackgroundData->TextureFile = QString::fromLatin1(name);
        fill->mKeyFrames.Add(std::make_unique<TKeyFrame>());
        slide.Add(std::move(fill));
        TProjectFile file;
        file.SetFileName(templ);
        file.OpenFile(false);
        TElementDocXML* root = file.AddElementXML(kTemplateRoot);
        SaveSlideToXML(0, &slide, &file, root, false, false, nullptr, nullptr, false, false, false, false);
        file.FlushXML();
        // The file object lives until the end of the round, so it has to be closed before the
        // template is read back below.
        file.CloseFile();
        for (const uint8_t choice : {1, 0, 3})
            put("template_edit", QStringLiteral("outside-%1-%2.tmpfs").arg(n).arg(choice),
                prefixed({choice}, fileBytes(templ)));
        ++n;
    }
    SlideContainer.reset();
}

// The descriptors the site serves, as the online tests serve them.
QByteArray utf16Text(const QString& text) {
    // The low byte is written first by hand, so the result is little-endian on any machine and
    // always matches the mark. A character outside the basic plane is two QChars and comes out as
    // its surrogate pair.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// Text seeds for three targets: news descriptors, update descriptors and the notices feed. All are
// UTF-16 with a mark.
void onlineSeeds() {
    const QString news1 =
        QStringLiteral("Active=1\r\nNewsID=9\r\nTitle=Spring\r\nTestNameA=t1\r\nButtonsCountA=1\r\n"
                       "ButtonA1_URL=https://shop.test/offer\r\n");
    // Variant B with two buttons, one of which links to a local file and not to a web address, a
    // rectangle for the animation and a list of programs that should not show it.
    const QString news2 = QStringLiteral("Active=1\r\nNewsID=3\r\nAB=1\r\nTestNameB=tb\r\nButtonsCountB=2\r\n"
                                         "ButtonB1_URL=http://one\r\nButtonB1_Rect=(0,0,100,50)\r\n"
                                         "ButtonB2_URL=file:///bin/sh\r\nButtonB2_Rect=(100,0,200,50)\r\n"
                                         "GIF_B_Pos=(10,10,60,60)\r\nIgnoreApp1=Other,full\r\n");
    // The three bytes are width, height and flags in FuzzNewsDescriptor.cpp. Flags of 0 give a
    // last shown ID of (0 >> 1) - 1 = -1 and the first variant.
    put("news_descriptor", QStringLiteral("one-button.dat"), prefixed({200, 100, 0}, utf16Text(news1)));
    // Flags of 3 give a last shown ID of 0, the other variant, and a set second bit for
    // DecorateNewsLink.
    put("news_descriptor", QStringLiteral("ab-two-buttons.dat"), prefixed({200, 100, 3}, utf16Text(news2)));
    // ButtonsCountA now stands twice, first as 1 and then as the largest 32-bit number, while
    // there is still one button. The harness demands that buttons never outnumber the descriptor's
    // lines, so the count cannot be taken at its word.
    put("news_descriptor", QStringLiteral("huge-count.dat"),
        prefixed({50, 50, 0}, utf16Text(news1 + QStringLiteral("ButtonsCountA=2147483647\r\n"))));
    const QString update1 = QStringLiteral("26.5\r\n01.02.2027\r\n1\r\nButtonDownload|||(0,0,100,40)\r\n");
    // The second button of the test part has a rectangle of only three numbers.
    const QString update2 =
        QStringLiteral("26.5\r\n01.02.2027\r\n1\r\nButtonDownload|||(0,0,10,10)\r\nAB-Test\r\n"
                       "2\r\nButtonURL|||(0,0,20,20)|||Hint|||http://x\r\nButtonClose|||(10,20,30)\r\n"
                       "AB-UTM\r\nUTM1-A=utm_source=a\r\nUTM1-B=utm_source=b\r\n");
    put("update_descriptor", QStringLiteral("plain.txt"), prefixed({0}, utf16Text(update1)));
    put("update_descriptor", QStringLiteral("ab-test.txt"), prefixed({1}, utf16Text(update2)));

    // The notices feed: blocks as the program writes them, with the site's
    // variations (a repeated ID, dates, a picture name leaving the folder),
    // and the template counter's body.
    QStringList notices;
    for (int i = 0; i < 3; ++i) {
        // The three notices differ by index: the types are 0, 3 and 6, the priorities 0, 1 and 0.
        // The second has the latest date as its end, and the third names a picture outside its
        // folder.
        TVeyEvent e;
        e.EventID = QStringLiteral("Notice%1").arg(i);
        e.DateEnd = i == 1 ? kLatestEventDate : 47000.0;
        e.EventType = uint8_t(i * 3);
        e.EventPriority = uint8_t(i % 2);
        // A line break in the title and bars in the text would be taken for structure in a format
        // of lines, so the writer has to encode them.
        e.Title = QStringLiteral("Title\r\nsecond line");
        e.Text = QStringLiteral("Text || with | bars");
        e.EventURL = QStringLiteral("https://site.test/page.php?x=%1").arg(i);
        e.ImageFileName = i == 2 ? QStringLiteral("../x.png") : QStringLiteral("n%1.png").arg(i);
        e.CountRuns = i;
        // Adds the notice's lines to the list, so after the loop it holds all three blocks in
        // order.
        e.SaveEvent(&notices, QString());
    }
    // A hand-written block that repeats the ID of the first notice, with words or a dash where the
    // writer puts dates.
    notices << QStringLiteral("[EVENT]") << QStringLiteral("id=Notice0") << QStringLiteral("DateStart=min")
            << QStringLiteral("DateEnd=-") << QStringLiteral("Type=9") << QStringLiteral("UserSee=1");
    put("events_feed", QStringLiteral("written.dat"),
        utf16Text(notices.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    put("events_feed", QStringLiteral("counter.txt"), utf16Text(QStringLiteral(" 120\r\n")));
}

// Recent frames as the frame gallery saves them: a usual list, an entry
// whose preset climbs out of the program folder, a short line and a name
// with letters outside ASCII.
void frameRecentsSeeds() {
    // The folder is deleted with everything in it when the function returns, so both lists have to
    // be read before that.
    QTemporaryDir dir;
    TRecentFrames recents;
    recents.AddRecentStr(TRecentFrames::EncodeRecentStr(
        QStringLiteral("Resources\\Frames\\Category01\\Frame1\\Preset.dat"), -1, 20));
    recents.AddRecentStr(TRecentFrames::EncodeRecentStr(
        QStringLiteral("Resources\\Frames\\Category02\\Frame2\\Preset.dat"), -16777216, 70));
    recents.SaveToFolder(dir.path());
    put("frame_recents", QStringLiteral("two.dat"), fileBytes(dir.filePath(QStringLiteral("Recents.dat"))));
    // Added to the list already saved as two.dat, which is then saved again over the same
    // Recents.dat.
    recents.AddRecentStr(TRecentFrames::EncodeRecentStr(QStringLiteral("..\\..\\etc\\passwd"), 255, 5));
    // Given directly and not through EncodeRecentStr, so it has two fields where an encoded entry
    // is made from three values.
    recents.AddRecentStr(QStringLiteral("Resources\\Frames\\Кадр\\Preset.dat||-1"));
    recents.SaveToFolder(dir.path());
    put("frame_recents", QStringLiteral("odd.dat"), fileBytes(dir.filePath(QStringLiteral("Recents.dat"))));
}

// The catalogue as its own writer leaves it: a shipped track, a user's track
// with the texts that needed care, the category file's two sections.
void musicCatalogueSeeds() {
    // Lies inside the corpus folder under a hidden name and has to be removed again below, or it
    // would stay beside the targets' folders.
    const QString folder = gOut + QStringLiteral("/.music-seed/");
    QDir().mkpath(folder);
    TVeyMusicLibrary library;
    auto shipped = std::make_unique<TLibraryTrack>();
    // One line of the track list: eleven quoted fields with commas between them, read by the
    // track's own parser.
    shipped->LoadFromString(QStringLiteral("\"a.mp3\",\"Band\",\"Morning\",\"183000\",\"sun\",\"genre=rock;"
                                           "mood=calm\",\"a.png\",\"3\",\"True\",\"False\",\"False\""));
    library.AddTrack(std::move(shipped));
    auto user = std::make_unique<TLibraryTrack>();
    user->FileName = QStringLiteral("mine.mp3");
    // The title contains a quote, a comma and a quote in a row, just what separates two fields of
    // a saved line. The harness aborts if a track is lost between saving and loading, so the
    // writer has to handle this.
    user->Title = QStringLiteral("Say \"hi\",\"there\"");
    user->Duration = 5000;
    user->IsUserTrack = true;
    library.AddTrack(std::move(user));
    library.SaveToFolder(folder);
    const QByteArray tracks = fileBytes(folder + QStringLiteral("Tracks.dat"));
    const QByteArray genres =
        QStringLiteral("[english]\r\nrock=Rock\r\npop=Pop\r\n[russian]\r\nrock=Рок\r\n").toUtf8();
    // The harness cuts the parts at multiples of 64 bytes, so each is filled up with blanks. The
    // category text is shorter than 128 bytes, and 128 is the 2 in the size byte.
    QByteArray category = genres.leftJustified(128, ' ');
    // Language 0 is English; then come two blocks of categories, one block of version and the
    // tracks to the end.
    put("music_catalogue", QStringLiteral("two-tracks.dat"),
        prefixed({0, 2, 1}, category + QByteArray("2.1").leftJustified(64, ' ') + tracks));
    // A version size of 0 makes the track list follow the categories directly and leaves
    // Version.dat empty.
    put("music_catalogue", QStringLiteral("russian-no-version.dat"), prefixed({1, 2, 0}, category + tracks));
    QDir(folder).removeRecursively();
    // The catalogue the build ships, as the generator wrote it.
    const QString built = wcfuzz::ProgramDir() + QStringLiteral("Audio/MusicLibrary/");
    const QByteArray shippedGenres = fileBytes(built + QStringLiteral("Genres.dat"));
    if (!shippedGenres.isEmpty()) {
        // Rounds up to whole blocks: 100 bytes give (100 + 63) / 64 = 2. One byte holds the
        // number, so the category file may have at most 255 blocks, 16320 bytes.
        const int blocks = int((shippedGenres.size() + 63) / 64);
        put("music_catalogue", QStringLiteral("shipped.dat"),
            prefixed({1, uint8_t(blocks), 1},
                     shippedGenres.leftJustified(blocks * 64, ' ') +
                         fileBytes(built + QStringLiteral("Version.dat")).leftJustified(64, ' ') +
                         fileBytes(built + QStringLiteral("Tracks.dat"))));
    }
    TMusicScrambler scrambler;
    QByteArray audio("ID3 a short track body");
    // Works on the array in place. FuzzMusicDownload.cpp applies the same scrambler to the
    // unpacked file and expects the body's bytes back, so the body behind the mark must be the
    // scrambled form.
    scrambler.Apply(audio.data(), audio.size());
    put("music_download", QStringLiteral("marked.dat"),
        QByteArray(kMusicLibraryMark, kMusicLibraryMarkSize) + audio);
    // An error page in place of a track: without the mark the harness expects a refusal and no
    // output file.
    put("music_download", QStringLiteral("unmarked.dat"), QByteArray("<html>not found</html>"));
    put("music_download", QStringLiteral("short.dat"), QByteArray("VEYMU"));
}

// The glow and snow presets the generator ships, each behind the byte that
// picks its reader, and text-mask strings.
void effectPresetSeeds() {
    // Takes the shipped files from the built program's folder. One that is missing gives a seed of
    // just its reader byte, since fileBytes returns an empty array for it.
    const QString program = wcfuzz::ProgramDir();
    const auto kindAnd = [](char kind, const QByteArray& bytes) { return QByteArray(1, kind) + bytes; };
    // The number is the reader's choice byte. Two files share reader 2, so the seeds have names of
    // their own and do not take them from the number.
    const struct {
        char Kind;
        const char* Name;
        const char* File;
    } shipped[] = {
        {0, "glow-params.bin", "Resources/Particles/Textures/Params.data"},
        {1, "colours.bin", "Resources/Particles/Colors/Colors.presets"},
        {2, "burning-circle.bin", "Resources/Particles/Gallery/Fire shapes/Burning circle.ftf"},
        {2, "sparkling-text.bin", "Resources/Particles/Gallery/Glowing text/Sparkling text.ftf"},
        {3, "default-snow.bin", "Resources/SnowEffects/Category 1/Default.stf"},
        {4, "snow-params.bin", "Resources/SnowEffects/Category 4/Params.data"},
    };
    for (const auto& s : shipped)
        put("effect_presets", QLatin1String(s.Name),
            kindAnd(s.Kind, fileBytes(program + QLatin1String(s.File))));
    // Four bars separate the fields behind the leading mark. The second string differs in having
    // two digits at the end where this one has four.
    put("effect_presets", QStringLiteral("text-mask.bin"),
        kindAnd(5, QByteArray("*TEXTMASK*Sun||||Arial||||1001")));
    put("effect_presets", QStringLiteral("text-mask-short.bin"),
        kindAnd(5, QByteArray("*TEXTMASK*Hi||||Sans||||10")));
}

// Text styles and animated-text presets written by their own writers, each
// behind the byte that picks its reader, and one of each cut short.
void textPresetSeeds() {
    // Holds both written files and is removed when the function returns. In the seeds a leading 0
    // stands for a text style and a 1 for an animated-text preset.
    QTemporaryDir dir;
    const QString style = dir.filePath(QStringLiteral("s.txtst"));
    TTextStyle s;
    s.FontName = QStringLiteral("Verdana");
    // Two style bits together and a gradient background change the defaults, so the file has more
    // than an untouched style would store.
    s.FontStyles = fsBold | fsItalic;
    s.Align = 2;
    s.Background->BackgroundType = btGradient;
    s.SaveToFile(style);
    const QByteArray styleBytes = fileBytes(style);
    put("text_presets", QStringLiteral("style.bin"), QByteArray(1, 0) + styleBytes);
    put("text_presets", QStringLiteral("style-short.bin"),
        QByteArray(1, 0) + styleBytes.left(styleBytes.size() / 2));
    const QString animtext = dir.filePath(QStringLiteral("p.animtext"));
    TAnimTextPreset p;
    p.SymbolUpdate = 1;
    p.NumSymbols = 3;
    p.AnimTextKeyFrameBegin.Time = 0.3f;
    p.AnimTextKeyFrameBegin.Values.push_back({1, -100, 100});
    p.SaveToFile(animtext);
    const QByteArray presetBytes = fileBytes(animtext);
    put("text_presets", QStringLiteral("preset.bin"), QByteArray(1, 1) + presetBytes);
    // Only five bytes are missing, so everything up to the last values reads normally and the end
    // comes inside them.
    put("text_presets", QStringLiteral("preset-short.bin"),
        QByteArray(1, 1) + presetBytes.left(presetBytes.size() - 5));
}

} // namespace

// The shipped photo effect presets behind the byte that picks their reader,
// a list naming files outside the folder, and a preset cut short.
void photoPresetSeeds() {
    // FuzzPhotoPresets.cpp takes its first byte modulo 2: 0 parses the rest as a preset list, 1
    // reads it as a preset container.
    const QString folder = wcfuzz::ProgramDir() + QStringLiteral("Resources/Filters/Presets/");
    put("photo_presets", QStringLiteral("list.bin"),
        QByteArray(1, 0) + fileBytes(folder + QStringLiteral("List.data")));
    // A climbing name, an absolute one, and a plain one with an empty title. The harness aborts if
    // a listed name contains a slash, so the parser must drop the first two, and names and titles
    // have to stay equal in number.
    put("photo_presets", QStringLiteral("list-outside.bin"),
        QByteArray(1, 0) + QByteArray("[English]\r\n../x.data=Up\r\n/etc/y=Abs\r\nPreset1.data=\r\n"));
    for (const char* name : {"Preset1.data", "Preset5.data"}) {
        const QByteArray preset = fileBytes(folder + QLatin1String(name));
        put("photo_presets", QLatin1String(name) + QStringLiteral(".bin"), QByteArray(1, 1) + preset);
        // Nine bytes fewer than the whole file, so the container's end is missing while its
        // beginning is intact.
        put("photo_presets", QLatin1String(name) + QStringLiteral("-short.bin"),
            QByteArray(1, 1) + preset.left(preset.size() - 9));
    }
}

// Living-photo grid files as the editor lays them out: two points and one
// triangle, the same cut short, and a point count far beyond the bytes.
void animDataSeeds() {
    // The file is built by hand as a mark, a version and three counted lists. Numbers are
    // little-endian on any machine because they go through qToLittleEndian.
    const auto i32 = [](QByteArray& b, int32_t v) {
        char raw[4];
        qToLittleEndian(v, raw);
        b.append(raw, 4);
    };
    // Copies the bits of the float into an integer of the same size, so i32 can write them in the
    // same byte order.
    const auto f32 = [&](QByteArray& b, float v) {
        int32_t raw;
        std::memcpy(&raw, &v, 4);
        i32(b, raw);
    };
    // n is written as the point count and nothing else; the two points that follow are the same
    // for any n. grid(2) is therefore consistent at 84 bytes, and grid(0x7FFFFFFF) claims points
    // that the file does not have.
    const auto grid = [&](int32_t n) {
        QByteArray b = QByteArray("QXANIMLAYER2DATA") + "1000";
        i32(b, n);
        for (float v : {0.25f, 0.5f, 0.75f, 0.5f})
            f32(b, v);
        // The second list has two entries of three floats, one for each point.
        i32(b, 2);
        for (float v : {1.0f, 0.0f, 0.5f, 0.0f, -1.0f, 1.0f})
            f32(b, v);
        i32(b, 3);
        // There are only two points, so the triangle uses point 1 twice and has no area.
        for (int32_t v : {0, 1, 1})
            i32(b, v);
        return b;
    };
    const QByteArray good = grid(2);
    put("anim_data", QStringLiteral("two-points.dat"), good);
    // Takes the last index and half of the one before it, leaving 78 bytes.
    put("anim_data", QStringLiteral("short.dat"), good.left(good.size() - 6));
    put("anim_data", QStringLiteral("huge-count.dat"), grid(0x7FFFFFFF));
}

// The living-photo editor's streams as its model writes them: an anchor and
// a path with their forces and a small mesh, and a model of anchors only.
void animData1Seeds() {
    // The same model is saved twice, first with an anchor alone and then with a path and a mesh
    // added, each time in both stream formats.
    TAnimationViewLayer l;
    // Comes before the anchor, which is placed at (30, 40) within this picture size.
    l.SetPictureSize(QSize(100, 100));
    l.BeginPaintAnchor(30, 40);
    l.EndPaint(30, 40, false);
    // Holds the model by reference, so each call saves what it contains at that moment. The seeds
    // end in -1.dat and -2.dat after the stream they come from.
    const auto both = [&](const QString& stem) {
        for (const bool second : {false, true}) {
            QBuffer b;
            b.open(QIODevice::WriteOnly);
            second ? l.SaveToStreamData2(b) : l.SaveToStreamData1(b);
            put("anim_data1", stem + (second ? QStringLiteral("-2.dat") : QStringLiteral("-1.dat")),
                b.data());
        }
    };
    both(QStringLiteral("anchor"));
    // The path needs an ID different from the anchor's. The same counter value goes into the ID
    // list and both forces below, which ties them to the path.
    ++l.IdVectorCounter;
    const TArrayVector2 path{{0.1f, 0.5f}, {0.5f, 0.45f}, {0.9f, 0.5f}};
    // The six lists run in parallel with one entry for each path, so each has to grow together
    // with the ID list. Here they all get the same points, without a real offset between the
    // sides.
    for (TArrayArrayVector2* list :
         {&l.VectorPointsArray, &l.VectorPointsArrayNormals, &l.VectorPointsArrayPlus,
          &l.VectorPointsArrayMinus, &l.VectorPointsArrayPlusPlus, &l.VectorPointsArrayMinusMinus})
        list->push_back(path);
    l.VectorPointsArrayIds.push_back(l.IdVectorCounter);
    // Two forces follow the path from its first point to the middle and from there to the last.
    l.AddForce(path[0], path[1], l.IdVectorCounter, 1);
    l.AddForce(path[1], path[2], l.IdVectorCounter, 1);
    // The corners of the picture. The colours run parallel to them, one for each point, and the
    // indexes form two triangles that share the edge between points 1 and 2.
    l.TriPoints = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    l.TriColors = {{1, 0, 1}, {0, 1, 0.5f}, {0, 0, 0}, {-1, 0, 0.25f}};
    l.TriIndices = {0, 1, 2, 1, 3, 2};
    both(QStringLiteral("anchor-and-path"));
}

// What our own sender writes to a window of another process, caught by a
// socket listening in that window's place. Handles name a process id above
// any the system gives, so no live window is reached.
QByteArray sentFrame(HWND handle, bool post, quint32 msg, qint64 wParam, qint64 lParam,
                     const QByteArray& copy = {}, qint64 copyKind = 0) {
    // The socket is made at the path where the sender looks for the window's owner. A file left
    // from an earlier call is removed first, because bind fails when the path exists.
    const QByteArray path = QFile::encodeName(WindowEndpointName(handle));
    ::unlink(path.constData());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr starts as zeros and one byte is left out of the copy, so the path is terminated even if
    // it is cut.
    std::strncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path) - 1);
    // Listening has to begin before the message is sent. The kernel then completes the connection
    // and keeps the data until accept is called, which is why one thread can play both sides.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(listener, 1) != 0) {
        std::fprintf(stderr, "cannot listen at %s\n", path.constData());
        std::exit(1);
    }
    SetSendMessageTimeout(50); // nobody answers a send: it gives up after writing
    if (msg == WM_COPYDATA) {
        // Lives on the stack and is passed by address, which is enough because SendMessage returns
        // before the block ends. For this message lParam and post are not used.
        TCopyDataStruct data;
        data.dwData = copyKind;
        data.cbData = quint32(copy.size());
        data.lpData = copy.constData();
        SendMessage(handle, msg, wParam, reinterpret_cast<qint64>(&data));
    } else if (post) {
        PostMessage(handle, msg, wParam, lParam);
    } else {
        SendMessage(handle, msg, wParam, lParam);
    }
    // The timeout is a setting of the whole program, so it is raised again as soon as the message
    // has been sent.
    SetSendMessageTimeout(2000);
    QByteArray bytes;
    const int peer = ::accept(listener, nullptr, nullptr);
    char buffer[4096];
    // One read may give just part of the message, so reading goes on until the sender's end is
    // closed or an error occurs. If accept failed, the loop is skipped and the result is empty.
    for (ssize_t n; peer >= 0 && (n = ::read(peer, buffer, sizeof(buffer))) > 0;)
        bytes.append(buffer, n);
    if (peer >= 0) ::close(peer);
    ::close(listener);
    ::unlink(path.constData());
    return bytes;
}

void windowMessageSeeds() {
    // The process number sits above bit 20 and is 4194304 + 7 = 4194311, while Linux gives numbers
    // below 4194304. The 1 in the low bits is the window's own number.
    const HWND foreign = ((qint64(1) << 22) | 7) << 20 | 1;
    QString video = QStringLiteral("/home/user/Видео/slideshow.mp4");
    // The UTF-16 bytes of the path without a mark or a closing zero; the length alone tells the
    // receiver where the text ends.
    const QByteArray text(reinterpret_cast<const char*>(video.utf16()), video.size() * 2);
    put("window_messages", QStringLiteral("changed.bin"),
        prefixed({0}, sentFrame(foreign, false, 1265, 0, 0)));
    put("window_messages", QStringLiteral("menu-posted.bin"),
        prefixed({0}, sentFrame(foreign, true, 0x4F2, 2, 0)));
    put("window_messages", QStringLiteral("video.bin"),
        prefixed({0}, sentFrame(foreign, false, 0x1512, 3, 0)));
    // Caught once and used for three seeds: whole, in pieces as the choice byte 7 asks, and
    // without its last five bytes.
    const QByteArray copy = sentFrame(foreign, false, WM_COPYDATA, 0, 0, text, 5395);
    put("window_messages", QStringLiteral("copy.bin"), prefixed({0}, copy));
    put("window_messages", QStringLiteral("copy-in-pieces.bin"), prefixed({7}, copy));
    // Seven bytes are three and a half UTF-16 units, so the length is valid for the message but
    // not for a text.
    put("window_messages", QStringLiteral("copy-odd.bin"),
        prefixed({0}, sentFrame(foreign, false, WM_COPYDATA, 0, 0, text.left(7), 5395)));
    put("window_messages", QStringLiteral("copy-short.bin"), prefixed({0}, copy.left(copy.size() - 5)));
    // A position message with a number where the receiver expects its own structure.
    put("window_messages", QStringLiteral("position.bin"),
        prefixed({0}, sentFrame(foreign, false, 0x46, 0, 16)));
    put("window_messages", QStringLiteral("position-posted.bin"),
        prefixed({3}, sentFrame(foreign, true, 0x46, 0, 0x7fff0000)));
}

// Pictures for the face search: a drawn face-like pattern, a plain picture,
// a turned JPEG and one whose header claims a huge size. Choice byte: the
// classifier (0..4) plus 5 x the JPEG scale (0..2).
void faceSeeds() {
    // The pattern is symmetric about x = 48: two dark ellipses as eyes and a bar as a mouth on a
    // light ground.
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(QColor(200, 170, 150));
    QPainter painter(&image);
    painter.setBrush(QColor(40, 30, 30));
    painter.drawEllipse(QRect(26, 32, 12, 8));
    painter.drawEllipse(QRect(58, 32, 12, 8));
    painter.drawRect(QRect(40, 66, 16, 5));
    // Painting has to end before the image is encoded, as the painter still holds the image until
    // then.
    painter.end();
    const QByteArray jpeg = encoded(image, "jpg");
    put("faces", QStringLiteral("pattern-alt.jpg"), prefixed({0}, jpeg));
    // 3 + 5 is classifier 3 at scale 1; the next seed's 4 + 10 is classifier 4 at scale 2.
    put("faces", QStringLiteral("pattern-default-half.jpg"), prefixed({3 + 5}, jpeg));
    put("faces", QStringLiteral("pattern-profile-quarter.jpg"), prefixed({4 + 10}, jpeg));
    put("faces", QStringLiteral("pattern-alt2.png"), prefixed({1}, encoded(image, "png")));
    put("faces", QStringLiteral("pattern-tree.bmp"), prefixed({2}, encoded(image, "bmp")));
    put("faces", QStringLiteral("turned6.jpg"), prefixed({3}, jpegWithOrientation(jpeg, 6)));
    QByteArray huge = jpeg;
    // FF C0 starts the frame header of a baseline JPEG. Behind the marker come two bytes of length
    // and one of precision, so the height is at offset 5 and the width at offset 7.
    const qsizetype sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof > 0)
        for (qsizetype at : {sof + 5, sof + 7}) {
            // Both sides become 75 30, big-endian for 30000, while the picture data stays that of
            // 96 x 96 pixels. Without a baseline header the copy would be stored unchanged.
            huge[at] = char(0x75);
            huge[at + 1] = char(0x30);
        }
    put("faces", QStringLiteral("claims-30000.jpg"), prefixed({3}, huge));
}

// Watermark strings as the watermark's writer makes them: a logo (framed,
// bordered, turned, cropped) and captions, one with brackets in its text.
void watermarkSeeds(const QString& scratch) {
    // Builds a watermark with both kinds of layer, saves it, removes the logo and saves the rest,
    // so the second seed shows a caption alone.
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    const QString file = scratch + QStringLiteral("/logo.png");
    logo.save(file);
    TLayerCollection layers;
    const TSize canvas{640, 360};
    auto* image = layers.Add<TImageLayer>();
    image->SetFileName(file);
    image->ContureEnabled = image->BorderEnabled = image->ShadowEnabled = true;
    // The logo's own file also serves as the border picture, so one file on disk is enough.
    image->SetBorderFileName(file);
    image->Brightness = 20;
    image->RepaintBitmap();
    image->SetLocation(FloatRect(100, 100, 300, 200));
    image->SetAngle(30);
    // The crop is given in fractions of the picture: a tenth is taken from the left, top and right
    // and a fifth from the bottom. The second repaint draws the logo with it.
    image->SetCropLocation(FloatRect(0.1f, 0.1f, 0.9f, 0.8f));
    image->RepaintBitmap();
    auto* text = layers.Add<TTextLayer>();
    // Brackets and an ampersand in the caption must come back as text and not as markup of the
    // watermark string.
    text->OriginalText = QStringLiteral("<b>Seed & co</b>");
    text->Text().SetCoreAngle(90);
    text->RepaintText();
    // The canvas has 640 x 360 units, and the two bytes 80 and 45 keep its shape; the next seed's
    // 0 and 200 give an empty width.
    put("watermark_string", QStringLiteral("logo-and-caption.txt"),
        prefixed({80, 45}, WatermarkToString(layers, canvas).toUtf8()));
    // Removes the logo, the layer added first, so image must not be used from here on.
    layers.Delete(0);
    put("watermark_string", QStringLiteral("caption.txt"),
        prefixed({0, 200}, WatermarkToString(layers, canvas).toUtf8()));
}

// The effects catalogue's files as its writers make them: a folder scan that
// gives an effect its identity and Info.txt, the cache and favourites it
// saves, the counter files, and Params.dat.
void effectsCatalogueSeeds(const QString& scratch) {
    // Wiped before it is filled, so the scan finds exactly the one category and one effect made
    // here.
    const QString root = scratch + QStringLiteral("/Effects2/");
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("Nature/Sunset"));
    QFile info(root + QStringLiteral("Nature/Sunset/Info.txt"));
    if (info.open(QIODevice::WriteOnly))
        info.write("Name=Sunset\r\nName-Russian=\xd0\x97\xd0\xb0\xd0\xba\xd0\xb0\xd1\x82\r\nTags=sky\r\n"
                   "Cat1=Nature\r\nSubCat1=Sky\r\nCat2=Evening\r\n");
    // The data has to be on disk before LoadEffects scans the folder, and the object itself lives
    // on to the end of the function.
    info.close();
    QFile category(root + QStringLiteral("Nature/Info.txt"));
    if (category.open(QIODevice::WriteOnly)) category.write("Name=Nature\r\nName-English=Nature\r\n");
    category.close();
    TEffectsSlideManager m;
    // The order matters: the scan fills the manager, the favourites are added to it, and
    // SaveEffects then writes the files that the seeds below read.
    m.LoadEffects(root, false);
    m.AddFavorite(0);
    m.AddFavorite(-997);
    m.SaveEffects(root);
    put("effects_catalogue", QStringLiteral("effects-dat.bin"),
        prefixed({0}, fileBytes(root + QStringLiteral("Effects.dat"))));
    put("effects_catalogue", QStringLiteral("effect-info.txt"),
        prefixed({1}, fileBytes(root + QStringLiteral("Nature/Sunset/Info.txt"))));
    put("effects_catalogue", QStringLiteral("category-info.txt"),
        prefixed({2}, fileBytes(root + QStringLiteral("Nature/Info.txt"))));
    put("effects_catalogue", QStringLiteral("favorites.txt"),
        prefixed({3}, fileBytes(root + QStringLiteral("Favorites.dat"))));
    TMiniTrackingEffects t;
    // Takes the ID the scan gave to the effect, so the scan must have found at least one; front()
    // on an empty list is undefined.
    t.AddViewEffect(m.Effects.front().ID, QStringLiteral("Nature"), QStringLiteral("Sunset"));
    t.AddApplyEffect(QStringLiteral("AnimPhotoDialog"), QStringLiteral("Special"),
                     QStringLiteral("AnimPhoto"));
    t.AddFavoritesEffect(QStringLiteral("PanZoomDialog"), QStringLiteral("Special"),
                         QStringLiteral("PanZoom"));
    // Writes the three counter files into the same folder, one for each kind of event added above.
    t.SaveEffects(root);
    put("effects_catalogue", QStringLiteral("track-view.txt"),
        prefixed({4}, fileBytes(root + QStringLiteral("TrackView.dat"))));
    put("effects_catalogue", QStringLiteral("track-apply.txt"),
        prefixed({5}, fileBytes(root + QStringLiteral("TrackApply.dat"))));
    put("effects_catalogue", QStringLiteral("track-favorites.txt"),
        prefixed({6}, fileBytes(root + QStringLiteral("TrackFavorites.dat"))));
    put("effects_catalogue", QStringLiteral("params.txt"), prefixed({7}, "ReplaceTime=True\r\n"));
}

// The travel map's files as the generator and the editor write them.
void travelMapSeeds(const QString& scratch) {
    put("travel_map_files", QStringLiteral("marker-offset.txt"),
        prefixed({0}, "OffsetX=32\r\nOffsetY=63\r\n"));
    // Three lines of a number, a backslash and a picture name, with no line end after the last.
    // The short variant starts with an empty line, has one entry and carries no mark.
    const QString lines = QStringLiteral("1\\Red.png\r\n2\\Plane.png\r\n3\\RedDot.png");
    QByteArray style("\xFF\xFE", 2);
    style.append(reinterpret_cast<const char*>(lines.utf16()), lines.size() * 2);
    put("travel_map_files", QStringLiteral("route-style.txt"), prefixed({1}, style));
    put("travel_map_files", QStringLiteral("route-style-short.txt"), prefixed({1}, "\r\n2\\Car.png"));
    const QString preset = scratch + QStringLiteral("/Preset1.dat");
    // The second frame is the middle of the first at half its width and height, 320 x 240 within
    // 640 x 480. If the preset cannot be written, its seed is left out.
    if (SavePanZoomPreset(preset, FloatRect(0, 0, 640, 480), FloatRect(160, 120, 480, 360), 640, 480))
        put("travel_map_files", QStringLiteral("pan-zoom-preset.bin"), prefixed({2}, fileBytes(preset)));
}

// The shipped show templates as the generator wrote them: the catalogue's
// files, an empty template's Info.txt, a template's show for the reader, and
// a package of a template folder (its music left out, to keep the seed small).
void shippedShowTemplateSeeds(const QString& scratch) {
    // Paths into the built program's templates. Everything here is optional: a build without these
    // templates gives no seeds and no error.
    const QString shows = wcfuzz::ProgramDir() + QStringLiteral("Templates/Shows/");
    const QString memories = shows + QStringLiteral("Универсальные/Memories/");
    const QString empty = wcfuzz::ProgramDir() + QStringLiteral("Templates/ShowsEmpty/Pure colour/");
    // Pairs each file with the byte that picks its reader. The numbers 0 to 4 are the same ones
    // showTemplateSeeds uses for its hand-written files.
    const struct {
        const char* name;
        uint8_t kind;
        QString file;
    } files[] = {
        {"shipped-info.txt", 0, shows + QStringLiteral("Бизнес/Our team/Info.txt")},
        {"shipped-lang.txt", 1, memories + QStringLiteral("Lang.txt")},
        {"shipped-order.dat", 2, shows + QStringLiteral("Order.dat")},
        {"shipped-lang.dat", 3, shows + QStringLiteral("Lang.dat")},
        {"shipped-empty-info.txt", 4, empty + QStringLiteral("Info.txt")},
    };
    for (const auto& f : files) {
        const QByteArray bytes = fileBytes(f.file);
        if (!bytes.isEmpty()) put("show_catalogue", QLatin1String(f.name), prefixed({f.kind}, bytes));
    }
    const QByteArray show = fileBytes(memories + QStringLiteral("ShowTemplate.tmpfs"));
    // The choice byte 2 sets IsTemplate and leaves bit 0 clear, so the harness opens the show as a
    // project and not as a slide template.
    if (!show.isEmpty())
        put("project_reader", QStringLiteral("shipped-show-template.tmpfs"), prefixed({2}, show));
    const QString source = scratch + QStringLiteral("/shipped-template/");
    // Leftovers have to go for two reasons: they would be packed too, and QFile::copy refuses to
    // overwrite a file that exists.
    QDir(source).removeRecursively();
    // Made in advance because copying a file does not create its folder.
    QDir().mkpath(source + QStringLiteral("9-16"));
    // Stays true only if every copy succeeds. The copy stands before the && so it is tried for
    // each name even after one has failed, and a partial folder is never packed.
    bool copied = true;
    for (const char* name : {"Info.txt", "Lang.txt", "Preview.jpg", "ShowTemplate.tmpfs", "9-16/Preview.jpg"})
        copied = QFile::copy(memories + QLatin1String(name), source + QLatin1String(name)) && copied;
    const QString package = scratch + QStringLiteral("/shipped-template.pkg");
    if (copied && WriteTemplatePackage(source, package))
        put("template_package", QStringLiteral("shipped.pkg"), fileBytes(package));
    QDir(source).removeRecursively();
}

// Show-template packages made by the writer, and the catalogue's files.
void showTemplateSeeds(const QString& scratch) {
    // Makes a package from a folder of simple files, then the collage and catalogue files, and
    // last the seeds from the shipped templates.
    const QString source = scratch + QStringLiteral("/show-template/");
    QDir().mkpath(source + QStringLiteral("9-16"));
    // The file is closed when the lambda returns, so its content is complete before the folder is
    // packed.
    auto write = [](const QString& name, const QByteArray& bytes) {
        QFile f(name);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    };
    // 600 equal bytes under a picture's name: the package writer is given content of a known
    // length, not a real JPEG.
    write(source + QStringLiteral("Preview.jpg"), QByteArray(600, 'p'));
    write(source + QStringLiteral("9-16/Preview.jpg"), QByteArray(600, 'p'));
    write(source + QStringLiteral("Info.txt"), "\r\nT1\r\nGOLD\r\n9-16\r\n");
    const QString package = scratch + QStringLiteral("/show-template.pkg");
    if (WriteTemplatePackage(source, package))
        put("template_package", QStringLiteral("written.pkg"), fileBytes(package));
    // Eleven letters and four zero bytes. The length of 15 is given because the zeros would
    // otherwise end the string at the letters.
    put("template_package", QStringLiteral("empty.pkg"), QByteArray("PICTAVIOPRO\0\0\0\0", 15));
    // A collage's files as the collage maker writes them, and the preview
    // list through the program's own writer.
    put("collage_info", QStringLiteral("info.txt"), prefixed({0}, "Photos=4\r\nVideos=1\r\n"));
    // Photos appears twice, first at the 32-bit limit and then as 3, with a negative number of
    // videos between them.
    put("collage_info", QStringLiteral("info-extreme.txt"),
        prefixed({0}, "Photos=2147483647\r\nVideos=-1\r\nPhotos=3\r\n"));
    const QString collage = scratch + QStringLiteral("/collage/");
    QDir().mkpath(collage);
    if (WritePreviewNums(collage, {QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("7")}))
        put("collage_info", QStringLiteral("previewnums.dat"),
            prefixed({1}, fileBytes(collage + QStringLiteral("PreviewNums.dat"))));
    put("show_catalogue", QStringLiteral("info.txt"),
        prefixed({0}, "https://example.invalid/v\r\nT1\r\nSILVER\r\n9-16,1-1\r\n16:9=No\r\n"));
    put("show_catalogue", QStringLiteral("lang.txt"),
        prefixed({1}, "[English]\r\nName=Trip\r\nTags=sea;beach\r\n[Russian]\r\nName=Trip\r\n"));
    // The first entry has a fractional rate and the months 12 and 1, which run over the turn of
    // the year; the second has a negative rate.
    put("show_catalogue", QStringLiteral("order.dat"),
        prefixed({2}, "[Template1]\r\nPath=Cat\\One\r\nRate=2.5\r\nMonths=12,1\r\n[Template2]\r\n"
                      "Path=Cat\\Two\r\nRate=-1\r\nMonths=1\r\n"));
    put("show_catalogue", QStringLiteral("lang.dat"), prefixed({3}, "[English]\r\nCat=Category\r\n"));
    put("show_catalogue", QStringLiteral("empty-info.txt"),
        prefixed({4}, "[English]\r\nID=E1\r\nVersion=1\r\nName=Empty\r\nText1=a\r\nText2=b\r\n"
                      "SpecInfo=nofilters;\r\n"));
    shippedShowTemplateSeeds(scratch);
}

// Prepares the application and the folders, then runs the seed functions one after another in a
// single process. They share the scratch folder and the corpus root, and a failed write in any of
// them ends the run with status 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: FuzzSeeds OUTDIR\n");
        return 2;
    }
    // The text layers of the reader's seeds measure their fonts.
    wcfuzz::SetApplicationFactory([](int& argc, char** argv) { static QGuiApplication app(argc, argv); });
    // Has to follow the factory's registration, so that the application set up here is the one
    // that can measure fonts.
    wcfuzz::Init();
    gOut = QString::fromLocal8Bit(argv[1]);
    // Deletes the given folder with everything in it, so seeds that are no longer written
    // disappear. Inputs a fuzzer has added there go as well.
    QDir(gOut).removeRecursively();
    // Shared by the functions that need files on disk. Some use the same names, such as
    // project.qvxp and Template.tmpfs, so each has to read its file back before the next one runs.
    const QString scratch = wcfuzz::Home() + QStringLiteral("seeds");
    QDir().mkpath(scratch);
    projectFileSeeds(scratch);
    xmlSeeds();
    textSeeds(scratch);
    settingsSeeds();
    languageSeeds(scratch);
    pictureSeeds(scratch);
    effectSeeds();
    lutSeeds();
    keyFrameSeeds();
    dataStringSeeds();
    vectorFontSeeds();
    gifSeeds(scratch);
    audioSeeds(scratch);
    curveSeeds();
    // This function and templateEditSeeds each create the global slide container and release it at
    // the end, so neither depends on the other having run.
    readerSeeds(scratch);
    animDataSeeds();
    animData1Seeds();
    templateEditSeeds(scratch);
    windowMessageSeeds();
    watermarkSeeds(scratch);
    onlineSeeds();
    faceSeeds();
    frameRecentsSeeds();
    effectsCatalogueSeeds(scratch);
    musicCatalogueSeeds();
    effectPresetSeeds();
    textPresetSeeds();
    photoPresetSeeds();
    travelMapSeeds(scratch);
    showTemplateSeeds(scratch);
    return 0;
}
