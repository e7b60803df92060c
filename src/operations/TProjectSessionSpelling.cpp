// The session's part in spelling: what the pass is given, what it found,
// and the words the translator lets pass.
#include "TProjectSession.h"

#include "model/LangIDTable.h"

using namespace Qt::StringLiterals;

void TProjectSession::SetSpellingEnabled(bool Enabled)
{
    if (Enabled == FSpellingEnabled)
        return;
    FSpellingEnabled = Enabled;
    if (Enabled) {
        StartSpelling();
        return;
    }
    FSpelling->Stop();
    for (const int Global : FProblems.StringsWithUnknownWords())
        if (FProblems.SetUnknownWords(Global, {}))
            emit ProblemsChanged(Global);
}

void TProjectSession::ResumeSpelling()
{
    if (!Checking())
        StartSpelling();
}

// Strings not to be translated keep the native text, and the native text's
// words are passed anyway: neither needs the pass.
bool TProjectSession::PassSpells(const TLngItem &Item)
{
    return !Item.TValue.isEmpty() && Item.TValue != Item.OValue && !Item.Flags.Has(TLngFlag::DontTranslate);
}

bool TProjectSession::SpellingWanted() const
{
    return FSpellingEnabled && !LangTagOf(FDB.LangCode()).isEmpty() && FDB.ValueCount() > 0;
}

void TProjectSession::StartSpelling()
{
    if (!SpellingWanted()) {
        FSpelling->Stop();
        return;
    }
    std::vector<TSpellText> Texts;
    Texts.reserve(size_t(FDB.ValueCount()));
    for (int G = 0, Global = 0; G < FDB.GroupCount(); ++G)
        for (const TLngItem *Item : FDB.GetValue(quint32(G))->Items) {
            if (PassSpells(*Item))
                Texts.push_back({Global, Item->TValue, Item->OValue});
            ++Global;
        }
    StartSpelling(std::move(Texts));
}

// Texts may be older than the project: a finding for a text edited since is
// checked again when it comes (SpellingFound).
void TProjectSession::StartSpelling(std::vector<TSpellText> Texts)
{
    if (!SpellingWanted()) {
        FSpelling->Stop();
        return;
    }
    FSpelling->Start(LangTagOf(FDB.LangCode()), std::move(Texts), FSidecar.IgnoredWords);
}

// A text edited since the pass read it is checked again here: its edit may
// have come before the window's speller, which is always ready by now.
void TProjectSession::SpellingFound(const std::vector<TSpellFinding> &Findings)
{
    for (const TSpellFinding &Finding : Findings) {
        int Group = 0;
        int Position = 0;
        if (!FDB.FindValue(Finding.Global, Group, Position))
            continue;
        const TLngItem &Item = *FDB.GetValue(quint32(Group), quint32(Position));
        const bool Changed = Item.TValue == Finding.Translation
                                 ? FProblems.SetUnknownWords(Finding.Global, Finding.Words)
                                 : RecheckSpelling(Finding.Global, Item);
        if (Changed)
            emit ProblemsChanged(Finding.Global);
    }
}

bool TProjectSession::RecheckSpelling(int GlobalIndex, const TLngItem &Item)
{
    if (!FSpellingEnabled || !FSpelling->IsReady())
        return false;
    const bool Checked = !Item.Flags.Has(TLngFlag::DontTranslate);
    return FProblems.SetUnknownWords(
        GlobalIndex,
        Checked ? FSpelling->WordsOf(FSpelling->UnknownWords(Item.TValue, Item.OValue)) : QStringList());
}

// Only the strings that had the word can change.
void TProjectSession::RecheckSpellingOf(const QString &Word)
{
    for (const int Global : FProblems.StringsWithUnknownWords()) {
        if (!FProblems.UnknownWords(Global).contains(Word))
            continue;
        int Group = 0;
        int Position = 0;
        if (FDB.FindValue(Global, Group, Position) &&
            RecheckSpelling(Global, *FDB.GetValue(quint32(Group), quint32(Position))))
            emit ProblemsChanged(Global);
    }
}

QString TProjectSession::IgnoreWord(const QString &Word)
{
    if (Word.isEmpty() || FSidecar.IgnoredWords.contains(Word))
        return QString();
    FSidecar.IgnoredWords.insert(Word);
    FSpelling->SetIgnoredWords(FSidecar.IgnoredWords);
    RecheckSpellingOf(Word);
    return WriteSidecar(FProjectFile);
}

QString TProjectSession::AddOwnWord(const QString &Word)
{
    const QString Error = FSpelling->AddOwnWord(Word);
    RecheckSpellingOf(Word);
    return Error;
}
