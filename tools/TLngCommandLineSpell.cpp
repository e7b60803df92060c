// korlane-lng spell: the editor's spelling check over a whole project, with
// the same dictionary lookup, word rules and word lists.
#include "TLngCommandLine.h"

#include "model/EKorlaneError.h"
#include "model/LangIDTable.h"
#include "model/TLngProjectDB.h"
#include "operations/ProjectSidecar.h"
#include "operations/SpellDictionaries.h"
#include "operations/TSpellChecking.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// NAME is a dictionary (de_DE) in the usual folders or an .aff file.
std::optional<TDictionaryFile> ChosenDictionary(const QString &Name, const QString &Tag)
{
    // A name ending in .aff is a path and has only its existence checked; "x/de_DE.aff" yields the
    // name "de_DE". The suffix match is case-sensitive.
    if (Name.endsWith(u".aff"_s))
        return QFileInfo::exists(Name) ? std::optional<TDictionaryFile>({QFileInfo(Name).baseName(), Name})
                                       : std::nullopt;
    // A given name is looked up in hyphen form, de_DE as de-DE, and bypasses the
    // SpellingUnsupported test that a project's own language must pass.
    if (!Name.isEmpty())
        return FindDictionary(QString(Name).replace(u'_', u'-'), DefaultDictionaryFolders());
    if (Tag.isEmpty() || SpellingUnsupported(Tag))
        return std::nullopt;
    return FindDictionary(Tag, DefaultDictionaryFolders());
}

QString WordText(const QString &Group, int LabelNumber, int Global, const QString &Word, bool Json)
{
    const QString Label = u"String-%1"_s.arg(LabelNumber);
    if (!Json)
        return u"%1, %2 (%3): %4"_s.arg(Group, Label).arg(Global + 1).arg(Word);
    // Each word becomes a compact object on its own line with no enclosing array, so consumers
    // must parse line by line.
    const QJsonObject Object{
        {u"group"_s, Group}, {u"label"_s, Label}, {u"position"_s, Global + 1}, {u"word"_s, Word}};
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

} // namespace

int TLngCommandLine::Spell(const QStringList &Files, bool Json, const QString &Dictionary)
{
    TLngProjectDB DB;
    LoadProject(Files[0], DB);
    const QString Tag = LangTagOf(DB.LangCode());
    const std::optional<TDictionaryFile> Chosen = ChosenDictionary(Dictionary, Tag);
    if (!Chosen) {
        FErr << "korlane-lng: "
             << (Dictionary.isEmpty() ? MissingDictionaryText(Tag)
                                      : u"no spelling dictionary \"%1\""_s.arg(Dictionary))
             << '\n';
        FErr.flush();
        return ExitError;
    }
    const std::unique_ptr<TSpeller> Speller = TSpeller::Load(Chosen->AffPath);
    // Own words follow the project's language, even when Dictionary selects a dictionary for
    // another one.
    Speller->SetOwnWords(TSpellChecking::OwnWordsOf(TSpellChecking::DefaultOwnWordsFolder(), Tag));
    Speller->SetIgnoredWords(SidecarOf(Files[0], "no word is ignored").IgnoredWords);
    bool Found = false;
    // Global runs on across groups: if the first group has 3 items, the second group's first item
    // is reported at position 4.
    for (int G = 0, Global = 0; G < DB.GroupCount(); ++G) {
        const TLngGroup &Group = *DB.GetValue(quint32(G));
        for (const TLngItem *Item : Group.Items) {
            if (!Item->Flags.Has(TLngFlag::DontTranslate))
                for (const TSpellWord &Word : Speller->UnknownWords(Item->TValue, Item->OValue)) {
                    // The label number depends on the source text's CRC alone, so items sharing a
                    // CRC share a label and differ by position. An item with two unknown words
                    // gives two lines.
                    FOut << WordText(Group.GroupName, DB.ValueIndex(Item->OValueCRC) + 1, Global, Word.Word,
                                     Json)
                         << '\n';
                    Found = true;
                }
            // Items marked DontTranslate are counted too, otherwise every later position would
            // shift down.
            ++Global;
        }
    }
    FOut.flush();
    return Found ? ExitIssuesFound : ExitOk;
}
