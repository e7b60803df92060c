// The translation history: the history button appears when other strings
// with the same native text hold translations of their own, and its popup
// offers them. Entries name their string by its global position, never by a
// record address, so an entry left over from before an Open or a Merge
// reaches at worst another string, never freed memory.
#include "TMainform.h"

#include "TDBView.h"
#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "TRichEdit.h"
#include "model/EKorlaneError.h"
#include "model/ParaMarkers.h"
#include "operations/TranslationHistory.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

// A caption as the menu shows it: "&" as itself, a paragraph break as a mark.
QString MenuText(QString Caption)
{
    return Caption.replace(QLatin1Char('&'), QLatin1String("&&"))
        .replace(QLatin1Char('\r'), QChar(0x21B5))
        .replace(QLatin1Char('\n'), QChar(0x21B5));
}

} // namespace

int TMainform::FocusedGlobalIndex() const
{
    return FDBValid ? FDBViewModel->GlobalIndexOf(FocusedNode()) : -1;
}

void TMainform::UpdateHistory(bool Loaded)
{
    if (!Loaded || GetNodeValue(FocusedNode()) == nullptr) {
        EditorPanel->HistoryButton->hide();
        return;
    }
    // A failure here only costs the offer; it is never worth a message.
    try {
        const std::vector<int> Candidates = HistoryCandidates(FDB, FocusedGlobalIndex());
        if (Candidates.empty()) {
            EditorPanel->HistoryButton->hide();
            return;
        }
        EditorPanel->HistoryPopup->clear();
        int Number = 0;
        for (const int Global : Candidates) {
            int Group = 0;
            int Position = 0;
            FDB.FindValue(Global, Group, Position);
            const QString Caption =
                HistoryCaption(++Number, FDB.GetValue(quint32(Group), quint32(Position))->TValue);
            EditorPanel->HistoryPopup->addAction(MenuText(Caption))->setData(Global);
        }
        EditorPanel->PlaceHistoryButton();
        EditorPanel->HistoryButton->show();
    } catch (const EKorlaneError &) {
    }
}

void TMainform::HistoryButtonClick()
{
    if (QAction *Entry = FPrompter.ExecutePopupMenu(*EditorPanel->HistoryPopup,
                                                    EditorPanel->HistoryButton->mapToGlobal(QPoint(0, 0))))
        HistoryPopupMenuClick(Entry);
}

// The text goes in through the editor, whose change handling stores it and
// marks the project modified; the completion mark stays as it is.
void TMainform::HistoryPopupMenuClick(QAction *Entry)
{
    RunCommand([this, Entry] {
        bool IsIndex = false;
        const int Global = Entry->data().toInt(&IsIndex);
        int Group = 0;
        int Position = 0;
        if (!IsIndex || GetNodeValue(FocusedNode()) == nullptr || !FDB.FindValue(Global, Group, Position))
            return;
        EditorPanel->TranslationEdit->ReplaceText(
            BreaksToParaMarkers(FDB.GetValue(quint32(Group), quint32(Position))->TValue));
        UpdateHistory(true);
    });
}
