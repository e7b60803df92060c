// The in-memory language project: an ordered list of groups, each an ordered
// list of string records, plus the language's metadata.
//
// Order is part of the interface: a record's global index is its position
// when the groups and then their records are walked in order, and every
// lookup returns the first match in that order. The indexes kept here are
// only a faster way to the same first matches.
#pragma once

#include <QHash>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

enum class TLngFlag : quint8 { DontTranslate = 1, ProVersion = 2, NewValue = 4 };

// A set of TLngFlag held in one byte (bit values 1, 2 and 4).
class TLngFlags
{
public:
    constexpr TLngFlags() = default;
    constexpr TLngFlags(TLngFlag Flag) : FBits(quint8(Flag)) {}
    static constexpr TLngFlags FromByte(quint8 Bits)
    {
        TLngFlags F;
        F.FBits = Bits & 7;
        return F;
    }
    constexpr quint8 ToByte() const { return FBits; }
    constexpr bool Has(TLngFlag Flag) const { return (FBits & quint8(Flag)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr void Include(TLngFlag Flag) { FBits |= quint8(Flag); }
    constexpr void Exclude(TLngFlag Flag) { FBits &= quint8(~quint8(Flag)); }
    constexpr void Set(TLngFlag Flag, bool On) { On ? Include(Flag) : Exclude(Flag); }
    constexpr TLngFlags operator|(TLngFlags Other) const { return FromByte(FBits | Other.FBits); }
    constexpr bool operator==(const TLngFlags &) const = default;

private:
    quint8 FBits = 0;
};

constexpr TLngFlags operator|(TLngFlag A, TLngFlag B)
{
    return TLngFlags(A) | TLngFlags(B);
}

struct TLngVersion
{
    quint16 Major = 0;
    quint16 Minor = 0;
    quint16 High = 0;
    quint16 Low = 0;
    bool operator==(const TLngVersion &) const = default;
};

// The project's properties as one value: what is carried over as a whole
// when a project is read again, merged or recovered.
struct TLngMetadata
{
    QString Author;
    QString Name;
    QString Comment;
    qint32 Code = 0;
    TLngVersion Version;
    bool operator==(const TLngMetadata &) const = default;
};

struct TLngItem
{
    quint64 OValueCRC = 0;
    quint32 OwnerCRC = 0;
    QString OValue;
    QString TValue;
    bool IsTranslated = false;
    TLngFlags Flags;
    QString Comment;
};
using pLngItem = TLngItem *;

// Marking a string complete, or taking the mark back, ends its being new:
// the translator has seen it.
inline void SetCompletion(TLngItem &Item, bool Complete)
{
    Item.IsTranslated = Complete;
    Item.Flags.Exclude(TLngFlag::NewValue);
}

struct TLngGroup
{
    QString GroupName;
    std::vector<pLngItem> Items;
};
using pLngGroup = TLngGroup *;

class TLngProjectDB
{
public:
    TLngProjectDB();
    ~TLngProjectDB();
    TLngProjectDB(const TLngProjectDB &) = delete;
    TLngProjectDB &operator=(const TLngProjectDB &) = delete;

    // Releases every group and record; the metadata stays.
    void ClearDB();
    // Deep copy of Source's groups, records and metadata.
    void Assign(const TLngProjectDB &Source);
    // Exchanges the whole content, metadata included; records keep their
    // addresses, so their references now belong to the other database.
    void Swap(TLngProjectDB &Other) noexcept;

    void AddValue(const QString &Group, const QString &Value);
    void AddValue(const QString &Group, const QString &Value, TLngFlags Flags, const QString &Comment);
    void AddValue(const QString &Group, const QString &Value, const QString &Owner, TLngFlags Flags,
                  const QString &Comment);
    void AddValue(const QString &Group, const QString &Value, quint32 OwnerCRC, TLngFlags Flags,
                  const QString &Comment);
    // Stores exactly what it is given; computes no hash. The texts are taken
    // by value, so a caller that moves them in costs no copy.
    void AddValue(const QString &Group, QString OValue, QString TValue, QString Comment, quint64 OValueCRC,
                  quint32 OwnerCRC, bool IsTranslated, TLngFlags Flags);

    // Every string complete and none new; the other flags stay.
    void MarkAllCompleted();

    // Room for this many more records.
    void Reserve(int Values);

    int GroupCount() const { return int(FGroups.size()); }
    // Every record in database order, to reach one by its global index.
    std::vector<const TLngItem *> ItemsInOrder() const;
    int ValueCount() const { return FValueCount; }

    // Throw EListIndexError for an index not below the count.
    pLngItem GetValue(quint32 GroupIndex, quint32 ValueIndex) const;
    pLngGroup GetValue(quint32 GroupIndex) const;

    // Global index of the first record with this value hash; ValueCount when none has it.
    int ValueIndex(quint64 CRC) const;
    // Global indexes of every record whose native text is exactly OValue, in
    // database order. The stored value hash plays no part: a file may hold
    // hashes that do not follow its texts. The index behind it is built on
    // first use after a change of structure.
    const std::vector<int> &ValueIndexesWithText(const QString &OValue) const;
    // The index behind ValueIndexesWithText, made on any thread from the
    // records' native texts in database order (Texts[Stride * Global]);
    // nothing when Stop was raised.
    using TNativeTextIndex = QHash<QString, std::vector<int>>;
    static std::optional<TNativeTextIndex> IndexNativeTexts(const std::vector<QString> &Texts, size_t Stride,
                                                            const std::atomic<bool> &Stop);
    // Moves whenever a native text may have changed or records came or went.
    quint64 NativeTextsRevision() const { return FNativeTextsRevision; }
    bool HasNativeTextIndex() const { return FAllByValueValid; }
    // Takes Index, made from the native texts as they were at Revision, as
    // the index behind ValueIndexesWithText; false, taking nothing, when
    // they changed since or the index is there already.
    bool AdoptNativeTextIndex(TNativeTextIndex &&Index, quint64 Revision) const;
    // Global index of the first record with both hashes; -1 when none has them.
    int IndexOfValue(quint64 ValueCRC, quint32 OwnerCRC) const;
    // To be called after native texts were changed through the records: the
    // index by native text is built anew on its next use.
    void NativeTextsChanged();
    // First record with value hash CRC and owner hash 0.
    pLngItem FindValue(quint64 CRC) const;
    pLngItem FindValue(quint64 ValueCRC, quint32 OwnerCRC) const;
    // Substring search in TValue under ASCII case folding, from global index
    // StartPos on. Out-parameters are written only on success.
    bool FindValue(const QString &TValue, int &GroupIndex, int &ValueIndex) const;
    bool FindValue(const QString &TValue, int StartPos, int &GroupIndex, int &ValueIndex, int &LastPos) const;
    bool FindValue(int GlobalIndex, int &GroupIndex, int &ValueIndex) const;
    // Global index of record Position of group GroupIndex; -1 when there is
    // no such record.
    int GlobalIndexOf(int GroupIndex, int Position) const;

    QString LangAuthor() const { return FAuthor; }
    void SetLangAuthor(const QString &Value) { FAuthor = Value; }
    QString LangName() const { return FLanguage; }
    void SetLangName(const QString &Value) { FLanguage = Value; }
    QString LangComment() const { return FComment; }
    void SetLangComment(const QString &Value) { FComment = Value; }
    qint32 LangCode() const { return FLanguageCode; }
    void SetLangCode(qint32 Value) { FLanguageCode = Value; }
    TLngVersion LangVersion() const { return FVersion; }
    void SetLangVersion(const TLngVersion &Value) { FVersion = Value; }
    TLngMetadata Metadata() const { return {FAuthor, FLanguage, FComment, FLanguageCode, FVersion}; }
    void SetMetadata(const TLngMetadata &Value);

private:
    struct TPos
    {
        qint32 Group;
        qint32 Position;
    };
    struct TValueOwnerKey
    {
        quint64 ValueCRC;
        quint32 OwnerCRC;
        bool operator==(const TValueOwnerKey &) const = default;
    };
    friend size_t qHash(const TValueOwnerKey &Key, size_t Seed) noexcept
    {
        return qHashMulti(Seed, Key.ValueCRC, Key.OwnerCRC);
    }

    int FindGroup(const QString &Name);
    void EnsureGroupStarts() const;
    void EnsureFirstByValue() const;
    void EnsureFirstByValueOwner() const;
    static void KeepFirst(TPos &Existing, TPos Candidate);

    std::vector<std::unique_ptr<TLngGroup>> FGroups;
    QString FAuthor;
    QString FLanguage;
    QString FComment;
    qint32 FLanguageCode = 0;
    TLngVersion FVersion;

    // Records live in chunks that never move, so pLngItem stays valid; a
    // chunk holds many records, so adding one seldom allocates. Room
    // reserved ahead comes as one chunk whose records are made as they are
    // added, so room not used costs no memory.
    class TItemChunk;
    TLngItem &NewItem();
    std::vector<std::unique_ptr<TItemChunk>> FItemChunks;
    size_t FNextChunkSize = 0;
    size_t FReservedItems = 0;
    int FValueCount = 0;
    QHash<QString, int> FGroupByFoldedName;
    // Built on the first lookup, then kept up to date by AddValue: reading,
    // exporting and counting a project never pay for them.
    mutable QHash<quint64, TPos> FFirstByValue;
    mutable bool FFirstByValueValid = false;
    mutable QHash<TValueOwnerKey, TPos> FFirstByValueOwner;
    mutable bool FFirstByValueOwnerValid = false;
    // Global index of each group's first record, valid below FGroupStartsValid.
    mutable std::vector<int> FGroupStarts;
    mutable int FGroupStartsValid = 0;
    // The group of the last AddValue: records of one group mostly come together.
    int FLastGroup = -1;
    // Every record's global index by native text; empty and invalid after any
    // AddValue, so only the editor's history pays for it. The keys share the
    // records' text data, so the index copies no text.
    mutable TNativeTextIndex FAllByValue;
    mutable bool FAllByValueValid = false;
    quint64 FNativeTextsRevision = 0;
};
