// Find and replace on texts: what matches under each option, how the
// replacement text expands captured groups, and the search through the
// project from a string on, round past the end.
#include "operations/TextReplace.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a TTextSearch from each row's options and checks that Matches and ReplaceAll agree about
// its text. The other tests cover replacing one match, searches that cannot run, and the search
// through a project. There a string is named by its position counted across all groups, and -1
// means that nothing matched.
struct TReplaceCase
{
    const char *Name;
    TSearchOptions Options;
    QString Text;
    QString Replacement;
    QString Expected; // the text when nothing matches
};

// Leaves every other option at its default, which the tests below show to be a search in
// translations that ignores case and takes regex characters literally.
TSearchOptions Plain(const QString &Text)
{
    return {.Text = Text};
}

TEST(TextReplaceTest, EachOptionMatchesAndReplacesAsDocumented)
{
    // A mark outside the match survives and one inside it goes with the replaced text: "&Datei"
    // becomes "&File", "Da&tei" becomes "File". Whole words are judged without the mark, so
    // "Da&teien" counts as the longer word and stays.
    const TReplaceCase Cases[] = {
        {"plain, every match", Plain(u"a"_s), u"a b a"_s, u"x"_s, u"x b x"_s},
        {"whole word passes a longer word",
         {.Text = u"Datei"_s, .WholeWords = true},
         u"Dateien, Datei."_s,
         u"File"_s,
         u"Dateien, File."_s},
        {"Unicode case folding", Plain(u"\u00c4RGER"_s), u"kein \u00e4rger"_s, u"Zorn"_s, u"kein Zorn"_s},
        {"case sensitive",
         {.Text = u"\u00c4RGER"_s, .CaseSensitive = true},
         u"kein \u00e4rger"_s,
         u"Zorn"_s,
         u"kein \u00e4rger"_s},
        {"captured groups swapped",
         {.Text = u"(\\w+)-(\\w+)"_s, .RegularExpression = true},
         u"ab-cd"_s,
         u"\\2-\\1 (\\0)"_s,
         u"cd-ab (ab-cd)"_s},
        {"$1 is plain text", {.Text = u"(a)"_s, .RegularExpression = true}, u"a"_s, u"$1\\\\"_s, u"$1\\"_s},
        {"regex characters plain", Plain(u"a.c"_s), u"abc a.c"_s, u"x"_s, u"abc x"_s},
        {"accelerator before the text stays",
         {.Text = u"Datei"_s, .IgnoreAccelerators = true},
         u"&Datei"_s,
         u"File"_s,
         u"&File"_s},
        {"accelerator inside the text",
         {.Text = u"Datei"_s, .IgnoreAccelerators = true},
         u"Da&tei"_s,
         u"File"_s,
         u"File"_s},
        {"accelerator not ignored", Plain(u"Datei"_s), u"Da&tei"_s, u"File"_s, u"Da&tei"_s},
        {"accelerator and whole word",
         {.Text = u"Datei"_s, .WholeWords = true, .IgnoreAccelerators = true},
         u"&Datei Da&teien"_s,
         u"File"_s,
         u"&File Da&teien"_s},
    };
    for (const TReplaceCase &Case : Cases) {
        const TTextSearch Search(Case.Options);
        ASSERT_TRUE(Search.IsValid()) << Case.Name;
        // Whether a match is expected follows from the texts, so a row whose replacement gives
        // back the same text would wrongly expect none.
        EXPECT_EQ(Search.Matches(Case.Text), Case.Expected != Case.Text) << Case.Name;
        EXPECT_EQ(Search.ReplaceAll(Case.Text, Case.Replacement), Case.Expected) << Case.Name;
    }
}

TEST(TextReplaceTest, ReplaceFirstLeavesLaterMatches)
{
    EXPECT_EQ(TTextSearch(Plain(u"a"_s)).ReplaceFirst(u"a b a"_s, u"x"_s), u"x b a"_s);
}

TEST(TextReplaceTest, AnInvalidPatternOrAnEmptyTextFindsNothingAndSaysWhy)
{
    const TTextSearch Invalid({.Text = u"(ab"_s, .RegularExpression = true});
    EXPECT_FALSE(Invalid.IsValid());
    EXPECT_TRUE(Invalid.Error().startsWith(u"Invalid regular expression"_s)) << Invalid.Error().toStdString();
    // The text contains the pattern literally, so falling back to a plain search would show up as
    // "x".
    EXPECT_EQ(Invalid.ReplaceAll(u"(ab"_s, u"x"_s), u"(ab"_s);
    const TTextSearch Empty(Plain(QString()));
    EXPECT_FALSE(Empty.IsValid());
    // An empty search is invalid without a message, which sets it apart from a broken pattern.
    EXPECT_TRUE(Empty.Error().isEmpty());
}

TEST(TextReplaceTest, FindsFromAStringOnAndRoundPastTheEndInTheChosenField)
{
    TLngProjectDB DB;
    // The order of adding gives the positions used below: 0 and 1 in group A, 2 in group B.
    DB.AddValue(u"A"_s, u"Open"_s, u"\u00d6ffnen"_s, u"menu"_s, 1, 0, false, TLngFlags());
    DB.AddValue(u"A"_s, u"Close"_s, u"Schlie\u00dfen"_s, {}, 2, 0, false, TLngFlags());
    DB.AddValue(u"B"_s, u"Open file"_s, u"Datei \u00f6ffnen"_s, u"menu"_s, 3, 0, false, TLngFlags());
    const TTextSearch Translations(Plain(u"\u00d6FFNEN"_s));
    EXPECT_EQ(Translations.FindFrom(DB, 0), 0);
    EXPECT_EQ(Translations.FindFrom(DB, 1), 2);
    // 3 is one past the last string, and the search goes on at 0.
    EXPECT_EQ(Translations.FindFrom(DB, 3), 0);
    EXPECT_EQ(TTextSearch({.Text = u"menu"_s, .Field = TSearchField::Comments}).FindFrom(DB, 1), 2);
    EXPECT_EQ(TTextSearch({.Text = u"Close"_s, .Field = TSearchField::Natives}).FindFrom(DB, 2), 1);
    // "Close" stands only in a native text, so a full round through the translations ends in -1.
    EXPECT_EQ(TTextSearch(Plain(u"Close"_s)).FindFrom(DB, 0), -1);
    // Replacing works on translations only.
    const std::vector<TReplacement> Found = Translations.Replacements(DB, u"open"_s);
    ASSERT_EQ(Found.size(), 2u);
    EXPECT_EQ(Found[1].Global, 2);
    EXPECT_EQ(Found[1].After, u"Datei open"_s);
    // Two comments do match "menu", yet no replacement is offered for them.
    EXPECT_TRUE(
        TTextSearch({.Text = u"menu"_s, .Field = TSearchField::Comments}).Replacements(DB, u"x"_s).empty());
}

} // namespace
