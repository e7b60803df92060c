/*
 * Chooses a Hunspell dictionary for a language tag and, when there is none, words the message that
 * says why or what to install. SplitTag breaks the tag and each dictionary's file name into the
 * same parts, MatchOf grades how well the two agree, and FindDictionary keeps the best grade over
 * the folders. The tag's parts also form the key into a fixed table of Debian package names.
 * Dictionaries are judged by file name alone; their contents are not opened here.
 */
#include "SpellDictionaries.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// A tag or a dictionary's name ("sr_Latn_RS", "sr-Latn", "de_DE_frami") in
// parts. Anything after the region, or not shaped like a script or region,
// is a variant.
struct TTagParts
{
    // SplitTag stores the language in lower case and the region in upper case, so these compare
    // directly; the script keeps the case it came in.
    QString Language;
    QString Script;
    QString Region;
    // Leftover parts joined without a separator; MatchOf asks only whether it is empty.
    QString Variant;
};

bool IsScriptCode(const QString &Part)
{
    return Part.size() == 4 && std::all_of(Part.begin(), Part.end(), [](QChar C) { return C.isLetter(); });
}

// Two letters, as in "DE", or three digits, as in "419".
bool IsRegionCode(const QString &Part)
{
    const auto AllOf = [&Part](bool (QChar::*Test)() const) {
        return std::all_of(Part.begin(), Part.end(), [Test](QChar C) { return (C.*Test)(); });
    };
    return (Part.size() == 2 && AllOf(&QChar::isLetter)) || (Part.size() == 3 && AllOf(&QChar::isDigit));
}

// The order of the parts matters: a script is accepted only before a region, and after the first
// variant everything is variant. "de_DE_frami" gives "de", "DE" and variant "frami".
TTagParts SplitTag(const QString &Tag)
{
    // Splitting an empty tag still yields one empty part, so takeFirst has something to take and
    // the language comes out empty.
    QStringList Parts = QString(Tag).replace(u'_', u'-').split(u'-');
    TTagParts Result{Parts.takeFirst().toLower(), {}, {}, {}};
    for (const QString &Part : Parts) {
        if (Result.Script.isEmpty() && Result.Region.isEmpty() && Result.Variant.isEmpty() &&
            IsScriptCode(Part))
            Result.Script = Part;
        else if (Result.Region.isEmpty() && Result.Variant.isEmpty() && IsRegionCode(Part))
            Result.Region = Part.toUpper();
        else
            Result.Variant += Part;
    }
    return Result;
}

// The script a name without a script subtag stands for: Serbian's is
// Cyrillic, Uzbek's Latin.
QLocale::Script ScriptOf(const TTagParts &Parts)
{
    if (!Parts.Script.isEmpty())
        return QLocale::codeToScript(Parts.Script);
    const QLocale::Language Language = QLocale::codeToLanguage(Parts.Language);
    // A code Qt does not know gives AnyScript, so two names of that language without script
    // subtags still agree in script.
    return Language == QLocale::AnyLanguage ? QLocale::AnyScript : QLocale(Language).script();
}

// Regions whose code has been retired: dictionaries carry the new one.
QString RegionSuccessor(const QString &Region)
{
    // A tag "sr-CS" thus accepts "sr_RS". The empty result for other regions matches nothing,
    // because MatchOf has dealt with names without a region before it asks.
    return Region == u"CS"_s ? u"RS"_s : QString();
}

// The order is the ranking, best first: FindDictionary compares these values with <, so moving one
// changes which dictionary is picked.
enum class TMatch { Exact, SuccessorRegion, Bare, AnyOfLanguage, None };

TMatch MatchOf(const TTagParts &Wanted, const TTagParts &Name)
{
    // The script is compared even when neither name spells it out: "sr" is Cyrillic and so no
    // match for "sr-Latn".
    if (Name.Language != Wanted.Language || ScriptOf(Name) != ScriptOf(Wanted))
        return TMatch::None;
    // Comes before the region tests, so for "de-DE" the name "de_DE_frami" ranks below both
    // "de_DE" and "de".
    if (!Name.Variant.isEmpty())
        return TMatch::AnyOfLanguage;
    // Also catches a tag without a region: for "de" the name "de" is Bare and beats "de_DE", which
    // is AnyOfLanguage.
    if (Name.Region.isEmpty())
        return TMatch::Bare;
    if (Name.Region == Wanted.Region)
        return TMatch::Exact;
    if (Name.Region == RegionSuccessor(Wanted.Region))
        return TMatch::SuccessorRegion;
    return TMatch::AnyOfLanguage;
}

// A name counts only when its .aff file has a .dic file beside it. A folder that does not exist
// lists nothing, so callers need not test for it.
QStringList DictionaryNamesIn(const QDir &Folder)
{
    QStringList Names;
    // Sorted by name, so that the pick never depends on directory order.
    for (const QFileInfo &Aff : Folder.entryInfoList({u"*.aff"_s}, QDir::Files, QDir::Name))
        if (QFileInfo(Folder.filePath(Aff.completeBaseName() + u".dic"_s)).isFile())
            Names.append(Aff.completeBaseName());
    return Names;
}

// Keys are a tag's language, its script when not the usual one, and its
// region, in lower case; a key without a region covers the other regions.
const QHash<QString, QString> &DebianPackages()
{
    // Built at the first call and shared afterwards. Several keys may name one package, as "nb"
    // and "nn" do.
    static const QHash<QString, QString> Packages = {
        {u"af"_s, u"hunspell-af"_s},       {u"ar"_s, u"hunspell-ar"_s},
        {u"be"_s, u"hunspell-be"_s},       {u"bg"_s, u"hunspell-bg"_s},
        {u"bn"_s, u"hunspell-bn"_s},       {u"bo"_s, u"hunspell-bo"_s},
        {u"ca"_s, u"hunspell-ca"_s},       {u"cs"_s, u"hunspell-cs"_s},
        {u"da"_s, u"hunspell-da"_s},       {u"de"_s, u"hunspell-de-de"_s},
        {u"de-at"_s, u"hunspell-de-at"_s}, {u"de-ch"_s, u"hunspell-de-ch"_s},
        {u"de-li"_s, u"hunspell-de-ch"_s}, {u"el"_s, u"hunspell-el"_s},
        {u"en"_s, u"hunspell-en-us"_s},    {u"en-au"_s, u"hunspell-en-au"_s},
        {u"en-ca"_s, u"hunspell-en-ca"_s}, {u"en-gb"_s, u"hunspell-en-gb"_s},
        {u"en-ie"_s, u"hunspell-en-gb"_s}, {u"en-nz"_s, u"hunspell-en-gb"_s},
        {u"en-za"_s, u"hunspell-en-za"_s}, {u"es"_s, u"hunspell-es"_s},
        {u"et"_s, u"myspell-et"_s},        {u"eu"_s, u"hunspell-eu"_s},
        {u"fa"_s, u"myspell-fa"_s},        {u"fo"_s, u"myspell-fo"_s},
        {u"fr"_s, u"hunspell-fr"_s},       {u"ga"_s, u"myspell-ga"_s},
        {u"gd"_s, u"hunspell-gd"_s},       {u"gl"_s, u"hunspell-gl"_s},
        {u"gu"_s, u"hunspell-gu"_s},       {u"he"_s, u"hunspell-he"_s},
        {u"hi"_s, u"hunspell-hi"_s},       {u"hr"_s, u"hunspell-hr"_s},
        {u"hu"_s, u"hunspell-hu"_s},       {u"hy"_s, u"myspell-hy"_s},
        {u"id"_s, u"hunspell-id"_s},       {u"is"_s, u"hunspell-is"_s},
        {u"it"_s, u"hunspell-it"_s},       {u"kk"_s, u"hunspell-kk"_s},
        {u"ko"_s, u"hunspell-ko"_s},       {u"lo"_s, u"hunspell-lo"_s},
        {u"lt"_s, u"hunspell-lt"_s},       {u"lv"_s, u"hunspell-lv"_s},
        {u"ml"_s, u"hunspell-ml"_s},       {u"mn"_s, u"hunspell-mn"_s},
        {u"nb"_s, u"hunspell-no"_s},       {u"ne"_s, u"hunspell-ne"_s},
        {u"nl"_s, u"hunspell-nl"_s},       {u"nn"_s, u"hunspell-no"_s},
        {u"pl"_s, u"hunspell-pl"_s},       {u"pt"_s, u"hunspell-pt-pt"_s},
        {u"pt-br"_s, u"hunspell-pt-br"_s}, {u"ro"_s, u"hunspell-ro"_s},
        {u"ru"_s, u"hunspell-ru"_s},       {u"sk"_s, u"hunspell-sk"_s},
        {u"sl"_s, u"hunspell-sl"_s},       {u"sq"_s, u"myspell-sq"_s},
        {u"sr"_s, u"hunspell-sr"_s},       {u"sr-latn"_s, u"hunspell-sr"_s},
        {u"sv"_s, u"hunspell-sv"_s},       {u"sw"_s, u"hunspell-sw"_s},
        {u"te"_s, u"hunspell-te"_s},       {u"th"_s, u"hunspell-th"_s},
        {u"tr"_s, u"hunspell-tr"_s},       {u"uk"_s, u"hunspell-uk"_s},
        {u"uz"_s, u"hunspell-uz"_s},       {u"vi"_s, u"hunspell-vi"_s},
    };
    return Packages;
}

// The usual script is left out, so "sr-Cyrl-CS" reads "sr-cs" and
// "uz-Latn-UZ" "uz-uz", while "sr-Latn-CS" keeps "sr-latn-cs".
QString PackageKeyOf(const TTagParts &Parts)
{
    QString Key = Parts.Language;
    // The language alone is passed to ScriptOf to learn its usual script. The region is not part
    // of this key; DictionaryPackageOf appends it.
    if (!Parts.Script.isEmpty() && ScriptOf(Parts) != ScriptOf({Parts.Language, {}, {}, {}}))
        Key += u'-' + Parts.Script.toLower();
    return Key;
}

// Without spaces between words a checker cannot tell one word from the next.
bool WrittenWithoutSpaces(const QString &Language)
{
    return Language == u"th"_s || Language == u"lo"_s || Language == u"km"_s || Language == u"my"_s;
}

bool HasNoDictionaries(const QString &Language)
{
    return Language == u"zh"_s || Language == u"ja"_s;
}

QString LanguageNameOf(const QString &Tag)
{
    const QLocale::Language Language = QLocale::codeToLanguage(SplitTag(Tag).Language);
    // C is Qt's neutral locale, not a language a reader would recognise.
    if (Language == QLocale::AnyLanguage || Language == QLocale::C)
        return u"an unknown language"_s;
    return QLocale::languageToString(Language);
}

} // namespace

QStringList DefaultDictionaryFolders()
{
    // The user's own data folder comes first, so at an equal match its dictionary wins over the
    // system's.
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/hunspell"_s,
            u"/usr/share/hunspell"_s, u"/usr/share/myspell"_s, u"/usr/share/myspell/dicts"_s};
}

std::optional<TDictionaryFile> FindDictionary(const QString &Tag, const QStringList &Folders)
{
    const TTagParts Wanted = SplitTag(Tag);
    std::optional<TDictionaryFile> Best;
    if (Wanted.Language.isEmpty())
        return Best;
    // The tuple compares the match first and the folder second: for "de-DE", "de_DE" in the second
    // folder beats "de_AT" in the first. The starting value is never compared, since an empty Best
    // accepts the first match.
    auto BestRank = std::make_tuple(TMatch::None, qsizetype(0));
    for (qsizetype FolderIndex = 0; FolderIndex < Folders.size(); ++FolderIndex) {
        const QDir Folder(Folders[FolderIndex]);
        for (const QString &Name : DictionaryNamesIn(Folder)) {
            const auto Rank = std::make_tuple(MatchOf(Wanted, SplitTag(Name)), FolderIndex);
            // Strictly less, so among equals in one folder the first by name stays.
            if (std::get<0>(Rank) != TMatch::None && (!Best || Rank < BestRank)) {
                Best = TDictionaryFile{Name, Folder.filePath(Name + u".aff"_s)};
                BestRank = Rank;
            }
        }
    }
    return Best;
}

QString DictionaryPackageOf(const QString &Tag)
{
    const TTagParts Parts = SplitTag(Tag);
    const QString Key = PackageKeyOf(Parts);
    // The key with the region is tried first, then the one without: "de-AT" finds "de-at", while
    // "de-DE" finds no "de-de" and falls back to "de". An empty result means no package is known.
    if (!Parts.Region.isEmpty())
        if (const auto Found = DebianPackages().constFind(Key + u'-' + Parts.Region.toLower());
            Found != DebianPackages().cend())
            return *Found;
    return DebianPackages().value(Key);
}

// Decided by the language alone, whatever dictionaries are installed.
bool SpellingUnsupported(const QString &Tag)
{
    const QString Language = SplitTag(Tag).Language;
    return HasNoDictionaries(Language) || WrittenWithoutSpaces(Language);
}

QString MissingDictionaryText(const QString &Tag)
{
    // An empty tag leaves out the brackets. Both values go into one arg call, so a "%" sequence in
    // the tag is not taken for a placeholder.
    const QString Subject = Tag.isEmpty() ? LanguageNameOf(Tag) : u"%1 (%2)"_s.arg(LanguageNameOf(Tag), Tag);
    const QString Language = SplitTag(Tag).Language;
    // These two reasons come before the package look-up because the table does list packages for
    // "th" and "lo", and advice to install one would not get such a language checked.
    if (HasNoDictionaries(Language))
        return u"Spelling is not checked for %1: it has no spelling dictionaries"_s.arg(Subject);
    if (WrittenWithoutSpaces(Language))
        return u"Spelling is not checked for %1: its words are not separated by spaces"_s.arg(Subject);
    const QString Package = DictionaryPackageOf(Tag);
    if (Package.isEmpty())
        return u"No spelling dictionary for %1"_s.arg(Subject);
    return u"No spelling dictionary for %1: install %2"_s.arg(Subject, Package);
}
