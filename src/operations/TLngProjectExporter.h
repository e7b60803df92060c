// Exports a project as the binary language file the host application loads,
// or as a semicolon-separated CSV file. Both files are replaced atomically: a
// failed export leaves the previous file intact and no partial file behind.
#pragma once

#include "model/TLngProjectDB.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class TByteSink;

// A language file's string table made straight from a project file.
struct TLngStringTable
{
    TLngMetadata Metadata;
    quint32 Count = 0;
    bool Compressed = true;
    // The records, as one zlib stream when Compressed, in pieces.
    std::vector<QByteArray> Records;
    // Why the export is refused (a translation too long); empty when it is not.
    QString Refusal;
};

class TLngProjectExporter
{
public:
    void SetUseCompression(bool Value) { FUseCompression = Value; }
    // The date written into the header; today's local date unless set.
    void SetExportDate(const QDate &Date) { FExportDate = Date; }

    // Throws EFileError when the file cannot be written, EKorlaneError when a
    // translation is longer than the 65535 code units the format can count.
    void ProjectDBtoLng(const QString &FileName, const TLngProjectDB &ProjectDB, bool Official);
    // The string table of a project file in the regular layout whose records
    // come in database order, with only the translations decoded and no
    // database; nullopt when the file must be loaded instead. Throws
    // ENoStringsError for a file without strings.
    std::optional<TLngStringTable> StreamStringTable(const QString &ProjectFile) const;
    // The language file of Table, as ProjectDBtoLng writes it of the loaded
    // project, with the same errors.
    void StringTableToLng(const QString &FileName, const TLngStringTable &Table, bool Official);
    // UTF-16LE with byte-order mark, CR LF lines "key;native;translation;comment".
    void ProjectDBtoCSV(const QString &FileName, const TLngProjectDB &ProjectDB);

    // The CSV row key: StringHash32 of both hashes written in decimal, joined.
    static quint32 CSVRowKey(const TLngItem &Item);

private:
    void WriteFileHeader(TByteSink &Stream);
    void WriteLanguageHeader(TByteSink &Stream, const TLngMetadata &Metadata, bool Official);
    void WriteStringTable(TByteSink &Stream, const TLngProjectDB &ProjectDB);
    void WriteStrings(TByteSink &Stream, const TLngProjectDB &ProjectDB);

    bool FUseCompression = true;
    std::optional<QDate> FExportDate;
};
