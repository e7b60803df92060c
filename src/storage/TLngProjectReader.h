// Loads a language project file into a project database.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class TLngProjectDB;
class TLngProjectDBFile;

class TLngProjectReader
{
public:
    // A file laid out as this program writes it is read block by block
    // straight into the database; any other file is read whole into the
    // generic store first, whose tolerant reading it needs. Both ways give
    // the same database and the same errors.
    enum class TPath { RegularFirst, GenericStoreOnly };
    explicit TLngProjectReader(TPath Path = TPath::RegularFirst) : FPath(Path) {}

    // Replaces ProjectDB's groups and records with the file's and sets the
    // metadata the file holds; items the file lacks keep the database's
    // values. A missing file leaves the database without groups. Throws
    // EConvertError for a hash text that is not a number in its range (the
    // records before it stay loaded) and EFileError for an unreadable file.
    void LoadProjectDB(const QString &FileName, TLngProjectDB &ProjectDB);

    // Whether the last load read the file in the regular layout.
    bool ReadRegularly() const { return FReadRegularly; }
    // Bytes read at once in the regular layout; tests make it small to put
    // block boundaries everywhere.
    void SetBlockSize(qsizetype Bytes) { FBlockSize = qMax<qsizetype>(Bytes, 1); }
    // For an export, which needs no more: in the regular layout only each
    // record's translation is read, its native text and comment stay null.
    void SetTranslationsOnly(bool Value) { FTranslationsOnly = Value; }

private:
    struct TEntryFields;
    class TRegularScan;
    class TTextBlocks;
    class TTextSpan;
    static qsizetype DefaultBlockSize();
    bool LoadRegular(const QString &FileName, TLngProjectDB &ProjectDB);
    void LoadFromStore(const QString &FileName, TLngProjectDB &ProjectDB);
    void ReadGeneral(const TLngProjectDBFile &Store, TLngProjectDB &ProjectDB);
    void ReadEntries(const TLngProjectDBFile &Store, qint64 FileSize, TLngProjectDB &ProjectDB);
    static void CollectEntry(const TLngProjectDBFile &Store, int EntryIndex, TEntryFields &Fields);
    static void TakeItem(TEntryFields &Fields, QByteArrayView Name, QByteArrayView Value, int Expected);
    void AddEntries(std::vector<TEntryFields> &Batch, int Count, int First, TLngProjectDB &ProjectDB);
    static qsizetype TextRoom(const std::vector<TEntryFields> &Batch, int From, int To);
    static void DecodeRange(std::vector<TEntryFields> &Batch, int From, int To, TTextSpan &Span);
    static void DecodeTexts(std::vector<TEntryFields> &Batch, int Count, TTextBlocks &Texts,
                            TTextSpan (&Spans)[2]);
    void AddEntry(TEntryFields &Fields, int Number, TLngProjectDB &ProjectDB);

    // The last group name decoded, as stored and as text: records of one
    // group mostly come together, so most need no decoding of their own.
    QByteArray FLastGroupStored;
    QString FLastGroupName;
    TPath FPath;
    bool FReadRegularly = false;
    bool FTranslationsOnly = false;
    qsizetype FBlockSize = DefaultBlockSize();
    // Texts go into blocks of 16 file blocks' worth of code units (8 M by
    // default, 16 MiB: most of it on huge pages).
    qsizetype TextBlockChars() const { return FBlockSize * 16; }
};

// Loads a project that must hold strings, as every command that works on a
// project needs: EFileError for a file that does not exist, LoadProjectDB,
// then ENoStringsError when the database holds none. ProjectDB's content after an error is unspecified, so
// callers load into a database of their own.
void LoadLanguageProject(const QString &FileName, TLngProjectDB &ProjectDB,
                         TLngProjectReader Reader = TLngProjectReader());
