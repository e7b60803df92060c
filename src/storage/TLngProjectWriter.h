// Saves a project database as a language project file.
#pragma once

#include <QString>

class TLngProjectDB;
class TLngProjectDBFile;
struct TLngGroup;

class TLngProjectWriter
{
public:
    // Writes the whole database, replacing the file atomically: on failure
    // (EFileError) the previous file is left intact. The database is not changed.
    void SaveProjectDB(const QString &FileName, const TLngProjectDB &ProjectDB);

private:
    void WriteGeneral(TLngProjectDBFile &Store, const TLngProjectDB &ProjectDB);
    void WriteEntries(TLngProjectDBFile &Store, const TLngProjectDB &ProjectDB);
    void WriteGroup(TLngProjectDBFile &Store, const TLngGroup &Group);

    qint32 FItemID = 0;
};
