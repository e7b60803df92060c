// Find and Replace: the modeless Replace dialog searches from the focused
// string on, round past the last string to the first; Replace changes the
// first match in the focused string's translation and goes on to the next
// string; Replace All lists every translation it changes, the translator
// switches rows off, and the rest change as one step of the window's undo.
// Find (TMainformNavigation.cpp) stays as it was.
#include "TMainform.h"

#include "Counted.h"

#include "TReplaceDialog.h"
#include "TWaitCursor.h"
#include "TWindowCommand.h"
#include "operations/TProjectSession.h"

#include <QUndoStack>

using namespace Qt::StringLiterals;

void TMainform::MenuReplaceClick()
{
    if (!FDBValid)
        return;
    RunCommand([this] {
        if (ReplaceDialog == nullptr) {
            ReplaceDialog = new TReplaceDialog(this);
            connect(ReplaceDialog, &TReplaceDialog::FindNext, this, &TMainform::ReplaceFindNext);
            connect(ReplaceDialog, &TReplaceDialog::ReplaceOne, this, &TMainform::ReplaceCurrent);
            connect(ReplaceDialog, &TReplaceDialog::ReplaceAll, this, &TMainform::ReplaceAllClick);
        }
        ReplaceDialog->Execute();
    });
}

void TMainform::ReplaceFindNext()
{
    if (FDBValid)
        RunCommand([this] { FindFromFocused(TTextSearch(ReplaceDialog->Options())); });
}

// Said in the dialog and in the message panel alike.
void TMainform::SayReplaceOutcome(const QString &Text)
{
    ReplaceDialog->SetOutcome(Text);
    ShowMessage(Text);
}

// From the string after the focused one, round to the focused one itself.
void TMainform::FindFromFocused(const TTextSearch &Search)
{
    if (!Search.IsValid())
        return;
    const int Focused = FocusedGlobalIndex();
    const int Found = Search.FindFrom(FDB, Focused + 1);
    if (Found < 0) {
        SayReplaceOutcome(u"Not found: \"%1\""_s.arg(Search.Options().Text));
        return;
    }
    GoToGlobal(Found);
    SayReplaceOutcome(Found <= Focused ? u"Not found after the focused string; searched on from the first."_s
                                       : QString());
}

void TMainform::ReplaceCurrent()
{
    if (!FDBValid)
        return;
    RunCommand([this] {
        const TTextSearch Search(ReplaceDialog->Options());
        const TStringPlace String = PlaceOf(FocusedNode());
        if (Search.Options().Field == TSearchField::Translations && String.Item != nullptr &&
            Search.Matches(String.Item->TValue))
            ReplaceUndoably(u"Replace"_s,
                            Search.ReplaceFirst(String.Item->TValue, ReplaceDialog->Replacement()));
        FindFromFocused(Search);
    });
}

void TMainform::ReplaceAllClick()
{
    if (FUpdateCount > 0 || !FDBValid)
        return;
    RunCommand([this] {
        const TTextSearch Search(ReplaceDialog->Options());
        if (Search.Options().Field != TSearchField::Translations)
            return;
        std::vector<TReplacement> Found;
        {
            TWaitCursor Wait;
            Found = Search.Replacements(FDB, ReplaceDialog->Replacement());
        }
        if (Found.empty()) {
            SayReplaceOutcome(u"Not found: \"%1\""_s.arg(Search.Options().Text));
            return;
        }
        if (!ChooseReplacements(Found))
            return;
        if (Found.empty()) {
            SayReplaceOutcome(u"Nothing replaced: every row was switched off."_s);
            return;
        }
        auto Done = std::make_shared<const std::vector<TReplacement>>(std::move(Found));
        TWaitCursor Wait;
        SwapReplacements(*Done, false);
        FUndoStack->push(
            new TWindowCommand(u"Replace All"_s, [this, Done](bool Undo) { SwapReplacements(*Done, Undo); }));
        ReplaceDialog->SetOutcome(
            u"Replaced in %1."_s.arg(Counted(qsizetype(Done->size()), "translation", "translations")));
    });
}

// The preview; the rows switched off are dropped. False when cancelled.
bool TMainform::ChooseReplacements(std::vector<TReplacement> &Found)
{
    std::vector<TReplacePreview::TRow> Rows;
    Rows.reserve(Found.size());
    for (const TReplacement &Replacement : Found) {
        const TStringPlace String = PlaceOfGlobal(Replacement.Global);
        Rows.push_back({FDB.GetValue(quint32(String.Group))->GroupName,
                        u"String-%1"_s.arg(FDB.ValueIndex(String.Item->OValueCRC) + 1), Replacement.Before,
                        Replacement.After});
    }
    TReplacePreview Preview(ReplaceDialog, Rows);
    if (FPrompter.ExecuteDialog(Preview) != QDialog::Accepted)
        return false;
    const std::vector<bool> Chosen = Preview.Chosen();
    std::vector<TReplacement> Kept;
    for (size_t I = 0; I < Found.size(); ++I)
        if (Chosen[I])
            Kept.push_back(std::move(Found[I]));
    Found = std::move(Kept);
    return true;
}
