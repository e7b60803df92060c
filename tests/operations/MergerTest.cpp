// Merging the translator's old project into a newer one.
#include "operations/TLngProjectMerger.h"

#include "model/StringHash.h"
#include "storage/TLngProjectWriter.h"
#include "TestFiles.h"

namespace {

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

std::vector<TRecord> Records(const TLngProjectDB &DB)
{
    std::vector<TRecord> Out;
    for (int G = 0; G < DB.GroupCount(); ++G)
        for (const TLngItem *I : DB.GetValue(G)->Items) {
            EXPECT_EQ(I->OValueCRC, StringHash64(I->OValue));
            Out.push_back({DB.GetValue(G)->GroupName, I->OValue, I->TValue, I->Comment, I->OwnerCRC, I->IsTranslated,
                           I->Flags.ToByte()});
        }
    return Out;
}

bool operator==(const TRecord &A, const TRecord &B)
{
    return A.Group == B.Group && A.OValue == B.OValue && A.TValue == B.TValue && A.Comment == B.Comment
           && A.Owner == B.Owner && A.Translated == B.Translated && A.Flags == B.Flags;
}

void PrintTo(const TRecord &R, std::ostream *Out)
{
    *Out << '{' << R.Group.toStdString() << ", " << R.OValue.toStdString() << ", " << R.TValue.toStdString() << ", "
         << R.Comment.toStdString() << ", owner " << R.Owner << ", translated " << R.Translated << ", flags "
         << int(R.Flags) << '}';
}

void ExpectRecords(const TLngProjectDB &DB, const std::vector<TRecord> &Expected)
{
    EXPECT_EQ(Records(DB), Expected);
}

constexpr quint8 New = 4;
constexpr quint8 Pro = 2;

class MergerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FOld.SetLangAuthor(u"Old author"_qs);
        FOld.SetLangName(u"Deutsch"_qs);
        FOld.SetLangComment(u"old comment"_qs);
        FOld.SetLangCode(1031);
        FOld.SetLangVersion({1, 0, 0, 0});
        FNew.SetLangAuthor(u"New author"_qs);
        FNew.SetLangCode(1033);
        FNew.SetLangVersion({2, 5, 0, 1});
        Add(FOld, {u"G"_qs, u"A"_qs, u"T"_qs, u"C1"_qs, 0, true, 0});
        Add(FOld, {u"G"_qs, u"Moved"_qs, u"Verschoben"_qs, QString(), 9, true, 0});
        Add(FOld, {u"G"_qs, u"Owned"_qs, u"Besessen"_qs, QString(), 1, true, 0});
        Add(FOld, {u"G"_qs, u"OnlyOld"_qs, u"Alt"_qs, QString(), 0, true, 0});
        Add(FOld, {u"H"_qs, u"A"_qs, u"second match"_qs, QString(), 0, false, 0});

        Add(FNew, {u"G"_qs, u"A"_qs, u"A"_qs, u"C2"_qs, 0, false, Pro | New});
        Add(FNew, {u"G"_qs, u"B"_qs, u"B pre"_qs, QString(), 0, true, 0});
        Add(FNew, {u"G"_qs, u"Owned"_qs, u"Owned"_qs, QString(), 2, false, 0});
        Add(FNew, {u"Other"_qs, u"Moved"_qs, u"Moved"_qs, u"c"_qs, 9, false, 0});
    }

    const std::vector<TRecord> FExpected{
        // Matched: old texts and mark, new comment and flags (NewValue kept as it was).
        {u"G"_qs, u"A"_qs, u"T"_qs, u"C2"_qs, 0, true, Pro | New},
        // Unmatched: all of the new string, plus NewValue.
        {u"G"_qs, u"B"_qs, u"B pre"_qs, QString(), 0, true, New},
        // Same text, other owner: new.
        {u"G"_qs, u"Owned"_qs, u"Owned"_qs, QString(), 2, false, New},
        // Moved to another group: translation carried, new group.
        {u"Other"_qs, u"Moved"_qs, u"Verschoben"_qs, u"c"_qs, 9, true, 0}};

    TLngProjectDB FOld;
    TLngProjectDB FNew;
};

TEST_F(MergerTest, CarriesTranslationsAndFlagsTheRest)
{
    TLngProjectDB Result;
    Result.AddValue(u"stale"_qs, u"stale"_qs);
    TLngProjectMerger().MergeProjectDB(Result, FNew, FOld);
    ExpectRecords(Result, FExpected);
    EXPECT_EQ(Result.LangAuthor(), u"Old author"_qs);
    EXPECT_EQ(Result.LangName(), u"Deutsch"_qs);
    EXPECT_EQ(Result.LangComment(), u"old comment"_qs);
    EXPECT_EQ(Result.LangCode(), 1031);
    EXPECT_EQ(Result.LangVersion(), (TLngVersion{2, 5, 0, 1}));
    // The inputs are not changed.
    EXPECT_EQ(FNew.GetValue(0, 1)->Flags.ToByte(), 0);
    EXPECT_EQ(FOld.ValueCount(), 5);
}

TEST_F(MergerTest, ResultMayBeTheOldProject)
{
    TLngProjectMerger().MergeProjectDB(FOld, FNew, FOld);
    ExpectRecords(FOld, FExpected);
    EXPECT_EQ(FOld.LangAuthor(), u"Old author"_qs);
}

TEST_F(MergerTest, ResultMayBeTheNewProject)
{
    TLngProjectMerger().MergeProjectDB(FNew, FNew, FOld);
    ExpectRecords(FNew, FExpected);
    EXPECT_EQ(FNew.LangVersion(), (TLngVersion{2, 5, 0, 1}));
}

TEST_F(MergerTest, MergingWithItselfKeepsEveryTranslation)
{
    TLngProjectDB Result;
    TLngProjectMerger().MergeProjectDB(Result, FOld, FOld);
    std::vector<TRecord> Expected = Records(FOld);
    // Equal hashes match the first such string: H/A takes G/A's translation.
    Expected[4].TValue = u"T"_qs;
    Expected[4].Translated = true;
    ExpectRecords(Result, Expected);
}

TEST_F(MergerTest, MergeWithFileTakesTheFileAsTheOldProject)
{
    QTemporaryDir Dir;
    const QString OldFile = Dir.filePath(u"old.LngProject"_qs);
    TLngProjectWriter().SaveProjectDB(OldFile, FOld);
    TLngProjectMerger().MergeProjectDBWith(FNew, OldFile);
    ExpectRecords(FNew, FExpected);
    EXPECT_EQ(FNew.LangAuthor(), u"Old author"_qs);

    // No such file: nothing happens.
    TLngProjectMerger().MergeProjectDBWith(FOld, Dir.filePath(u"missing.LngProject"_qs));
    EXPECT_EQ(FOld.ValueCount(), 5);
}

// Strings match by their hashes alone: a matched string keeps the old native
// text (the one its translation was made from) even where the new differs.
TEST(Merger, MatchedStringTakesOldTextsAndMarkButNewCommentAndFlags)
{
    TLngProjectDB Old;
    Old.AddValue(u"G"_qs, u"Old native"_qs, u"Alt"_qs, u"old note"_qs, 11, 1, true, TLngFlag::ProVersion);
    Old.AddValue(u"G"_qs, u"Old second"_qs, u"Zweiter"_qs, u"old note"_qs, 22, 2, false, TLngFlags());
    TLngProjectDB New;
    New.AddValue(u"N"_qs, u"New native"_qs, u"New native"_qs, u"new note"_qs, 11, 1, false,
                 TLngFlag::DontTranslate);
    New.AddValue(u"N"_qs, u"New second"_qs, u"Neu"_qs, QString(), 22, 2, true, TLngFlags());
    TLngProjectDB Result;
    TLngProjectMerger().MergeProjectDB(Result, New, Old);

    ASSERT_EQ(Result.GroupCount(), 1);
    EXPECT_EQ(Result.GetValue(0)->GroupName, u"N"_qs);
    ASSERT_EQ(Result.ValueCount(), 2);
    const TLngItem &First = *Result.GetValue(0, 0);
    EXPECT_EQ(First.OValueCRC, 11u);
    EXPECT_EQ(First.OwnerCRC, 1u);
    EXPECT_EQ(First.OValue, u"Old native"_qs);
    EXPECT_EQ(First.TValue, u"Alt"_qs);
    EXPECT_TRUE(First.IsTranslated);
    EXPECT_EQ(First.Comment, u"new note"_qs);
    EXPECT_EQ(First.Flags, TLngFlags(TLngFlag::DontTranslate));
    const TLngItem &Second = *Result.GetValue(0, 1);
    EXPECT_EQ(Second.OValue, u"Old second"_qs);
    EXPECT_EQ(Second.TValue, u"Zweiter"_qs);
    EXPECT_FALSE(Second.IsTranslated);
    EXPECT_EQ(Second.Comment, QString());
    EXPECT_TRUE(Second.Flags.IsEmpty());
}

TEST_F(MergerTest, EmptyNewProjectGivesEmptyResult)
{
    TLngProjectDB Empty;
    TLngProjectDB Result;
    TLngProjectMerger().MergeProjectDB(Result, Empty, FOld);
    EXPECT_EQ(Result.GroupCount(), 0);
    EXPECT_EQ(Result.LangName(), u"Deutsch"_qs);
}

} // namespace
