// The suggestion index: the same answers as scoring every entry, the order
// of suggestions, substitutions and the project's own strings.
#include "operations/MemoryIndex.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// A fixed time in UTC, so that dates and their order do not depend on the clock or the time zone;
// Entry counts its days from here.
const QDateTime Base(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// Texts and day are what the tests vary; the remaining fields are the same in each entry, so they
// cannot decide a ranking.
TMemoryEntry Entry(const QString &Native, const QString &Translation, int Day = 0)
{
    return {Native, Translation, u"de-DE"_s, u"Demo"_s, u"Menu"_s, QString(), Base.addDays(Day)};
}

// Text for failure messages: translation, percent/kind/source, date. Kind and source appear as the
// numbers of their enum values.
std::string Describe(const std::vector<TSuggestion> &Suggestions)
{
    std::string Text;
    for (const TSuggestion &S : Suggestions)
        Text += S.Translation.toStdString() + " " + std::to_string(S.Score.Percent) + "/" +
                std::to_string(int(S.Score.Kind)) + "/" + std::to_string(int(S.Source)) + " " +
                S.Date.toString(Qt::ISODate).toStdString() + "; ";
    return Text;
}

bool Same(const std::vector<TSuggestion> &A, const std::vector<TSuggestion> &B)
{
    // The form of std::equal with both ends also compares the lengths, so a list that merely
    // begins like the other is not equal. Position counts, so a different order fails too.
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const TSuggestion &X, const TSuggestion &Y) {
        return X.Score == Y.Score && X.Native == Y.Native && X.Translation == Y.Translation &&
               X.Source == Y.Source && X.Date == Y.Date && X.Global == Y.Global;
    });
}

// Texts from a few words, so near matches abound; some run past 64 code
// units, some are only numbers and placeholders, some are empty.
class TRandomTexts
{
public:
    explicit TRandomTexts(unsigned Seed) : FRandom(Seed) {}

    // Bound must not be zero, since it divides; callers pass a constant or the size of something
    // that is not empty.
    unsigned Below(unsigned Bound) { return unsigned(FRandom() % Bound); }

    QString Text()
    {
        static const QStringList Words{u"open"_s, u"Open"_s, u"&file"_s, u"files"_s, u"save"_s,  u"the"_s,
                                       u"%s"_s,   u"%d"_s,   u"3"_s,     u"12"_s,    u"close"_s, u"all"_s,
                                       u"a"_s,    u"é"_s,    u"..."_s,   u"%1"_s,    u"of"_s,    u"tab"_s};
        static const QStringList OnlyNumbers{u"%s"_s, u"%d"_s, u"7"_s, u"42"_s, u"%1"_s};
        // One text in ten draws from numbers and placeholders alone. One in eight has 10 to 29
        // words, the others 0 to 6, and with 0 the text is empty.
        const bool Numbers = Below(10) == 0;
        const unsigned Count = Below(8) == 0 ? 10 + Below(20) : Below(7);
        QStringList Picked;
        for (unsigned I = 0; I < Count; ++I)
            Picked << (Numbers ? OnlyNumbers
                               : Words)[qsizetype(Below(unsigned((Numbers ? OnlyNumbers : Words).size())))];
        return Picked.join(u' ');
    }

    // One word or one character changed, dropped or added.
    QString Near(QString Text)
    {
        // The test for an empty text comes first: it keeps Below from being called with zero for
        // the position further down.
        if (Text.isEmpty() || Below(3) == 0)
            return Text + u" tab"_s;
        const qsizetype At = qsizetype(Below(unsigned(Text.size())));
        return Below(2) ? Text.replace(At, 1, u'x') : Text.remove(At, 1);
    }

private:
    std::mt19937 FRandom;
};

} // namespace

TEST(MemoryIndex, AnswersAsTheFullScanDoes)
{
    // The fixed seed lets a failing run be repeated. Index and Entries receive the same entries in
    // the same order, which matters because the order of adding settles ties.
    TRandomTexts Random(2024);
    std::vector<TMemoryEntry> Entries;
    TMemoryIndex Index;
    // 40 numbers with two endings give at most 80 translations on four days for 1500 entries, so
    // duplicates are certain. The endings "3" and "%d" give substitution something to replace.
    for (int I = 0; I < 1500; ++I) {
        // Few translations and days: duplicates and ties everywhere.
        Entries.push_back(Entry(Random.Text(),
                                u"T%1 %2"_s.arg(Random.Below(40)).arg(Random.Below(3) ? u"3"_s : u"%d"_s),
                                int(Random.Below(4))));
        Index.Add(Entries.back());
        // Project strings come and go without leaving anything behind.
        Index.SetProjectString(int(Random.Below(30)), Random.Text(), u"P"_s, u"G"_s);
    }
    // The full scan knows nothing of project strings, so the 30 that may be left must go before
    // the answers can be compared. Empty texts remove them, and the count then has to equal the
    // memory entries alone.
    for (int Global = 0; Global < 30; ++Global)
        Index.SetProjectString(Global, QString(), QString(), QString());
    ASSERT_EQ(Index.Count(), qsizetype(Entries.size()));

    // The limits pair few results with a low minimum and more results with a high one, so both
    // ways of leaving an entry out are compared, up to the ends 0 and 100.
    const struct
    {
        int MaxResults;
        int MinPercent;
    } Limits[] = {{5, 60}, {1, 85}, {3, 0}, {10, 90}, {2, 100}};
    // Even rounds change an entry that is in the index, so near matches are frequent; odd rounds
    // ask for a fresh text that may match nothing.
    for (int Q = 0; Q < 400; ++Q) {
        const QString Query =
            Q % 2 ? Random.Text() : Random.Near(Entries[Random.Below(unsigned(Entries.size()))].Native);
        for (const auto &Limit : Limits) {
            const auto Expected = LookupByFullScan(Entries, Query, Limit.MaxResults, Limit.MinPercent);
            const auto Found = Index.Lookup(Query, Limit.MaxResults, Limit.MinPercent);
            ASSERT_TRUE(Same(Found, Expected))
                << '"' << Query.toStdString() << "\" " << Limit.MaxResults << '/' << Limit.MinPercent
                << "\n index: " << Describe(Found) << "\n scan:  " << Describe(Expected);
        }
    }
}

TEST(MemoryIndex, RanksAndKeepsOneSuggestionPerTranslation)
{
    // The dates work against the expected order where another rule must win. "Far" is nine days
    // newer, but three edits in 13 units give 76, while one edit in 14 gives "Near" 92. The
    // substituted entry is five days newer and still follows the exact one at the same 100
    // percent. Of the two entries translated "Same", the newer one has the misspelt text and gives
    // way to the exact one.
    const struct
    {
        const char *Name;
        std::vector<TMemoryEntry> Entries;
        QString Query;
        // Translation and percent, best first.
        std::vector<std::pair<QString, int>> Expected;
    } Cases[] = {
        {"score first",
         {Entry(u"Open a file"_s, u"Far"_s, 9), Entry(u"Open the files"_s, u"Near"_s)},
         u"Open the file"_s,
         {{u"Near"_s, 92}, {u"Far"_s, 76}}},
        {"newer first at the same score",
         {Entry(u"Open file"_s, u"Old"_s, 1), Entry(u"Open file"_s, u"New"_s, 2)},
         u"Open file"_s,
         {{u"New"_s, 100}, {u"Old"_s, 100}}},
        {"added first when all else ties",
         {Entry(u"Open file"_s, u"First"_s), Entry(u"Open file"_s, u"Second"_s)},
         u"Open file"_s,
         {{u"First"_s, 100}, {u"Second"_s, 100}}},
        {"exact before substituted",
         {Entry(u"Open 2 files"_s, u"2 \u00f6ffnen"_s, 5), Entry(u"Open 3 files"_s, u"Drei"_s)},
         u"Open 3 files"_s,
         {{u"Drei"_s, 100}, {u"3 \u00f6ffnen"_s, 100}}},
        {"one suggestion per translation, the best",
         {Entry(u"Open filez"_s, u"Same"_s, 9), Entry(u"Open file"_s, u"Same"_s),
          Entry(u"Open"_s, u"Other"_s)},
         u"Open file"_s,
         {{u"Same"_s, 100}}},
        {"below the minimum left out", {Entry(u"Close all"_s, u"Zu"_s)}, u"Open file"_s, {}},
        {"case and accelerators only: 99",
         {Entry(u"&Open File"_s, u"\u00d6ffnen"_s)},
         u"open file"_s,
         {{u"\u00d6ffnen"_s, 99}}},
    };
    for (const auto &Case : Cases) {
        TMemoryIndex Index;
        for (const TMemoryEntry &E : Case.Entries)
            Index.Add(E);
        // Called with the default limits, as is the full scan below; the case that expects nothing
        // relies on the default minimum.
        const auto Found = Index.Lookup(Case.Query);
        std::vector<std::pair<QString, int>> Got;
        for (const TSuggestion &S : Found)
            Got.emplace_back(S.Translation, S.Score.Percent);
        EXPECT_EQ(Got, Case.Expected) << Case.Name << ": " << Describe(Found);
        // The table names translation and percent alone; this also compares source, date and
        // native text.
        EXPECT_TRUE(Same(Found, LookupByFullScan(Case.Entries, Case.Query))) << Case.Name;
    }
}

TEST(MemoryIndex, DedupeKeepsTheBestEntryOfATranslation)
{
    TMemoryIndex Index;
    // All three share text and translation, so one suggestion remains. The project's string is
    // added between the memory entries, so neither being first nor being last explains why it
    // wins.
    Index.Add(Entry(u"Open file"_s, u"\u00d6ffnen"_s, 3));
    Index.SetProjectString(4, u"Open file"_s, u"\u00d6ffnen"_s, u"Menu"_s);
    Index.Add(Entry(u"Open file"_s, u"\u00d6ffnen"_s, 9));
    const auto Found = Index.Lookup(u"Open file");
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0].Source, TSuggestionSource::Project);
    EXPECT_EQ(Found[0].Global, 4);
}

TEST(MemoryIndex, SubstitutesTheQuerysNumbersAndPlaceholders)
{
    // Values are paired by their place in the native text and the query, then replaced in the
    // translation in one go. With %1 and %2 exchanged, replacing one after the other would turn
    // "Nach %2, von %1" into "Nach %2, von %2" and then into "Nach %1, von %1".
    const struct
    {
        QString Native;
        QString Translation;
        QString Query;
        QString Expected;
        TMatchScore Score;
    } Cases[] = {
        {u"Delete 3 files"_s,
         u"3 Dateien l\u00f6schen"_s,
         u"Delete 5 files"_s,
         u"5 Dateien l\u00f6schen"_s,
         {100, TMatchKind::Substituted}},
        {u"Open %s: %d tabs"_s,
         u"%s: %d Tabs \u00f6ffnen"_s,
         u"Open %1: %d tabs"_s,
         u"%1: %d Tabs \u00f6ffnen"_s,
         {100, TMatchKind::Substituted}},
        // Each occurrence of a value stands for the one at the same place.
        {u"From 3 to 3"_s,
         u"Von 3 bis 3"_s,
         u"From 3 to 7"_s,
         u"Von 3 bis 7"_s,
         {100, TMatchKind::Substituted}},
        {u"Copy %1, %2"_s,
         u"Nach %2, von %1"_s,
         u"Copy %2, %1"_s,
         u"Nach %1, von %2"_s,
         {100, TMatchKind::Substituted}},
        // A number is replaced whole, never inside a longer one.
        {u"Show 1 item"_s,
         u"1 Element (max. 10)"_s,
         u"Show 2 item"_s,
         u"2 Element (max. 10)"_s,
         {100, TMatchKind::Substituted}},
        // A changed number the translation spells out cannot be replaced:
        // the translation as it is, as a near match the translator checks.
        {u"Page 1 of 2"_s,
         u"Seite eins von 2"_s,
         u"Page 3 of 2"_s,
         u"Seite eins von 2"_s,
         {99, TMatchKind::Fuzzy}},
    };
    for (const auto &Case : Cases) {
        TMemoryIndex Index;
        Index.Add(Entry(Case.Native, Case.Translation));
        const auto Found = Index.Lookup(Case.Query);
        // ASSERT ends the test here, because Found[0] below must not be read from an empty list.
        ASSERT_EQ(Found.size(), 1u) << Case.Query.toStdString();
        EXPECT_EQ(Found[0].Translation, Case.Expected) << Case.Query.toStdString();
        EXPECT_EQ(Found[0].Score, Case.Score) << Case.Query.toStdString();
        // Substitution changes the translation alone; the suggestion still shows the native text
        // as it was stored.
        EXPECT_EQ(Found[0].Native, Case.Native);
    }
}

TEST(MemoryIndex, ProjectStringsAreReplacedRemovedAndExcluded)
{
    TMemoryIndex Index;
    Index.Add(Entry(u"Save all"_s, u"Alle speichern"_s));
    Index.SetProjectString(7, u"Open file"_s, u"Datei \u00f6ffnen"_s, u"Menu"_s);
    // The same number replaces the earlier string instead of adding one, so the count is 2: one
    // memory entry and one project string.
    Index.SetProjectString(7, u"Open the file"_s, u"Die Datei \u00f6ffnen"_s, u"Menu"_s);
    EXPECT_EQ(Index.Count(), 2);
    auto Found = Index.Lookup(u"Open the file");
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0].Translation, u"Die Datei \u00f6ffnen"_s);
    EXPECT_EQ(Found[0].Source, TSuggestionSource::Project);
    EXPECT_EQ(Found[0].Global, 7);
    EXPECT_EQ(Found[0].Group, u"Menu"_s);
    // The replaced text would match this query at 100 percent; the new one is four edits away and
    // stays below 90.
    EXPECT_TRUE(Index.Lookup(u"Open file", 5, 90).empty());
    // The string asked for is not its own suggestion; memory entries stay.
    EXPECT_TRUE(Index.Lookup(u"Open the file", 5, 60, 7).empty());
    // The last argument leaves out project string 7 and nothing else, so a memory entry is still
    // found.
    EXPECT_EQ(Index.Lookup(u"Save all", 5, 60, 7).size(), 1u);
    // An empty translation removes the string, even with its native text given. Both ways of
    // asking, Lookup and ExactTranslation, must then forget it.
    Index.SetProjectString(7, u"Open the file"_s, QString(), u"Menu"_s);
    EXPECT_EQ(Index.Count(), 1);
    EXPECT_TRUE(Index.Lookup(u"Open the file").empty());
    EXPECT_TRUE(Index.ExactTranslation(u"Open the file").isEmpty());
    Index.Clear();
    EXPECT_EQ(Index.Count(), 0);
    EXPECT_TRUE(Index.Lookup(u"Save all").empty());
}

TEST(MemoryIndex, ExactTranslationIsTheNewest)
{
    TMemoryIndex Index;
    EXPECT_TRUE(Index.ExactTranslation(u"Open").isEmpty());
    // The newer entry is added first, so taking simply the last one added would fail. The third
    // differs in case and is the newest of all, yet it does not count as the same text.
    Index.Add(Entry(u"Open"_s, u"Newer"_s, 5));
    Index.Add(Entry(u"Open"_s, u"Older"_s, 1));
    Index.Add(Entry(u"open"_s, u"Other text"_s, 9));
    EXPECT_EQ(Index.ExactTranslation(u"Open"), u"Newer"_s);
    // On equal dates the entry added later wins here, whereas Lookup lists the one added earlier
    // first.
    Index.Add(Entry(u"Open"_s, u"Same day, added later"_s, 5));
    EXPECT_EQ(Index.ExactTranslation(u"Open"), u"Same day, added later"_s);
    // The project's own translation is being made now.
    Index.SetProjectString(3, u"Open"_s, u"Project"_s, u"Menu"_s);
    EXPECT_EQ(Index.ExactTranslation(u"Open"), u"Project"_s);
}
