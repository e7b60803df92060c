// The checks of one string come in a fixed order (StringChecks), so a
// string's lines always come out as: usage lines, count lines, the ellipsis
// line.
#include "ProjectValidation.h"

#include "StringChecks.h"
#include "storage/RegularRecordWalk.h"

#include <QHash>

namespace {

// The prefix and its look-up are made only for a string that fails a check;
// most strings pass.
void ReportProblems(int Label, TStringProblems Problems, QStringList &Report)
{
    const QString Prefix = QStringLiteral("String-%1: ").arg(Label);
    for (const QString &Line : DescribeProblems(Problems))
        Report << Prefix + Line;
}

void ReportString(const TLngProjectDB &DB, const TLngItem &Item, QStringList &Report)
{
    const TStringProblems Problems = ValidationProblemsOf(Item);
    if (Problems != 0)
        ReportProblems(DB.ValueIndex(Item.OValueCRC) + 1, Problems, Report);
}

// The strings that failed, by position, and every string's value hash.
struct TStreamedChecks
{
    std::vector<std::pair<int, TStringProblems>> Failed;
    std::vector<quint64> ValueHashes;
};

// A label is the number of the first string with the same value hash: that
// string may have passed, so every hash is kept until the end.
QStringList StreamedReport(const TStreamedChecks &Checks)
{
    QHash<quint64, int> First;
    for (const auto &[Index, Problems] : Checks.Failed)
        First.insert(Checks.ValueHashes[size_t(Index)], -1);
    qsizetype Unknown = First.size();
    for (size_t Index = 0; Unknown > 0; ++Index) {
        const auto Found = First.find(Checks.ValueHashes[Index]);
        if (Found != First.end() && *Found < 0) {
            *Found = int(Index);
            --Unknown;
        }
    }
    QStringList Report;
    for (const auto &[Index, Problems] : Checks.Failed)
        ReportProblems(First.value(Checks.ValueHashes[size_t(Index)]) + 1, Problems, Report);
    return Report;
}

} // namespace

int CountOccurrences(QStringView Token, QStringView Text)
{
    if (Token.isEmpty())
        return 0;
    int Count = 0;
    for (qsizetype At = Text.indexOf(Token); At >= 0; At = Text.indexOf(Token, At + Token.size()))
        ++Count;
    return Count;
}

QStringList ValidateProject(const TLngProjectDB &DB)
{
    QStringList Report;
    for (int G = 0; G < DB.GroupCount(); ++G)
        for (const TLngItem *Item : DB.GetValue(quint32(G))->Items)
            ReportString(DB, *Item, Report);
    return Report;
}

std::optional<QStringList> StreamValidation(const QString &FileName)
{
    TStreamedChecks Checks;
    TGroupOrder Order;
    TTextDecoder Native;
    TTextDecoder Translation;
    const bool Regular = TRegularRecordWalk().Run(FileName, [&](const TEntryFields &Fields) {
        if (!Order.Follows(Fields))
            return false;
        const TStringProblems Problems = ValidationProblemsOf(Native.Decode(Fields, RecordItem::OValue),
                                                              Translation.Decode(Fields, RecordItem::TValue));
        if (Problems != 0)
            Checks.Failed.emplace_back(int(Checks.ValueHashes.size()), Problems);
        Checks.ValueHashes.push_back(Fields.ValueCRC);
        return true;
    });
    return Regular ? std::optional(StreamedReport(Checks)) : std::nullopt;
}
