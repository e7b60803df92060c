// Merging the translator's old project into a newer one.
#include "operations/TLngProjectMerger.h"

#include "TestFiles.h"
#include "model/StringHash.h"
#include "operations/MergeReport.h"
#include "storage/SharedTextBlocks.h"
#include "storage/TLngProjectWriter.h"

using namespace Qt::StringLiterals;

namespace {

// One string with its group name, flattened so that a whole project can be written as a list and
// compared at once. The native text's hash is left out because Add and Records both derive it from
// OValue.
struct TRecord
{
    QString Group;
    QString OValue;
    QString TValue;
    QString Comment;
    quint32 Owner;
    bool Translated;
    quint8 Flags;
};

void Add(TLngProjectDB &DB, const TRecord &R)
{
    DB.AddValue(R.Group, R.OValue, R.TValue, R.Comment, StringHash64(R.OValue), R.Owner, R.Translated,
                TLngFlags::FromByte(R.Flags));
}

// Walks the groups in order and the strings within each, so an index in the returned list is the
// string's index across the whole project. It also expects each stored hash to fit its text, so
// projects with hand-picked hashes such as 11 or 77 must be compared by other means.
std::vector<TRecord> Records(const TLngProjectDB &DB)
{
    std::vector<TRecord> Out;
    for (int G = 0; G < DB.GroupCount(); ++G)
        for (const TLngItem *I : DB.GetValue(G)->Items) {
            EXPECT_EQ(I->OValueCRC, StringHash64(I->OValue));
            Out.push_back({DB.GetValue(G)->GroupName, I->OValue, I->TValue, I->Comment, I->OwnerCRC,
                           I->IsTranslated, I->Flags.ToByte()});
        }
    return Out;
}

// Needed by the comparison of two record vectors in ExpectRecords. It has to name each field of
// TRecord, or a difference in an unnamed one would go unnoticed.
bool operator==(const TRecord &A, const TRecord &B)
{
    return A.Group == B.Group && A.OValue == B.OValue && A.TValue == B.TValue && A.Comment == B.Comment &&
           A.Owner == B.Owner && A.Translated == B.Translated && A.Flags == B.Flags;
}

// GoogleTest finds this function by its argument's namespace and uses it to print records when an
// expectation fails. Flags goes through int because a quint8 would be streamed as a character.
void PrintTo(const TRecord &R, std::ostream *Out)
{
    *Out << '{' << R.Group.toStdString() << ", " << R.OValue.toStdString() << ", " << R.TValue.toStdString()
         << ", " << R.Comment.toStdString() << ", owner " << R.Owner << ", translated " << R.Translated
         << ", flags " << int(R.Flags) << '}';
}

void ExpectRecords(const TLngProjectDB &DB, const std::vector<TRecord> &Expected)
{
    EXPECT_EQ(Records(DB), Expected);
}

// Flag bytes in the form TLngFlags::FromByte takes. They combine as bits, so Pro | New is 6.
constexpr quint8 New = 4;
constexpr quint8 Pro = 2;

class MergerTest : public ::testing::Test
{
protected:
    // The two projects cover the ways a string can meet its counterpart: same hash and owner (A),
    // another group (Moved), another owner (Owned), just in the new project (B) and just in the
    // old one (OnlyOld). H/A repeats the hash and owner of G/A, so its text "second match" would
    // show up in a result if the later of two equal strings won.
    void SetUp() override
    {
        FOld.SetLangAuthor(u"Old author"_s);
        FOld.SetLangName(u"Deutsch"_s);
        FOld.SetLangComment(u"old comment"_s);
        FOld.SetLangCode(1031);
        FOld.SetLangVersion({1, 0, 0, 0});
        FNew.SetLangAuthor(u"New author"_s);
        FNew.SetLangCode(1033);
        FNew.SetLangVersion({2, 5, 0, 1});
        Add(FOld, {u"G"_s, u"A"_s, u"T"_s, u"C1"_s, 0, true, 0});
        Add(FOld, {u"G"_s, u"Moved"_s, u"Verschoben"_s, QString(), 9, true, 0});
        Add(FOld, {u"G"_s, u"Owned"_s, u"Besessen"_s, QString(), 1, true, 0});
        Add(FOld, {u"G"_s, u"OnlyOld"_s, u"Alt"_s, QString(), 0, true, 0});
        Add(FOld, {u"H"_s, u"A"_s, u"second match"_s, QString(), 0, false, 0});

        Add(FNew, {u"G"_s, u"A"_s, u"A"_s, u"C2"_s, 0, false, Pro | New});
        Add(FNew, {u"G"_s, u"B"_s, u"B pre"_s, QString(), 0, true, 0});
        Add(FNew, {u"G"_s, u"Owned"_s, u"Owned"_s, QString(), 2, false, 0});
        Add(FNew, {u"Other"_s, u"Moved"_s, u"Moved"_s, u"c"_s, 9, false, 0});
    }

    const std::vector<TRecord> FExpected{
        // Matched: old texts and mark, new comment and flags (NewValue kept as it was).
        {u"G"_s, u"A"_s, u"T"_s, u"C2"_s, 0, true, Pro | New},
        // Unmatched: all of the new string, plus NewValue.
        {u"G"_s, u"B"_s, u"B pre"_s, QString(), 0, true, New},
        // Same text, other owner: new.
        {u"G"_s, u"Owned"_s, u"Owned"_s, QString(), 2, false, New},
        // Moved to another group: translation carried, new group.
        {u"Other"_s, u"Moved"_s, u"Verschoben"_s, u"c"_s, 9, true, 0}};

    TLngProjectDB FOld;
    TLngProjectDB FNew;
};

TEST_F(MergerTest, CarriesTranslationsAndFlagsTheRest)
{
    TLngProjectDB Result;
    // The result starts out filled to show that a merge replaces its content: neither this group
    // nor this string may appear in FExpected's place.
    Result.AddValue(u"stale"_s, u"stale"_s);
    TLngProjectMerger().MergeProjectDB(Result, FNew, FOld);
    ExpectRecords(Result, FExpected);
    EXPECT_EQ(Result.LangAuthor(), u"Old author"_s);
    EXPECT_EQ(Result.LangName(), u"Deutsch"_s);
    EXPECT_EQ(Result.LangComment(), u"old comment"_s);
    EXPECT_EQ(Result.LangCode(), 1031);
    // The version is the one piece of metadata checked here that comes from the new project;
    // author, name, comment and language code stay the translator's.
    EXPECT_EQ(Result.LangVersion(), (TLngVersion{2, 5, 0, 1}));
    // The inputs are not changed.
    EXPECT_EQ(FNew.GetValue(0, 1)->Flags.ToByte(), 0);
    EXPECT_EQ(FOld.ValueCount(), 5);
}

TEST_F(MergerTest, ResultMayBeTheOldProject)
{
    // Result and old project are the same object, so the old translations must still be readable
    // while the result is being made. Emptying the result first would lose them.
    TLngProjectMerger().MergeProjectDB(FOld, FNew, FOld);
    ExpectRecords(FOld, FExpected);
    EXPECT_EQ(FOld.LangAuthor(), u"Old author"_s);
}

TEST_F(MergerTest, ResultMayBeTheNewProject)
{
    // Here the result is the new project, whose strings and version are input too and must survive
    // until they have been used.
    TLngProjectMerger().MergeProjectDB(FNew, FNew, FOld);
    ExpectRecords(FNew, FExpected);
    EXPECT_EQ(FNew.LangVersion(), (TLngVersion{2, 5, 0, 1}));
}

TEST_F(MergerTest, MergingWithItselfKeepsEveryTranslation)
{
    TLngProjectDB Result;
    TLngProjectMerger().MergeProjectDB(Result, FOld, FOld);
    // Each string finds a match in its own project, so none gains NewValue and the records stay as
    // they were, apart from the fifth.
    std::vector<TRecord> Expected = Records(FOld);
    // Equal hashes match the first such string: H/A takes G/A's translation.
    Expected[4].TValue = u"T"_s;
    // The mark travels with the translation, so it turns from false to true. The comment does not:
    // it is taken from the new side, here H/A itself, and stays empty instead of becoming "C1".
    Expected[4].Translated = true;
    ExpectRecords(Result, Expected);
}

TEST_F(MergerTest, MergeWithFileTakesTheFileAsTheOldProject)
{
    QTemporaryDir Dir;
    const QString OldFile = Dir.filePath(u"old.LngProject"_s);
    TLngProjectWriter().SaveProjectDB(OldFile, FOld);
    // FNew is both new project and result, so this goes through the same aliasing as
    // ResultMayBeTheNewProject, with the old side read back from disk.
    TLngProjectMerger().MergeProjectDBWith(FNew, OldFile);
    ExpectRecords(FNew, FExpected);
    EXPECT_EQ(FNew.LangAuthor(), u"Old author"_s);

    // No such file: nothing happens.
    TLngProjectMerger().MergeProjectDBWith(FOld, Dir.filePath(u"missing.LngProject"_s));
    EXPECT_EQ(FOld.ValueCount(), 5);
}

// Strings match by their hashes alone: a matched string keeps the old native
// text (the one its translation was made from) even where the new differs.
TEST(Merger, MatchedStringTakesOldTextsAndMarkButNewCommentAndFlags)
{
    // The hashes are given by hand, 11 and 22, so that strings with different native texts can
    // still match. The second pair has the marks reversed: the old string is unmarked and the new
    // one marked.
    TLngProjectDB Old;
    Old.AddValue(u"G"_s, u"Old native"_s, u"Alt"_s, u"old note"_s, 11, 1, true, TLngFlag::ProVersion);
    Old.AddValue(u"G"_s, u"Old second"_s, u"Zweiter"_s, u"old note"_s, 22, 2, false, TLngFlags());
    TLngProjectDB New;
    New.AddValue(u"N"_s, u"New native"_s, u"New native"_s, u"new note"_s, 11, 1, false,
                 TLngFlag::DontTranslate);
    New.AddValue(u"N"_s, u"New second"_s, u"Neu"_s, QString(), 22, 2, true, TLngFlags());
    TLngProjectDB Result;
    TLngProjectMerger().MergeProjectDB(Result, New, Old);

    ASSERT_EQ(Result.GroupCount(), 1);
    EXPECT_EQ(Result.GetValue(0)->GroupName, u"N"_s);
    ASSERT_EQ(Result.ValueCount(), 2);
    const TLngItem &First = *Result.GetValue(0, 0);
    EXPECT_EQ(First.OValueCRC, 11u);
    EXPECT_EQ(First.OwnerCRC, 1u);
    EXPECT_EQ(First.OValue, u"Old native"_s);
    EXPECT_EQ(First.TValue, u"Alt"_s);
    EXPECT_TRUE(First.IsTranslated);
    EXPECT_EQ(First.Comment, u"new note"_s);
    EXPECT_EQ(First.Flags, TLngFlags(TLngFlag::DontTranslate));
    const TLngItem &Second = *Result.GetValue(0, 1);
    EXPECT_EQ(Second.OValue, u"Old second"_s);
    EXPECT_EQ(Second.TValue, u"Zweiter"_s);
    // The old mark wins even when it is false, and "Zweiter" replaces "Neu" although the new
    // string was marked translated.
    EXPECT_FALSE(Second.IsTranslated);
    EXPECT_EQ(Second.Comment, QString());
    EXPECT_TRUE(Second.Flags.IsEmpty());
}

// Every field of every record, the hashes included, and the metadata.
void ExpectSameProject(const TLngProjectDB &Actual, const TLngProjectDB &Expected)
{
    EXPECT_EQ(Actual.Metadata(), Expected.Metadata());
    ASSERT_EQ(Actual.GroupCount(), Expected.GroupCount());
    for (int G = 0; G < Actual.GroupCount(); ++G) {
        const TLngGroup &A = *Actual.GetValue(G);
        const TLngGroup &E = *Expected.GetValue(G);
        EXPECT_EQ(A.GroupName, E.GroupName);
        // The ASSERTs on the counts guard the indexing that follows. They leave just this
        // function, and the calling test goes on.
        ASSERT_EQ(A.Items.size(), E.Items.size());
        for (size_t P = 0; P < A.Items.size(); ++P) {
            const TLngItem &X = *A.Items[P];
            const TLngItem &Y = *E.Items[P];
            EXPECT_TRUE(X.OValueCRC == Y.OValueCRC && X.OwnerCRC == Y.OwnerCRC && X.OValue == Y.OValue &&
                        X.TValue == Y.TValue && X.IsTranslated == Y.IsTranslated && X.Flags == Y.Flags &&
                        X.Comment == Y.Comment)
                << "group " << G << ", string " << P;
        }
    }
}

// The merge made in the new project itself gives what a result apart gets,
// tells where each string came from, and takes nothing of the old project's
// memory along.
TEST_F(MergerTest, InPlaceGivesTheSameAsAResultApart)
{
    // Equal hashes, other native texts: the old text is taken.
    FOld.AddValue(u"G"_s, u"Old spelling"_s, u"Alte Schreibung"_s, QString(), 77, 5, true, TLngFlags());
    // The added strings land at the end of group G in both projects, so this one has index 3 in
    // FNew and its match index 4 in FOld, which pushes H/A to 5.
    FNew.AddValue(u"G"_s, u"New spelling"_s, u"New spelling"_s, QString(), 77, 5, false, TLngFlags());
    TLngProjectDB Apart;
    TLngProjectMerger().MergeProjectDB(Apart, FNew, FOld);
    // Built before the merge, the index by native text must not outlive it.
    ASSERT_EQ(FNew.ValueIndexesWithText(u"New spelling"_s).size(), 1u);

    const std::vector<int> Sources = TLngProjectMerger().MergeInPlace(FNew, FOld);

    ExpectSameProject(FNew, Apart);
    // One entry for each string of the merged project, holding the index of its match in the old
    // project or -1. B and Owned have none, "New spelling" came from 4 and Moved from 1.
    EXPECT_EQ(Sources, (std::vector<int>{0, -1, -1, 4, 1}));
    // The same list can be worked out afterwards from a finished merge, and both ways must agree.
    EXPECT_EQ(Sources, MergeSourcesOf(Apart, FOld));
    EXPECT_EQ(FNew.ValueIndexesWithText(u"Old spelling"_s), std::vector<int>{3});
    EXPECT_TRUE(FNew.ValueIndexesWithText(u"New spelling"_s).empty());
    if (TextBlocksShared()) {
        // Comparing the data pointers shows whether the two strings use the same characters in
        // memory, which equal text alone would not reveal.
        EXPECT_NE(FNew.GetValue(0, 0)->TValue.constData(), FOld.GetValue(0, 0)->TValue.constData());
    }
}

// A large merge is made in two halves side by side: each half takes its
// strings' work, and a native text taken in the second half alone still
// renews the lookup by text.
TEST_F(MergerTest, InPlaceInTwoHalvesGivesTheSameAsAResultApart)
{
    constexpr int Strings = 60000;
    TLngProjectDB Old;
    TLngProjectDB New;
    for (int I = 0; I < Strings; ++I) {
        const QString Group = u"G%1"_s.arg(I / 500);
        const QString Native = u"Text %1"_s.arg(I);
        if (I % 97 != 0) // dropped from the newer project
            Old.AddValue(Group, Native, u"Text %1 (de)"_s.arg(I), QString(), StringHash64(Native), 0,
                         I % 3 == 0, TLngFlags());
        if (I % 89 != 0) // new to it
            New.AddValue(Group, Native, Native, u"note"_s, StringHash64(Native), 0, false, TLngFlags());
    }
    Old.AddValue(u"Last"_s, u"Old spelling"_s, u"Alte Schreibung"_s, QString(), 77, 5, true, TLngFlags());
    New.AddValue(u"Last"_s, u"New spelling"_s, QString(), QString(), 77, 5, false, TLngFlags());
    TLngProjectDB Apart;
    TLngProjectMerger().MergeProjectDB(Apart, New, Old);
    ASSERT_EQ(New.ValueIndexesWithText(u"New spelling"_s).size(), 1u);

    const std::vector<int> Sources = TLngProjectMerger().MergeInPlace(New, Old);

    ExpectSameProject(New, Apart);
    EXPECT_EQ(Sources, MergeSourcesOf(Apart, Old));
    EXPECT_EQ(New.ValueIndexesWithText(u"Old spelling"_s), std::vector<int>{New.ValueCount() - 1});
}

TEST_F(MergerTest, EmptyNewProjectGivesEmptyResult)
{
    TLngProjectDB Empty;
    TLngProjectDB Result;
    TLngProjectMerger().MergeProjectDB(Result, Empty, FOld);
    // Old strings without a counterpart are not carried over, so no groups remain, yet the
    // language data still comes from the old project.
    EXPECT_EQ(Result.GroupCount(), 0);
    EXPECT_EQ(Result.LangName(), u"Deutsch"_s);
}

} // namespace
