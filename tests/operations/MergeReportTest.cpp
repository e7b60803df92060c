// What a merge did: kept, new, changed and dropped strings, and the report's JSON.
#include "operations/MergeReport.h"

#include "model/StringHash.h"
#include "operations/TLngProjectMerger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The native text gives the hash, so equal native texts share one and match in a merge when their
// owners agree too. A string counts as translated exactly when its translation is not empty.
void Add(TLngProjectDB &DB, const QString &Group, const QString &Native, const QString &Translation,
         quint32 Owner)
{
    DB.AddValue(Group, Native, Translation, QString(), StringHash64(Native), Owner, !Translation.isEmpty(),
                TLngFlags());
}

class MergeReportTest : public ::testing::Test
{
protected:
    // The old project gets seven strings and the newer one five. Same text and owner means kept;
    // the other pairs differ by a letter or sign, so their hashes do not match and likeness must
    // decide.
    void SetUp() override
    {
        Add(FOld, u"Menu"_s, u"Open"_s, u"\u00d6ffnen"_s, 1);
        Add(FOld, u"Menu"_s, u"Save the file"_s, u"Datei speichern"_s, 2);
        // Nothing in the newer project resembles this one, so it ends up dropped. Its carriage
        // returns must come through to the JSON unchanged.
        Add(FOld, u"Menu"_s, u"Close\rall"_s, u"Alle\rschlie\u00dfen"_s, 3);
        // Alike, but with nothing to offer: its translation a mere copy of the native text.
        FOld.AddValue(u"Menu"_s, u"Print the page"_s, u"Print the page"_s, QString(),
                      StringHash64(u"Print the page"_s), 4, false, TLngFlags());
        // Two old strings compete for "Delete all items!": this one is two edits away, the next
        // one edit, so the next must win and this one is dropped.
        Add(FOld, u"Edit"_s, u"Delete all item"_s, u"Alles l\u00f6schen?"_s, 6);
        Add(FOld, u"Edit"_s, u"Delete all items"_s, u"Alles l\u00f6schen"_s, 6);
        // A second string with the hashes of a kept one is not dropped either.
        Add(FOld, u"Edit"_s, u"Open"_s, u"\u00d6ffnen!"_s, 1);

        TLngProjectDB New;
        Add(New, u"Menu"_s, u"Open"_s, QString(), 1);
        Add(New, u"Menu"_s, u"Save the files"_s, QString(), 2);
        // Its nearest old string has no translation to offer, so this counts as new rather than
        // changed, and the old one as dropped.
        Add(New, u"Menu"_s, u"Print the pages"_s, QString(), 4);
        Add(New, u"Edit"_s, u"Delete all items!"_s, QString(), 6);
        Add(New, u"Dialog"_s, u"Help"_s, QString(), 5);
        TLngProjectMerger().MergeProjectDB(FResult, New, FOld);
    }

    // Merging into a separate result leaves the old project as it was, and the report compares the
    // two.
    TLngProjectDB FOld;
    TLngProjectDB FResult;
};

// Keeps the list's order, so comparing the results checks the order of the strings as well as
// their texts.
std::vector<QString> Natives(const std::vector<TMergeReportString> &Strings)
{
    std::vector<QString> Result;
    for (const TMergeReportString &S : Strings)
        Result.push_back(S.Native);
    return Result;
}

} // namespace

TEST_F(MergeReportTest, SortsEveryStringIntoOneList)
{
    const TMergeReport Report = BuildMergeReport(FResult, FOld);
    EXPECT_EQ(Natives(Report.Kept), std::vector<QString>{u"Open"_s});
    EXPECT_EQ(Report.Kept[0].Translation, u"\u00d6ffnen"_s);
    EXPECT_EQ(Report.Kept[0].Global, 0);
    EXPECT_EQ(Natives(Report.New), (std::vector<QString>{u"Print the pages"_s, u"Help"_s}));
    ASSERT_EQ(Report.Changed.size(), 2u);
    EXPECT_EQ(Report.Changed[0].String.Native, u"Save the files"_s);
    // Global counts through the groups of the merged project: "Open" is 0, this string 1.
    EXPECT_EQ(Report.Changed[0].String.Global, 1);
    EXPECT_EQ(Report.Changed[0].OldNative, u"Save the file"_s);
    EXPECT_EQ(Report.Changed[0].OldTranslation, u"Datei speichern"_s);
    // One added letter against the longer text's 14 characters leaves 13/14, or 92.8 percent, cut
    // to 92.
    EXPECT_EQ(Report.Changed[0].Similarity, 92);
    // The best of the dropped strings alike enough.
    EXPECT_EQ(Report.Changed[1].OldNative, u"Delete all items"_s);
    EXPECT_EQ(Report.Changed[1].OldGroup, u"Edit"_s);
    // Here one sign in 17 was added: 16/17 is 94.1 percent, cut to 94.
    EXPECT_EQ(Report.Changed[1].Similarity, 94);
    // Dropped strings follow the old project's order. Both old sides used under Changed are
    // absent, as is the second "Open".
    EXPECT_EQ(Natives(Report.Dropped),
              (std::vector<QString>{u"Close\rall"_s, u"Print the page"_s, u"Delete all item"_s}));
    // A dropped string has no place in the merged project, hence -1.
    EXPECT_EQ(Report.Dropped[0].Global, -1);
}

// The window asks only for the kept strings' count; every other list is the same.
TEST_F(MergeReportTest, KeptStringsCountedGiveTheSameReportWithoutTheirList)
{
    const TMergeReport Listed = BuildMergeReport(FResult, FOld);
    // The sources name, for each merged string, the old string it matched by hash, or -1: here 0
    // for "Open" and -1 for the other four.
    const TMergeReport Counted =
        BuildMergeReport(FResult, FOld, MergeSourcesOf(FResult, FOld), TKeptStrings::Counted);
    EXPECT_EQ(Listed.KeptCount, 1);
    EXPECT_EQ(Counted.KeptCount, 1);
    EXPECT_TRUE(Counted.Kept.empty());
    EXPECT_EQ(Natives(Counted.New), Natives(Listed.New));
    EXPECT_EQ(Natives(Counted.Dropped), Natives(Listed.Dropped));
    ASSERT_EQ(Counted.Changed.size(), Listed.Changed.size());
    for (size_t I = 0; I < Counted.Changed.size(); ++I) {
        EXPECT_EQ(Counted.Changed[I].OldNative, Listed.Changed[I].OldNative);
        EXPECT_EQ(Counted.Changed[I].String.Global, Listed.Changed[I].String.Global);
    }
}

// Many new strings are looked up in two halves side by side: each reworded
// one, in either half, still finds its own old side.
TEST(MergeReport, ManyRewordingsEachFindTheirOwnOldSide)
{
    TLngProjectDB Old;
    TLngProjectDB New;
    // Every third of the 3000 strings is reworded, giving 1000 changed and 2000 kept. Padding to
    // five digits makes neighbouring sentences differ by as little as one digit, so a wrong
    // pairing is an easy mistake to make.
    for (int N = 0; N < 3000; ++N) {
        const QString Native = u"Sentence about the number %1"_s.arg(N, 5, 10, QLatin1Char('0'));
        Add(Old, u"G"_s, Native, u"Satz %1"_s.arg(N), 1);
        Add(New, u"G"_s, N % 3 == 0 ? Native + u" now"_s : Native, QString(), 1);
    }
    // These resemble no old sentence and must stay new instead of taking another string's old
    // side.
    for (int N = 0; N < 1500; ++N)
        Add(New, u"H"_s, u"Zzz unrelated %1 qqq"_s.arg(N), QString(), 1);
    TLngProjectDB Result;
    TLngProjectMerger().MergeProjectDB(Result, New, Old);

    const TMergeReport Report = BuildMergeReport(Result, Old);

    EXPECT_EQ(Report.KeptCount, 2000);
    EXPECT_EQ(Report.New.size(), 1500u);
    EXPECT_TRUE(Report.Dropped.empty());
    ASSERT_EQ(Report.Changed.size(), 1000u);
    for (const TMergeChange &Change : Report.Changed) {
        ASSERT_EQ(Change.String.Native, Change.OldNative + u" now"_s);
        // The last five characters are the padded number: "00003" reads as 3, so the translation
        // must be "Satz 3".
        ASSERT_EQ(Change.OldTranslation, u"Satz %1"_s.arg(Change.OldNative.right(5).toInt()));
    }
}

TEST_F(MergeReportTest, JsonHoldsTheListsAsStored)
{
    const QJsonObject Json =
        QJsonDocument::fromJson(MergeReportJson(BuildMergeReport(FResult, FOld))).object();
    // QJsonObject returns its keys sorted, so this checks which lists exist, not the order they
    // were written in.
    EXPECT_EQ(Json.keys(), (QStringList{u"changed"_s, u"dropped"_s, u"kept"_s, u"new"_s}));
    EXPECT_EQ(Json[u"kept"_s].toArray(),
              (QJsonArray{QJsonObject{
                  {u"group"_s, u"Menu"_s}, {u"native"_s, u"Open"_s}, {u"translation"_s, u"\u00d6ffnen"_s}}}));
    EXPECT_EQ(Json[u"new"_s].toArray().size(), 2);
    EXPECT_EQ(Json[u"changed"_s].toArray()[0].toObject(),
              (QJsonObject{{u"group"_s, u"Menu"_s},
                           {u"native"_s, u"Save the files"_s},
                           {u"translation"_s, QString()},
                           {u"old_native"_s, u"Save the file"_s},
                           {u"old_translation"_s, u"Datei speichern"_s},
                           {u"similarity"_s, 92}}));
    EXPECT_EQ(Json[u"dropped"_s].toArray()[0].toObject(),
              (QJsonObject{{u"group"_s, u"Menu"_s},
                           {u"native"_s, u"Close\rall"_s},
                           {u"translation"_s, u"Alle\rschlie\u00dfen"_s}}));
}

TEST(MergeReport, EmptyProjectsMakeEmptyLists)
{
    TLngProjectDB Empty;
    const QByteArray Json = MergeReportJson(BuildMergeReport(Empty, Empty));
    const QJsonObject Object = QJsonDocument::fromJson(Json).object();
    // A missing key would also convert to an empty array, so isArray is what proves that the list
    // was written.
    for (const QString &Key : {u"kept"_s, u"new"_s, u"changed"_s, u"dropped"_s})
        EXPECT_TRUE(Object[Key].isArray() && Object[Key].toArray().isEmpty()) << Key.toStdString();
}
