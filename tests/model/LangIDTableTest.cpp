// The language identifier table and the version's text form, as tables.
#include "model/LangIDTable.h"
#include "model/EKorlaneError.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The language a name does not spell out as QLocale's English name does.
QLocale::Language LanguageNamed(const QString &Name)
{
    // The keys are the table's own spellings, odd ones such as renchMonaco included, and must
    // match them exactly. Sesotho and Sutu both lead to Southern Sotho.
    static const QHash<QString, QLocale::Language> Others = {
        {u"AzeriCyrillic"_s, QLocale::Azerbaijani},
        {u"AzeriLatin"_s, QLocale::Azerbaijani},
        {u"Byelorussia"_s, QLocale::Belarusian},
        {u"Bengali"_s, QLocale::Bangla},
        {u"Faeroese"_s, QLocale::Faroese},
        {u"Farsi"_s, QLocale::Persian},
        {u"FrisianNetherlands"_s, QLocale::WesternFrisian},
        {u"GaelicIreland"_s, QLocale::Irish},
        {u"GaelicScotland"_s, QLocale::Gaelic},
        {u"Kirghiz"_s, QLocale::Kyrgyz},
        {u"Malaysian"_s, QLocale::Malay},
        {u"NorwegianBokmol"_s, QLocale::NorwegianBokmal},
        {u"Oriya"_s, QLocale::Odia},
        {u"RhaetoRomanic"_s, QLocale::Romansh},
        {u"SamiLappish"_s, QLocale::NorthernSami},
        {u"Sesotho"_s, QLocale::SouthernSotho},
        {u"Sutu"_s, QLocale::SouthernSotho},
        {u"Sorbian"_s, QLocale::UpperSorbian},
        {u"renchMonaco"_s, QLocale::French},
    };
    // AnyLanguage means the name is not listed here; the caller then looks for Qt's English name
    // inside the table's name.
    return Others.value(Name, QLocale::AnyLanguage);
}

TEST(LangIDTable, EveryTagIsALanguageOfItsNameInItsScript)
{
    for (const TLangID &Entry : LangIDTable) {
        const QString Name = QString::fromLatin1(Entry.Name);
        const QString Tag = QString::fromLatin1(Entry.Tag);
        const QLocale Locale(Tag);
        // QLocale turns a tag it does not know into the C locale. The checks after this one would
        // then compare the wrong language, so the test stops here.
        ASSERT_NE(Locale.language(), QLocale::C) << Entry.Name;
        // Tags are written with hyphens, the language in lower case.
        EXPECT_FALSE(Tag.contains(u'_')) << Entry.Name;
        // For sr-Latn-CS the first section is sr, which must equal Qt's own code for the language,
        // letter case included.
        EXPECT_EQ(Tag.section(u'-', 0, 0), QLocale::languageToCode(Locale.language())) << Entry.Name;
        const QLocale::Language Named = LanguageNamed(Name);
        if (Named != QLocale::AnyLanguage) {
            EXPECT_EQ(Locale.language(), Named) << Entry.Name;
        } else {
            // The name need only contain the language, since many add a country, as EnglishUS
            // does. Blanks are taken out of Qt's name because the table writes its names without
            // them inside.
            EXPECT_TRUE(Name.contains(QLocale::languageToString(Locale.language()).remove(u' ')))
                << Entry.Name << " " << Entry.Tag;
        }
        // Only a name that states a script is held to one; for the others the tag's script is not
        // checked.
        if (Name.contains(u"Cyrillic"_s) || Name.contains(u"Latin"_s)) {
            const auto Script = Name.contains(u"Latin"_s) ? QLocale::LatinScript : QLocale::CyrillicScript;
            EXPECT_EQ(Locale.script(), Script) << Entry.Name;
        }
    }
}

TEST(LangIDTable, TagsOfWellKnownCodes)
{
    // The last two codes are not in the table and give an empty tag.
    const std::pair<qint32, const char *> Rows[] = {
        {1031, "de-DE"}, {2055, "de-CH"}, {3079, "de-AT"},      {1046, "pt-BR"},      {2070, "pt-PT"},
        {1044, "nb-NO"}, {2068, "nn-NO"}, {2074, "sr-Latn-CS"}, {3098, "sr-Cyrl-CS"}, {1033, "en-US"},
        {2057, "en-GB"}, {2052, "zh-CN"}, {1028, "zh-TW"},      {1041, "ja-JP"},      {1042, "ko-KR"},
        {1054, "th-TH"}, {1072, "st-ZA"}, {3082, "es-ES"},      {9999, ""},           {0, ""},
    };
    for (const auto &[Code, Tag] : Rows)
        EXPECT_EQ(LangTagOf(Code), QLatin1String(Tag)) << Code;
    // The tag tells Serbian's scripts apart, as the spelling dictionaries do.
    EXPECT_EQ(QLocale(LangTagOf(2074)).script(), QLocale::LatinScript);
    EXPECT_EQ(QLocale(LangTagOf(3098)).script(), QLocale::CyrillicScript);
}

TEST(LangIDTable, HoldsEveryEntryAsTheListHasAlwaysShownIt)
{
    ASSERT_EQ(LangIDTable.size(), 171u);
    // The blanks at the end of the two Spanish names belong to the expected text, so trimming the
    // table would fail here. Indexes 0 and 170 pin both ends of the list.
    const std::tuple<int, const char *, qint32> Rows[] = {
        {0, "Afrikaans", 1078},
        {13, "Arabic", 1025},
        {34, "DCzech", 1029},
        {49, "EnglishUS", 1033},
        {62, "renchMonaco", 6156},
        {74, "German", 1031},
        {107, "NorwegianBokmol", 1044},
        {123, "Sesotho", 1072},
        {142, "SpanishPeru  ", 10250},
        {144, "SpanishModernSort ", 3082},
        {148, "Sutu", 1072},
        {170, "Zulu", 1077},
    };
    for (const auto &[Index, Name, Code] : Rows) {
        EXPECT_EQ(LangIDName(Index), QLatin1String(Name)) << Index;
        EXPECT_EQ(IndexToLangCode(Index), Code) << Index;
    }
    // Every code but 1072 stands once.
    QSet<qint32> Codes;
    int Repeats = 0;
    for (const TLangID &Entry : LangIDTable)
        if (Codes.contains(Entry.Code))
            EXPECT_EQ(Entry.Code, 1072) << ++Repeats;
        else
            Codes.insert(Entry.Code);
    // Of 171 entries, only Sesotho at 123 and Sutu at 148 share a code, which leaves 170. The loop
    // alone would let 1072 repeat more often; this count does not.
    EXPECT_EQ(Codes.size(), 170);
}

TEST(LangIDTable, CodeToIndexTakesTheFirstMatchAndFallsBackToTheFirstEntry)
{
    // An unknown code gives 0, the same answer as 1078 for Afrikaans, so a caller cannot tell the
    // two apart by the index. 1072 gives 123, not the later 148.
    const std::pair<qint32, int> Rows[] = {{1031, 74},  {1033, 49}, {1072, 123}, {1078, 0},
                                           {1077, 170}, {9999, 0},  {0, 0},      {-1, 0}};
    for (const auto &[Code, Index] : Rows)
        EXPECT_EQ(LangCodeToIndex(Code), Index) << Code;
    // The other direction has no fallback: an index just outside 0 to 170 throws.
    EXPECT_THROW(IndexToLangCode(-1), EListIndexError);
    EXPECT_THROW(IndexToLangCode(171), EListIndexError);
}

TEST(LangVersion, TextForms)
{
    // Each part is read by itself. One that is empty, not a number or too large for the conversion
    // counts as 0, while its neighbours keep their places. Other values are cut to 16 bits: 70000
    // - 65536 = 4464, and -1 becomes 65535. Missing parts are 0 and a fifth is ignored.
    const std::pair<const char *, TLngVersion> ToVersion[] = {
        {"1.2.3.4", {1, 2, 3, 4}},
        {"1.2", {1, 2, 0, 0}},
        {"1..3", {1, 0, 3, 0}},
        {"1.2.3.4.5", {1, 2, 3, 4}},
        {"7", {7, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"1.70000", {1, 4464, 0, 0}},
        {"65535.65536", {65535, 0, 0, 0}},
        {"x.2", {0, 2, 0, 0}},
        {"1.2x.3", {1, 0, 3, 0}},
        {"99999999999.5", {0, 5, 0, 0}},
        {"-1", {65535, 0, 0, 0}},
        {"...", {0, 0, 0, 0}},
        {"007.08", {7, 8, 0, 0}},
    };
    for (const auto &[Text, Version] : ToVersion)
        EXPECT_EQ(TextToVersion(QString::fromLatin1(Text)), Version) << Text;

    const std::pair<TLngVersion, const char *> ToText[] = {
        {{1, 0, 12, 300}, "1.0.12.300"}, {{0, 0, 0, 0}, "0.0.0.0"}, {{65535, 1, 2, 3}, "65535.1.2.3"}};
    for (const auto &[Version, Text] : ToText) {
        EXPECT_EQ(VersionToText(Version), QLatin1String(Text)) << Text;
        EXPECT_EQ(TextToVersion(VersionToText(Version)), Version) << Text;
    }
}

} // namespace
