#pragma once
// The one container format of the program and typed access to its XML
// document. Every project, template, preset list, settings object, undo
// snapshot and layer data string is written and read through TProjectFile.
//
// Byte layout (little-endian, offsets absolute from the start of the stream):
//   payload records in the order written:
//     embedded file:   Int32 N, N UTF-16LE code units of the file name (no
//                      folder), Int64 S, S bytes of the file
//     embedded stream: the stream's bytes (their count is kept in the document)
//   document record:   Int32 N, N UTF-16LE code units of the document text
//   trailer:           Int64 position of the document record
//   optional foreign bytes appended by someone else (OffsetFromEnd on reading)
//
// Every length and offset read from a container is checked against the size
// of the stream before it is used, so a damaged or hostile container gives an
// error, never a huge allocation or a read past its end.
//
// A container is used by one thread at a time; every reader and writer makes
// its own.

#include "Exception.h"
#include "SimploXML.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <memory>

// The file of a container to be written cannot be created.
WC_DECLARE_EXCEPTION(EFCreateError, Exception)
// Writing to a container's stream failed.
WC_DECLARE_EXCEPTION(EWriteError, Exception)

enum TProjectFileState { pfsClosed, pfsOpen };

class TProjectFile {
public:
    TProjectFile();
    // Closes the container (never flushes) and frees the document.
    ~TProjectFile();
    TProjectFile(const TProjectFile&) = delete;
    TProjectFile& operator=(const TProjectFile&) = delete;

    const QString& FileName() const { return FFileName; }
    // A different name closes an open container first.
    void SetFileName(const QString& name);
    TProjectFileState FileState() const { return FFileState; }
    TSimploXML* SimploXML() const { return XML.get(); }

    // Reading (ReadOnly): opens FileName and reads its document; every failure
    // is absorbed (the container stays closed and the document keeps its
    // content). With AutoClose the file is closed once the document is read.
    // Writing: the container is written into a temporary file beside FileName
    // that FlushXML renames over it, so an old file survives a failed save;
    // the replaced file keeps its permissions, and a symbolic link stays a
    // link whose target is replaced. Raises EFCreateError when that file
    // cannot be created or FileName is a folder.
    void OpenFile(bool ReadOnly, int OffsetFromEnd = 0, bool AutoClose = false);
    // Uses a caller's stream (never freed here). Reading raises
    // "Invalid file header (…)" when the stream holds no container, and
    // EXMLNestingError for a document nested too deep; the container is then
    // closed.
    void AttachStream(QIODevice* Stream, bool ReadOnly, int OffsetFromEnd = 0, bool AutoClose = false);
    // Writes the document record and the trailer at the current position;
    // nothing when closed. A container written into its own file is then
    // complete and replaces the old file.
    void FlushXML();
    // Frees an own stream, forgets a caller's; writes nothing.
    void CloseFile();

    // With Root: a new child of it. Without: the document is replaced by a new
    // root of that name.
    TElementDocXML* AddElementXML(const QString& ElementName, TElementDocXML* Root = nullptr);
    // The first child of Root (default the document's root) named exactly ElementName.
    TElementDocXML* GetElementXML(const QString& ElementName, TElementDocXML* Root = nullptr) const;
    TElementDocXML* GetRoot() const;

    // Each adds one child named TagName to ElementDocXML (which must be given).
    void WriteString(TElementDocXML* ElementDocXML, const QString& TagName, const QString& TagValue);
    void WriteInteger(TElementDocXML* ElementDocXML, const QString& TagName, qint64 TagValue);
    void WriteDouble(TElementDocXML* ElementDocXML, const QString& TagName, double TagValue);
    void WriteBoolean(TElementDocXML* ElementDocXML, const QString& TagName, bool TagValue);
    // "day.month.year hour:minute:second" without leading zeros; a null
    // QDateTime is written as the zero date 30.12.1899 0:0:0.
    void WriteDateTime(TElementDocXML* ElementDocXML, const QString& TagName, const QDateTime& TagValue);
    // Stores a file: a file under the program folder by its path below it, any
    // other by its path, embedded into the container when a stream is open.
    void WriteFile(TElementDocXML* ElementDocXML, const QString& TagName, const QString& FileName);
    // Embeds all bytes of Stream (rewound first); the element holds their count.
    void WriteStream(TElementDocXML* ElementDocXML, const QString& TagName, QIODevice* Stream);

    // Readers: the first child named TagName without regard to ASCII letter
    // case; ElementDocXML defaults to the root. DefaultValue when missing or
    // not convertible.
    QString ReadString(TElementDocXML* ElementDocXML, const QString& TagName,
                       const QString& DefaultValue) const;
    qint64 ReadInteger(TElementDocXML* ElementDocXML, const QString& TagName, qint64 DefaultValue) const;
    double ReadDouble(TElementDocXML* ElementDocXML, const QString& TagName, double DefaultValue) const;
    bool ReadBoolean(TElementDocXML* ElementDocXML, const QString& TagName, bool DefaultValue) const;
    // The date only, at 00:00:00.
    QDateTime ReadDateTime(TElementDocXML* ElementDocXML, const QString& TagName,
                           const QDateTime& DefaultValue) const;
    // The path of a stored file: an embedded one is extracted to a new
    // temporary file; a stored path relative to the program folder is joined
    // to it (refused, giving DefaultValue, when it climbs out; found without
    // regard to letter case when the exact path does not exist). Raises
    // EReadError when the embedded record runs past the end of the container.
    QString ReadFile(TElementDocXML* ElementDocXML, const QString& TagName, const QString& DefaultValue);
    // Copies an embedded stream into DstStream at its position; returns the
    // size of DstStream afterwards, or 0 when there is nothing to copy. Raises
    // EReadError when the stored count runs past the end of the container.
    qint64 ReadStream(TElementDocXML* ElementDocXML, const QString& TagName, QIODevice* DstStream);
    bool TagExists(TElementDocXML* ElementDocXML, const QString& TagName) const;

    // The decimal separator of the user's regional settings, used for Double
    // texts; tests set it to play a machine of another region.
    static QChar DecimalSeparator();
    static void SetDecimalSeparator(QChar separator);

private:
    void attach(QIODevice* stream, bool ownStream, bool readOnly, int offsetFromEnd, bool autoClose);
    bool containerFileExists() const;
    void commitOwnFile();
    TElementDocXML* findChildCI(TElementDocXML* element, const QString& tagName) const;

    bool FAttachMode = false;
    QString FFileName;
    TProjectFileState FFileState = pfsClosed;
    QIODevice* FileStream = nullptr;
    std::unique_ptr<TSimploXML> XML;

    // Own stream (a file opened by OpenFile) and, while writing, the name of
    // the temporary file that FlushXML renames over FFileName.
    std::unique_ptr<QIODevice> mOwnStream;
    QString mPendingTempName;
    QString mTargetName; // the file FlushXML replaces (a link's target)
    bool mOwnWrite = false;
};
