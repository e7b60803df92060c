// The speller over the small German test dictionary in tests/data/spell, so
// no answer depends on the dictionaries a machine has installed.
#include "operations/TSpeller.h"

#include "TestFiles.h"
#include "model/EKorlaneError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The macro has to expand to a string literal, since it is joined with the file name while
// compiling. Only the .aff path is passed to Load; the word list is the .dic file of the same name
// beside it.
const QString TestAff = QStringLiteral(KORLANE_SPELL_DATA_DIR "/test.aff");

class SpellerTest : public testing::Test
{
protected:
    // A new speller is loaded for each test, so word lists set and answers cached in one test
    // cannot reach the next. Should Load throw, GoogleTest fails the test without running its
    // body.
    void SetUp() override { Speller = TSpeller::Load(TestAff); }

    struct TKnownCase
    {
        const char16_t *Word;
        bool Known;
    };

    // Goes on after a wrong answer and prints the word with it; every failure carries the same
    // source line, so the word alone tells the cases apart.
    void ExpectKnown(std::initializer_list<TKnownCase> Cases)
    {
        for (const TKnownCase &Case : Cases) {
            const QString Word = QString::fromUtf16(Case.Word);
            EXPECT_EQ(Speller->IsKnown(Word), Case.Known) << Word.toStdString();
        }
    }

    std::unique_ptr<TSpeller> Speller;
};

TEST_F(SpellerTest, AsksTheDictionary)
{
    // The pairs show the rule for capitals: "öffnen" may also be written "Öffnen", as at the start
    // of a sentence, but "Datei" does not make "datei" known.
    ExpectKnown({
        {u"Datei", true},
        {u"Dateien", true},
        {u"Ebenen", true},
        {u"öffnen", true},
        {u"Öffnen", true},
        {u"schließen", true},
        {u"Fenster", true},
        {u"Fenstr", false},
        {u"schliesen", false},
        {u"Bilder", false},
        {u"datei", false},
    });
}

// Known words joined, the first perhaps with a linking "s", the rest as a
// noun or not; an unknown part, too short a part or a capital inside is
// no compound.
TEST_F(SpellerTest, CompoundsOfKnownWordsAreKnown)
{
    // "Bildsübersicht" splits into Bild + s + übersicht, while "Dateis" fails because nothing
    // follows its "s". Three parts pass in "Ebenenbildfenster"; the four of "Bildbildbildbild" do
    // not.
    ExpectKnown({
        {u"Dateifenster", true},
        {u"Bildsübersicht", true},
        {u"Ebenenbildfenster", true},
        {u"Fensterschließen", true},
        {u"Dateifenstr", false},
        {u"Dateis", false},
        {u"DateiFenster", false},
        {u"Fenstrbild", false},
        {u"Bildbildbildbild", false},
    });
}

TEST_F(SpellerTest, OwnAndIgnoredWordsComeFirst)
{
    // Both lists follow the dictionary's rule for capitals: "gimp" admits "Gimp", but "Krita" does
    // not admit "krita". "Datei" and "Fenstr" are on neither list and still get the dictionary's
    // answer.
    Speller->SetOwnWords({u"brushloom"_s, u"Pinselspitze"_s});
    Speller->SetIgnoredWords({u"Krita"_s, u"gimp"_s});
    ExpectKnown({
        {u"brushloom", true},
        {u"Brushloom", true},
        {u"Pinselspitze", true},
        {u"pinselspitze", false},
        {u"Krita", true},
        {u"krita", false},
        {u"Gimp", true},
        {u"Datei", true},
        {u"Fenstr", false},
    });
}

TEST_F(SpellerTest, CachedAnswersFollowTheWordLists)
{
    EXPECT_FALSE(Speller->IsKnown(u"Brushloom"_s));
    // Asked twice so that the second answer can come from the cache. Each change of a list below
    // must then drop the remembered answer, both when a word is added and when it is taken away.
    EXPECT_FALSE(Speller->IsKnown(u"Brushloom"_s));
    Speller->SetOwnWords({u"Brushloom"_s});
    EXPECT_TRUE(Speller->IsKnown(u"Brushloom"_s));
    Speller->SetOwnWords({});
    EXPECT_FALSE(Speller->IsKnown(u"Brushloom"_s));
    Speller->SetIgnoredWords({u"Brushloom"_s});
    EXPECT_TRUE(Speller->IsKnown(u"Brushloom"_s));
    Speller->SetIgnoredWords({});
    EXPECT_FALSE(Speller->IsKnown(u"Brushloom"_s));
}

TEST_F(SpellerTest, SuggestsNearMisses)
{
    EXPECT_TRUE(Speller->Suggestions(u"Fenstr"_s).contains(u"Fenster"_s));
    EXPECT_TRUE(Speller->Suggestions(u"Datie"_s).contains(u"Datei"_s));
    // The second argument limits the number of suggestions. With a limit of 1 the list must be
    // exactly "Datei", so the best match has to come first; a limit of 0 gives an empty list.
    EXPECT_EQ(Speller->Suggestions(u"Datie"_s, 1), QStringList{u"Datei"_s});
    EXPECT_TRUE(Speller->Suggestions(u"Datie"_s, 0).isEmpty());
}

TEST_F(SpellerTest, UnknownWordsOfATranslation)
{
    Speller->SetOwnWords({u"brushloom"_s});
    // "Ö&ffnen" fills 0 to 6, so "Fenstr" starts at 8; the ampersand counts. "in" and "OpenOffice"
    // stand in the native text and "Brushloom" is an own word, which leaves "Bilder" at 39.
    const std::vector<TSpellWord> Unknown = Speller->UnknownWords(
        u"Ö&ffnen Fenstr, %sDateien in Brushloom Bilder OpenOffice"_s, u"Open in OpenOffice"_s);
    ASSERT_EQ(Unknown.size(), 2u);
    EXPECT_EQ(Unknown[0].Start, 8);
    EXPECT_EQ(Unknown[0].Word, u"Fenstr"_s);
    EXPECT_EQ(Unknown[1].Start, 39);
    EXPECT_EQ(Unknown[1].Word, u"Bilder"_s);
}

// Each bad dictionary is refused with an error that names the file.
TEST(SpellerLoadTest, RefusesMissingAndDamagedDictionaries)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QByteArray Dic = ReadAllBytes(QStringLiteral(KORLANE_SPELL_DATA_DIR "/test.dic"));
    WriteAllBytes(Dir.filePath(u"nodic.aff"_s), "SET UTF-8\n");
    WriteAllBytes(Dir.filePath(u"badset.aff"_s), "SET NOPE-42\n");
    WriteAllBytes(Dir.filePath(u"badset.dic"_s), Dic);
    WriteAllBytes(Dir.filePath(u"nocount.aff"_s), "SET UTF-8\n");
    // Writes the word list without its first line by copying from just after the first newline.
    WriteAllBytes(Dir.filePath(u"nocount.dic"_s), Dic.sliced(Dic.indexOf('\n') + 1));
    // Folders with the names of both files: they exist, so a mere check for existence would let
    // them through, but they cannot be read as files.
    QDir(Dir.path()).mkdir(u"folder.aff"_s);
    QDir(Dir.path()).mkdir(u"folder.dic"_s);
    for (const QString &Name :
         {u"missing.aff"_s, u"nodic.aff"_s, u"badset.aff"_s, u"nocount.aff"_s, u"folder.aff"_s}) {
        const QString Path = Dir.filePath(Name);
        try {
            TSpeller::Load(Path);
            // Reached only when Load did not throw. It records the failure without ending the
            // loop, so the other names are still tried.
            ADD_FAILURE() << "loaded " << Name.toStdString();
        } catch (const EKorlaneError &Error) {
            // Looks for the folder and not for the .aff name, because the error may name either
            // file of the pair and both lie in this folder.
            EXPECT_TRUE(Error.Message().contains(Dir.path())) << Error.what();
        }
    }
}

} // namespace
