// The language identifier table and the version's text form, as tables.
#include "model/LangIDTable.h"
#include "model/EKorlaneError.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(LangIDTable, HoldsEveryEntryAsTheListHasAlwaysShownIt)
{
    ASSERT_EQ(LangIDTable.size(), 171u);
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
    EXPECT_EQ(Codes.size(), 170);
}

TEST(LangIDTable, CodeToIndexTakesTheFirstMatchAndFallsBackToTheFirstEntry)
{
    const std::pair<qint32, int> Rows[] = {{1031, 74},  {1033, 49}, {1072, 123}, {1078, 0},
                                           {1077, 170}, {9999, 0},  {0, 0},      {-1, 0}};
    for (const auto &[Code, Index] : Rows)
        EXPECT_EQ(LangCodeToIndex(Code), Index) << Code;
    EXPECT_THROW(IndexToLangCode(-1), EListIndexError);
    EXPECT_THROW(IndexToLangCode(171), EListIndexError);
}

TEST(LangVersion, TextForms)
{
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
