// The checks of one translation, as a table: each rule firing and not firing.
#include "operations/StringChecks.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs pairs of native and translated text through CheckString and compares the whole returned bit
// set, so a rule that fires once too often fails a row just as a silent one does. The first table
// passes the texts alone; the second adds a language and the string's flags. The later tests take
// the narrower set from ValidationProblemsOf, count accelerator marks and turn bits into messages
// and named checks. Each test builds its own data, so their order does not matter.
struct TCheckCase
{
    // Both texts are read up to their terminating zero, so a row cannot hold U+0000 inside a text.
    const char16_t *OValue;
    const char16_t *TValue;
    // Compared for equality, not tested bit by bit: a row must name every problem its pair raises,
    // and 0 means none.
    TStringProblems Expected;
};

TEST(StringChecks, EachRuleFiresOnlyOnItsOwnDifference)
{
    // A lost placeholder raises two bits, a rarer one only one: "Speichern" has no "%s" left, so
    // usage and count both differ, while "%d von" still uses "%d" but once instead of twice.
    // Blanks at the ends are counted, so one against two is a difference. A paragraph of blanks
    // counts as empty: "a\r  \rb" passes against "a\r\rb", but a tab paragraph replaced by "x" is
    // reported.
    const TCheckCase Cases[] = {
        {u"Open", u"\u00d6ffnen", 0},
        {u"Save %s", u"Speichern", ProblemUsageS | ProblemCountS},
        {u"%d of %d", u"%d von", ProblemCountD},
        {u"Open...", u"\u00d6ffnen", ProblemEllipsis},
        {u"Looking up %s ... ", u"Suche nach %s ...", ProblemTrailingBlanks},
        {u"  indented", u"einger\u00fcckt", ProblemLeadingBlanks},
        {u"  indented", u"  einger\u00fcckt", 0},
        {u"ends here ", u"endet hier", ProblemTrailingBlanks},
        {u"ends here ", u"endet hier  ", ProblemTrailingBlanks},
        {u" both ", u" beide ", 0},
        {u"one\rtwo", u"eins zwei", ProblemParagraphBreaks},
        {u"one two", u"eins\rzwei", 0},
        {u"one\rtwo", u"eins\rzwei", 0},
        // Inner lines wrapped anew pass, and so does a break added to a text
        // without one; the ends and empty paragraphs do not.
        {u"a b\rc d\re", u"a\rb c\rd\re", 0},
        {u"a\rb\r", u"a\rb", ProblemParagraphBreaks},
        {u"\ra\rb", u"a\rb", ProblemParagraphBreaks},
        {u"a\r\rb\rc", u"a\rb\rc", ProblemParagraphBreaks},
        {u"a\r  \rb", u"a\r\rb", 0},
        {u"a\r\t\rb", u"a\rx\rb", ProblemParagraphBreaks},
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
        // A failed row does not end the loop, and the printed pair is what tells the rows apart.
        EXPECT_EQ(CheckString(Item), Case.Expected) << QString::fromUtf16(Case.OValue).toStdString() << " / "
                                                    << QString::fromUtf16(Case.TValue).toStdString();
    }
}

// A project's language as its LCID.
constexpr qint32 German = 0x0407;
constexpr qint32 Chinese = 0x0804;
constexpr qint32 Japanese = 0x0411;
// Greek rows take both ";" and U+037E as the question mark.
constexpr qint32 Greek = 0x0408;
// Arabic rows take U+061F as the question mark, and U+0663 as the digit 3.
constexpr qint32 Arabic = 0x0401;
// Thai rows may drop the full stop, but a "?" in its place is still a problem.
constexpr qint32 Thai = 0x041E;

struct TLanguageCase
{
    const char16_t *OValue;
    const char16_t *TValue;
    // Decides which marks count as equal: "Delete?" with U+061F passes as Arabic and fails as
    // German, though the texts are the same.
    qint32 LangCode;
    TStringProblems Expected;
    // Comes last with a default so that rows without flags can leave it out. The final two rows
    // hold the same texts and differ only here, which shows that the flag alone turns the altered
    // name into a problem.
    TLngFlags Flags = {};
};

TEST(StringChecks, WarningsFollowTheLanguageAndSpareTheTraps)
{
    // Numbers are matched without regard to order, so "Seite 20, 1" passes for "Page 1 of 20", but
    // "1 oder 2" fails for "1 or 1 or 2" because 1 stands there once instead of twice. Separators
    // do not split a number: "1000" equals "1.000". In the rows where a number may become a word,
    // the translation holds no digit at all; "Stufe 3" for "Level 2" is reported. The percent rule
    // works in both directions, yet says nothing when the sign is written out as "Prozent".
    const TLanguageCase Cases[] = {
        // Ending punctuation, with each language's own marks.
        {u"Name:", u"Name", German, ProblemEndPunctuation},
        {u"Done.", u"Fertig?", German, ProblemEndPunctuation},
        // A mark the native text does not have is the translator's style.
        {u"Done", u"Fertig.", German, 0},
        {u"Done", u"Fertig!", German, 0},
        {u"Done. ", u"Fertig. ", German, 0},
        {u"Really?", u"\u771F\u7684\uFF1F", Chinese, 0},
        {u"Name:", u"\u540D\u524D\uFF1A", Japanese, 0},
        {u"Saved.", u"\u4FDD\u5B58\u3057\u307E\u3057\u305F\u3002", Japanese, 0},
        {u"Saved.", u"\u4FDD\u5B58\u3002", German, ProblemEndPunctuation},
        {u"Saved!", u"\u5DF2\u4FDD\u5B58\u3002", Chinese, ProblemEndPunctuation},
        {u"Delete?", u"\u0394\u03B9\u03B1\u03B3\u03C1\u03B1\u03C6\u03AE;", Greek, 0},
        {u"Delete?", u"\u0394\u03B9\u03B1\u03B3\u03C1\u03B1\u03C6\u03AE\u037E", Greek, 0},
        {u"Delete?", u"\u062D\u0630\u0641\u061F", Arabic, 0},
        {u"Delete?", u"\u062D\u0630\u0641\u061F", German, ProblemEndPunctuation},
        {u"Saved.", u"\u0E1A\u0E31\u0E19\u0E17\u0E36\u0E01", Thai, 0},
        {u"Saved.", u"\u0E1A\u0E31\u0E19\u0E17\u0E36\u0E01?", Thai, ProblemEndPunctuation},
        // "\u2026" is an ellipsis in the live checks, and an ellipsis no ending mark.
        {u"Open...", u"\u00D6ffnen\u2026", German, 0},
        {u"Open\u2026", u"\u00D6ffnen...", German, 0},
        {u"Open...", u"\u00D6ffnen.", German, ProblemEllipsis},
        // Numbers: each number of the native text, as often as it stands there.
        {u"Page 1 of 20", u"Seite 1 von 2", German, ProblemNumbers},
        {u"Page 1 of 20", u"Seite 20, 1", German, 0},
        {u"from 1 to 10", u"von 0 bis 10", German, ProblemNumbers},
        {u"1 or 1 or 2", u"1 oder 2", German, ProblemNumbers},
        {u"1.5 MB", u"1,5 MB", German, 0},
        {u"1000 files", u"1.000 Dateien", German, 0},
        {u"1,000,000 rows", u"1 000 000 Zeilen", German, 0},
        {u"3 files", u"\u0663 \u0645\u0644\u0641\u0627\u062A", Arabic, 0},
        {u"Level 2", u"Stufe 3", German, ProblemNumbers},
        {u"bzip2 stream", u"gzip-Datenstrom", German, ProblemNumbers},
        // Small numbers standing as words may be written in letters.
        {u"1 file", u"eine Datei", German, 0},
        {u"The 3rd level", u"Die dritte Ebene", German, 0},
        {u"see apt-get(8)", u"siehe apt-get()", German, ProblemNumbers},
        {u"Everyone 10+", u"Alle ab Jahren", German, ProblemNumbers},
        {u"25 files", u"f\u00FCnfundzwanzig Dateien", German, ProblemNumbers},
        // The digits of a conversion are no number; Qt's "%1" is one.
        {u"%1$s of %2$s", u"%2$s von %1$s", German, 0},
        {u"%-10s %5d %.2f", u"%-12s %5d %.3f", German, 0},
        {u"%1 of %2", u"%1 von", German, ProblemNumbers},
        {u"100%% and 5", u"100%% und", German, ProblemNumbers},
        // "%%" against a lone "%"; a literal "100%" in both is fine.
        {u"100%", u"100 %", German, 0},
        {u"%d%% done", u"%d % fertig", German, ProblemPercentSigns},
        {u"%d % done", u"%d%% fertig", German, ProblemPercentSigns},
        {u"%d%% done", u"%d%% fertig", German, 0},
        {u"%s and %d", u"%s und %d", German, 0},
        {u"%d%% done", u"%d Prozent", German, 0},
        // Doubled spaces inside the translation, not at its ends.
        {u"a b", u"a  b", German, ProblemDoubledSpaces},
        {u"a  b", u"a  b", German, 0},
        {u" a", u" a", German, 0},
        {u"a ", u"a  ", German, ProblemTrailingBlanks},
        {u"Save && Close", u"Speichern && Schlie\u00DFen", German, 0},
        // Not to be translated: an untouched or empty translation passes.
        {u"Korlane", u"Korlane", German, 0, TLngFlag::DontTranslate},
        {u"Korlane", u"", German, 0, TLngFlag::DontTranslate},
        {u"Korlane", u"Corlane", German, ProblemDontTranslate, TLngFlag::DontTranslate},
        {u"Korlane", u"Corlane", German, 0},
    };
    for (const TLanguageCase &Case : Cases) {
        TLngItem Item;
        Item.OValue = QString::fromUtf16(Case.OValue);
        Item.TValue = QString::fromUtf16(Case.TValue);
        // Has to be set before the check, which reads the flags from the item and not from an
        // argument.
        Item.Flags = Case.Flags;
        // The language is printed as well, since one pair of texts can stand in the table under
        // two languages.
        EXPECT_EQ(CheckString(Item, Case.LangCode), Case.Expected)
            << Item.OValue.toStdString() << " / " << Item.TValue.toStdString() << " / " << Case.LangCode;
    }
}

// Validate keeps its own rule: only "..." is an ellipsis there.
TEST(StringChecks, ValidationKeepsItsOwnRules)
{
    TLngItem Item;
    Item.OValue = u"Open %s..."_s;
    // Besides the lost "%s" and "...", this text has a doubled space and ends in "!". Neither may
    // show up in the result below.
    Item.TValue = u"\u00D6ffnen\u2026  !"_s;
    EXPECT_EQ(ValidationProblemsOf(Item), ProblemUsageS | ProblemCountS | ProblemEllipsis);
    // With "%s" back in place, only the ellipsis is left to differ.
    Item.TValue = u"\u00D6ffnen %s\u2026"_s;
    EXPECT_EQ(ValidationProblemsOf(Item), ProblemEllipsis);
    // The same item passes here, because CheckString takes U+2026 for "..." where
    // ValidationProblemsOf does not.
    EXPECT_EQ(CheckString(Item), 0);
}

TEST(StringChecks, AcceleratorsAreSingleAmpersands)
{
    // Pairs cancel out and a leftover counts: "&&&" is one pair and one mark, giving 1, while
    // "&&&&" is two pairs, giving 0. A mark with nothing after it, as in "x&", counts too.
    const std::pair<const char16_t *, int> Rows[] = {{u"", 0},      {u"&", 1},    {u"&&", 0}, {u"&&&", 1},
                                                     {u"a&b&c", 2}, {u"&&&&", 0}, {u"x&", 1}};
    for (const auto &[Text, Count] : Rows)
        EXPECT_EQ(CountAccelerators(QString::fromUtf16(Text)), Count)
            << QString::fromUtf16(Text).toStdString();
}

TEST(StringChecks, DescriptionsFollowTheBitsAndValidatesWordingForItsRules)
{
    EXPECT_EQ(DescribeProblems(0), QStringList());
    // Bits joined with "|" carry no order, so the list sets its own: the "%s" usage comes first
    // although the "%d" count is written first.
    EXPECT_EQ(DescribeProblems(ProblemCountD | ProblemUsageS | ProblemAccelerators),
              QStringList({"Not matching %s usage", "Not matching %d count",
                           "Number of \"&\" accelerator marks differs from the native text"}));
    // 0x1FF has the nine lowest bits set, so a bit among them without a message would make the
    // list shorter.
    EXPECT_EQ(DescribeProblems(0x1FF).size(), 9);
}

TEST(StringChecks, EachLineNamesItsCheckAndOnlyValidatesRulesAreErrors)
{
    const std::vector<TProblemLine> Lines =
        ProblemLines(ProblemUsageD | ProblemEllipsis | ProblemTrailingBlanks);
    // Stops the test on a wrong size, since the lines below index up to 2.
    ASSERT_EQ(Lines.size(), 3u);
    EXPECT_EQ(Lines[0].Problem, ProblemUsageD);
    EXPECT_EQ(Lines[0].Check, "placeholders");
    EXPECT_TRUE(Lines[0].Error);
    EXPECT_EQ(Lines[1].Check, "ellipsis");
    EXPECT_TRUE(Lines[1].Error);
    EXPECT_EQ(Lines[2].Check, "trailing-blanks");
    EXPECT_FALSE(Lines[2].Error);
    EXPECT_EQ(Lines[2].Message, "Trailing blanks differ from the native text");
    // Ties the error mark to the ValidationProblems mask for all nine bits, so moving a rule into
    // or out of that mask must change its line as well.
    for (const TProblemLine &Line : ProblemLines(0x1FF))
        EXPECT_EQ(Line.Error, (ValidationProblems & Line.Problem) != 0) << Line.Check.toStdString();
}

} // namespace
