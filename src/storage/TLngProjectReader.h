// Loads a language project file into a project database.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TLngProjectDB;
class TLngProjectDBFile;

class TLngProjectReader
{
public:
    // Replaces ProjectDB's groups and records with the file's and sets the
    // metadata the file holds; items the file lacks keep the database's
    // values. A missing file leaves the database without groups. Throws
    // EConvertError for a hash text that is not a number in its range (the
    // records before it stay loaded) and EFileError for an unreadable file.
    void LoadProjectDB(const QString &FileName, TLngProjectDB &ProjectDB);

private:
    void ReadGeneral(const TLngProjectDBFile &Store, TLngProjectDB &ProjectDB);
    struct TEntryFields;
    void ReadEntries(const TLngProjectDBFile &Store, TLngProjectDB &ProjectDB);
    static void CollectEntry(const TLngProjectDBFile &Store, int EntryIndex, TEntryFields &Fields);
    // Room for decoding the texts of half a batch.
    struct TScratch
    {
        std::unique_ptr<char16_t[]> Buffer;
        size_t Size = 0;
    };
    static void DecodeRange(std::vector<TEntryFields> &Batch, int From, int To, TScratch &Scratch);
    void DecodeTexts(std::vector<TEntryFields> &Batch, int Count);
    void AddEntry(TEntryFields &Fields, int Number, TLngProjectDB &ProjectDB);

    // The last group name decoded, as stored and as text: records of one
    // group mostly come together, so most need no decoding of their own.
    QByteArray FLastGroupStored;
    QString FLastGroupName;
    TScratch FScratch[2];
};

// Loads a project that must hold strings, as every command that works on a
// project needs: LoadProjectDB, then ENoStringsError when the database holds
// none. ProjectDB's content after an error is unspecified, so callers load
// into a database of their own.
void LoadLanguageProject(const QString &FileName, TLngProjectDB &ProjectDB);
