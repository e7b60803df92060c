// Saves a project database as a language project file.
#pragma once

#include <QString>

class TLngProjectDB;
class TXMLFileLines;
struct TLngMetadata;

class TLngProjectWriter
{
public:
    // Writes the whole database, replacing the file atomically: on failure
    // (EFileError) the previous file is left intact. The database is not changed.
    void SaveProjectDB(const QString &FileName, const TLngProjectDB &ProjectDB);
    // The metadata entries that come before the records.
    static void WriteMetadata(TXMLFileLines &Lines, const TLngMetadata &Metadata);
};
