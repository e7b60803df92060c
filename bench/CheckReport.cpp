// korlane-checkreport PROJECT [SEED]: how often each string check fires on a
// project of real, shipped translations (made by korlane-mo2project), a
// sample of the errors to judge by eye, and how many faults seeded into
// copies of the same strings the checks find. Each group is one program's
// catalog, translated by its own team: it is checked as a project of its
// own, and how often translations differ between programs is reported
// apart. Checks are learnt from ProblemLines and TProjectProblems alone, so
// a new check shows up here without a change.
#include "BenchRandom.h"

#include "model/EKorlaneError.h"
#include "model/ParaMarkers.h"
#include "model/TLngProjectDB.h"
#include "operations/ProjectProblems.h"
#include "storage/TLngProjectReader.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Both goals are percentages of all strings, on the 0 to 100 scale of Share: in 1,000 strings they
// allow 10 with warnings and 3 with errors. A missed goal changes a printed word, not the exit
// status.
constexpr double WarningGoal = 1.0;
constexpr double ErrorGoal = 0.3;
constexpr int SampleSize = 50;

struct TCheck
{
    QString Name;
    // One check can own several problem bits, so test with a mask and never for equality.
    TStringProblems Bits = 0;
    bool Error = false;
};

// Every check the core knows, in bit order, with all the bits it owns.
std::vector<TCheck> KnownChecks()
{
    std::vector<TCheck> Checks;
    for (const TProblemLine &Line : ProblemLines(TStringProblems(~TStringProblems(0)))) {
        // Lines are merged by check name. The linear search keeps the checks in the order their
        // first line appears, which is also the row order of the table.
        auto Same =
            std::find_if(Checks.begin(), Checks.end(), [&](const TCheck &C) { return C.Name == Line.Check; });
        // insert may move the whole vector, so Same has to take the iterator it returns.
        if (Same == Checks.end())
            Same = Checks.insert(Checks.end(), {Line.Check, 0, false});
        Same->Bits |= Line.Problem;
        // One error line makes the whole check an error, with the bits of its warning lines too.
        // BitsOf therefore puts each check wholly on one side.
        Same->Error = Same->Error || Line.Error;
    }
    return Checks;
}

TStringProblems BitsOf(const std::vector<TCheck> &Checks, bool Error)
{
    TStringProblems Bits = 0;
    for (const TCheck &Check : Checks)
        if (Check.Error == Error)
            Bits |= Check.Bits;
    return Bits;
}

// The project's strings in global-index order, with their groups.
struct TEntry
{
    // Points into the project the list was built from, which must outlive the list and keep its
    // items.
    const TLngItem *Item;
    QString Group;
};

std::vector<TEntry> Entries(const TLngProjectDB &DB)
{
    std::vector<TEntry> All;
    All.reserve(size_t(DB.ValueCount()));
    for (int G = 0; G < DB.GroupCount(); ++G) {
        const TLngGroup &Group = *DB.GetValue(quint32(G));
        for (const TLngItem *Item : Group.Items)
            All.push_back({Item, Group.GroupName});
    }
    return All;
}

// The problems of every string, in global-index order.
using TFindings = std::vector<TStringProblems>;

void CopyGroup(const TLngGroup &Group, TLngProjectDB &Project)
{
    for (const TLngItem *Item : Group.Items)
        Project.AddValue(Group.GroupName, Item->OValue, Item->TValue, Item->Comment, Item->OValueCRC,
                         Item->OwnerCRC, Item->IsTranslated, Item->Flags);
}

TFindings FindingsOf(const TProjectProblems &Problems)
{
    TFindings Findings(size_t(Problems.Size()));
    for (int I = 0; I < Problems.Size(); ++I)
        Findings[size_t(I)] = Problems.Of(I);
    return Findings;
}

// Each group goes into a fresh project, so a check that compares strings sees those of one program
// only. The findings are appended group after group: with groups of 3 and 2 strings, the first
// string of the second group lands at index 3.
TFindings CheckEachGroup(const TLngProjectDB &DB)
{
    TFindings Findings;
    Findings.reserve(size_t(DB.ValueCount()));
    for (int G = 0; G < DB.GroupCount(); ++G) {
        TLngProjectDB Project;
        Project.SetLangCode(DB.LangCode());
        CopyGroup(*DB.GetValue(quint32(G)), Project);
        TProjectProblems Problems;
        Problems.Check(Project);
        const TFindings Group = FindingsOf(Problems);
        Findings.insert(Findings.end(), Group.begin(), Group.end());
    }
    return Findings;
}

// Counts strings, not problems: a string with two of the wanted bits counts once. The total of all
// warnings can thus be smaller than the sum of the warning rows.
int CountWith(const TFindings &Problems, TStringProblems Bits)
{
    return int(std::count_if(Problems.begin(), Problems.end(),
                             [Bits](TStringProblems Found) { return (Found & Bits) != 0; }));
}

double Share(int Part, int Whole)
{
    // An empty project gives 0 % instead of a division by zero, and so meets both goals. The 100.0
    // also keeps the division from being done in integers.
    return Whole > 0 ? 100.0 * Part / Whole : 0.0;
}

void PrintCheckTable(const std::vector<TCheck> &Checks, const TFindings &Problems)
{
    const int Strings = int(Problems.size());
    std::printf("%-20s %8s %8s  %s\n", "check", "flagged", "share", "severity");
    for (const TCheck &Check : Checks) {
        const int Flagged = CountWith(Problems, Check.Bits);
        std::printf("%-20s %8d %7.2f%%  %s\n", qPrintable(Check.Name), Flagged, Share(Flagged, Strings),
                    Check.Error ? "error" : "warning");
    }
    const auto Total = [&](const char *Name, bool Error, double Goal) {
        const int Flagged = CountWith(Problems, BitsOf(Checks, Error));
        const double Percent = Share(Flagged, Strings);
        // The unrounded share is compared, while two decimals are printed: 1.004 % shows as 1.00 %
        // and still misses a goal of 1.0.
        std::printf("%-20s %8d %7.2f%%  goal <= %.1f %%: %s\n", Name, Flagged, Percent, Goal,
                    Percent <= Goal ? "met" : "MISSED");
    };
    Total("all warnings", false, WarningGoal);
    Total("all errors", true, ErrorGoal);
}

// Different programs' teams translate the same text differently; in one
// project that is a finding, so it is shown, not counted against the goal.
void PrintBetweenGroups(const TLngProjectDB &DB)
{
    TProjectProblems Whole;
    Whole.Check(DB);
    const int Flagged = CountWith(FindingsOf(Whole), ProblemInconsistent);
    std::printf("%-20s %8d %7.2f%%  all groups as one project: translated differently by different "
                "programs\n",
                "(between groups)", Flagged, Share(Flagged, DB.ValueCount()));
}

QString Messages(TStringProblems Bits)
{
    QStringList Lines;
    for (const TProblemLine &Line : ProblemLines(Bits))
        Lines << Line.Check + u": "_s + Line.Message;
    return Lines.join(u"; "_s);
}

// Needs All and Problems in the same order and of the same length. The number printed after "#" is
// the zero-based global index.
void PrintErrorSample(const std::vector<TEntry> &All, const TFindings &Problems, TStringProblems ErrorBits,
                      quint64 Seed)
{
    std::vector<int> Errors;
    for (size_t I = 0; I < Problems.size(); ++I)
        if (Problems[I] & ErrorBits)
            Errors.push_back(int(I));
    // Errors is given away here and must not be read afterwards. The sample comes back sorted, so
    // it prints in project order, and with fewer than 50 errors it holds them all.
    const std::vector<int> Picked = RandomSample(std::move(Errors), SampleSize, Seed);
    std::printf("\n%zu of the errors, seed %llu:\n", Picked.size(), static_cast<unsigned long long>(Seed));
    for (const int I : Picked) {
        const TLngItem &Item = *All[size_t(I)].Item;
        // The texts behind qPrintable are temporaries that live until this statement ends, so the
        // calls have to stay inside the argument list. Masking with ErrorBits leaves out warnings
        // the same string has.
        std::printf("\n#%d [%s] %s\n  native: %s\n  transl: %s\n", I, qPrintable(All[size_t(I)].Group),
                    qPrintable(Messages(Problems[size_t(I)] & ErrorBits)),
                    qPrintable(BreaksToParaMarkers(Item.OValue)),
                    qPrintable(BreaksToParaMarkers(Item.TValue)));
    }
}

// A fault put into a copy of a translation; false where it does not apply.
using TSeed = std::function<bool(const TLngItem &Item, QString &Faulty)>;

struct TFaultKind
{
    const char *Name;
    // The check meant to find it is the one whose name holds one of these.
    QStringList MeantNames;
    // Faulty comes in as a copy of the item's translation and is changed in place.
    TSeed Seed;
};

// Looks at the first match in the translation only, and gives up if the native text lacks it,
// since removing it would then not make the two differ. With "5 files" against "3 of 5", the "3"
// is not in the native text, so nothing is removed although the "5" would fit. The comparison is
// by plain substring, so a "5" is also found in "15".
bool RemoveFirst(const QRegularExpression &Pattern, const QString &Native, QString &Faulty)
{
    const QRegularExpressionMatch Match = Pattern.match(Faulty);
    if (!Match.hasMatch() || !Native.contains(Match.captured()))
        return false;
    Faulty.remove(Match.capturedStart(), Match.capturedLength());
    return true;
}

bool DropPlaceholder(const TLngItem &Item, QString &Faulty)
{
    // The letter must follow the percent sign directly, so "%1$s" and "%10s" are left alone.
    static const QRegularExpression Placeholder(u"%[sd]"_s);
    return RemoveFirst(Placeholder, Item.OValue, Faulty);
}

// Not the digits of a positional placeholder ("%1$s") or a width ("%10s").
bool DropNumber(const TLngItem &Item, QString &Faulty)
{
    // Digits are barred on both sides so that a match cannot be a piece of a longer number:
    // "100MB" gives no match at all, rather than "10". A decimal loses its whole part only: "1.5"
    // becomes ".5".
    static const QRegularExpression Number(u"(?<![%\\d.$])\\d+(?![\\d$a-zA-Z])"_s);
    return RemoveFirst(Number, Item.OValue, Faulty);
}

bool DropEllipsis(const TLngItem &Item, QString &Faulty)
{
    // Only three separate full stops count, which is what chop(3) relies on; the single ellipsis
    // character does not qualify.
    if (!Item.OValue.endsWith(u"..."_s) || !Faulty.endsWith(u"..."_s))
        return false;
    Faulty.chop(3);
    return true;
}

// Before the first word's first letter, where it cannot pair with another
// "&" nor split a placeholder ("%s").
bool AddAccelerator(const TLngItem &Item, QString &Faulty)
{
    // "%s Datei" becomes "%s &Datei". Without the option, \w knows ASCII letters only, and in
    // "%sübrig" the "b" after the "ü" would pass for the start of a word.
    static const QRegularExpression WordStart(u"(?<![%\\w])\\p{L}"_s,
                                              QRegularExpression::UseUnicodePropertiesOption);
    // Any "&" rules the string out, even a plain one as in "Save & close", so the inserted one is
    // the only one in either text.
    if (Item.OValue.contains(u'&') || Faulty.contains(u'&'))
        return false;
    const QRegularExpressionMatch Match = WordStart.match(Faulty);
    if (!Match.hasMatch())
        return false;
    Faulty.insert(Match.capturedStart(), u'&');
    return true;
}

// The last break: often a line end the host's output relies on.
bool DropBreak(const TLngItem &Item, QString &Faulty)
{
    const qsizetype Break = Faulty.lastIndexOf(u'\r');
    // lastIndexOf gives -1 when there is no break, and that must not reach remove.
    if (!Item.OValue.contains(u'\r') || Break < 0)
        return false;
    Faulty.remove(Break, 1);
    return true;
}

bool ChangeFullStop(const TLngItem &Item, QString &Faulty)
{
    const auto EndsInStop = [](const QString &Text) {
        // Text ending in two or more stops is refused, so "Saving..." is left to DropEllipsis
        // while "Saved." qualifies. An empty text fails the first test, which is why back() below
        // always has a character.
        return Text.endsWith(u'.') && !Text.endsWith(u".."_s);
    };
    if (!EndsInStop(Item.OValue) || !EndsInStop(Faulty))
        return false;
    Faulty.back() = u':';
    return true;
}

const std::vector<TFaultKind> &FaultKinds()
{
    // The order here is the row order of the report. A new fault needs only an entry here and a
    // function that fits TSeed.
    static const std::vector<TFaultKind> Kinds = {
        {"drop a placeholder", {u"placeholder"_s}, DropPlaceholder},
        {"drop trailing ...", {u"ellipsis"_s}, DropEllipsis},
        {"add an &", {u"accelerator"_s}, AddAccelerator},
        {"drop a number", {u"number"_s, u"digit"_s}, DropNumber},
        {"full stop to colon", {u"punctuation"_s, u"stop"_s, u"period"_s}, ChangeFullStop},
        {"drop the last break", {u"paragraph"_s}, DropBreak},
    };
    return Kinds;
}

// The first check in the list that fits any of the names wins, whatever the order of the names.
// The result points into Checks, so that vector must stay unchanged while it is used; it is null
// when no name fits.
const TCheck *MeantCheck(const std::vector<TCheck> &Checks, const TFaultKind &Kind)
{
    for (const TCheck &Check : Checks)
        for (const QString &Name : Kind.MeantNames)
            if (Check.Name.contains(Name, Qt::CaseInsensitive))
                return &Check;
    return nullptr;
}

struct TSeedResult
{
    int Seeded = 0;
    // Strings where the fault fits but the meant check had already fired. They are not part of
    // Seeded.
    int AlreadyFlagged = 0;
    int Found = 0;
    int FoundByAny = 0;
    // Counts strings per check, sorted by name, so the report's order does not depend on the hash
    // order of the QSet that feeds it. One string can count under several checks, so the sum may
    // exceed FoundByAny.
    std::map<QString, int> ByCheck;
};

// Copies of the strings where the fault applies and the meant check is
// still quiet, each with the fault, checked as one project of their own.
TSeedResult SeedFaults(const TFaultKind &Kind, TStringProblems MeantBits, const std::vector<TEntry> &All,
                       const TFindings &Problems)
{
    TSeedResult Result;
    TLngProjectDB Seeded;
    std::vector<TStringProblems> Before;
    for (size_t I = 0; I < All.size(); ++I) {
        const TLngItem &Item = *All[I].Item;
        QString Faulty = Item.TValue;
        // The fault is tried before the flags are looked at, so AlreadyFlagged leaves out strings
        // the fault does not fit.
        if (!Kind.Seed(Item, Faulty))
            continue;
        if (Problems[I] & MeantBits) {
            ++Result.AlreadyFlagged;
            continue;
        }
        Seeded.AddValue(All[I].Group, Item.OValue, Faulty, QString(), Item.OValueCRC, Item.OwnerCRC, true,
                        TLngFlags());
        // Must go hand in hand with AddValue: After[I] and Before[I] are compared below as the
        // same string.
        Before.push_back(Problems[I]);
    }
    const TFindings After = CheckEachGroup(Seeded);
    Result.Seeded = int(After.size());
    for (size_t I = 0; I < After.size(); ++I) {
        // Keeps the bits that were not there before the fault: 0110 after and 0010 before leave
        // 0100. Problems the string already had are credited to no check.
        const TStringProblems New = After[I] & ~Before[I];
        Result.Found += (New & MeantBits) != 0;
        Result.FoundByAny += New != 0;
        // A check with two new bits on one string yields two lines; the set makes it count once.
        QSet<QString> Checks;
        for (const TProblemLine &Line : ProblemLines(New))
            Checks.insert(Line.Check);
        for (const QString &Check : Checks)
            ++Result.ByCheck[Check];
    }
    return Result;
}

QString Verdict(const TCheck *Meant, const TSeedResult &Result)
{
    if (!Meant)
        return u"no such check yet"_s;
    // With 40 seeded and 38 found, an error check reads "error, 2 MISSED". With nothing seeded, it
    // reads "error, all found".
    const int Missed = Result.Seeded - Result.Found;
    if (!Meant->Error)
        return u"warning, %1 missed"_s.arg(Missed);
    return Missed == 0 ? u"error, all found"_s : u"error, %1 MISSED"_s.arg(Missed);
}

QString OtherChecks(const TSeedResult &Result, const TCheck *Meant)
{
    QStringList Others;
    // The meant check has columns of its own and is left out; without one, every check that fired
    // is listed.
    for (const auto &[Check, Count] : Result.ByCheck)
        if (!Meant || Check != Meant->Name)
            Others << u"%1 %2"_s.arg(Check).arg(Count);
    return Others.join(u", "_s);
}

void PrintSeededFaults(const std::vector<TCheck> &Checks, const std::vector<TEntry> &All,
                       const TFindings &Problems)
{
    std::printf(
        "\nSeeded faults (copies of strings the meant check passes; skipped: already flagged by it):\n"
        "%-20s %7s %7s %-16s %7s %7s  %s\n",
        "fault", "seeded", "skipped", "meant check", "found", "by any", "verdict; other checks firing");
    for (const TFaultKind &Kind : FaultKinds()) {
        const TCheck *Meant = MeantCheck(Checks, Kind);
        // Without a meant check the mask is 0: no string is skipped as already flagged, Found
        // stays 0, and "by any" still tells whether something noticed the fault.
        const TSeedResult Result = SeedFaults(Kind, Meant ? Meant->Bits : 0, All, Problems);
        const QString Others = OtherChecks(Result, Meant);
        std::printf("%-20s %7d %7d %-16s %7d %7d  %s%s%s\n", Kind.Name, Result.Seeded, Result.AlreadyFlagged,
                    Meant ? qPrintable(Meant->Name) : "-", Result.Found, Result.FoundByAny,
                    qPrintable(Verdict(Meant, Result)), Others.isEmpty() ? "" : "; ", qPrintable(Others));
    }
}

} // namespace

// Returns 2 for wrong arguments, 1 when the project cannot be loaded, and 0 once the report is
// printed, whether or not the goals are met.
int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: korlane-checkreport PROJECT.LngProject [SEED]\n"
                             "  SEED  of the error sample, default 1\n");
        return 2;
    }
    bool SeedOk = true;
    // SeedOk is written only when a seed is given, so it has to start as true for the default to
    // pass.
    const quint64 Seed = argc == 3 ? QString::fromLocal8Bit(argv[2]).toULongLong(&SeedOk) : 1;
    if (!SeedOk) {
        std::fprintf(stderr, "korlane-checkreport: the seed must be an unsigned number\n");
        return 2;
    }
    TLngProjectDB DB;
    try {
        TLngProjectReader().LoadProjectDB(QString::fromLocal8Bit(argv[1]), DB);
    } catch (const EKorlaneError &Error) {
        std::fprintf(stderr, "korlane-checkreport: %s\n", Error.what());
        return 1;
    }
    // Problems and All describe the same DB by index, so it must not change between here and the
    // last print.
    const TFindings Problems = CheckEachGroup(DB);
    const std::vector<TCheck> Checks = KnownChecks();
    const std::vector<TEntry> All = Entries(DB);
    std::printf("%d strings in %d groups, each group checked as a project of its own\n\n", DB.ValueCount(),
                DB.GroupCount());
    PrintCheckTable(Checks, Problems);
    PrintBetweenGroups(DB);
    PrintSeededFaults(Checks, All, Problems);
    PrintErrorSample(All, Problems, BitsOf(Checks, true), Seed);
    return 0;
}
