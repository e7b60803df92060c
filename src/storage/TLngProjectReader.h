// Loads a language project file into a project database.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class TLngProjectDB;
class TLngProjectDBFile;
class TTextBlocks;
class TTextSpan;
struct TEntryFields;
struct TLngMetadata;

class TLngProjectReader
{
public:
    // A file laid out as this program writes it is read block by block
    // straight into the database; any other file is read whole into the
    // generic store first, whose tolerant reading it needs. Both ways give
    // the same database and the same errors.
    enum class TPath { RegularFirst, GenericStoreOnly };

    // Sizes that only change how the work is cut up, never what is read:
    // tests make them small to put block and batch boundaries everywhere.
    struct TOptions
    {
        // Bytes read at once in the regular layout. Texts go into shared
        // blocks of 16 times as many code units.
        qsizetype BlockSize;
        // Records taken at once from the generic store.
        int StoreBatchSize;
        // From this many records on, a batch's texts are decoded on two threads.
        int SplitBatchFrom;
        // Records a full batch of the regular layout grows by, beyond doubling.
        int BatchGrowth;
    };
    static TOptions DefaultOptions();

    explicit TLngProjectReader(TPath Path = TPath::RegularFirst) : TLngProjectReader(Path, DefaultOptions())
    {
    }
    // Sizes below 1 count as 1.
    TLngProjectReader(TPath Path, const TOptions &Options);

    // Replaces ProjectDB's groups and records with the file's and sets the
    // metadata the file holds; items the file lacks keep the database's
    // values. A missing file leaves the database without groups. Throws
    // EConvertError for a hash text that is not a number in its range (the
    // records before it stay loaded) and EFileError for an unreadable file.
    void LoadProjectDB(const QString &FileName, TLngProjectDB &ProjectDB);

    // Whether the last load read the file in the regular layout.
    bool ReadRegularly() const { return FReadRegularly; }
    // For an export, which needs no more: in the regular layout only each
    // record's translation is read, its native text and comment stay null.
    void SetTranslationsOnly(bool Value) { FTranslationsOnly = Value; }

private:
    class TRegularLoad;
    bool LoadRegular(const QString &FileName, TLngProjectDB &ProjectDB);
    void LoadFromStore(const QString &FileName, TLngProjectDB &ProjectDB);
    void ReadGeneral(const TLngProjectDBFile &Store, TLngProjectDB &ProjectDB);
    void ReadEntries(const TLngProjectDBFile &Store, qint64 FileSize, TLngProjectDB &ProjectDB);
    void DecodeTexts(std::vector<TEntryFields> &Batch, int Count, TTextBlocks &Texts,
                     TTextSpan (&Spans)[2]) const;
    void AddEntries(std::vector<TEntryFields> &Batch, int Count, int First, TLngProjectDB &ProjectDB);
    void AddEntry(TEntryFields &Fields, int Number, TLngProjectDB &ProjectDB);
    QString GroupName(const TEntryFields &Fields);
    // Texts go into blocks of 16 file blocks' worth of code units (8 M by
    // default, 16 MiB: most of it on huge pages).
    qsizetype TextBlockChars() const { return FOptions.BlockSize * 16; }

    // The last group name decoded, as stored and as text: records of one
    // group mostly come together, so most need no decoding of their own.
    QByteArray FLastGroupStored;
    QString FLastGroupName;
    TPath FPath;
    TOptions FOptions;
    bool FReadRegularly = false;
    bool FTranslationsOnly = false;
};

// Loads a project that must hold strings, as every command that works on a
// project needs: EFileError for a file that does not exist, LoadProjectDB,
// then ENoStringsError when the database holds none. ProjectDB's content after an error is unspecified, so
// callers load into a database of their own.
void LoadLanguageProject(const QString &FileName, TLngProjectDB &ProjectDB,
                         TLngProjectReader Reader = TLngProjectReader());
// The metadata items Store holds, over Metadata's values for those it lacks.
TLngMetadata StoredMetadata(const TLngProjectDBFile &Store, TLngMetadata Metadata);
