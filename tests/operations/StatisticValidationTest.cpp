// The statistics' figures and the validation report.
#include "operations/ProjectStatistic.h"
#include "operations/ProjectValidation.h"

#include "TestFiles.h"
#include "model/StringHash.h"

using namespace Qt::StringLiterals;

namespace {

// Total comes before Translated, in the order FormatPercentage takes them: {3, 1} is one string of
// three. The default decimal point spares all rows but the one with a comma from naming it.
struct TPercentCase
{
    int Total;
    int Translated;
    const char *Expected;
    char16_t DecimalPoint = u'.';
};

// GoogleTest finds this function through the namespace of TPercentCase and shows, for example, "1
// of 3" for a failing row.
void PrintTo(const TPercentCase &Case, std::ostream *Out)
{
    *Out << Case.Translated << " of " << Case.Total;
}

class Percentage : public ::testing::TestWithParam<TPercentCase>
{
};

TEST_P(Percentage, RoundsHalfUpAtTwoDecimals)
{
    // A tie at the third decimal goes up: 1 of 800 is 0.125 and gives 0.13, 5 of 100000 is 0.005
    // and gives 0.01. Below the tie it goes down, as 1 of 40000, 0.0025, gives 0.00. A total of
    // zero gives "N/A" instead of a division.
    EXPECT_EQ(FormatPercentage(GetParam().Total, GetParam().Translated, GetParam().DecimalPoint),
              QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Figures, Percentage,
    ::testing::Values(TPercentCase{3, 1, "33.33"}, TPercentCase{800, 1, "0.13"}, TPercentCase{8, 1, "12.50"},
                      TPercentCase{3, 2, "66.67"}, TPercentCase{5, 5, "100.00"}, TPercentCase{7, 0, "0.00"},
                      TPercentCase{1, 1, "100.00"}, TPercentCase{100000, 1, "0.00"},
                      TPercentCase{200000, 1, "0.00"}, TPercentCase{40000, 1, "0.00"},
                      TPercentCase{400, 1, "0.25"}, TPercentCase{1600, 1, "0.06"},
                      TPercentCase{6, 1, "16.67"}, TPercentCase{0, 0, "N/A"}, TPercentCase{3, 3, "100.00"},
                      // The long double lies just below the tie (15.62499...9991);
                      // its first 18 digits read 15.625, which rounds up.
                      TPercentCase{96, 15, "15.63"}, TPercentCase{96, 27, "28.13"},
                      TPercentCase{100000, 5, "0.01"}, TPercentCase{96, 57, "59,38", u','}));

TEST(Statistic, CountsEveryStringByItsMarks)
{
    TLngProjectDB DB;
    // Marked as translated although its translation is empty, while the two strings below have a
    // text but no mark. The expected count of 1 therefore shows that the mark decides and not the
    // text.
    DB.AddValue(u"G"_s, u"a"_s, QString(), QString(), 1, 0, true, TLngFlag::NewValue);
    DB.AddValue(u"H"_s, u"b"_s, u"b"_s, QString(), 2, 0, false, TLngFlag::NewValue | TLngFlag::DontTranslate);
    DB.AddValue(u"G"_s, u"c"_s, u"c"_s, QString(), 3, 0, false, TLngFlag::ProVersion);
    const TLngStatistic S = GenerateStatistic(DB);
    EXPECT_EQ(S.Total, 3);
    EXPECT_EQ(S.Translated, 1);
    // The second string carries NewValue together with DontTranslate and still counts, so the flag
    // has to be tested on its own and not by comparing the whole set.
    EXPECT_EQ(S.New, 2);
    EXPECT_EQ(FormatPercentage(S.Total, S.Translated, u','), u"33,33"_s);
}

TEST(Validation, CountOccurrencesDoesNotOverlap)
{
    EXPECT_EQ(CountOccurrences(u"%s", u"%s and %s"), 2);
    // The search goes on behind each hit: after the match at 0 only two dots remain, so the answer
    // is 1, where overlapping matches would give 3.
    EXPECT_EQ(CountOccurrences(u"...", u"....."), 1);
    EXPECT_EQ(CountOccurrences(u"%s", u"%S"), 0);
    EXPECT_EQ(CountOccurrences(u"%s", u""), 0);
}

// Lines holds the expected report in order, and an empty list means that the string passes. The
// fixed prefix is added by the test, so a row names only the token and the kind of mismatch.
struct TValidationCase
{
    const char *Name;
    const char16_t *Native;
    const char16_t *Translation;
    std::vector<const char *> Lines; // without the "String-N: Not matching " prefix
    bool Translated = true;          // the completion mark exempts nothing
};

void PrintTo(const TValidationCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class ValidationChecks : public ::testing::TestWithParam<TValidationCase>
{
};

TEST_P(ValidationChecks, ReportLinesInOrder)
{
    TLngProjectDB DB;
    // This string passes and takes number 1, so the lines about the string under test must say
    // "String-2". It also shows that strings without a finding are counted.
    DB.AddValue(u"G"_s, u"first"_s);
    // DontTranslate is set in every case, so each row that expects lines also shows that this flag
    // exempts nothing.
    DB.AddValue(u"G"_s, QString::fromUtf16(GetParam().Native), QString::fromUtf16(GetParam().Translation),
                QString(), 42, 0, GetParam().Translated, TLngFlag::DontTranslate);
    QStringList Expected;
    for (const char *Line : GetParam().Lines)
        Expected << u"String-2: Not matching "_s + QString::fromUtf8(Line);
    // Compares the complete lists, so an extra line or another order fails as well as a missing
    // line.
    EXPECT_EQ(ValidateProject(DB), Expected);
}

// A "usage" line for a placeholder means that the native text has it and the translation has none;
// a "count" line means that the numbers differ. A lost "%s" therefore gives both, while "%d of %d"
// against "%d von" or an added "%s" gives only the count. All usage lines for placeholders come
// before the counts, and the ellipsis comes last.
INSTANTIATE_TEST_SUITE_P(
    Strings, ValidationChecks,
    ::testing::Values(
        TValidationCase{"MissingPlaceholder", u"Save %s", u"Speichern", {"%s usage", "%s count"}},
        TValidationCase{"PlaceholderCount", u"%d of %d", u"%d von", {"%d count"}},
        TValidationCase{"EllipsisMissing", u"Open...", u"\u00d6ffnen", {"... usage"}},
        TValidationCase{"EllipsisAdded", u"Open", u"\u00d6ffnen...", {"... usage"}},
        TValidationCase{"CaseMatters", u"%s %d", u"%S %D", {"%s usage", "%d usage", "%s count", "%d count"}},
        TValidationCase{"SameTokenTwice", u"%s and %s", u"%s und", {"%s count"}},
        TValidationCase{"ExtraPlaceholder", u"Name", u"Name %s", {"%s count"}},
        TValidationCase{
            "AllFive", u"%s %d...", u"x", {"%s usage", "%d usage", "%s count", "%d count", "... usage"}},
        // A text shorter than three characters never ends with "...".
        TValidationCase{"ShortNativeText", u"..", u"...", {"... usage"}},
        TValidationCase{"ShortTranslation", u"...", u"..", {"... usage"}},
        // An untranslated string still holds its native text and passes;
        // one that differs is checked like any other.
        TValidationCase{"Untranslated", u"%s of %d...", u"%s of %d...", {}, false},
        TValidationCase{"UntranslatedChecked", u"%s...", u"x", {"%s usage", "%s count", "... usage"}, false}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(Validation, StringsWithTheSameNativeTextShareTheirNumber)
{
    TLngProjectDB DB;
    DB.AddValue(u"A"_s, u"ok"_s);
    DB.AddValue(u"A"_s, u"Save %s"_s, u"x"_s, QString(), StringHash64(u"Save %s"), 0, false, TLngFlags());
    // The third string added, but it has the hash of the second and is reported under that number:
    // its lines say "String-2" and not "String-3". Both still get lines of their own.
    DB.AddValue(u"B"_s, u"Save %s"_s, u"y"_s, QString(), StringHash64(u"Save %s"), 5, false, TLngFlags());
    EXPECT_EQ(ValidateProject(DB),
              (QStringList{u"String-2: Not matching %s usage"_s, u"String-2: Not matching %s count"_s,
                           u"String-2: Not matching %s usage"_s, u"String-2: Not matching %s count"_s}));
    TLngProjectDB Clean;
    // Only a group and a native text are given. Such a string must pass although its native text
    // holds both a placeholder and an ellipsis.
    Clean.AddValue(u"A"_s, u"Save %s..."_s);
    EXPECT_TRUE(ValidateProject(Clean).isEmpty());
}

} // namespace
