// Spelling in the window: the translation editor's underlines, the words
// offered in its context menu, and the status bar's word on a language
// without a dictionary.
#include "TMainform.h"

#include "TEditorPanel.h"
#include "TPrompter.h"
#include "TRichEdit.h"
#include "operations/TProjectSession.h"

#include <QMenu>
#include <QTextCursor>

TSpellChecking &TMainform::Spelling() const
{
    return FSession->Spelling();
}

void TMainform::SetSpellingFolders(const QStringList &Dictionaries, const QString &OwnWords)
{
    FSession->Spelling().SetDictionaryFolders(Dictionaries);
    FSession->Spelling().SetOwnWordsFolder(OwnWords);
}

void TMainform::ConnectSpelling()
{
    TSpellChecking &Spelling = FSession->Spelling();
    connect(&Spelling, &TSpellChecking::Ready, EditorPanel, &TEditorPanel::RefreshSpelling);
    connect(&Spelling, &TSpellChecking::Unavailable, this, &TMainform::ShowMessage);
}

void TMainform::ApplySpellingPreference()
{
    FSession->SetSpellingEnabled(FCheckSpelling);
    if (!FCheckSpelling) {
        EditorPanel->SetSpellCheck({});
        return;
    }
    EditorPanel->SetSpellCheck([this](QStringView Translation, QStringView Native) {
        return FSession->Spelling().UnknownWords(Translation, Native);
    });
}

// Suggestions first, as the peers put them, then the two ways to let the
// word pass; none of them while the word is not known to be unknown.
void TMainform::AddSpellingItems(QMenu &Menu, const QPoint &Position)
{
    const TSpellWord Word = EditorPanel->UnknownWordAt(Position);
    if (Word.Word.isEmpty())
        return;
    QAction *First = Menu.actions().value(0);
    const QStringList Suggestions = FSession->Spelling().Suggestions(Word.Word);
    for (const QString &Suggestion : Suggestions) {
        QAction *Item = new QAction(Suggestion, &Menu);
        connect(Item, &QAction::triggered, this, [this, Word, Suggestion] { ReplaceWord(Word, Suggestion); });
        Menu.insertAction(First, Item);
    }
    if (Suggestions.isEmpty()) {
        QAction *None = new QAction(QStringLiteral("(No Suggestions)"), &Menu);
        None->setEnabled(false);
        Menu.insertAction(First, None);
    }
    // Either way the word passes from now on; a list that could not be kept is said.
    const auto LetPass = [this, &Menu, Word](const QString &Caption,
                                             QString (TProjectSession::*Keep)(const QString &)) {
        QAction *Item = new QAction(Caption, &Menu);
        connect(Item, &QAction::triggered, this, [this, Word, Keep] {
            if (const QString Error = (FSession.get()->*Keep)(Word.Word); !Error.isEmpty())
                FPrompter.ShowMessage(TMessageKind::Warning, Error, TMessageButtons::Ok);
            EditorPanel->RefreshSpelling();
            ShowStringProblems();
        });
        return Item;
    };
    Menu.insertActions(First,
                       {LetPass(QStringLiteral("Add to Dictionary"), &TProjectSession::AddOwnWord),
                        LetPass(QStringLiteral("Ignore in This Project"), &TProjectSession::IgnoreWord)});
    Menu.insertSeparator(First);
}

// One step to undo. An accelerator inside the word stays where it was, as
// far as the new word reaches.
void TMainform::ReplaceWord(const TSpellWord &Word, const QString &Replacement)
{
    QString Text = Replacement;
    TRichEdit *Editor = EditorPanel->findChild<TRichEdit *>(QStringLiteral("TranslationEdit"));
    QTextCursor Cursor(Editor->document());
    Cursor.setPosition(int(Word.Start));
    Cursor.setPosition(int(Word.Start + Word.Length), QTextCursor::KeepAnchor);
    const qsizetype Mark = Cursor.selectedText().indexOf(QLatin1Char('&'));
    if (Mark >= 0 && Mark < Text.size())
        Text.insert(Mark, QLatin1Char('&'));
    Cursor.insertText(Text);
}
