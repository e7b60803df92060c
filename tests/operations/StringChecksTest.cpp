// The checks of one translation, as a table: each rule firing and not firing.
#include "operations/StringChecks.h"

#include <gtest/gtest.h>

namespace {

struct TCheckCase
{
    const char16_t *OValue;
    const char16_t *TValue;
    TStringProblems Expected;
};

TEST(StringChecks, EachRuleFiresOnlyOnItsOwnDifference)
{
    const TCheckCase Cases[] = {
        {u"Open", u"\u00d6ffnen", 0},
        {u"Save %s", u"Speichern", ProblemUsageS | ProblemCountS},
        {u"%d of %d", u"%d von", ProblemCountD},
        {u"Open...", u"\u00d6ffnen", ProblemEllipsis},
        {u"  indented", u"einger\u00fcckt", ProblemLeadingBlanks},
        {u"  indented", u"  einger\u00fcckt", 0},
        {u"ends here ", u"endet hier", ProblemTrailingBlanks},
        {u"ends here ", u"endet hier  ", ProblemTrailingBlanks},
        {u" both ", u" beide ", 0},
        {u"one\rtwo", u"eins zwei", ProblemParagraphBreaks},
        {u"one\rtwo", u"eins\rzwei", 0},
        {u"&File", u"Datei", ProblemAccelerators},
        {u"&File", u"&Datei", 0},
        {u"Save && Close", u"Speichern && Schlie\u00dfen", 0},
        {u"Save && Close", u"&Speichern && Schlie\u00dfen", ProblemAccelerators},
        {u"Save && Close", u"Speichern & Schlie\u00dfen", ProblemAccelerators},
        {u"\t tab", u"\t tab", 0},
        {u"", u"", 0},
        // An untranslated string passes every check.
        {u"  &Open %s...\r ", u"  &Open %s...\r ", 0},
        {u" &Open %s...", u"x ",
         ProblemUsageS | ProblemCountS | ProblemEllipsis | ProblemLeadingBlanks | ProblemTrailingBlanks |
             ProblemAccelerators},
    };
    for (const TCheckCase &Case : Cases) {
        TLngItem Item;
        Item.OValue = QString::fromUtf16(Case.OValue);
        Item.TValue = QString::fromUtf16(Case.TValue);
        EXPECT_EQ(CheckString(Item), Case.Expected) << QString::fromUtf16(Case.OValue).toStdString() << " / "
                                                    << QString::fromUtf16(Case.TValue).toStdString();
    }
}

TEST(StringChecks, AcceleratorsAreSingleAmpersands)
{
    const std::pair<const char16_t *, int> Rows[] = {{u"", 0},      {u"&", 1},    {u"&&", 0}, {u"&&&", 1},
                                                     {u"a&b&c", 2}, {u"&&&&", 0}, {u"x&", 1}};
    for (const auto &[Text, Count] : Rows)
        EXPECT_EQ(CountAccelerators(QString::fromUtf16(Text)), Count)
            << QString::fromUtf16(Text).toStdString();
}

TEST(StringChecks, DescriptionsFollowTheBitsAndValidatesWordingForItsRules)
{
    EXPECT_EQ(DescribeProblems(0), QStringList());
    EXPECT_EQ(DescribeProblems(ProblemCountD | ProblemUsageS | ProblemAccelerators),
              QStringList({"Not matching %s usage", "Not matching %d count",
                           "Number of \"&\" accelerator marks differs from the native text"}));
    EXPECT_EQ(DescribeProblems(0x1FF).size(), 9);
}

TEST(StringChecks, EachLineNamesItsCheckAndOnlyValidatesRulesAreErrors)
{
    const std::vector<TProblemLine> Lines =
        ProblemLines(ProblemUsageD | ProblemEllipsis | ProblemTrailingBlanks);
    ASSERT_EQ(Lines.size(), 3u);
    EXPECT_EQ(Lines[0].Problem, ProblemUsageD);
    EXPECT_EQ(Lines[0].Check, "placeholders");
    EXPECT_TRUE(Lines[0].Error);
    EXPECT_EQ(Lines[1].Check, "ellipsis");
    EXPECT_TRUE(Lines[1].Error);
    EXPECT_EQ(Lines[2].Check, "trailing-blanks");
    EXPECT_FALSE(Lines[2].Error);
    EXPECT_EQ(Lines[2].Message, "Trailing blanks differ from the native text");
    for (const TProblemLine &Line : ProblemLines(0x1FF))
        EXPECT_EQ(Line.Error, (ValidationProblems & Line.Problem) != 0) << Line.Check.toStdString();
}

} // namespace
