// Which words of a translation the spelling check looks up, and where they
// stand in the stored text.
#include "operations/SpellWords.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Start and Length count UTF-16 units of the stored text, markers included, while Word is the
// cleaned form, so the two can differ: for "Ö&ffnen" the span is 0+7 but the word "Öffnen" has six
// letters.
struct TExpectedWord
{
    qsizetype Start;
    qsizetype Length;
    const char16_t *Word;
};

// Translation is the text searched and Native only excuses words: with the native "Open in
// &Brushloom", both "In" and "BRUSHLOOM" drop out of the result whatever their case. Expected
// lists the remaining words in text order, because the test compares them index by index.
struct TWordsCase
{
    const char *Name;
    const char16_t *Native;
    const char16_t *Translation;
    std::vector<TExpectedWord> Expected;
};

// GoogleTest prints a failing parameter through this operator. It has to stay in the namespace of
// TWordsCase to be found by argument-dependent lookup.
std::ostream &operator<<(std::ostream &Out, const TWordsCase &Case)
{
    return Out << Case.Name;
}

// Puts all the words found on one line, such as "0+5 'Datei' 6+6 'öffnen' ", so that a failed
// check shows the whole result and not just the one value that differs.
std::string Describe(const std::vector<TSpellWord> &Words)
{
    std::string Out;
    for (const TSpellWord &Word : Words)
        Out += std::to_string(Word.Start) + "+" + std::to_string(Word.Length) + " '" +
               Word.Word.toStdString() + "' ";
    return Out;
}

class SpellWordsTest : public testing::TestWithParam<TWordsCase>
{
};

TEST_P(SpellWordsTest, FindsTheWordsToCheck)
{
    const TWordsCase &Case = GetParam();
    const QString Translation = QString::fromUtf16(Case.Translation);
    // The translation goes first here, although the row lists the native text first. Swapped
    // arguments would still compile.
    const std::vector<TSpellWord> Words = WordsToCheck(Translation, QString::fromUtf16(Case.Native));
    // This must be an ASSERT: the loop below uses the index of Words on Expected too, and a longer
    // Words would read past its end.
    ASSERT_EQ(Words.size(), Case.Expected.size()) << Describe(Words);
    for (size_t I = 0; I < Words.size(); ++I) {
        EXPECT_EQ(Words[I].Start, Case.Expected[I].Start) << Describe(Words);
        EXPECT_EQ(Words[I].Length, Case.Expected[I].Length) << Describe(Words);
        EXPECT_EQ(Words[I].Word, QString::fromUtf16(Case.Expected[I].Word)) << Describe(Words);
    }
}

// Each row names what it shows; positions are in the stored text as given.
const TWordsCase WordsCases[] = {
    {"Plain", u"Open file", u"Datei öffnen", {{0, 5, u"Datei"}, {6, 6, u"öffnen"}}},
    {"Empty", u"Open", u"", {}},
    {"AcceleratorInsideWord", u"Open", u"Ö&ffnen", {{0, 7, u"Öffnen"}}},
    {"AcceleratorFirst", u"Save", u"&Datei speichern", {{0, 6, u"Datei"}, {7, 9, u"speichern"}}},
    {"DoubledAmpersandSeparates", u"", u"Bild&&Ebene", {{0, 4, u"Bild"}, {6, 5, u"Ebene"}}},
    {"LoneAmpersandSeparates", u"", u"Bild & Ebene&", {{0, 4, u"Bild"}, {7, 5, u"Ebene"}}},
    {"GluedPlaceholder", u"%s files", u"%sDateien", {{2, 7, u"Dateien"}}},
    {"PrintfForms",
     u"",
     u"%1$sFenster %-10dBild %.2fEbene %%Datei",
     {{4, 7, u"Fenster"}, {17, 4, u"Bild"}, {26, 5, u"Ebene"}, {34, 5, u"Datei"}}},
    {"QtPlaceholder", u"", u"%1Datei %2 Bild", {{2, 5, u"Datei"}, {11, 4, u"Bild"}}},
    {"PercentSignIsNoPlaceholder", u"", u"100% sicher", {{5, 6, u"sicher"}}},
    {"ParagraphBreak",
     u"",
     u"Datei\rÖffnen\r\rBild",
     {{0, 5, u"Datei"}, {6, 6, u"Öffnen"}, {14, 4, u"Bild"}}},
    {"ParaMarker", u"", u"Datei #Para Bild", {{0, 5, u"Datei"}, {12, 4, u"Bild"}}},
    {"NativeWordsAnyCase",
     u"Open in &Brushloom",
     u"In BRUSHLOOM oder brushloom öffnen",
     {{13, 4, u"oder"}, {28, 6, u"öffnen"}}},
    {"NativeStems", u"stash the commit", u"stashen Committen Dateistash", {{18, 10, u"Dateistash"}}},
    {"ShortNativeStemsCount", u"a file", u"Filet Dateien", {{6, 7, u"Dateien"}}},
    {"AllCapitals", u"", u"PDF ÖPNV Ab speichern", {{9, 2, u"Ab"}, {12, 9, u"speichern"}}},
    {"CaselessScriptIsChecked", u"", u"קובץ", {{0, 4, u"קובץ"}}},
    {"Numbers", u"", u"3 Dateien, 2x Datei2 1.5 Bild", {{2, 7, u"Dateien"}, {25, 4, u"Bild"}}},
    {"AddressesAndMail",
     u"",
     u"Siehe https://beispiel.de/hilfe, (www.beispiel.online) oder info@beispiel.online",
     {{0, 5, u"Siehe"}, {55, 4, u"oder"}}},
    {"FileNamesAndPaths",
     u"",
     u"readme.txt (Bild.png), C:\\Bilder\\x /usr/share und/oder z.B. Hallo.Welten",
     {{60, 5, u"Hallo"}, {66, 6, u"Welten"}}},
    {"Identifiers",
     u"",
     u"setValue aufrufen, OpenOffice XMLParser max_size nutzen",
     {{9, 8, u"aufrufen"}, {49, 6, u"nutzen"}}},
    {"SingleLetters", u"", u"a b Bild", {{4, 4, u"Bild"}}},
    {"Apostrophes",
     u"",
     u"l'image d'aujourd'hui don't",
     {{0, 7, u"l'image"}, {8, 13, u"d'aujourd'hui"}, {22, 5, u"don't"}}},
    {"HyphenatedAsSplit", u"", u"E-Mail-Adresse", {{2, 4, u"Mail"}, {7, 7, u"Adresse"}}},
};

// The row's name becomes the end of the test's name. GoogleTest demands that these names are
// unique and hold only letters, digits and underscores, so a new row needs such a name.
INSTANTIATE_TEST_SUITE_P(Texts, SpellWordsTest, testing::ValuesIn(WordsCases),
                         [](const testing::TestParamInfo<TWordsCase> &Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
