// Exports a project as the binary language file the host application loads,
// or as a semicolon-separated CSV file. Both files are replaced atomically: a
// failed export leaves the previous file intact and no partial file behind.
#pragma once

#include "model/TLngProjectDB.h"

#include <QDate>
#include <QString>
#include <optional>

class TByteSink;

class TLngProjectExporter
{
public:
    void SetUseCompression(bool Value) { FUseCompression = Value; }
    // The date written into the header; today's local date unless set.
    void SetExportDate(const QDate &Date) { FExportDate = Date; }

    // Throws EFileError when the file cannot be written, EKorlaneError when a
    // translation is longer than the 65535 code units the format can count.
    void ProjectDBtoLng(const QString &FileName, const TLngProjectDB &ProjectDB, bool Official);
    // UTF-16LE with byte-order mark, CR LF lines "key;native;translation;comment".
    void ProjectDBtoCSV(const QString &FileName, const TLngProjectDB &ProjectDB);

    // The CSV row key: StringHash32 of both hashes written in decimal, joined.
    static quint32 CSVRowKey(const TLngItem &Item);

private:
    void WriteFileHeader(TByteSink &Stream);
    void WriteLanguageHeader(TByteSink &Stream, const TLngProjectDB &ProjectDB, bool Official);
    void WriteStringTable(TByteSink &Stream, const TLngProjectDB &ProjectDB);
    void WriteStrings(TByteSink &Stream, const TLngProjectDB &ProjectDB);

    bool FUseCompression = true;
    std::optional<QDate> FExportDate;
};
