#include "VeyProjectFile.h"

#include "DeadSaves.h"
#include "ProgramFolder.h"
#include "StoredPaths.h"
#include "VeyTempManager.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string_view>

#include <unistd.h>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "container texts are read as UTF-16LE in place");

namespace {

constexpr qint64 CopyChunk = 1 << 20;

// ------------------------------------------------------------ temporary files

// Files extracted from containers get numbered names in the run's private
// temporary folder.
QString NewTempFileName(const QString& ext) {
    // The start-up creates the manager; tools and tests that read containers
    // without it get one on first use (the load thread may get here first).
    static std::mutex creation;
    {
        std::lock_guard<std::mutex> guard(creation);
        if (!TempManager) InitTempManager();
    }
    return TempManager->AddFile(ext, false);
}

// ------------------------------------------------------------ stream helpers

[[noreturn]] void ReadFailed() {
    throw EReadError(QStringLiteral("Stream read error"));
}
[[noreturn]] void WriteFailed() {
    throw EWriteError(QStringLiteral("Stream write error"));
}

void SeekTo(QIODevice* s, qint64 pos) {
    if (!s->seek(pos)) ReadFailed();
}

void ReadExact(QIODevice* s, char* data, qint64 count) {
    qint64 done = 0;
    while (done < count) {
        const qint64 n = s->read(data + done, count - done);
        if (n <= 0) ReadFailed();
        done += n;
    }
}

template <typename T> T ReadLE(QIODevice* s) {
    char buffer[sizeof(T)];
    ReadExact(s, buffer, sizeof(T));
    return qFromLittleEndian<T>(buffer);
}

void WriteExact(QIODevice* s, const char* data, qint64 count) {
    qint64 done = 0;
    while (done < count) {
        const qint64 n = s->write(data + done, count - done);
        if (n <= 0) WriteFailed();
        done += n;
    }
}

template <typename T> void WriteLE(QIODevice* s, T value) {
    char buffer[sizeof(T)];
    qToLittleEndian<T>(value, buffer);
    WriteExact(s, buffer, sizeof(T));
}

void WriteUtf16(QIODevice* s, const QString& text) {
    WriteLE<qint32>(s, qint32(text.size()));
    WriteExact(s, reinterpret_cast<const char*>(text.utf16()), qint64(text.size()) * 2);
}

QString ReadUtf16(QIODevice* s, qint32 units) {
    QString text(units, Qt::Uninitialized);
    ReadExact(s, reinterpret_cast<char*>(text.data()), qint64(units) * 2);
    return text;
}

// Copies count bytes from src to dst in chunks; false when dst refuses them.
bool CopyBytes(QIODevice* src, QIODevice* dst, qint64 count) {
    QByteArray buffer;
    while (count > 0) {
        const qint64 n = std::min(count, CopyChunk);
        buffer.resize(n);
        ReadExact(src, buffer.data(), n);
        if (dst) {
            qint64 done = 0;
            while (done < n) {
                const qint64 w = dst->write(buffer.constData() + done, n - done);
                if (w <= 0) return false;
                done += w;
            }
        }
        count -= n;
    }
    return true;
}

// ------------------------------------------------------------ value texts

bool EqualsAsciiCI(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::atomic<char16_t> gDecimalSeparator{0};

// General format with up to 15 significant digits: fixed notation while the
// integer part has at most 15 digits and the value is at least 0.00001, else
// a mantissa with "E" and the exponent ("1.5E-6", "1E20").
QString FloatToText(double value, QChar separator) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");
    // Whole numbers (most stored values: 0, 1, 100 ...) have no fraction and,
    // below 15 digits, no exponent: their decimal digits are the text.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) return QString::number(qint64(value));
    char buffer[64];
    // Fixed notation of 15 significant digits, as "%.15g" writes it, is the
    // text wanted whenever it has no exponent ("%.15g" switches to one below
    // 0.0001, this format only below 0.00001, and from 15 integer digits on,
    // as this format does).
    const auto general = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (general.ec == std::errc() && std::find(buffer, general.ptr, 'e') == general.ptr) {
        QString text = QString::fromLatin1(buffer, general.ptr - buffer);
        if (separator != QLatin1Char('.')) text.replace(QLatin1Char('.'), separator);
        return text;
    }
    // The same text as printf's "%.14e", without its locale and format parsing.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    // buffer: [-]d.dddddddddddddde[+-]xx
    QString s = QString::fromLatin1(buffer, written.ptr - buffer);
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative) s.remove(0, 1);
    const qsizetype ePos = s.indexOf(QLatin1Char('e'));
    const int exponent = s.mid(ePos + 1).toInt();
    QString digits = s.left(1) + s.mid(2, ePos - 2);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString result;
    if (exponent < 15 && std::fabs(value) >= 0.00001) {
        if (exponent >= 0) {
            QString intPart = digits.left(exponent + 1);
            while (intPart.size() < exponent + 1)
                intPart += QLatin1Char('0');
            const QString frac = digits.mid(exponent + 1);
            result = intPart;
            if (!frac.isEmpty()) result += separator + frac;
        } else {
            result = QStringLiteral("0") + separator + QString(-exponent - 1, QLatin1Char('0')) + digits;
        }
    } else {
        result = digits.left(1);
        if (digits.size() > 1) result += separator + digits.mid(1);
        result += QLatin1Char('E') + QString::number(exponent);
    }
    return negative ? QLatin1Char('-') + result : result;
}

// A decimal number with the given separator, surrounding spaces allowed.
// A plain decimal number: sign, digits with an optional "." (digits on at
// least one side), an optional exponent; nothing else.
template <class View> bool IsPlainDecimalOf(View s) {
    const qsizetype n = qsizetype(s.size());
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    const qsizetype whole = digits();
    if (i < n && s[i] == u'.') {
        ++i;
        if (digits() == 0 && whole == 0) return false;
    } else if (whole == 0) {
        return false;
    }
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
        if (digits() == 0) return false;
    }
    return i == n;
}

bool IsPlainDecimal(QStringView s) {
    return IsPlainDecimalOf(s);
}

bool TextToFloatSlow(const QString& text, QChar separator, double* value);

// TextToFloat for the texts nearly every stored number has: short, plain
// ASCII. The characters go into a buffer on the stack (trimmed, the
// separator made a point) and are parsed there, correctly rounded as
// QString::toDouble rounds; anything else (a long or non-ASCII text, a value
// out of range) takes the general way, so every text reads as it always has.
// Point and OtherPoint are the characters that read as the decimal point (a
// "." that is neither makes the text no number). Returns false when the
// general way must decide.
bool TextToFloatFast(QStringView text, char16_t point, char16_t otherPoint, double* value, bool* result) {
    constexpr qsizetype kMax = 48;
    qsizetype from = 0, to = text.size();
    const auto space = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (from < to && space(text[from].unicode()))
        ++from;
    while (to > from && space(text[to - 1].unicode()))
        --to;
    if (to - from > kMax) return false;
    char buffer[kMax];
    qsizetype n = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) return false;
        if (c == point || c == otherPoint) {
            buffer[n++] = '.';
        } else if (c == u'.') {
            *result = false; // a point beside another separator is no number
            return true;
        } else {
            buffer[n++] = char(c);
        }
    }
    if (!IsPlainDecimalOf(std::string_view(buffer, size_t(n)))) {
        *result = false;
        return true;
    }
    const char* begin = buffer;
    if (n > 0 && buffer[0] == '+') ++begin;
    double v = 0;
    const auto parsed = std::from_chars(begin, buffer + n, v);
    if (parsed.ec != std::errc() || parsed.ptr != buffer + n) return false;
    *value = v;
    *result = true;
    return true;
}

bool TextToFloat(const QString& text, QChar separator, double* value) {
    bool result = false;
    if (TextToFloatFast(text, separator.unicode(), separator.unicode(), value, &result)) return result;
    return TextToFloatSlow(text, separator, value);
}

bool TextToFloatSlow(const QString& text, QChar separator, double* value) {
    QString s = text.trimmed();
    if (separator != QLatin1Char('.')) {
        if (s.contains(QLatin1Char('.'))) return false;
        s.replace(separator, QLatin1Char('.'));
    }
    if (!IsPlainDecimal(s)) return false;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) return false;
    *value = v;
    return true;
}

bool TextToInt64(const QString& text, qint64* value) {
    // Most stored integers are a few digits, perhaps with a minus: read at
    // once; anything else as QString reads it.
    const qsizetype n = text.size();
    if (n > 0 && n <= 18) {
        const bool negative = text.at(0) == QLatin1Char('-');
        qint64 v = 0;
        qsizetype i = negative ? 1 : 0;
        for (; i < n; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9') break;
            v = v * 10 + (c - u'0');
        }
        if (i == n && n > (negative ? 1 : 0)) {
            *value = negative ? -v : v;
            return true;
        }
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    if (ok) *value = v;
    return ok;
}

// The extension of a stored file name, with its dot, taken after the last
// folder separator so that a hostile name cannot carry a path into it.
QString StoredExtension(const QString& bareName) {
    const qsizetype dot = bareName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : bareName.mid(dot);
}

QString WithoutFolder(const QString& storedName) {
    qsizetype cut = -1;
    for (QChar sep : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        cut = std::max(cut, storedName.lastIndexOf(sep));
    return storedName.mid(cut + 1);
}

void RequireElement(const TElementDocXML* element) {
    if (!element) throw EAssertionFailed(QStringLiteral("Assertion failure"));
}

} // namespace

// ============================================================ TProjectFile

TProjectFile::TProjectFile() : XML(std::make_unique<TSimploXML>()) {}

TProjectFile::~TProjectFile() {
    CloseFile();
}

QChar TProjectFile::DecimalSeparator() {
    char16_t c = gDecimalSeparator.load();
    if (c == 0) {
        const QString point = QLocale::system().decimalPoint();
        c = point.isEmpty() ? u'.' : point.at(0).unicode();
    }
    return QChar(c);
}

void TProjectFile::SetDecimalSeparator(QChar separator) {
    gDecimalSeparator.store(separator.unicode());
}

void TProjectFile::SetFileName(const QString& name) {
    if (name == FFileName) return;
    if (FFileState == pfsOpen) CloseFile();
    FFileName = name;
}

void TProjectFile::CloseFile() {
    if (mOwnStream) {
        mOwnStream->close();
        mOwnStream.reset();
        // A save that never reached FlushXML leaves the old file as it was.
        if (!mPendingTempName.isEmpty()) QFile::remove(mPendingTempName);
    }
    mPendingTempName.clear();
    mTargetName.clear();
    mOwnWrite = false;
    FileStream = nullptr;
    FAttachMode = false;
    FFileState = pfsClosed;
}

void TProjectFile::OpenFile(bool ReadOnly, int OffsetFromEnd, bool AutoClose) {
    CloseFile();
    if (ReadOnly) {
        try {
            auto file = std::make_unique<QFile>(FFileName);
            if (FFileName.isEmpty() || !file->open(QIODevice::ReadOnly)) return;
            QIODevice* stream = file.get();
            mOwnStream = std::move(file);
            attach(stream, true, true, OffsetFromEnd, AutoClose);
        } catch (const std::exception&) {
            CloseFile();
        }
        return;
    }
    // Written beside the target and renamed over it by FlushXML.
    if (FFileName.isEmpty()) throw EFCreateError(QStringLiteral("Cannot create file \"\". No file name"));
    // Replacing keeps what truncating in place kept: a symbolic link stays a
    // link and its target gets the new content.
    const QFileInfo info(FFileName);
    QString target = FFileName;
    if (info.isSymLink()) target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    if (QFileInfo(target).isDir())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". Is a directory").arg(FFileName));
    // What saves killed before their rename left beside it goes first.
    SweepDeadSaves(QFileInfo(target).absolutePath(), true);
    auto file = std::make_unique<QFile>();
    QString error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file->setFileName(QStringLiteral("%1.~%2-%3").arg(target).arg(::getpid()).arg(attempt));
        if (file->open(QIODevice::ReadWrite | QIODevice::NewOnly)) break;
        error = file->errorString();
        if (file->error() != QFileDevice::OpenError || !QFileInfo::exists(file->fileName())) break;
    }
    if (!file->isOpen())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FFileName, error));
    mPendingTempName = file->fileName();
    mTargetName = target;
    QIODevice* stream = file.get();
    mOwnStream = std::move(file);
    mOwnWrite = true;
    attach(stream, true, false, 0, false);
}

void TProjectFile::AttachStream(QIODevice* Stream, bool ReadOnly, int OffsetFromEnd, bool AutoClose) {
    CloseFile();
    attach(Stream, false, ReadOnly, OffsetFromEnd, AutoClose);
}

void TProjectFile::attach(QIODevice* stream, bool ownStream, bool readOnly, int offsetFromEnd,
                          bool autoClose) {
    FileStream = stream;
    FAttachMode = !ownStream;
    if (!readOnly) {
        FFileState = pfsOpen;
        return;
    }
    // Every position and length read here is checked against the stream's
    // size before it is used: a damaged container must not make us allocate
    // or read beyond what is there.
    // Whatever fails on the way (a stream that refuses to seek or read, a
    // document nested too deep) leaves the container closed, not half open.
    try {
        QString text;
        const qint64 size = stream ? stream->size() : 0;
        const qint64 trailerPos = size - 8 - qint64(offsetFromEnd);
        if (stream && offsetFromEnd >= 0 && trailerPos >= 0) {
            SeekTo(stream, trailerPos);
            const qint64 docPos = ReadLE<qint64>(stream);
            if (docPos >= 0 && docPos <= trailerPos && trailerPos - docPos >= 4) {
                SeekTo(stream, docPos);
                const qint32 units = ReadLE<qint32>(stream);
                if (units > 0 && qint64(units) * 2 <= trailerPos - docPos - 4)
                    text = ReadUtf16(stream, units);
            }
        }
        if (!text.startsWith(QStringLiteral("<?xml")))
            throw Exception(QStringLiteral("Invalid file header (") + text + QLatin1Char(')'));
        FFileState = pfsOpen;
        if (autoClose) CloseFile();
        XML->LoadFromString(text);
    } catch (...) {
        CloseFile();
        throw;
    }
}

void TProjectFile::commitOwnFile() {
    auto* file = static_cast<QFile*>(mOwnStream.get());
    if (!file->flush() || ::fsync(file->handle()) != 0) WriteFailed();
    // The replaced file's permissions stay (a private project stays private).
    if (QFileInfo::exists(mTargetName))
        QFile::setPermissions(mPendingTempName, QFile::permissions(mTargetName));
    SaveStep(mTargetName);
    if (std::rename(QFile::encodeName(mPendingTempName).constData(),
                    QFile::encodeName(mTargetName).constData()) != 0)
        WriteFailed();
    mPendingTempName.clear();
}

void TProjectFile::FlushXML() {
    if (FFileState != pfsOpen || !FileStream) return;
    const qint64 position = FileStream->pos();
    // Streamed in pieces: the whole text of a large project is never held. On
    // a seekable stream its length goes into the place kept for it once the
    // text is written, so the tree is walked once.
    const bool seekable = !FileStream->isSequential();
    WriteLE<qint32>(FileStream, seekable ? 0 : qint32(XML->TextLength()));
    qint64 units = 0;
    XML->WriteText([&](const QString& piece) {
        WriteExact(FileStream, reinterpret_cast<const char*>(piece.utf16()), qint64(piece.size()) * 2);
        units += piece.size();
    });
    if (seekable) {
        const qint64 end = FileStream->pos();
        if (!FileStream->seek(position)) WriteFailed();
        WriteLE<qint32>(FileStream, qint32(units));
        if (!FileStream->seek(end)) WriteFailed();
    }
    WriteLE<qint64>(FileStream, position);
    if (mOwnWrite && !mPendingTempName.isEmpty()) commitOwnFile();
}

bool TProjectFile::containerFileExists() const {
    // While an own file is being written it lives under a temporary name.
    if (mOwnWrite && FFileState == pfsOpen) return true;
    return !FFileName.isEmpty() && QFileInfo(FFileName).isFile();
}

// ------------------------------------------------------------ elements

TElementDocXML* TProjectFile::AddElementXML(const QString& ElementName, TElementDocXML* Root) {
    if (Root) return Root->AddElement(ElementName);
    return XML->CreateRoot(ElementName);
}

TElementDocXML* TProjectFile::GetElementXML(const QString& ElementName, TElementDocXML* Root) const {
    if (!Root) Root = XML->Root();
    if (!Root || ElementName.isEmpty()) return nullptr;
    for (TElementDocXML* child : Root->Elements())
        if (child->Name() == ElementName) return child;
    return nullptr;
}

TElementDocXML* TProjectFile::GetRoot() const {
    return XML->Root();
}

TElementDocXML* TProjectFile::findChildCI(TElementDocXML* element, const QString& tagName) const {
    if (!element) element = XML->Root();
    if (!element) return nullptr;
    // A reader asks for dozens of keys of each element: the keys rule out
    // nearly every child without touching its letters.
    const quint32 key = TElementDocXML::NameKeyCI(tagName);
    for (TElementDocXML* child : element->Elements())
        if (child->NameKeyCI() == key && EqualsAsciiCI(child->Name(), tagName)) return child;
    return nullptr;
}

bool TProjectFile::TagExists(TElementDocXML* ElementDocXML, const QString& TagName) const {
    return findChildCI(ElementDocXML, TagName) != nullptr;
}

// ------------------------------------------------------------ writers

void TProjectFile::WriteString(TElementDocXML* ElementDocXML, const QString& TagName,
                               const QString& TagValue) {
    RequireElement(ElementDocXML);
    ElementDocXML->AddElement(TagName)->SetText(TagValue);
}

void TProjectFile::WriteInteger(TElementDocXML* ElementDocXML, const QString& TagName, qint64 TagValue) {
    WriteString(ElementDocXML, TagName, QString::number(TagValue));
}

void TProjectFile::WriteDouble(TElementDocXML* ElementDocXML, const QString& TagName, double TagValue) {
    WriteString(ElementDocXML, TagName, FloatToText(TagValue, DecimalSeparator()));
}

void TProjectFile::WriteBoolean(TElementDocXML* ElementDocXML, const QString& TagName, bool TagValue) {
    WriteString(ElementDocXML, TagName, TagValue ? QStringLiteral("-1") : QStringLiteral("0"));
}

void TProjectFile::WriteDateTime(TElementDocXML* ElementDocXML, const QString& TagName,
                                 const QDateTime& TagValue) {
    // A null date and time stands for the zero point of the stored dates
    // (30.12.1899 0:0:0), never for a text of zeros and -1s.
    const QDateTime value = TagValue.isValid() ? TagValue : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    const QDate d = value.date();
    const QTime t = value.time();
    WriteString(ElementDocXML, TagName,
                QStringLiteral("%1.%2.%3 %4:%5:%6")
                    .arg(d.day())
                    .arg(d.month())
                    .arg(d.year())
                    .arg(t.hour())
                    .arg(t.minute())
                    .arg(t.second()));
}

void TProjectFile::WriteFile(TElementDocXML* ElementDocXML, const QString& TagName, const QString& FileName) {
    // Containers on a caller's stream without a file (undo snapshots) never store files.
    if (!containerFileExists()) return;
    TElementDocXML* element = AddElementXML(TagName, ElementDocXML);
    // A file under the program folder is stored by its path below that folder
    // ("\Res\a.png") and not embedded. Whole folder names only, with the
    // letter case of this file system.
    const QString programFolder = ProgramFolder(); // ends with "/"
    const QString folder = QFileInfo(FileName).absolutePath() + QLatin1Char('/');
    if (folder.startsWith(programFolder)) {
        QString below = QFileInfo(FileName).absoluteFilePath().mid(programFolder.size() - 1);
        below.replace(QLatin1Char('/'), QLatin1Char('\\'));
        element->SetText(below);
        WriteInteger(element, QStringLiteral("BeginPos"), -1);
        return;
    }
    element->SetText(FileName);
    if (FFileState != pfsOpen || !FileStream) {
        WriteInteger(element, QStringLiteral("BeginPos"), -1);
        return;
    }
    const qint64 recordPos = FileStream->pos();
    WriteInteger(element, QStringLiteral("BeginPos"), recordPos);
    WriteUtf16(FileStream, QFileInfo(FileName).fileName());
    QFile source(FileName);
    if (!source.open(QIODevice::ReadOnly) || !QFileInfo(FileName).isFile()) {
        WriteLE<qint64>(FileStream, 0); // missing or unreadable: stored empty
        return;
    }
    const qint64 sizePos = FileStream->pos();
    const qint64 declared = source.size();
    WriteLE<qint64>(FileStream, declared);
    // Copy what the source really gives; if it shrank meanwhile, the stored
    // size is corrected so that the record stays consistent.
    qint64 copied = 0;
    QByteArray buffer;
    while (copied < declared) {
        buffer.resize(std::min(declared - copied, CopyChunk));
        const qint64 n = source.read(buffer.data(), buffer.size());
        if (n <= 0) break;
        WriteExact(FileStream, buffer.constData(), n);
        copied += n;
    }
    if (copied != declared) {
        const qint64 end = FileStream->pos();
        if (!FileStream->seek(sizePos)) WriteFailed();
        WriteLE<qint64>(FileStream, copied);
        if (!FileStream->seek(end)) WriteFailed();
    }
}

void TProjectFile::WriteStream(TElementDocXML* ElementDocXML, const QString& TagName, QIODevice* Stream) {
    if (!Stream) return;
    Stream->seek(0);
    TElementDocXML* element = AddElementXML(TagName, ElementDocXML);
    const qint64 size = Stream->size();
    element->SetText(QString::number(size));
    if (FFileState != pfsOpen || !FileStream) {
        WriteInteger(element, QStringLiteral("BeginPos"), -1);
        return;
    }
    WriteInteger(element, QStringLiteral("BeginPos"), FileStream->pos());
    if (!CopyBytes(Stream, FileStream, size)) WriteFailed();
}

// ------------------------------------------------------------ readers

QString TProjectFile::ReadString(TElementDocXML* ElementDocXML, const QString& TagName,
                                 const QString& DefaultValue) const {
    const TElementDocXML* child = findChildCI(ElementDocXML, TagName);
    return child ? child->Text() : DefaultValue;
}

qint64 TProjectFile::ReadInteger(TElementDocXML* ElementDocXML, const QString& TagName,
                                 qint64 DefaultValue) const {
    qint64 value = DefaultValue;
    if (!TextToInt64(ReadString(ElementDocXML, TagName, QString()), &value)) return DefaultValue;
    return value;
}

double TProjectFile::ReadDouble(TElementDocXML* ElementDocXML, const QString& TagName,
                                double DefaultValue) const {
    const QChar separator = DecimalSeparator();
    const TElementDocXML* child = findChildCI(ElementDocXML, TagName);
    // A missing key reads the default's own text, so the default comes back
    // rounded to 15 significant digits (zero and whole numbers below 15
    // digits, the usual defaults, come back as they are, zero without a sign).
    if (!child) {
        if (DefaultValue == 0) return 0.0;
        if (std::fabs(DefaultValue) < 1e15 && DefaultValue == std::trunc(DefaultValue)) return DefaultValue;
    } else if (separator == QLatin1Char('.') || separator == QLatin1Char(',')) {
        // Either separator is accepted: both read as the point.
        double value = DefaultValue;
        bool result = false;
        if (TextToFloatFast(child->Text(), u'.', u',', &value, &result)) return result ? value : DefaultValue;
    }
    QString text = child ? child->Text() : FloatToText(DefaultValue, separator);
    // Either separator is accepted, whatever the machine that wrote it (a
    // separator is not replaced by itself: that would copy every text).
    if (separator != QLatin1Char('.')) text.replace(QLatin1Char('.'), separator);
    if (separator != QLatin1Char(',')) text.replace(QLatin1Char(','), separator);
    double value = DefaultValue;
    if (!TextToFloat(text, separator, &value)) return DefaultValue;
    return value;
}

bool TProjectFile::ReadBoolean(TElementDocXML* ElementDocXML, const QString& TagName,
                               bool DefaultValue) const {
    const QString text = ReadString(ElementDocXML, TagName, QString());
    double number = 0;
    if (TextToFloat(text, DecimalSeparator(), &number)) return number != 0;
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
    return DefaultValue;
}

QDateTime TProjectFile::ReadDateTime(TElementDocXML* ElementDocXML, const QString& TagName,
                                     const QDateTime& DefaultValue) const {
    const QString text = ReadString(ElementDocXML, TagName, QString());
    if (text.size() < 3) return DefaultValue;
    int day = DefaultValue.date().day();
    int month = DefaultValue.date().month();
    int year = DefaultValue.date().year();
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QStringList pieces = (space < 0 ? text : text.left(space)).split(QLatin1Char('.'));
    int* parts[3] = {&day, &month, &year};
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        bool ok = false;
        const int v = pieces[i].toInt(&ok, 10);
        if (ok) *parts[i] = v;
    }
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1 || year > 9999) return DefaultValue;
    return QDateTime(date, QTime(0, 0, 0));
}

QString TProjectFile::ReadFile(TElementDocXML* ElementDocXML, const QString& TagName,
                               const QString& DefaultValue) {
    if (!containerFileExists() || FFileState != pfsOpen || !FileStream) return DefaultValue;
    TElementDocXML* element = findChildCI(ElementDocXML, TagName);
    if (!element) return DefaultValue;
    const qint64 beginPos = ReadInteger(element, QStringLiteral("BeginPos"), -1);
    if (beginPos != -1) {
        const qint64 size = FileStream->size();
        if (beginPos < 0 || beginPos > size - 4) ReadFailed();
        SeekTo(FileStream, beginPos);
        const qint32 units = ReadLE<qint32>(FileStream);
        if (units < 0 || qint64(units) * 2 > size - beginPos - 4 - 8) ReadFailed();
        const QString storedName = WithoutFolder(ReadUtf16(FileStream, units));
        const qint64 bytes = ReadLE<qint64>(FileStream);
        if (bytes < 0 || bytes > size - FileStream->pos()) ReadFailed();
        if (bytes < 1) return storedName;
        const QString target = NewTempFileName(StoredExtension(storedName));
        QFile out(target);
        // A copy that cannot be written still gives its path.
        const bool writable = !target.isEmpty() && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (!CopyBytes(FileStream, writable ? &out : nullptr, bytes)) out.close();
        return target;
    }
    const QString text = element->Text();
    if (text.isEmpty()) return DefaultValue;
    // Absolute: a drive ("C:\…", any ":") or, on this system, a leading "/".
    if (text.contains(QLatin1Char(':')) || text.startsWith(QLatin1Char('/'))) return text;
    // Relative to the program folder; a path that climbs out of it is refused.
    QString joined;
    if (!JoinStoredRelative(ProgramFolder(), text, &joined)) return DefaultValue;
    // Shipped content is found whatever the letter case of the stored path,
    // as the file system the documents were made on finds it.
    if (!QFileInfo::exists(joined)) {
        const QString found = FindCaseInsensitive(ProgramFolder(), text);
        if (!found.isEmpty()) return found;
    }
    return joined;
}

qint64 TProjectFile::ReadStream(TElementDocXML* ElementDocXML, const QString& TagName, QIODevice* DstStream) {
    if (!DstStream) return 0;
    TElementDocXML* element = GetElementXML(TagName, ElementDocXML);
    if (!element || FFileState != pfsOpen || !FileStream) return 0;
    const qint64 beginPos = ReadInteger(element, QStringLiteral("BeginPos"), -1);
    if (beginPos == -1) return 0;
    qint64 count = 0;
    if (!TextToInt64(element->Text(), &count) || count < 0) ReadFailed();
    const qint64 size = FileStream->size();
    if (beginPos < 0 || beginPos > size || count > size - beginPos) ReadFailed();
    if (count > 0) {
        SeekTo(FileStream, beginPos);
        if (!CopyBytes(FileStream, DstStream, count)) WriteFailed();
    }
    return DstStream->size();
}
