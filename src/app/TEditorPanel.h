// The editor panel below the project tree: its title bar, the row of
// buttons with the completion box and the history button, the two text
// editors side by side with their gray side bars, and the issue bar above the
// translation, with the strip about the string below them. It owns their
// look, their layout and when they are enabled;
// what a click or an edit does is the main window's, which the panel tells
// through its signals. Texts go in and out as stored (a paragraph break is a
// CR); the editors show it as " #PARA ".
#pragma once

#include "operations/SpellWords.h"

#include "model/TLngProjectDB.h"
#include "operations/StringChecks.h"

#include <QWidget>
#include <utility>
#include <vector>

class QCheckBox;
class QScrollArea;
class QMenu;
class QPushButton;
class QToolButton;
class THeaderBar;
class TPrompter;
class TRichEdit;
class TContextStrip;

class TEditorPanel : public QWidget
{
    Q_OBJECT

public:
    // The height it starts with; the splitter above it may make it taller.
    static constexpr int PanelHeight = 200;
    static constexpr int MinFontSize = 6;
    static constexpr int MaxFontSize = 48;
    // One offer of the history: its caption and the string it comes from.
    using THistoryEntry = std::pair<QString, int>;

    explicit TEditorPanel(QWidget *Parent = nullptr);
    ~TEditorPanel() override;

    // Each editor takes half the width; the editors take the height the
    // buttons and the strip below leave.
    void AlignEditors();
    TRichEdit *TranslationEditor() const { return TranslationEdit; }
    TRichEdit *NativeEditor() const { return DefaultEdit; }
    // The strip about the focused string (nullptr: none) under the editors.
    void ShowContext(const TLngItem *Item, const QString &GroupName);
    // Warns in the strip when the string should not have been translated.
    void WarnEdited();
    // The translation's font size in points; 0 for the panel's own.
    void SetTranslationFontSize(int Points);
    int TranslationFontSize() const;

    // The navigation buttons need a project; the editors, the completion box
    // and Revert need a string shown as well.
    void SetProjectOpen(bool Open);
    // Fills both editors and the completion box, none of it counting as an
    // edit or a click; nullptr clears them. Resets the editors' undo history.
    void ShowString(const TLngItem *Item);
    bool StringShown() const { return FStringShown; }
    // Sets the box without it counting as a click.
    void ShowCompletion(bool Complete);
    bool Complete() const;
    // Clicks the box as the user does, when it is enabled.
    void ClickCompletion();
    // The translation as stored.
    QString Translation() const;
    // Replaces the translation as one step the user can undo; it counts as an edit.
    void ReplaceTranslation(const QString &Stored);
    // Text from the clipboard, as the editor stores a paste.
    void PasteTranslation(const QString &Text);
    // Highlighting follows the preference from the next change of a text on.
    void SetSyntaxHighlight(bool Highlight) { FSyntaxHighlight = Highlight; }
    // The translation's unknown words underlined as Check finds them (given
    // the native text, whose words pass); an empty Check underlines none.
    using TSpellCheck = std::function<std::vector<TSpellWord>(QStringView Translation, QStringView Native)>;
    void SetSpellCheck(TSpellCheck Check);
    // What Check knows changed: the underlines are drawn again.
    void RefreshSpelling();
    // The unknown word under Position of the translation editor's viewport,
    // Start counted in the editor's whole text; an empty Word when none.
    TSpellWord UnknownWordAt(const QPoint &Position) const;

    // The issue bar above the translation: one line per problem with its
    // severity, each check offering to be ignored here, and a line naming
    // the checks Ignored that would find something; hidden when there is
    // nothing to say, so the editors keep their room.
    void ShowProblems(const std::vector<TProblemLine> &Lines, const QStringList &Ignored = {});
    // Draws the eye to the bar until the next edit or string.
    void HighlightProblems();
    bool ProblemsHighlighted() const { return FProblemsHighlighted; }

    // The history button shows when there are entries to offer.
    void ShowHistory(const std::vector<THistoryEntry> &Entries);
    bool HistoryShown() const;
    // The popup at the history button; a chosen entry is told by HistoryChosen.
    void ChooseFromHistory(TPrompter &Prompter);

signals:
    void TranslationEdited();
    void CompletionClicked(bool Complete);
    void RevertClicked();
    void HistoryClicked();
    void HistoryChosen(int GlobalIndex);
    void PreviousClicked();
    void NextClicked();
    void ContinueClicked();
    void IgnoreCheckClicked(const QString &Check);
    void CheckAgainClicked();
    void EditorMenuRequested(TRichEdit *Editor, const QPoint &Position);

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    QPushButton *NewButton(const char *Name, const char *Caption, const char *Description, int Icon,
                           const QRect &Geometry);
    THeaderBar *NewTitleBar(const char *Caption, const char *Name, const QRect &Geometry);
    void CreateButtons();
    void CreateHistory();
    void CreateEditors();
    void CreateIssueBar();
    void SetProblemsHighlighted(bool Highlighted);
    void AddIssueLine(QWidget *Row, const char *Name, const QString &Description);
    // The issue bar takes the top of the translation's column; the editor and its side bar the rest.
    void PlaceIssueBar();
    void ConnectSignals();
    void EnableControls();
    void TranslationChanged();
    // The history button, 2 pixels from the right edge at the current width.
    void PlaceHistoryButton();
    // Where the editors end: above the strip, which takes one line or the comment's.
    int EditorBottom() const;

    TSpellCheck FSpellCheck;
    // The native text as shown: its words are never unknown.
    QString FNativeShown;
    bool FProjectOpen = false;
    bool FStringShown = false;
    bool FSyntaxHighlight = true;
    // Raised while the panel fills its controls itself, so no signal takes a load for an edit.
    int FFilling = 0;
    // What the issue bar shows, so a keystroke that changes no problem rebuilds nothing.
    QStringList FProblemKeys;
    bool FProblemsHighlighted = false;

    THeaderBar *EditorTitleBar = nullptr;
    QPushButton *DeleteTranslationButton = nullptr;
    QPushButton *PreviousStringButton = nullptr;
    QPushButton *NextStringButton = nullptr;
    QCheckBox *IsTranslatedCheckbox = nullptr;
    QPushButton *ContinueButton = nullptr;
    QToolButton *HistoryButton = nullptr;
    QMenu *HistoryPopup = nullptr;
    THeaderBar *DefaultEditTitleBar = nullptr;
    TRichEdit *DefaultEdit = nullptr;
    THeaderBar *TranslationEditTitleBar = nullptr;
    TRichEdit *TranslationEdit = nullptr;
    QScrollArea *IssueBar = nullptr;
    QWidget *IssueLines = nullptr;
    TContextStrip *ContextStrip = nullptr;
};
