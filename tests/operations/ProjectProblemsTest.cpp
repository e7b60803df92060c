// The project-wide check: one native text translated differently, kept up
// to date as either string is edited.
#include "operations/ProjectProblems.h"

#include "model/StringHash.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TRecord
{
    const char *Group;
    const char *OValue;
    const char *TValue;
};

// Hashed as the program hashes native texts, so equal texts share a hash.
void Fill(TLngProjectDB &DB, std::initializer_list<TRecord> Records)
{
    for (const TRecord &R : Records) {
        const QString OValue = QString::fromUtf8(R.OValue);
        DB.AddValue(QString::fromUtf8(R.Group), OValue, QString::fromUtf8(R.TValue), QString(),
                    StringHash64(OValue), 0, false, TLngFlags());
    }
}

class InconsistentTranslations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Fill(FDB, {{"Menu", "Open", "Offen"},
                   {"Menu", "Close", "Zu"},
                   {"Layers", "Close", "Schliessen"},
                   {"Layers", "Open", "Offen"},
                   {"Layers", "Close", ""}});
        FProblems.Check(FDB);
    }

    bool Edit(int Global, const char *TValue)
    {
        int Group = 0;
        int Position = 0;
        EXPECT_TRUE(FDB.FindValue(Global, Group, Position));
        TLngItem &Item = *FDB.GetValue(quint32(Group), quint32(Position));
        Item.TValue = QString::fromUtf8(TValue);
        return FProblems.Recheck(Global, Item);
    }

    // Which strings carry the mark, e.g. "1 2".
    std::string Marked() const
    {
        std::string Out;
        for (int G = 0; G < FProblems.Size(); ++G)
            if (FProblems.Of(G) & ProblemInconsistent)
                Out += (Out.empty() ? "" : " ") + std::to_string(G);
        return Out;
    }

    TLngProjectDB FDB;
    TProjectProblems FProblems;
};

// An empty translation is not translated yet, so it differs from none.
TEST_F(InconsistentTranslations, FoundAtOpenAndNamedByGroupAndPosition)
{
    EXPECT_EQ(Marked(), "1 2");
    EXPECT_EQ(FProblems.Count(), 2);
    EXPECT_EQ(FProblems.TranslatedOtherwise(1), 2);
    EXPECT_EQ(FProblems.TranslatedOtherwise(2), 1);
    EXPECT_EQ(FProblems.TranslatedOtherwise(0), -1);
    const std::vector<TProblemLine> Lines = FProblems.LinesOf(FDB, 1);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].Check, "inconsistent");
    EXPECT_FALSE(Lines[0].Error);
    EXPECT_EQ(Lines[0].Message, "Translated differently at position 3 in Layers");
    EXPECT_EQ(FProblems.LinesOf(FDB, 2)[0].Message, "Translated differently at position 2 in Menu");
}

TEST_F(InconsistentTranslations, AnEditOfEitherStringUpdatesBoth)
{
    EXPECT_TRUE(Edit(2, "Zu"));
    EXPECT_EQ(Marked(), "");
    EXPECT_EQ(FProblems.Count(), 0);
    EXPECT_FALSE(Edit(2, "Zu"));
    // The third "Close" translated otherwise marks all three translated ones.
    EXPECT_TRUE(Edit(4, "Schliessen"));
    EXPECT_EQ(Marked(), "1 2 4");
    EXPECT_TRUE(Edit(4, "Zu"));
    EXPECT_EQ(Marked(), "");
    EXPECT_TRUE(Edit(1, "Z"));
    EXPECT_EQ(Marked(), "1 2 4");
    EXPECT_EQ(FProblems.LinesOf(FDB, 2)[0].Message, "Translated differently at position 2 in Menu");
    EXPECT_TRUE(Edit(1, "Zu"));
    EXPECT_EQ(Marked(), "");
    EXPECT_TRUE(Edit(3, "Auf"));
    EXPECT_EQ(Marked(), "0 3");
    EXPECT_EQ(FProblems.Count(), 2);
    EXPECT_TRUE(Edit(0, ""));
    EXPECT_EQ(Marked(), "");
}

// Typing a word letter by letter: only the text in the editor counts.
TEST_F(InconsistentTranslations, KeystrokesCountOnlyTheLastText)
{
    for (const char *Typed : {"S", "Sc", "Sch", "Schl", "Schli", "Schlie", "Schliessen"})
        Edit(1, Typed);
    EXPECT_EQ(Marked(), "");
    Edit(1, "Zu");
    EXPECT_EQ(Marked(), "1 2");
}

// Hashes that do not follow the texts: the texts decide.
TEST(ProjectProblems, SameHashDifferentTextsAreNotCompared)
{
    TLngProjectDB DB;
    for (const char *Native : {"Open", "Close", "Open"})
        DB.AddValue(u"G"_s, QString::fromUtf8(Native), u"T-"_s + QString::fromUtf8(Native), QString(), 7, 0,
                    false, TLngFlags());
    DB.AddValue(u"G"_s, u"Close"_s, u"Zu"_s, QString(), 8, 0, false, TLngFlags());
    TProjectProblems Problems;
    Problems.Check(DB);
    EXPECT_EQ(Problems.Count(), 0);
    DB.GetValue(0, 2)->TValue = u"Auf"_s;
    EXPECT_TRUE(Problems.Recheck(2, *DB.GetValue(0, 2)));
    EXPECT_EQ(Problems.Of(0), ProblemInconsistent);
    EXPECT_EQ(Problems.Of(1), 0);
    EXPECT_EQ(Problems.Of(3), 0);
}

// The project's language reaches the ending punctuation check.
TEST(ProjectProblems, TheProjectsLanguageDecidesTheEndingMarks)
{
    TLngProjectDB DB;
    DB.AddValue(u"G"_s, u"Saved."_s, u"\u4FDD\u5B58\u3002"_s, QString(), 1, 0, false, TLngFlags());
    TProjectProblems Problems;
    Problems.Check(DB);
    EXPECT_EQ(Problems.Of(0), ProblemEndPunctuation);
    DB.SetLangCode(0x0804);
    Problems.Check(DB);
    EXPECT_EQ(Problems.Of(0), 0);
    DB.GetValue(0, 0)->TValue = u"\u4FDD\u5B58"_s;
    EXPECT_TRUE(Problems.Recheck(0, *DB.GetValue(0, 0)));
    EXPECT_EQ(Problems.Of(0), ProblemEndPunctuation);
}

} // namespace
