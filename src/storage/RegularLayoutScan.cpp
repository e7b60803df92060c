// Of each line only what the generic store would make of it matters: a line
// is regular when the store would take the same entry, name and value from
// it as the scan does, so both ways give the same database.
#include "RegularLayoutScan.h"

#include "ByteSearch.h"
#include "IntegerText.h"
#include "model/AsciiText.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

// Lines as the line reader splits them: each ends at CR, LF or CR LF. A line
// is whole only once its end is in the block (a CR at the block's end may
// yet be followed by an LF), or the block ends the file.
class TBlockLines
{
public:
    TBlockLines(const char *Data, qsizetype Size, qsizetype From, bool FileEnds)
        : FAt(Data + From), FEnd(Data + Size), FFileEnds(FileEnds)
    {
    }

    bool Next(QByteArrayView &Line)
    {
        if (FAt == FEnd)
            return false;
        const char *const Start = FAt;
        const char *const LineEnd = FindLineEnd(FAt, FEnd);
        if (!EndsWhole(LineEnd))
            return false;
        Line = QByteArrayView(Start, LineEnd - Start);
        return true;
    }

    // The next line when it is the item Expected as the writer writes it,
    // with its value searched once for both the markup and the line's end
    // (and, given Written, whether it is in the written form); otherwise
    // false, and the line is left for Next.
    bool NextItem(QByteArrayView Expected, QByteArrayView &Value, bool *Written)
    {
        const qsizetype ValueAt = Expected.size() + 4;
        if (FEnd - FAt <= ValueAt || FAt[0] != '\t' || FAt[1] != '\t' || FAt[ValueAt - 2] != '=' ||
            FAt[ValueAt - 1] != '"' || !SameBytes(QByteArrayView(FAt + 2, Expected.size()), Expected))
            return false;
        return ItemValue(ValueAt, Value, Written);
    }

    // As NextItem, with the line's start up to the value (two tabs, the
    // name, '="') known when this is compiled: compared as the few words
    // SameBytes makes of it.
    template <size_t N> bool NextItem(const std::array<char, N> &Start, QByteArrayView &Value, bool *Written)
    {
        constexpr qsizetype ValueAt = qsizetype(N);
        if (FEnd - FAt <= ValueAt ||
            !SameBytes(QByteArrayView(FAt, ValueAt), QByteArrayView(Start.data(), ValueAt)))
            return false;
        return ItemValue(ValueAt, Value, Written);
    }

    const char *At() const { return FAt; }
    bool AtEnd() const { return FAt == FEnd; }

private:
    // The value from ValueAt on to its closing quote, and the line's end.
    bool ItemValue(qsizetype ValueAt, QByteArrayView &Value, bool *Written)
    {
        const char *const Begin = FAt + ValueAt;
        const char *Quote = nullptr;
        if (!Written) {
            // Flags and other values of one character or none: the quote
            // that ends them is at hand, without a search.
            if (*Begin == '"')
                Quote = Begin;
            else if (Begin + 1 < FEnd && Begin[1] == '"' && *Begin != '<' && *Begin != '>' &&
                     *Begin != '\r' && *Begin != '\n')
                Quote = Begin + 1;
        }
        if (!Quote)
            Quote = Written ? StoredText::WrittenFormEnd(Begin, FEnd, *Written)
                            : FindAnyOf<'"', '<', '>', '\r', '\n'>(Begin, FEnd);
        if (Quote == FEnd || *Quote != '"')
            return false;
        const char *LineEnd = Quote + 1;
        if (LineEnd != FEnd && *LineEnd == '>')
            ++LineEnd;
        if ((LineEnd != FEnd && *LineEnd != '\r' && *LineEnd != '\n') || !EndsWhole(LineEnd))
            return false;
        Value = QByteArrayView(Begin, Quote - Begin);
        return true;
    }

    // Moves behind the line ending at LineEnd (its CR, LF or the block's
    // end) when the line is whole.
    bool EndsWhole(const char *LineEnd)
    {
        const char *Next = LineEnd + 1;
        if (LineEnd == FEnd || (*LineEnd == '\r' && LineEnd + 1 == FEnd)) {
            if (!FFileEnds)
                return false;
            Next = FEnd;
        } else if (*LineEnd == '\r' && LineEnd[1] == '\n') {
            Next = LineEnd + 2;
        }
        FAt = Next;
        return true;
    }

    const char *FAt;
    const char *FEnd;
    bool FFileEnds;
};

namespace {

// The decimal number at the end of Name, from DigitsFrom on, counts up by
// one in place: "Entry-199" becomes "Entry-200".
void CountUp(QByteArray &Name, qsizetype DigitsFrom)
{
    char *const Digits = Name.data();
    qsizetype I = Name.size();
    while (I > DigitsFrom && Digits[I - 1] == '9')
        Digits[--I] = '0';
    if (I > DigitsFrom)
        ++Digits[I - 1];
    else
        Name.insert(DigitsFrom, '1');
}

// Bytes of names as this program writes them. Keeping to these keeps every
// name clear of the markup and entities the generic store would treat apart.
struct TNameBytes
{
    bool Plain[256] = {};
    constexpr TNameBytes()
    {
        for (int C = 0; C < 256; ++C)
            Plain[C] = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
                       C == '-' || C == '_' || C == '.';
    }
};
constexpr TNameBytes NameBytes;

const char *PlainNameEnd(const char *At, const char *End)
{
    while (At != End && NameBytes.Plain[quint8(*At)])
        ++At;
    return At;
}

bool IsPlainName(QByteArrayView Name)
{
    return !Name.isEmpty() &&
           PlainNameEnd(Name.data(), Name.data() + Name.size()) == Name.data() + Name.size();
}

// An item line: two tabs, a plain name, '="', the value, '"', and after the
// entry's last item '>'. Of such a line the generic store takes the same name
// and value. The value may not hold the markup characters, which the writer
// escapes; a line holds no line end.
bool SplitItem(QByteArrayView Line, QByteArrayView &Name, QByteArrayView &Value)
{
    if (Line.size() < 6 || Line[0] != '\t' || Line[1] != '\t')
        return false;
    const char *const Begin = Line.data() + 2;
    const char *const End = Line.data() + Line.size() - (Line.back() == '>' ? 1 : 0);
    const char *const NameEnd = PlainNameEnd(Begin, End);
    if (NameEnd == Begin || End - NameEnd < 3 || NameEnd[0] != '=' || NameEnd[1] != '"' || End[-1] != '"')
        return false;
    Name = QByteArrayView(Begin, NameEnd - Begin);
    Value = QByteArrayView(NameEnd + 2, End - 1 - (NameEnd + 2));
    return FindAnyOf<'"', '<', '>'>(Value.data(), End - 1) == End - 1;
}

// A hash as the writer writes it: plain decimal digits. Anything else, and
// a number out of range, goes the general way.
bool PlainDecimal(QByteArrayView Text, quint64 &Value)
{
    if (Text.isEmpty() || Text.size() > 20)
        return false;
    const char *At = Text.data();
    const char *const End = At + Text.size();
    quint64 Result = 0;
    // Nineteen digits cannot overflow; eight of them are read as one word.
    const char *const Safe = Text.size() == 20 ? End - 1 : End;
    if constexpr (std::endian::native == std::endian::little) {
        for (; Safe - At >= 8; At += 8) {
            quint64 Word;
            memcpy(&Word, At, 8);
            constexpr quint64 Zeros = 0x3030303030303030ull, Highs = 0xF0F0F0F0F0F0F0F0ull;
            // Each byte is '0' to '9' when its high half is 3 and stays 3
            // with 6 added.
            if ((Word & Highs) != Zeros || ((Word + 0x0606060606060606ull) & Highs) != Zeros)
                return false;
            Word -= Zeros;
            // Pairs, then fours, then all eight digits, the first the highest.
            Word = (Word * 10 + (Word >> 8)) & 0x00FF00FF00FF00FFull;
            Word = (Word * 100 + (Word >> 16)) & 0x0000FFFF0000FFFFull;
            Word = (Word * 10000 + (Word >> 32)) & 0xFFFFFFFFull;
            Result = Result * 100000000 + Word;
        }
    }
    for (; At != Safe; ++At) {
        const unsigned Digit = unsigned(uchar(*At) - uchar('0'));
        if (Digit > 9)
            return false;
        Result = Result * 10 + Digit;
    }
    if (At != End) {
        const unsigned Digit = unsigned(uchar(*At) - uchar('0'));
        if (Digit > 9 || qMulOverflow(Result, quint64(10), &Result) ||
            qAddOverflow(Result, quint64(Digit), &Result))
            return false;
    }
    Value = Result;
    return true;
}

// The start of the line of the item at Position as the writer writes it:
// two tabs, the name, '="'.
template <int Position> constexpr auto ItemLineStart()
{
    constexpr QByteArrayView Name = RecordItem::Names[Position];
    std::array<char, size_t(Name.size()) + 4> Start{};
    Start[0] = Start[1] = '\t';
    for (qsizetype I = 0; I < Name.size(); ++I)
        Start[size_t(I) + 2] = Name[I];
    Start[Start.size() - 2] = '=';
    Start[Start.size() - 1] = '"';
    return Start;
}

// The item the writer puts at Position, when it is the next line, into
// Fields, which holds none of the items yet.
template <int Position>
bool TakeItemInOrder(TBlockLines &Lines, unsigned WrittenFormItems, TEntryFields &Fields)
{
    static constexpr auto Start = ItemLineStart<Position>();
    QByteArrayView Value;
    bool Written = false;
    const bool Check = (WrittenFormItems >> Position) & 1;
    if (!Lines.NextItem(Start, Value, Check ? &Written : nullptr))
        return false;
    Fields.WrittenForm[Position] = Written;
    TakeItem(Fields, Position, Value);
    return true;
}

// How many of the items come first in the writer's order, each on its line.
template <size_t... Position>
int TakeItemsInOrder(TBlockLines &Lines, unsigned WrittenFormItems, TEntryFields &Fields,
                     std::index_sequence<Position...>)
{
    int Taken = 0;
    (void)((TakeItemInOrder<int(Position)>(Lines, WrittenFormItems, Fields) && (++Taken, true)) && ...);
    return Taken;
}

} // namespace

void TakeRecordItem(TEntryFields &Fields, QByteArrayView Name, QByteArrayView Value, int Expected)
{
    int F = Expected;
    if (F >= RecordItem::Count || !SameBytes(Name, RecordItem::Names[F])) {
        F = 0;
        while (F < RecordItem::Count && !AsciiEqualsFolded(Name, RecordItem::Names[F]))
            ++F;
        if (F == RecordItem::Count)
            return;
    }
    TakeItem(Fields, F, Value);
}

bool OwnerHashValue(QByteArrayView Stored, quint32 &Hash)
{
    quint64 Plain = 0;
    qint64 Value = 0;
    if (PlainDecimal(Stored, Plain))
        Value = qint64(Plain);
    else if (!TryTextToInt64(Stored, Value))
        return false;
    if (Value < 0 || Value > qint64(std::numeric_limits<quint32>::max()))
        return false;
    Hash = quint32(Value);
    return true;
}

TRegularScan::TResult TRegularScan::Scan(const char *Data, qsizetype Size, qsizetype &From, bool FileEnds,
                                         std::vector<TEntryFields> &Batch, int &Count)
{
    TBlockLines Lines(Data, Size, From, FileEnds);
    QByteArrayView Line;
    const auto Stop = [&] { return FileEnds ? Irregular : NeedMore; };
    if (FStage == Prolog) {
        // The XML declaration, whatever it says, the definition, the root.
        QByteArrayView Definition;
        if (!Lines.Next(Line) || !Lines.Next(Definition) || !Lines.Next(Line))
            return Stop();
        if (Definition != Head.Definition() || Line != "<" + Head.DefinitionTag() + ">")
            return Irregular;
        FStage = Body;
        From = Lines.At() - Data;
    }
    while (FStage == Body) {
        if (!Lines.Next(Line))
            return Stop();
        if (Line.size() == Head.DefinitionTag().size() + 3 && Line.startsWith("</") && Line.endsWith('>') &&
            Line.sliced(2, Line.size() - 3) == Head.DefinitionTag()) {
            FStage = Closed;
        } else if (Line.size() > 2 && Line[0] == '\t' && Line[1] == '<') {
            const TResult Result = ScanEntry(Lines, Line.sliced(2), Batch, Count);
            if (Result != Finished)
                return Result == NeedMore ? Stop() : Irregular;
        } else {
            return Irregular;
        }
        From = Lines.At() - Data;
    }
    // Nothing may follow the root's end.
    if (!Lines.AtEnd())
        return Irregular;
    return FileEnds ? Finished : NeedMore;
}

// One entry from its first line on; Finished once its closing line is read.
TRegularScan::TResult TRegularScan::ScanEntry(TBlockLines &Lines, QByteArrayView Name,
                                              std::vector<TEntryFields> &Batch, int &Count)
{
    // The next record's name is plain.
    if (!SameBytes(Name, FRecordName)) {
        if (!IsPlainName(Name))
            return Irregular;
        // Metadata comes before the records; the records' own names, in any
        // letter case, and the root's name belong to the generic store.
        if (NextRecord > 0 || (Name.size() >= 6 && AsciiEqualsFolded(Name.first(6), "entry-")) ||
            AsciiEqualsFolded(Name, Head.DefinitionTag()))
            return Irregular;
        FHeadItems.clear();
        const TResult Result = ScanItems(Lines, Name, nullptr);
        return Result == Finished ? KeepHead(Name) : Result;
    }
    if (size_t(Count) == Batch.size())
        Batch.resize(Batch.size() * 2 + FBatchGrowth);
    TEntryFields &Fields = Batch[size_t(Count)];
    Fields = TEntryFields();
    const TResult Result = ScanItems(Lines, Name, &Fields);
    return Result == Finished ? FinishRecord(Fields, Count) : Result;
}

// The item lines up to the entry's closing line, into Fields or, for
// metadata (no Fields), into FHeadItems.
TRegularScan::TResult TRegularScan::ScanItems(TBlockLines &Lines, QByteArrayView Name, TEntryFields *Fields)
{
    QByteArrayView Line;
    QByteArrayView ItemName;
    QByteArrayView Value;
    // A record as the writer writes it is taken in one run; from the first
    // line that differs on, each line is looked at on its own.
    const int InOrder = Fields ? TakeItemsInOrder(Lines, WrittenFormItems, *Fields,
                                                  std::make_index_sequence<RecordItem::Count>())
                               : 0;
    for (int Position = InOrder;; ++Position) {
        if (Fields && Position < RecordItem::Count && NextRecordItem(Lines, Position, *Fields))
            continue;
        if (!Lines.Next(Line))
            return NeedMore;
        if (Line.size() == Name.size() + 4 && Line[0] == '\t' && Line[1] == '<' && Line[2] == '/' &&
            Line.back() == '>' && SameBytes(Line.sliced(3, Name.size()), Name))
            return Finished;
        if (!SplitItem(Line, ItemName, Value))
            return Irregular;
        if (Fields)
            TakeRecordItem(*Fields, ItemName, Value, Position);
        else
            FHeadItems.emplace_back(ItemName, Value);
    }
}

// The item the writer puts at Position, when it is the next line.
bool TRegularScan::NextRecordItem(TBlockLines &Lines, int Position, TEntryFields &Fields) const
{
    QByteArrayView Value;
    bool Written = false;
    const bool Check = (WrittenFormItems >> Position) & 1;
    if (!Lines.NextItem(RecordItem::Names[Position], Value, Check ? &Written : nullptr))
        return false;
    if (!Fields.Found[Position])
        Fields.WrittenForm[Position] = Written;
    TakeItem(Fields, Position, Value);
    return true;
}

TRegularScan::TResult TRegularScan::KeepHead(QByteArrayView Name)
{
    // Names are plain ASCII: as text they are their bytes. A name twice
    // is read by the generic store's first-match rules.
    const QString EntryName = QString::fromLatin1(Name);
    if (Head.FindEntry(EntryName) >= 0)
        return Irregular;
    const int Entry = Head.EntryFor(EntryName);
    for (const auto &[Item, Stored] : FHeadItems) {
        const QString ItemText = QString::fromLatin1(Item);
        if (Head.FindItem(Entry, ItemText) >= 0)
            return Irregular;
        Head.WriteStored(Entry, ItemText, Stored);
    }
    return Finished;
}

TRegularScan::TResult TRegularScan::FinishRecord(TEntryFields &Fields, int &Count)
{
    // A record the generic store would stop at, or fail on, is left to it.
    const QByteArrayView ValueHash = Fields.Stored[RecordItem::OValueHash];
    if (!(PlainDecimal(ValueHash, Fields.ValueCRC) || TryTextToUInt64(ValueHash, Fields.ValueCRC)) ||
        !OwnerHashValue(Fields.Stored[RecordItem::OwnerHash], Fields.OwnerCRC) ||
        NextRecord == std::numeric_limits<qint32>::max() - 1)
        return Irregular;
    Fields.HashesRead = true;
    if (TranslationsOnly)
        Fields.Found[RecordItem::OValue] = Fields.Found[RecordItem::Comment] = false;
    ++Count;
    ++NextRecord;
    CountUp(FRecordName, 6);
    return Finished;
}
