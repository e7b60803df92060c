// The speller: Nuspell behind a word cache and two word lists.
#include "operations/TSpeller.h"

#include "model/EKorlaneError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nuspell/dictionary.hxx>

using namespace Qt::StringLiterals;

struct TSpeller::TDictionary
{
    nuspell::Dictionary Nuspell;
};

namespace {

// Past this many different words the cache starts over, so a long session
// over a large project stays small.
constexpr qsizetype MostCachedWords = 100000;

void RequireFile(const QString &Path)
{
    const QFileInfo Info(Path);
    if (!Info.exists())
        throw EFileError(Path, u"the dictionary file does not exist"_s);
    if (!Info.isFile() || !Info.isReadable())
        throw EFileError(Path, u"the dictionary file cannot be read"_s);
}

QString DicPathOf(const QString &AffPath)
{
    const QFileInfo Info(AffPath);
    return Info.dir().filePath(Info.completeBaseName() + u".dic"_s);
}

// A word the list holds, or the capitalised form of a lower-case word it holds.
bool ListHolds(const QSet<QString> &Words, const QString &Word)
{
    if (Words.contains(Word))
        return true;
    if (Word.isEmpty() || !Word.front().isUpper())
        return false;
    QString Lowered = Word;
    Lowered[0] = Word.front().toLower();
    return Words.contains(Lowered);
}

} // namespace

TSpeller::TSpeller(std::unique_ptr<TDictionary> Dictionary) : FDictionary(std::move(Dictionary))
{
}

TSpeller::~TSpeller() = default;

std::unique_ptr<TSpeller> TSpeller::Load(const QString &AffPath)
{
    RequireFile(AffPath);
    RequireFile(DicPathOf(AffPath));
    auto Dictionary = std::make_unique<TDictionary>();
    try {
        Dictionary->Nuspell.load_aff_dic(std::filesystem::path(QFile::encodeName(AffPath).toStdString()));
    } catch (const std::exception &Error) {
        throw EFileError(AffPath, u"the dictionary is damaged (%1)"_s.arg(
                                      QString::fromLocal8Bit(Error.what()).simplified()));
    }
    return std::unique_ptr<TSpeller>(new TSpeller(std::move(Dictionary)));
}

bool TSpeller::IsListed(const QString &Word) const
{
    return ListHolds(FOwnWords, Word) || ListHolds(FIgnoredWords, Word);
}

bool TSpeller::IsKnown(const QString &Word)
{
    const auto Cached = FKnown.constFind(Word);
    if (Cached != FKnown.cend())
        return *Cached;
    const bool Known = IsListed(Word) || Spells(Word) || IsCompound(Word, MostCompoundParts);
    if (FKnown.size() >= MostCachedWords)
        FKnown.clear();
    FKnown.insert(Word, Known);
    return Known;
}

bool TSpeller::Spells(const QString &Word)
{
    const auto Cached = FSpelled.constFind(Word);
    if (Cached != FSpelled.cend())
        return *Cached;
    const bool Known = IsListed(Word) || FDictionary->Nuspell.spell(Word.toStdString());
    if (FSpelled.size() >= MostCachedWords)
        FSpelled.clear();
    FSpelled.insert(Word, Known);
    return Known;
}

// Compounds the dictionary lacks ("Markierungsmodus", technical German
// above all): known words joined, the first perhaps with a linking "s",
// the rest capitalised as a noun or not. Only a known first part is worth
// splitting the rest of, so a word costs about one lookup a letter.
bool TSpeller::IsCompound(const QString &Word, int Parts)
{
    if (Parts < 2 || Word.size() < 2 * ShortestPart)
        return false;
    for (qsizetype Split = ShortestPart; Split <= Word.size() - ShortestPart; ++Split) {
        const QString First = Word.left(Split);
        if (!Spells(First) &&
            !(First.endsWith(u's') && First.size() > ShortestPart && Spells(First.chopped(1))))
            continue;
        QString Rest = Word.mid(Split);
        if (!Rest.front().isLetter() || !Rest.front().isLower())
            continue;
        QString Noun = Rest;
        Noun[0] = Rest.front().toUpper();
        if (Spells(Noun) || Spells(Rest) || IsCompound(Noun, Parts - 1))
            return true;
    }
    return false;
}

QStringList TSpeller::Suggestions(const QString &Word, int Most)
{
    std::vector<std::string> Found;
    FDictionary->Nuspell.suggest(Word.toStdString(), Found);
    QStringList Result;
    for (const std::string &Suggestion : Found) {
        if (Result.size() >= Most)
            break;
        Result.append(QString::fromStdString(Suggestion));
    }
    return Result;
}

void TSpeller::SetOwnWords(QSet<QString> Words)
{
    FOwnWords = std::move(Words);
    FKnown.clear();
    FSpelled.clear();
}

void TSpeller::SetIgnoredWords(QSet<QString> Words)
{
    FIgnoredWords = std::move(Words);
    FKnown.clear();
    FSpelled.clear();
}

// The dictionary first, as it knows most words: the native text is read
// and compounds are tried only for the rest.
std::vector<TSpellWord> TSpeller::UnknownWords(QStringView Translation, QStringView Native)
{
    std::vector<TSpellWord> Words = ProseWords(Translation);
    TNativeWords NativeWords(Native);
    std::erase_if(Words, [this, &NativeWords](const TSpellWord &Word) {
        return Spells(Word.Word) || NativeWords.Holds(Word.Word) || IsKnown(Word.Word);
    });
    return Words;
}
