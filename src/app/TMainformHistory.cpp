// The translation history: the history button appears when other strings
// with the same native text hold translations of their own, and its popup
// offers them. Entries name their string by its global position, never by a
// record address, so an entry left over from before an Open or a Merge
// reaches at worst another string, never freed memory.
#include "TMainform.h"

#include "TDBView.h"
#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "model/EKorlaneError.h"
#include "operations/TranslationHistory.h"

using namespace Qt::StringLiterals;

int TMainform::FocusedGlobalIndex() const
{
    return FDBValid ? FDBViewModel->GlobalIndexOf(FocusedNode()) : -1;
}

void TMainform::UpdateHistory(bool Loaded)
{
    FHistoryWaiting = false;
    if (!Loaded || GetNodeValue(FocusedNode()) == nullptr) {
        EditorPanel->ShowHistory({});
        return;
    }
    // In a large project the index by native text takes a while to make:
    // while the filter's indexer makes it beside the window, the offer waits
    // for it instead of the window.
    if (!FDB.HasNativeTextIndex() && FDB.ValueCount() >= FHistoryWaitsFrom &&
        FFilterIndexer->IndexingNativeTexts()) {
        FHistoryWaiting = true;
        EditorPanel->ShowHistory({});
        return;
    }
    // A failure here only costs the offer; it is never worth a message.
    try {
        std::vector<TEditorPanel::THistoryEntry> Entries;
        for (const int Global : HistoryCandidates(FDB, FocusedGlobalIndex())) {
            int Group = 0;
            int Position = 0;
            FDB.FindValue(Global, Group, Position);
            Entries.emplace_back(HistoryCaption(int(Entries.size()) + 1,
                                                FDB.GetValue(quint32(Group), quint32(Position))->TValue),
                                 Global);
        }
        EditorPanel->ShowHistory(Entries);
    } catch (const EKorlaneError &) {
    }
}

void TMainform::NativeTextsIndexed()
{
    if (FHistoryWaiting)
        UpdateHistory(true);
}

void TMainform::HistoryButtonClick()
{
    EditorPanel->ChooseFromHistory(FPrompter);
}

// The text goes in through the editor, whose change handling stores it and
// marks the project modified; the completion mark stays as it is.
void TMainform::HistoryPopupMenuClick(int Global)
{
    RunCommand([this, Global] {
        int Group = 0;
        int Position = 0;
        if (GetNodeValue(FocusedNode()) == nullptr || !FDB.FindValue(Global, Group, Position))
            return;
        ReplaceUndoably(u"Translation from History"_s,
                        FDB.GetValue(quint32(Group), quint32(Position))->TValue);
        UpdateHistory(true);
    });
}
