// The editor's one main window: menu bar, tool bar, project tree, editor
// panel and status bar around the one project database of the run, with the
// document state (is a project shown, is it modified, under which name) and
// the three user preferences. Set-up, the window's own handlers and the one
// way every change ends (RecordChanged) live in TMainform.cpp; the tree in
// TMainformView.cpp, the translation editor in TMainformEditor.cpp and its
// history in TMainformHistory.cpp, navigation and search in
// TMainformNavigation.cpp, the file commands in TMainformFile.cpp, the
// commands on the whole project in TMainformProject.cpp, the recent projects
// in TMainformRecent.cpp, the settings in TMainformSettings.cpp, the
// journal's questions and reports in TMainformJournal.cpp and the
// translator's flow (focus keys, font size, progress, reopening where one
// left off) in TMainformFlow.cpp.
// Rooms of their own: the editor panel's controls and when they are enabled
// (TEditorPanel); everything kept about the project beyond its database, as
// the live checks and the change journal (TProjectSession, in the core,
// held in FSession). A feature of that kind goes into the session, not here.
#pragma once

#include "AppLook.h"
#include "TPrompter.h"
#include "model/TLngProjectDB.h"
#include "operations/SpellWords.h"
#include "operations/StringChecks.h"
#include "operations/StringFilter.h"
#include "operations/TFilterIndexer.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QModelIndex>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QSettings;
class QSplitter;
class TDBView;
class TDBViewModel;
class TEditorPanel;
class TFilterBar;
class TFindDialog;
class TReplaceDialog;
class TTextSearch;
struct TReplacement;
class TProjectSession;
class TSpellChecking;
class TProjectProblems;
class TProblemsPanel;
class TSuggestionsPanel;
class TMemoryService;
class TTranslationMemory;
class QUndoStack;
struct TMergeReport;
struct TSuggestion;
struct TJournalContents;
struct TRecoveryResult;
struct TStringPlace;
enum class TProjectReplacement;
class TRichEdit;

class TMainform : public QMainWindow
{
    Q_OBJECT

public:
    static const QString ApplicationTitle;
    static const QString CommandErrorText;
    static const QString SaveQuestionText;
    static const QString RevertQuestionText;
    static const QString MergeQuestionText;
    static const QString FileChangedQuestionText;

    explicit TMainform(TPrompter &Prompter, QWidget *Parent = nullptr);
    ~TMainform() override;
    void setVisible(bool Visible) override;

    // Document state and preferences.
    TLngProjectDB &DB() { return FDB; }
    bool DBValid() const { return FDBValid; }
    bool Modified() const { return FModified; }
    QString FileName() const { return FFileName; }
    bool WelcomeDialog() const { return FWelcomeDialog; }
    bool SyntaxHighlight() const { return FSyntaxHighlight; }
    bool HighlightStrings() const { return FHighlightStrings; }
    bool CheckSpelling() const { return FCheckSpelling; }
    TSpellChecking &Spelling() const;

    void SetModified(bool Modified);
    void SetFileName(const QString &FileName);
    // The program's one error box; Details go into its details section.
    void ShowCommandError(const QString &Details = QString());
    void AlignEditors();
    static QString GetBuildNumber();
    static QString AboutText();

    // The project tree.
    void UpdateDBView();
    // UpdateDBView for a change already told.
    void ShowDBView();
    pLngItem GetNodeValue(const QModelIndex &Node) const;
    TDBViewModel *DBViewModel() const { return FDBViewModel; }
    // Every string's problems, kept up to date with each change.
    const TProjectProblems &Problems() const;
    TStringFilter Filter() const { return FFilter; }
    const TFilterIndexer &FilterIndexer() const { return *FFilterIndexer; }

    void ShowStartUpDialog();
    void ShowWelcomeDialog();

    // Opens FileName as File > Open does after its dialog: the close question
    // first, an error box for a file that cannot be read. The program's
    // argument, a dropped file and the recent projects come this way.
    void OpenProjectFile(const QString &FileName);
    // The projects opened or saved last, newest first.
    static constexpr int RecentProjectCount = 8;
    QStringList RecentProjects() const { return FRecentProjects; }
    void RecentProjectClick(const QString &FileName);

    // Commands.
    void MenuOpenClick();
    void MenuSaveClick();
    void MenuSaveAsClick();
    void MenuExitClick();
    void MenuAboutClick();
    void MenuWelcomeClick();
    void DBViewToolButtonClick();

    // Project commands: the exports, merge, statistic, validation, mark all.
    void MenuExportClick();
    void MenuExportToCSVClick();
    void MenuMergeClick();
    void MenuStatisticClick();
    void MenuValidateStringsClick();
    void MenuMarkAllAsCompletedClick();
    void MenuPropertiesClick();
    void MenuPreferencesClick();
    // The date the language file export writes; today's unless set.
    void SetExportDate(const QDate &Date) { FExportDate = Date; }

    // The change journal; journals live in Folder (by default the user's
    // application data, never beside the project). A window that changes the
    // folder gives up the journal it owns (left on disk) and takes the one in
    // the new folder with its next change.
    void SetJournalFolder(const QString &Folder);
    // Projects of at least Strings strings are shown before they are checked.
    void SetBackgroundCheckFrom(int Strings);
    // Where dictionaries are looked for and the translator's own words kept
    // (by default the system's and the user's data folders).
    void SetSpellingFolders(const QStringList &Dictionaries, const QString &OwnWords);
    QString JournalFile() const;
    // The translation memory's database; by default the user's, in the
    // application data folder. Set before the first project is shown.
    void SetMemoryFile(const QString &FileName);

    // The translation memory: suggestions, imports, export, pre-translation.
    void MenuImportMemoryClick();
    void MenuImportTmxClick();
    void MenuExportTmxClick();
    void MenuPretranslateClick();
    void MenuUndoClick();
    void MenuRedoClick();
    void MenuSuggestionsClick();
    // Takes the suggestion at Index (0 for Ctrl+1) into the translation.
    void ApplySuggestion(int Index);
    TSuggestionsPanel *Suggestions() const { return SuggestionsPanel; }
    static QString MergeReportText(const TMergeReport &Report);
    static const QString TmxFilter;

    // The translation editor.
    void DBViewFocusChanged(const QModelIndex &Node, const QModelIndex &Previous);
    void TranslationEditChange();
    void IsTranslatedCheckboxClick();
    void DeleteTranslationButtonClick();
    void MenuCutClick();
    void MenuCopyClick();
    void MenuPasteClick();
    void MenuCopyNativeClick();
    bool ContinueToUnfinished() const { return FContinueToUnfinished; }

    // The translation history.
    void UpdateHistory(bool Loaded);
    // From this many strings on, the history of a string loaded while the
    // filter's indexer makes the index by native text waits for that index.
    void SetHistoryWaitsFrom(int Strings) { FHistoryWaitsFrom = Strings; }
    bool HistoryWaiting() const { return FHistoryWaiting; }
    void HistoryButtonClick();
    void HistoryPopupMenuClick(int GlobalIndex);
    void NativeTextsIndexed();

    // Navigation and search.
    void PreviousStringButtonClick();
    void NextStringButtonClick();
    void MenuPreviousUncompletedClick();
    void MenuNextUncompletedClick();
    void ContinueButtonClick();
    void MenuPreviousProblemClick();
    void MenuNextProblemClick();
    void MenuTranslationCompleteClick();
    void MenuHistoryClick();
    void MenuFilterClick();
    void FilterChanged();
    void MenuFindClick();
    void FindDialogShow();
    void FindDialogFind();
    void MenuGoToClick();
    void MenuReplaceClick();
    // Shows or hides the problems list as its checkable item says.
    void MenuProblemsListClick();
    static constexpr int ProblemsListHeight = 150;
    static constexpr int SuggestionsHeight = 130;

    // Bring a menu's items up to date with the document state.
    void MenuFileClick();
    void MenuEditClick();

protected:
    void closeEvent(QCloseEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    QMenu *createPopupMenu() override { return nullptr; }

private:
    friend struct TMainformPreferences;

    enum class TMenuId { File, Edit, Info };
    enum class TEnabling { Always, WithProject, Hidden };
    // One menu command: its item, the handler its item (and any tool button
    // for it) calls, and when its menu enables it.
    struct TCommand
    {
        TMenuId Menu;
        QAction *TMainform::*Action;
        const char *Name;
        const char *Caption;
        const char *Shortcut;
        void (TMainform::*Handler)();
        TEnabling When;
        bool SeparatorAfter;
    };
    struct TToolCommand
    {
        QAction *TMainform::*Action;
        const char *Name;
        const char *Hint;
        TAppIcon Image;
        void (TMainform::*Handler)();
        bool SeparatorAfter;
    };
    static const TCommand Commands[];
    static const TToolCommand ToolCommands[];

    void CreateDialogs();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateProjectTree();
    void CreateEditorPanel();
    void CreateStatusBar();
    void ConnectSignals();
    void ConnectEditorSignals();
    void ConnectNavigationSignals();
    void EnableMenuItems(TMenuId Menu);

    // Runs Work under the command guard: any failure shows the error box.
    // True when Work ended without a failure.
    bool RunCommand(const std::function<void()> &Work);
    void SetStatusText(int Panel, const QString &Text);
    // The message panel: what a command has to say about its outcome, until
    // the next string or edit.
    void ShowMessage(const QString &Text);

    QModelIndex FocusedNode() const;
    // The focused string's global index; -1 on a group row or none.
    int FocusedGlobalIndex() const;
    void FocusNode(const QModelIndex &Node);
    void LoadEditors(const TLngItem *Item);
    // The issue bar follows the focused string's problems.
    void ShowStringProblems();
    // "String-12 in Layers" for a string row, the group's name for a group row.
    QString RowName(const QModelIndex &Node) const;
    // The string of a tree row, looked up once for a change; no Item on a group row or none.
    TStringPlace PlaceOf(const QModelIndex &Node) const;
    TStringPlace PlaceOfGlobal(int GlobalIndex) const;
    // A check ignored for one string, or all of its checks again; the
    // sidecar's error, if any, is said in a box.
    void IgnoreCheckHere(int GlobalIndex, const QString &Check);
    void CheckAgainHere(int GlobalIndex);
    void ShowIgnoreResult(const TStringPlace &String, const QString &Error);
    // Spelling follows the preference; the editor's underlines and the
    // context menu's suggestions come from the session's speller.
    void ConnectSpelling();
    void ApplySpellingPreference();
    void AddSpellingItems(QMenu &Menu, const QPoint &Position);
    void ReplaceWord(const TSpellWord &Word, const QString &Replacement);
    // Sets the record's completion as the check box does: no longer new.
    void MarkCompletion(const QModelIndex &Node, const TStringPlace &String, bool Complete);
    // The end of every change the session has recorded: the tree shows it
    // (its row, if any) and the project counts as modified.
    void RecordChanged(const QModelIndex &Row = QModelIndex());
    // Every change of the project's content comes here: of one string
    // (its global index) or of any number (-1).
    void ContentChanged(int GlobalIndex = -1);
    // The same for a change of the whole project, which the session records here.
    void RecordReplaced(TProjectReplacement How);
    void FocusUncompleted(bool Forward);
    void FocusProblem(bool Forward);
    // Focuses the next (or previous) string row in tree order that passes
    // Test; at the end the message panel says there are no further Kind.
    void FocusNextString(bool Forward, const QString &Kind,
                         const std::function<bool(const QModelIndex &)> &Test);
    // Continue on a string with errors: not marked, and the translator told why.
    bool RefuseCompletion(const TStringPlace &String);
    // Whatever the checks count as an error, never a warning.
    static bool HasErrors(TStringProblems Problems);
    // How many strings of the project have an error.
    int ErrorCount() const;
    // The row of a database string, clearing the filter when it hides it.
    QModelIndex RevealString(int GroupIndex, int Position);
    // Shows the tree for the current filter, keeping the focused string when it is shown.
    void ShowFilteredTree();
    std::optional<TShownStrings> ShownStrings();
    bool CanNarrowShown() const;
    void ShowProblemCount();
    void ProblemsChanged(int GlobalIndex);
    void RepaintSameNative(int GlobalIndex);
    void ShowFilterCount();
    void EditorContextMenu(TRichEdit *Editor, const QPoint &Position);
    void PlaceFindDialog();
    void GoToString(const QString &Text);
    void GoToGlobal(int GlobalIndex);
    void CreateProblemsPanel();
    void CreateMemory();
    void ArrangeTreeSplitter();
    QString MemoryLanguage() const;
    // The index follows the project and each of its strings.
    // With Keep, the project's complete strings are kept in the memory too.
    void MemoryProjectChanged(bool Keep = false);
    void StartMemory();
    void MemoryStringChanged(const QModelIndex &Row);
    void LookupSuggestions();
    void ShowSuggestions(int GlobalIndex, const std::vector<TSuggestion> &Suggestions);
    void KeepInMemory();
    void KeepDropped(const TMergeReport &Report, const QString &Project);
    void ShowMergeReport(const TMergeReport &Report);
    void RunInMemory(std::function<QString(TTranslationMemory &)> Work);
    void FillFromMemory(const QHash<QString, QString> &Exact);
    // A string pre-translated: what it was and what it became.
    struct TFill
    {
        int Global;
        QString Old;
        TLngFlags OldFlags;
        QString Filled;
        TLngFlags FilledFlags;
    };
    void SwapFills(const std::vector<TFill> &Fills, bool Undo);
    // Find and Replace, and the window's undo steps.
    void ReplaceFindNext();
    void ReplaceCurrent();
    void ReplaceAllClick();
    void SayReplaceOutcome(const QString &Text);
    void FindFromFocused(const TTextSearch &Search);
    bool ChooseReplacements(std::vector<TReplacement> &Found);
    void SwapReplacements(const std::vector<TReplacement> &Replacements, bool Undo);
    void CreateUndo();
    static bool ReplacesStrings(TProjectReplacement How);
    // The focused string's translation replaced through the editor as one
    // step of the window's undo named Text.
    void ReplaceUndoably(const QString &Text, const QString &Translation);
    void SwapString(int Global, const QString &From, const QString &To);
    struct TMark
    {
        int Global;
        bool Complete;
        TLngFlags Flags;
    };
    std::vector<TMark> MarksBeforeAll() const;
    void SwapMarks(const std::vector<TMark> &Marks, bool Undo);
    void FinishBulkStep(int First, bool Focus);
    void RefreshTreeKeepingPlace();
    // The problems list follows the project only while it is shown.
    void RefreshProblemsList();

    bool FormCloseQuery();
    void FormClose();
    // The close question; true when the caller may go on.
    bool AskToSaveChanges();
    bool SaveProject();
    bool SaveProjectAs();
    void LoadProject(const QString &FileName);
    // Loads, then offers the journal, under the wait cursor and the command guard.
    void OpenAndRecover(const QString &FileName);
    void AddRecentProject(const QString &FileName);
    void RemoveRecentProject(const QString &FileName);
    void UpdateRecentMenu();
    void LoadRecentProjects();
    // Writes the list at once; it is written again with the other settings on closing.
    void SaveRecentProjects();
    struct TIniSection RecentProjectsSection() const;
    // Dialog, then Write with the chosen name, unless it is the project's own file.
    void RunExport(TFileDialog &Dialog, const std::function<void(const QString &)> &Write);

    // "No journal" in the status bar with the reason (keyboard and screen
    // readers get it too); an empty reason clears it.
    void ShowJournalStatus(const QString &Why);
    void ShowJournalElsewhere();
    void OfferJournal();
    void ReportRecovery(const TJournalContents &Contents, const TRecoveryResult &Recovery);
    // False when the project's file was changed by another program since it
    // was read or saved here and the user chose not to overwrite it.
    bool MayOverwriteFile();

    void LoadSettings();
    void SaveSettings();
    void PlaceOnWorkArea(bool OnlyIfOutside = false);

    // The translator's flow (TMainformFlow.cpp).
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    QSplitter *NewEditorSplitter();
    void ConnectFlowSignals();
    void ApplyFlowSettings();
    // The caret to the end of the translation, when a string is shown.
    void FocusTranslation();
    void ShowContext(const TLngItem *Item);
    void ChangeTranslationFont(int Step);
    void ShowProgress();
    // Where the translator was in the shown project, kept for its next opening.
    void RememberPlace();
    void RestorePlace();
    void LoadFlowSettings(const QSettings &Settings);
    void AddFlowSettings(QList<std::pair<QString, QVariant>> &Values) const;
    struct TIniSection LastPlacesSection() const;
    void SaveLastPlaces();
    struct TLastPlace
    {
        QString File;
        quint64 Hash = 0;
        quint32 Owner = 0;
    };
    static constexpr int LastPlaceCount = 8;
    std::vector<TLastPlace> FLastPlaces;
    bool FContinueToUnfinished = false;
    int FTranslationFontSize = 0;
    int FEditorPanelHeight = 0;
    QSplitter *EditorSplitter = nullptr;
    QLabel *ProgressPanel = nullptr;
    QAction *MenuCopyNative = nullptr;

    TPrompter &FPrompter;
    TLngProjectDB FDB;
    bool FDBValid = false;
    bool FModified = false;
    QString FFileName;
    bool FWelcomeDialog = true;
    bool FSyntaxHighlight = true;
    bool FHighlightStrings = true;
    bool FCheckSpelling = true;
    bool FProblemsListShown = false;
    // Raised while a string is loaded into the editors: the change handlers
    // and the bulk commands do nothing then.
    qint32 FUpdateCount = 0;
    int FToggleViewTag = 0; // 0: the next Toggle View expands, 1: it collapses
    bool FPlaced = false;
    bool FStartMaximized = false;
    QDate FExportDate;
    // The live checks, the journal and whatever else comes with the project.
    std::unique_ptr<TProjectSession> FSession;
    // The filter's index of FDB, kept in step by ContentChanged.
    std::unique_ptr<TFilterIndexer> FFilterIndexer;
    // At 1,000,000 strings the index by native text took 300 ms to make.
    int FHistoryWaitsFrom = 50000;
    bool FHistoryWaiting = false;
    TStringFilter FFilter;
    // Every change of the strings, their marks or the project's structure
    // moves the first, every change of a string's problems the second.
    quint64 FContentRevision = 0;
    quint64 FProblemsRevision = 0;
    // What the list of strings the tree shows was made from: while neither
    // revision it depends on moved, a narrower filter looks only at that list.
    struct TShownBasis
    {
        TStringFilter Filter;
        quint64 Content = 0;
        quint64 Problems = 0;
    } FShownBasis;
    bool FKeepEditors = false;
    // The groups open before a filter was set, opened again when it is cleared.
    std::vector<int> FExpandedBeforeFilter;
    QStringList FRecentProjects;
    TMemoryService *FMemory = nullptr;
    QString FMemoryFile;
    bool FMemoryStarted = false;
    bool FSuggestionsShown = true;
    // The string whose suggestions are shown.
    int FSuggestionsFor = -1;
    // Counts the projects shown, so an answer for an earlier one is dropped.
    quint64 FProjectGeneration = 0;
    QUndoStack *FUndoStack = nullptr;

    TFileDialog DBOpenDialog;
    TFileDialog DBSaveDialog;
    TFileDialog DBExportDialog;
    TFileDialog CSVExportDialog;
    TFindDialog *FindDialog = nullptr;
    TReplaceDialog *ReplaceDialog = nullptr;

    QMenu *MenuFile = nullptr;
    QMenu *MenuEdit = nullptr;
    QMenu *MenuInfo = nullptr;
    QMenu *MenuRecentProjects = nullptr;
    QAction *MenuOpen = nullptr;
    QAction *MenuSave = nullptr;
    QAction *MenuSaveAs = nullptr;
    QAction *MenuExport = nullptr;
    QAction *MenuExportToCSV = nullptr;
    QAction *MenuStatistic = nullptr;
    QAction *MenuProperties = nullptr;
    QAction *MenuMerge = nullptr;
    QAction *MenuImportMemory = nullptr;
    QAction *MenuImportTmx = nullptr;
    QAction *MenuExportTmx = nullptr;
    QAction *MenuExit = nullptr;
    QAction *MenuUndo = nullptr;
    QAction *MenuRedo = nullptr;
    QAction *MenuReplace = nullptr;
    QAction *MenuDeleteTranslation = nullptr;
    QAction *MenuRevertAll = nullptr;
    QAction *MenuPreviousString = nullptr;
    QAction *MenuNextString = nullptr;
    QAction *MenuContinue = nullptr;
    QAction *MenuTranslationComplete = nullptr;
    QAction *MenuHistory = nullptr;
    QAction *MenuPreviousUncompleted = nullptr;
    QAction *MenuNextUncompleted = nullptr;
    QAction *MenuPreviousProblem = nullptr;
    QAction *MenuNextProblem = nullptr;
    QAction *MenuMarkAllAsCompleted = nullptr;
    QAction *MenuPretranslate = nullptr;
    QAction *MenuValidateStrings = nullptr;
    QAction *MenuCut = nullptr;
    QAction *MenuCopy = nullptr;
    QAction *MenuPaste = nullptr;
    QAction *MenuFind = nullptr;
    QAction *MenuGoTo = nullptr;
    QAction *MenuFilter = nullptr;
    QAction *MenuProblemsList = nullptr;
    QAction *MenuSuggestions = nullptr;
    QAction *MenuPreferences = nullptr;
    QAction *MenuWelcome = nullptr;
    QAction *MenuAbout = nullptr;

    QToolBar *Toolbar = nullptr;
    QAction *OpenToolButton = nullptr;
    QAction *SaveToolButton = nullptr;
    QAction *ExportToolButton = nullptr;
    QAction *DeleteTranslationToolButton = nullptr;
    QAction *CutToolButton = nullptr;
    QAction *CopyToolButton = nullptr;
    QAction *PasteToolButton = nullptr;
    QAction *FindToolButton = nullptr;
    QAction *PropertiesToolButton = nullptr;
    QAction *DBViewToolButton = nullptr;

    TFilterBar *FilterBar = nullptr;
    TDBView *DBView = nullptr;
    TDBViewModel *FDBViewModel = nullptr;

    TEditorPanel *EditorPanel = nullptr;
    TProblemsPanel *ProblemsPanel = nullptr;
    TSuggestionsPanel *SuggestionsPanel = nullptr;
    QSplitter *TreeSplitter = nullptr;
    // 0 strings, 1 modified, 2 journal, 3 problems, 4 filter, 5 messages.
    static constexpr int MessagePanel = 5;
    QLabel *StatusPanels[6] = {};
};
