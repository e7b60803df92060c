// The editor's one main window: menu bar, tool bar, project tree, editor
// panel and status bar around the one project database of the run, with the
// document state (is a project shown, is it modified, under which name) and
// the three user preferences. Set-up and the window's own handlers live in
// TMainform.cpp; the tree in TMainformView.cpp, the translation editor in
// TMainformEditor.cpp and its history in TMainformHistory.cpp, navigation
// and search in TMainformNavigation.cpp, the file commands in
// TMainformFile.cpp, the commands on the whole project in
// TMainformProject.cpp and the settings in TMainformSettings.cpp.
#pragma once

#include "AppLook.h"
#include "TPrompter.h"
#include "model/TLngProjectDB.h"
#include "operations/ProjectProblems.h"
#include "operations/StringFilter.h"
#include "storage/TChangeJournal.h"

#include <QDate>
#include <QMainWindow>
#include <QModelIndex>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLockFile;
class QTimer;
class TDBView;
class TDBViewModel;
class TEditorPanel;
class TFilterBar;
class TFindDialog;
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
    static const QString JournalElsewhereText;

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

    void SetModified(bool Modified);
    void SetFileName(const QString &FileName);
    // The program's one error box; Details go into its details section.
    void ShowCommandError(const QString &Details = QString());
    void AlignEditors();
    static QString GetBuildNumber();
    static QString AboutText();

    // The project tree.
    void UpdateDBView();
    pLngItem GetNodeValue(const QModelIndex &Node) const;
    TDBViewModel *DBViewModel() const { return FDBViewModel; }
    // Every string's problems, kept up to date with each change.
    const TProjectProblems &Problems() const { return FProblems; }
    TStringFilter Filter() const { return FFilter; }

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
    static QString DefaultJournalFolder();
    void SetJournalFolder(const QString &Folder);
    QString JournalFile() const;

    // The translation editor.
    void DBViewFocusChanged(const QModelIndex &Node, const QModelIndex &Previous);
    void TranslationEditChange();
    void IsTranslatedCheckboxClick();
    void DeleteTranslationButtonClick();
    void MenuCutClick();
    void MenuCopyClick();
    void MenuPasteClick();

    // The translation history.
    void UpdateHistory(bool Loaded);
    void HistoryButtonClick();
    void HistoryPopupMenuClick(int GlobalIndex);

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

    QModelIndex FocusedNode() const;
    // The focused string's global index; -1 on a group row or none.
    int FocusedGlobalIndex() const;
    void FocusNode(const QModelIndex &Node);
    void LoadEditors(const TLngItem *Item);
    // Sets the record's completion as the check box does: no longer new.
    void MarkCompletion(const QModelIndex &Node, TLngItem &Item, bool Complete);
    void FocusUncompleted(bool Forward);
    void FocusProblem(bool Forward);
    // Focuses the next (or previous) string row in tree order that passes Test.
    void FocusNextString(bool Forward, const std::function<bool(const QModelIndex &)> &Test);
    // The row of a database string, clearing the filter when it hides it.
    QModelIndex RevealString(int GroupIndex, int Position);
    // Shows the tree for the current filter, keeping the focused string when it is shown.
    void ShowFilteredTree();
    std::optional<TShownStrings> ShownStrings() const;
    void ShowProblemCount();
    void ShowFilterCount();
    void EditorContextMenu(TRichEdit *Editor, const QPoint &Position);
    void PlaceFindDialog();
    void GoToString(const QString &Text);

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

    void Journal(const QByteArray &Record);
    TStringRef StringRefOf(const QModelIndex &Node) const;
    void JournalFailed();
    // "No journal" in the status bar with the reason (keyboard and screen
    // readers get it too); an empty reason clears it.
    void ShowJournalStatus(const QString &Why);
    void SyncJournal();
    // The project's changes were saved (Saved) or given up: its journal has
    // done its work; journals kept aside until a save go as well.
    void EndJournal(bool Saved = false);
    // Makes this window the one writer of the open project's journal; false
    // when another window owns it (said once) or it cannot be locked.
    bool TakeJournal();
    // TakeJournal for a project that was not offered its journal: a journal
    // found there is kept aside, never written over.
    void TakeFreshJournal();
    // The project leaves the window: its journal is ended when GiveUp, else
    // left on disk; the lock goes either way.
    void LeaveJournal(bool GiveUp);
    void OfferJournal();
    void RecoverJournal(const TJournalContents &Contents, bool FileChanged);
    void ReportRecovery(const TJournalContents &Contents, const TReplayResult &Result, const QString &KeptAs,
                        const QString &Failure);
    // False when the project's file was changed by another program since it
    // was read or saved here and the user chose not to overwrite it.
    bool MayOverwriteFile();

    void LoadSettings();
    void SaveSettings();
    void PlaceOnWorkArea(bool OnlyIfOutside = false);

    TPrompter &FPrompter;
    TLngProjectDB FDB;
    bool FDBValid = false;
    bool FModified = false;
    QString FFileName;
    bool FWelcomeDialog = true;
    bool FSyntaxHighlight = true;
    bool FHighlightStrings = true;
    int FToggleViewTag = 0; // 0: the next Toggle View expands, 1: it collapses
    bool FPlaced = false;
    bool FStartMaximized = false;
    QDate FExportDate;
    QString FJournalFolder = DefaultJournalFolder();
    std::unique_ptr<TChangeJournalWriter> FJournal;
    // The journal that holds the focused string's whole text since it was
    // loaded into the editor; its later changes go there as edits.
    const TChangeJournalWriter *FEditBaseJournal = nullptr;
    // Held while this window owns the journal of FJournalName.
    std::unique_ptr<QLockFile> FJournalLock;
    QString FJournalName;
    // Another window owns the project's journal: this one keeps none.
    bool FJournalElsewhere = false;
    bool FJournalFailed = false;
    // "No" at the close question: the journal goes when the project does.
    bool FChangesGivenUp = false;
    QStringList FJournalsKeptUntilSaved;
    // The project's file as it was read or last saved here.
    TFileStamp FFileStamp;
    QTimer *FJournalSyncTimer = nullptr;
    TProjectProblems FProblems;
    TStringFilter FFilter;
    bool FKeepEditors = false;
    // The groups open before a filter was set, opened again when it is cleared.
    std::vector<int> FExpandedBeforeFilter;
    QStringList FRecentProjects;

    TFileDialog DBOpenDialog;
    TFileDialog DBSaveDialog;
    TFileDialog DBExportDialog;
    TFileDialog CSVExportDialog;
    TFindDialog *FindDialog = nullptr;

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
    QAction *MenuExit = nullptr;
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
    QAction *MenuValidateStrings = nullptr;
    QAction *MenuCut = nullptr;
    QAction *MenuCopy = nullptr;
    QAction *MenuPaste = nullptr;
    QAction *MenuFind = nullptr;
    QAction *MenuGoTo = nullptr;
    QAction *MenuFilter = nullptr;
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
    // 0 strings, 1 modified, 2 journal, 3 problems, 4 filter.
    QLabel *StatusPanels[5] = {};
};
