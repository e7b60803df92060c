// Which spelling dictionary a project's language tag gets, from folders of
// empty stand-in NAME.aff/NAME.dic files (never the machine's own), the
// Debian package named when there is none, and the status bar's sentence.
#include "operations/SpellDictionaries.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Folders "0", "1", ... holding the listed files, empty.
class TDictionaryFolders
{
public:
    // Each list becomes one folder, and its place in the argument is both its number and its place
    // in the search order. An empty list still makes a real folder, so later numbers don't shift.
    explicit TDictionaryFolders(std::initializer_list<QStringList> FilesPerFolder)
    {
        int Index = 0;
        for (const QStringList &Files : FilesPerFolder) {
            const QString Folder = FTemp.filePath(QString::number(Index++));
            // The folder has to exist first, because opening a file for writing creates the file
            // but not its directory.
            QDir().mkpath(Folder);
            for (const QString &File : Files)
                QFile(Folder + u'/' + File).open(QIODevice::WriteOnly);
            FFolders.append(Folder);
        }
    }

    // The paths lead into the temporary directory, which is removed with this object, so they are
    // of use only while it lives.
    const QStringList &Folders() const { return FFolders; }
    // "folder/name", as the finder's pick reads, or "" for none.
    QString Find(const QString &Tag) const
    {
        const auto Found = FindDictionary(Tag, FFolders);
        if (!Found)
            return QString();
        // The last two parts of the path, such as "1/de_DE.aff", put back under the temporary
        // directory must give the same path. This proves that the pick lies directly in one of the
        // numbered folders, which the short result alone would not show.
        EXPECT_EQ(Found->AffPath, FTemp.filePath(Found->AffPath.section(u'/', -2)));
        EXPECT_TRUE(Found->AffPath.endsWith(u'/' + Found->Name + u".aff"_s)) << Found->AffPath.toStdString();
        // Section -2 to -2 is the folder's number alone, so ".../1/de_DE.aff" reads as "1/de_DE".
        return Found->AffPath.section(u'/', -2, -2) + u'/' + Found->Name;
    }

private:
    QTemporaryDir FTemp;
    QStringList FFolders;
};

// Both halves of a usable dictionary. Rows that need an incomplete one name the single file
// themselves.
QStringList Pair(const QString &Name)
{
    return {Name + u".aff"_s, Name + u".dic"_s};
}

TEST(SpellDictionaries, FindsExactThenBareThenFirstOfTheLanguage)
{
    const TDictionaryFolders Dicts({
        Pair(u"de_CH"_s) + Pair(u"de_AT"_s) + Pair(u"fr"_s) + QStringList{u"it_IT.aff"_s, u"es_ES.dic"_s},
        Pair(u"de_DE"_s) + Pair(u"de"_s) + Pair(u"fr_FR"_s) + Pair(u"en_GB"_s) + Pair(u"en_AU"_s),
        Pair(u"fr_FR"_s) + Pair(u"it"_s) + Pair(u"en_US"_s) + Pair(u"de_DE_frami"_s),
    });
    // For en-NZ there is neither an exact nor a bare English dictionary, so folder 1 decides
    // before folder 2, and en_AU comes before en_GB although it is listed after it. The lone "d"
    // must not match "de" as a prefix.
    const std::pair<const char *, const char *> Rows[] = {
        {"de-DE", "1/de_DE"}, // exact, though other German comes first
        {"de-CH", "0/de_CH"}, {"de_AT", "0/de_AT"}, {"de-LU", "1/de"}, // bare language before another region
        {"fr-FR", "1/fr_FR"},                                          // exact in an earlier folder wins
        {"fr-CA", "0/fr"},    {"en-NZ", "1/en_AU"},                    // alphabetically first of its folder
        {"en-US", "2/en_US"}, {"it-IT", "2/it"},                       // .aff without .dic is no dictionary
        {"es-ES", ""},        {"ja-JP", ""},        {"", ""},          {"d", ""},
    };
    // Find gives a null string for no dictionary, which Qt compares equal to the empty text in the
    // table.
    for (const auto &[Tag, Expected] : Rows)
        EXPECT_EQ(Dicts.Find(QString::fromLatin1(Tag)), QLatin1String(Expected)) << Tag;
}

TEST(SpellDictionaries, AnyOfTheLanguageIsAlphabeticalAndFolderOrderHolds)
{
    // The empty folder 0 must be passed over without ending the search. The bare "en" in folder 2
    // then wins over the regional ones in folder 1.
    const TDictionaryFolders Dicts({
        {},
        Pair(u"en_ZA"_s) + Pair(u"en_CA"_s) + Pair(u"en_GB"_s),
        Pair(u"en_AU"_s) + Pair(u"en"_s),
    });
    EXPECT_EQ(Dicts.Find(u"en-IE"_s), u"2/en"_s);
    EXPECT_EQ(Dicts.Find(u"en-029"_s), u"2/en"_s);
    // With no bare "en", the first folder holding any English decides: en_CA from folder 0,
    // although en_AU in folder 1 sorts before it. An exact match is still looked for in all
    // folders first, so en-AU gets folder 1.
    const TDictionaryFolders NoBare(
        {Pair(u"en_ZA"_s) + Pair(u"en_GB"_s) + Pair(u"en_CA"_s), Pair(u"en_AU"_s)});
    EXPECT_EQ(NoBare.Find(u"en-IE"_s), u"0/en_CA"_s);
    EXPECT_EQ(NoBare.Find(u"en-AU"_s), u"1/en_AU"_s);
    // A folder that is not there is passed over.
    EXPECT_EQ(FindDictionary(u"en-AU"_s, QStringList{u"/nonexistent-korlane"_s} + NoBare.Folders())->Name,
              u"en_AU"_s);
}

TEST(SpellDictionaries, ScriptsAreToldApart)
{
    // Names come with hyphens and with underscores. The plain uz_UZ serves Latin only, so
    // uz-Cyrl-UZ gets nothing, and az-Latn-AZ must not fall back to the Cyrillic dictionary.
    const TDictionaryFolders Debian(
        {Pair(u"sr"_s) + Pair(u"sr-Latn"_s) + Pair(u"sr_RS"_s) + Pair(u"sr_Latn_RS"_s),
         Pair(u"uz_UZ"_s) + Pair(u"az_Cyrl_AZ"_s)});
    // With one script at hand, a request for the other must find nothing rather than a dictionary
    // of the same language.
    const TDictionaryFolders LatinOnly({Pair(u"sr-Latn"_s) + Pair(u"sr_Latn_ME"_s)});
    const TDictionaryFolders CyrillicOnly({Pair(u"sr"_s) + Pair(u"sr_Cyrl_BA"_s)});
    // The rows point to the folder sets, since a QTemporaryDir member makes them impossible to
    // copy.
    const std::tuple<const TDictionaryFolders *, const char *, const char *> Rows[] = {
        {&Debian, "sr-Latn-CS", "0/sr_Latn_RS"}, // the retired region's successor
        {&Debian, "sr-Cyrl-CS", "0/sr_RS"},
        {&Debian, "uz-Latn-UZ", "1/uz_UZ"},
        {&Debian, "uz-Cyrl-UZ", ""},
        {&Debian, "az-Latn-AZ", ""},
        {&Debian, "az-Cyrl-AZ", "1/az_Cyrl_AZ"},
        {&LatinOnly, "sr-Latn-CS", "0/sr-Latn"},
        {&LatinOnly, "sr-Cyrl-CS", ""},
        {&CyrillicOnly, "sr-Latn-CS", ""},
        {&CyrillicOnly, "sr-Cyrl-CS", "0/sr"},
    };
    for (const auto &[Dicts, Tag, Expected] : Rows)
        EXPECT_EQ(Dicts->Find(QString::fromLatin1(Tag)), QLatin1String(Expected)) << Tag;
}

TEST(SpellDictionaries, DefaultFoldersPutTheUsersOwnFirst)
{
    // The user's data folder depends on the environment, so it is asked for here too. Comparing
    // lists also checks the order, which decides between equally good matches.
    EXPECT_EQ(
        DefaultDictionaryFolders(),
        QStringList({QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/hunspell"_s,
                     u"/usr/share/hunspell"_s, u"/usr/share/myspell"_s, u"/usr/share/myspell/dicts"_s}));
}

TEST(SpellDictionaries, DebianPackages)
{
    // A region without a package of its own takes one of its language, as de-LU takes the German
    // one. An empty name means there is no package to suggest.
    const std::pair<const char *, const char *> Rows[] = {
        {"de-DE", "hunspell-de-de"},
        {"de-CH", "hunspell-de-ch"},
        {"de-AT", "hunspell-de-at"},
        {"de-LU", "hunspell-de-de"},
        {"en-US", "hunspell-en-us"},
        {"en-GB", "hunspell-en-gb"},
        {"en-029", "hunspell-en-us"},
        {"fr-CA", "hunspell-fr"},
        {"es-MX", "hunspell-es"},
        {"pt-BR", "hunspell-pt-br"},
        {"pt-PT", "hunspell-pt-pt"},
        {"nb-NO", "hunspell-no"},
        {"nn-NO", "hunspell-no"},
        {"sv-FI", "hunspell-sv"},
        {"et-EE", "myspell-et"},
        {"sr-Latn-CS", "hunspell-sr"},
        {"sr-Cyrl-CS", "hunspell-sr"},
        {"uz-Latn-UZ", "hunspell-uz"},
        {"uz-Cyrl-UZ", ""},
        {"ko-KR", "hunspell-ko"},
        {"cy-GB", ""},
        {"zh-CN", ""},
        {"", ""},
    };
    for (const auto &[Tag, Package] : Rows)
        EXPECT_EQ(DictionaryPackageOf(QString::fromLatin1(Tag)), QLatin1String(Package)) << Tag;
}

TEST(SpellDictionaries, WhyATextIsNotChecked)
{
    // The flag parts languages that cannot be checked at all from those that only lack a
    // dictionary. Welsh has no package, so its sentence ends without the install advice, and an
    // empty tag also drops the brackets.
    const std::tuple<const char *, bool, const char *> Rows[] = {
        {"de-DE", false, "No spelling dictionary for German (de-DE): install hunspell-de-de"},
        {"sr-Latn-CS", false, "No spelling dictionary for Serbian (sr-Latn-CS): install hunspell-sr"},
        {"ko-KR", false, "No spelling dictionary for Korean (ko-KR): install hunspell-ko"},
        {"cy-GB", false, "No spelling dictionary for Welsh (cy-GB)"},
        {"zh-CN", true, "Spelling is not checked for Chinese (zh-CN): it has no spelling dictionaries"},
        {"ja-JP", true, "Spelling is not checked for Japanese (ja-JP): it has no spelling dictionaries"},
        {"th-TH", true, "Spelling is not checked for Thai (th-TH): its words are not separated by spaces"},
        {"lo-LA", true, "Spelling is not checked for Lao (lo-LA): its words are not separated by spaces"},
        {"xx-YY", false, "No spelling dictionary for an unknown language (xx-YY)"},
        {"", false, "No spelling dictionary for an unknown language"},
    };
    for (const auto &[Tag, Unsupported, Text] : Rows) {
        EXPECT_EQ(SpellingUnsupported(QString::fromLatin1(Tag)), Unsupported) << Tag;
        // The sentence is built from the tag alone, so its wording has to agree with the flag
        // checked just before.
        EXPECT_EQ(MissingDictionaryText(QString::fromLatin1(Tag)), QLatin1String(Text)) << Tag;
    }
}

} // namespace
