// Creation and layout of the main window, the document state shown in its
// caption and status bar, the menus' enabling rules, the error box, the
// About box and the welcome and preferences dialogs. Commands of the tree,
// the files, the project and the settings are in their own TMainform*.cpp
// files.
#include "TMainform.h"

#include "AppLook.h"
#include "KorlaneVersion.h"
#include "TDBView.h"
#include "TDBViewModel.h"
#include "TEditorPanel.h"
#include "TFilterBar.h"
#include "TFindDialog.h"
#include "THeaderBar.h"
#include "TPreferencesForm.h"
#include "TProblemsPanel.h"
#include "TRichEdit.h"
#include "TSuggestionsPanel.h"
#include "TWelcomeForm.h"
#include "memory/TMemoryService.h"
#include "model/EKorlaneError.h"
#include "operations/TProjectSession.h"
#include <QUndoStack>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#ifndef KORLANE_NOTICE
// Used only when the build defines no notice of its own. AboutText puts the macro inside
// QStringLiteral, so an override has to be a string literal as well, not a variable or a function
// call.
#define KORLANE_NOTICE "Copyright (C) 2025 Korlane Software"
#endif
#ifndef KORLANE_WEB_ADDRESS
// The same rule as for the notice: a string literal, replaceable from the build, shown as the last
// line of the About box.
#define KORLANE_WEB_ADDRESS "https://www.korlane.example"
#endif

// The whole caption while no file name is set; SetFileName puts the file's name in brackets behind
// it.
const QString TMainform::ApplicationTitle = QStringLiteral("Korlane Language Editor");
// The headline of every box ShowCommandError opens. What actually went wrong travels beside it as
// the details, so this text stays the same for all failures.
const QString TMainform::CommandErrorText =
    QStringLiteral("An unknown error has occured while performing the current command.");
const QString TMainform::SaveQuestionText =
    QStringLiteral("The Language Project has been modified. Do you want to save it?");

namespace {

// The build text as the build supplies it; GetBuildNumber takes the square brackets out before it
// is shown.
const char *const BuildText = KORLANE_BUILD_TEXT;
// The window's starting size in pixels. The constructor applies it before LoadSettings runs, so it
// does not overwrite anything the settings set.
constexpr int DesignClientWidth = 842;
constexpr int DesignClientHeight = 730;

} // namespace

// Every command of the menus, in menu order. A new command is one row here
// and its handler.
const TMainform::TCommand TMainform::Commands[] = {
    // clang-format off
    {TMenuId::File, &TMainform::MenuOpen, "MenuOpen", "Open...", "Ctrl+O", &TMainform::MenuOpenClick, TEnabling::Always, true},
    {TMenuId::File, &TMainform::MenuSave, "MenuSave", "Save...", "Ctrl+S", &TMainform::MenuSaveClick, TEnabling::WithProject, false},
    {TMenuId::File, &TMainform::MenuSaveAs, "MenuSaveAs", "Save As...", "Ctrl+Shift+S", &TMainform::MenuSaveAsClick, TEnabling::WithProject, false},
    {TMenuId::File, &TMainform::MenuExport, "MenuExport", "Export as LNG...", "Ctrl+E", &TMainform::MenuExportClick, TEnabling::WithProject, false},
    {TMenuId::File, &TMainform::MenuExportToCSV, "MenuExportToCSV", "Export to CSV...", "", &TMainform::MenuExportToCSVClick, TEnabling::WithProject, true},
    {TMenuId::File, &TMainform::MenuStatistic, "MenuStatistic", "Statistic...", "Ctrl+I", &TMainform::MenuStatisticClick, TEnabling::WithProject, false},
    {TMenuId::File, &TMainform::MenuProperties, "MenuProperties", "Properties...", "Ctrl+P", &TMainform::MenuPropertiesClick, TEnabling::WithProject, true},
    {TMenuId::File, &TMainform::MenuMerge, "MenuMerge", "Merge...", "", &TMainform::MenuMergeClick, TEnabling::WithProject, true},
    {TMenuId::File, &TMainform::MenuImportMemory, "MenuImportMemory", "Import into Memory...", "", &TMainform::MenuImportMemoryClick, TEnabling::Always, false},
    {TMenuId::File, &TMainform::MenuImportTmx, "MenuImportTmx", "Import TMX into Memory...", "", &TMainform::MenuImportTmxClick, TEnabling::Always, false},
    {TMenuId::File, &TMainform::MenuExportTmx, "MenuExportTmx", "Export Memory as TMX...", "", &TMainform::MenuExportTmxClick, TEnabling::Always, true},
    {TMenuId::File, &TMainform::MenuExit, "MenuExit", "Exit", "Ctrl+Q", &TMainform::MenuExitClick, TEnabling::Always, false},
    {TMenuId::Edit, &TMainform::MenuUndo, "MenuUndo", "Undo", "", &TMainform::MenuUndoClick, TEnabling::Always, false},
    {TMenuId::Edit, &TMainform::MenuRedo, "MenuRedo", "Redo", "", &TMainform::MenuRedoClick, TEnabling::Always, true},
    {TMenuId::Edit, &TMainform::MenuDeleteTranslation, "MenuDeleteTranslation", "Revert Translation", "Ctrl+R", &TMainform::DeleteTranslationButtonClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuRevertAll, "MenuRevertAll", "Revert All", "", nullptr, TEnabling::Hidden, true},
    {TMenuId::Edit, &TMainform::MenuPreviousString, "MenuPreviousString", "Previous String", "Ctrl+,", &TMainform::PreviousStringButtonClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuNextString, "MenuNextString", "Next String", "Ctrl+.", &TMainform::NextStringButtonClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuContinue, "MenuContinue", "Continue Translation", "Ctrl+Return", &TMainform::ContinueButtonClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuTranslationComplete, "MenuTranslationComplete", "Translation Complete", "Ctrl+M", &TMainform::MenuTranslationCompleteClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuHistory, "MenuHistory", "Translation History...", "Ctrl+H", &TMainform::MenuHistoryClick, TEnabling::WithProject, true},
    {TMenuId::Edit, &TMainform::MenuPreviousUncompleted, "MenuPreviousUncompleted", "Previous Uncompleted", "Ctrl+Shift+J", &TMainform::MenuPreviousUncompletedClick, TEnabling::Always, false},
    {TMenuId::Edit, &TMainform::MenuNextUncompleted, "MenuNextUncompleted", "Next Uncompleted", "Ctrl+J", &TMainform::MenuNextUncompletedClick, TEnabling::Always, false},
    {TMenuId::Edit, &TMainform::MenuPreviousProblem, "MenuPreviousProblem", "Previous Problem", "Shift+F8", &TMainform::MenuPreviousProblemClick, TEnabling::Always, false},
    {TMenuId::Edit, &TMainform::MenuNextProblem, "MenuNextProblem", "Next Problem", "F8", &TMainform::MenuNextProblemClick, TEnabling::Always, true},
    {TMenuId::Edit, &TMainform::MenuMarkAllAsCompleted, "MenuMarkAllAsCompleted", "Mark All Completed", "", &TMainform::MenuMarkAllAsCompletedClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuPretranslate, "MenuPretranslate", "Pre-translate from Memory", "", &TMainform::MenuPretranslateClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuValidateStrings, "MenuValidateStrings", "Validate...", "", &TMainform::MenuValidateStringsClick, TEnabling::WithProject, true},
    {TMenuId::Edit, &TMainform::MenuCopyNative, "MenuCopyNative", "Copy Native Text to Translation", "Ctrl+B", &TMainform::MenuCopyNativeClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuCut, "MenuCut", "Cut", "Ctrl+X", &TMainform::MenuCutClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuCopy, "MenuCopy", "Copy", "Ctrl+C", &TMainform::MenuCopyClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuPaste, "MenuPaste", "Paste", "Ctrl+V", &TMainform::MenuPasteClick, TEnabling::WithProject, true},
    {TMenuId::Edit, &TMainform::MenuFind, "MenuFind", "Find...", "Ctrl+F", &TMainform::MenuFindClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuReplace, "MenuReplace", "Replace...", "Ctrl+Shift+H", &TMainform::MenuReplaceClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuGoTo, "MenuGoTo", "Go To...", "Ctrl+G", &TMainform::MenuGoToClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuFilter, "MenuFilter", "Filter Strings", "Ctrl+L", &TMainform::MenuFilterClick, TEnabling::WithProject, false},
    {TMenuId::Edit, &TMainform::MenuProblemsList, "MenuProblemsList", "Problems List", "Ctrl+Shift+P", &TMainform::MenuProblemsListClick, TEnabling::Always, false},
    {TMenuId::Edit, &TMainform::MenuSuggestions, "MenuSuggestions", "Suggestions", "Ctrl+Shift+U", &TMainform::MenuSuggestionsClick, TEnabling::Always, true},
    {TMenuId::Edit, &TMainform::MenuPreferences, "MenuPreferences", "Preferences...", "", &TMainform::MenuPreferencesClick, TEnabling::Always, false},
    {TMenuId::Info, &TMainform::MenuWelcome, "MenuWelcome", "Welcome...", "Ctrl+W", &TMainform::MenuWelcomeClick, TEnabling::Always, true},
    {TMenuId::Info, &TMainform::MenuAbout, "MenuAbout", "About...", "", &TMainform::MenuAboutClick, TEnabling::Always, false},
    // clang-format on
};

// The tool bar, left to right; each button calls its menu command's handler.
const TMainform::TToolCommand TMainform::ToolCommands[] = {
    // clang-format off
    {&TMainform::OpenToolButton, "OpenToolButton", "Open Project", TAppIcon::Open, &TMainform::MenuOpenClick, false},
    {&TMainform::SaveToolButton, "SaveToolButton", "Save Project", TAppIcon::Save, &TMainform::MenuSaveClick, false},
    {&TMainform::ExportToolButton, "ExportToolButton", "Export Project", TAppIcon::Export, &TMainform::MenuExportClick, true},
    {&TMainform::DeleteTranslationToolButton, "DeleteTranslationToolButton", "Revert Translation", TAppIcon::Revert, &TMainform::DeleteTranslationButtonClick, false},
    {&TMainform::CutToolButton, "CutToolButton", "Cut Text", TAppIcon::Cut, &TMainform::MenuCutClick, false},
    {&TMainform::CopyToolButton, "CopyToolButton", "Copy Text", TAppIcon::Copy, &TMainform::MenuCopyClick, false},
    {&TMainform::PasteToolButton, "PasteToolButton", "Paste Text", TAppIcon::Paste, &TMainform::MenuPasteClick, true},
    {&TMainform::FindToolButton, "FindToolButton", "Find Text", TAppIcon::Find, &TMainform::MenuFindClick, false},
    {&TMainform::PropertiesToolButton, "PropertiesToolButton", "Properties", TAppIcon::Properties, &TMainform::MenuPropertiesClick, true},
    {&TMainform::DBViewToolButton, "DBViewToolButton", "Toggle View", TAppIcon::ToggleView, &TMainform::DBViewToolButtonClick, false},
    // clang-format on
};

// The order of the steps matters. The actions exist before the menus and panels that use them, the
// tree and the filter bar before the splitter and layout that take them in, and SuggestionsPanel
// before CreateProblemsPanel adds it. Signals are connected once the widgets are there, and the
// settings are loaded last, when there is something to apply them to.
TMainform::TMainform(TPrompter &Prompter, QWidget *Parent)
    : QMainWindow(Parent), FPrompter(Prompter), FSession(std::make_unique<TProjectSession>(FDB)),
      FFilterIndexer(std::make_unique<TFilterIndexer>(FDB))
{
    setWindowTitle(ApplicationTitle);
    setWindowIcon(AppIcon(TAppIcon::Application));
    setFont(AppFont());
    CreateDialogs();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateProjectTree();
    CreateMemory();
    CreateProblemsPanel();
    CreateEditorPanel();
    CreateStatusBar();
    connect(FFilterIndexer.get(), &TFilterIndexer::Finished, this, &TMainform::NativeTextsIndexed);
    ConnectSignals();
    resize(DesignClientWidth, DesignClientHeight);

    // Writes to a status panel, so it cannot run before CreateStatusBar.
    SetModified(false);
    setAcceptDrops(true);
    // Everything below hands loaded values on to the widgets; moved above this line, those calls
    // would pass on the members' initial values instead.
    LoadSettings();
    ApplyFlowSettings();
    EditorPanel->SetSyntaxHighlight(FSyntaxHighlight);
    ApplySpellingPreference();
    // The handler is connected to the action's triggered signal, which setChecked does not emit,
    // so the next line calls it by hand. The check mark only takes because CreateProblemsPanel has
    // already made the action checkable. The suggestions below work the same way.
    MenuProblemsList->setChecked(FProblemsListShown);
    MenuProblemsListClick();
    MenuSuggestions->setChecked(FSuggestionsShown);
    MenuSuggestionsClick();
    LoadRecentProjects();
    // New actions start out enabled. Without these two calls, the shortcuts of commands that need
    // a project would work until their menu was first opened.
    MenuFileClick();
    MenuEditClick();
}

// Member objects are destroyed after this body, and the window's child widgets only after the
// members. The senders are therefore cut off first, and then the views are emptied while FDB can
// still be read.
TMainform::~TMainform()
{
    // The tree and its model are destroyed after FDB, with the window's
    // children; from here on they must not read it, nor reach its handlers.
    for (QObject *Sender :
         std::initializer_list<QObject *>{DBView->selectionModel(), EditorPanel, FilterBar, FSession.get(),
                                          ProblemsPanel, SuggestionsPanel, FMemory, FUndoStack, FDBViewModel})
        Sender->disconnect(this);
    // Comes after the disconnecting, so that what the model and its selection signal while they
    // are emptied no longer calls into a window that is being taken down.
    FDBViewModel->Rebuild(false);
    ProblemsPanel->Clear();
}

// The four file dialogs are only descriptions, filled in once here and kept as members; the find
// dialog is the one real window made at this point.
void TMainform::CreateDialogs()
{
    const QString ProjectFilter = QStringLiteral("Language Project (*.LngProject)");
    DBOpenDialog = {TFileDialog::Open, QStringLiteral("Open Language Project"),
                    ProjectFilter,     QStringLiteral("blp"),
                    QString(),         {}};
    // A project saved under another extension would be hidden by Open's filter.
    DBSaveDialog = {TFileDialog::Save, QStringLiteral("Save Language Project"),
                    ProjectFilter,     QStringLiteral("LngProject"),
                    QString(),         {}};
    DBExportDialog = {TFileDialog::Save,
                      QStringLiteral("Export Language Project"),
                      QStringLiteral("Language File (*.lng)"),
                      QStringLiteral("lng"),
                      QString(),
                      {}};
    CSVExportDialog = {TFileDialog::Save,
                       QStringLiteral("Export to CSV"),
                       QStringLiteral("CSV File (*.csv)"),
                       QStringLiteral("csv"),
                       QString(),
                       {}};
    // Made once and kept: the window owns it as its parent, and the dialog centres itself on that
    // parent when it opens. Its text and search position last from one opening to the next unless
    // something resets them.
    FindDialog = new TFindDialog(this);
}

// Turns each row of Commands into an action owned by the window. It connects nothing;
// ConnectSignals attaches the handlers later from the same table.
void TMainform::CreateActions()
{
    for (const TCommand &Row : Commands) {
        QAction *Action = new QAction(QString::fromLatin1(Row.Caption), this);
        Action->setObjectName(QLatin1String(Row.Name));
        // An empty string in the table gives an empty key sequence, which means no shortcut. The
        // key starts to work once CreateMenus has put the action into a menu.
        Action->setShortcut(QKeySequence(QLatin1String(Row.Shortcut)));
        // Hidden and without a command: neither a click nor a key can reach it.
        if (Row.When == TEnabling::Hidden) {
            // Nothing in the menus' enabling turns it on again, since EnableMenuItems touches only
            // rows marked WithProject.
            Action->setVisible(false);
            Action->setEnabled(false);
        }
        // Row.Action is a pointer to a member, so this fills the named field of the window, such
        // as MenuOpen. CreateMenus, ConnectSignals and EnableMenuItems reach the action through
        // the same pointer, so a row without a valid one would break all of them.
        this->*Row.Action = Action;
    }
}

void TMainform::CreateMenus()
{
    // Menus use the desktop's menu font, the bar and its popups alike.
    menuBar()->setFont(QApplication::font("QMenuBar"));
    // Builds one menu by walking the whole table and taking the rows with its Id. The order of the
    // rows is thus the order in the menu, and rows of different menus could be mixed without harm.
    const auto AddMenu = [this](TMenuId Id, const char *Name, const char *Title) {
        QMenu *Menu = menuBar()->addMenu(QString::fromLatin1(Title));
        Menu->setObjectName(QLatin1String(Name));
        for (const TCommand &Row : Commands) {
            if (Row.Menu != Id)
                continue;
            // A menu only refers to the action; the window remains its owner.
            Menu->addAction(this->*Row.Action);
            // For example, the row of "Open..." asks for a separator and the row of "Save..." does
            // not, so the File menu starts with Open, a line, Save, Save As.
            if (Row.SeparatorAfter)
                Menu->addSeparator();
        }
        return Menu;
    };
    // Alt and the underlined letter open a menu; the title shows no "&".
    MenuFile = AddMenu(TMenuId::File, "MenuFile", "&File");
    // Recent Projects follows Open..., before the separator after it.
    MenuRecentProjects = new QMenu(QStringLiteral("Recent Projects"), MenuFile);
    MenuRecentProjects->setObjectName(QStringLiteral("MenuRecentProjects"));
    // The submenu's entry in the File menu is an action separate from the menu object, so it needs
    // the name set on it as well.
    MenuRecentProjects->menuAction()->setObjectName(QStringLiteral("MenuRecentProjects"));
    // Menus do not show the tooltips of their entries unless told to.
    MenuRecentProjects->setToolTipsVisible(true);
    // Read after AddMenu has filled the menu, so the list holds the separators too: Open at 0, its
    // separator at 1, Save at 2.
    const QList<QAction *> FileItems = MenuFile->actions();
    // insertMenu puts the submenu before the given action. With Open at 0, value(1) is the
    // separator, so the submenu lands between the two. Were Open the last entry, value would
    // return a null pointer instead of reading past the end, and insertMenu would then append.
    MenuFile->insertMenu(FileItems.value(FileItems.indexOf(MenuOpen) + 1), MenuRecentProjects);
    MenuEdit = AddMenu(TMenuId::Edit, "MenuEdit", "&Edit");
    MenuInfo = AddMenu(TMenuId::Info, "MenuInfo", "&Info");
}

void TMainform::CreateToolBar()
{
    Toolbar = addToolBar(QStringLiteral("Toolbar"));
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setIconSize(QSize(16, 16));
    Toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const TToolCommand &Row : ToolCommands) {
        // The button gets an action of its own, not the menu command's. It carries no shortcut,
        // and EnableMenuItems, which walks only Commands, does not change whether it is enabled.
        QAction *Action = Toolbar->addAction(AppIcon(Row.Image), QString::fromLatin1(Row.Hint));
        Action->setObjectName(QLatin1String(Row.Name));
        Action->setToolTip(QString::fromLatin1(Row.Hint));
        // Stored through the member pointer as for the menu commands; ConnectSignals finds the
        // action there to attach its handler.
        this->*Row.Action = Action;
        if (Row.SeparatorAfter)
            Toolbar->addSeparator();
    }
}

// The tree and the filter bar are made without a parent. CreateProblemsPanel puts the tree into
// its splitter and CreateEditorPanel puts the bar into the central layout, and from then on those
// own them.
void TMainform::CreateProjectTree()
{
    DBView = new TDBView;
    FDBViewModel = new TDBViewModel(FDB, FSession->Problems(), FHighlightStrings, this);
    // Setting a model gives the view a new selection model, so anything connected to
    // selectionModel() has to be connected after this line.
    DBView->setModel(FDBViewModel);
    FilterBar = new TFilterBar;
    // There is nothing to filter until a project is shown.
    FilterBar->setEnabled(false);
}

// Puts the central area together from parts made earlier: the filter bar on top and the splitter
// below it. FilterBar and DBView must both exist by now.
void TMainform::CreateEditorPanel()
{
    EditorPanel = new TEditorPanel;

    auto *Central = new QWidget;
    auto *Layout = new QVBoxLayout(Central);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    // Stretch 0 keeps the bar at its own height; the splitter with stretch 1 takes whatever height
    // the window has left.
    Layout->addWidget(FilterBar, 0);
    Layout->addWidget(NewEditorSplitter(), 1);
    // The window takes ownership of the central widget, and through its layout of the bar and the
    // splitter in it.
    setCentralWidget(Central);
    // Tab runs top to bottom: the filter, the tree, then the editor panel.
    QWidget::setTabOrder(FilterBar->ChangedButton, DBView);
}

// Under the tree, its height taken from the tree's and given back when it
// hides; the editors keep their place at the bottom either way.
void TMainform::CreateProblemsPanel()
{
    ProblemsPanel = new TProblemsPanel(FDB, FSession->Problems());
    TreeSplitter = new QSplitter(Qt::Vertical);
    TreeSplitter->setObjectName(QStringLiteral("TreeSplitter"));
    // Dragging a handle cannot squeeze a pane to nothing, so a pane disappears only by being
    // hidden.
    TreeSplitter->setChildrenCollapsible(false);
    TreeSplitter->addWidget(DBView);
    TreeSplitter->addWidget(ProblemsPanel);
    TreeSplitter->addWidget(SuggestionsPanel);
    // The numbers follow the order of the addWidget calls: 0 the tree, 1 the problems, 2 the
    // suggestions. Only the tree grows and shrinks with the window; the lists keep their height. A
    // pane added in front would shift all three.
    TreeSplitter->setStretchFactor(0, 1);
    TreeSplitter->setStretchFactor(1, 0);
    TreeSplitter->setStretchFactor(2, 0);
    ProblemsPanel->hide();
    // Has to be done before the constructor sets the check marks from the settings, because
    // setChecked does nothing on an action that is not checkable.
    MenuSuggestions->setCheckable(true);
    MenuProblemsList->setCheckable(true);
    // A choice in the list counts only while a project is shown. The jump runs inside RunCommand,
    // so an exception ends in the error box and does not escape through Qt's signal delivery.
    connect(ProblemsPanel, &TProblemsPanel::StringChosen, this, [this](int GlobalIndex) {
        if (FDBValid)
            RunCommand([&] { GoToGlobal(GlobalIndex); });
    });
    connect(ProblemsPanel, &TProblemsPanel::IgnoreRequested, this, &TMainform::IgnoreCheckHere);
}

void TMainform::CreateStatusBar()
{
    // 0: the rest of the width, for the messages; -1: as wide as the text,
    // which may say why the filter was cleared.
    static const int Widths[6] = {150, 60, 50, 110, -1, 0};
    // What a panel must show whole in any font: the journal's one text.
    static const char *const Widest[6] = {nullptr, nullptr, "No journal", nullptr, nullptr, nullptr};
    // The name of a panel is its text, which a screen reader reads as it changes.
    static const char *const Descriptions[6] = {
        "Number of strings",           "Whether the project is modified",
        "State of the change journal", "Number of strings with problems",
        "Strings shown by the filter", "Outcome of the last command"};
    // The panels are added from left to right, and their index is the number that SetStatusText
    // takes. The three tables above are read by the same index, so a new panel needs an entry in
    // each of them and a higher loop limit.
    QStatusBar *Bar = statusBar();
    Bar->setObjectName(QStringLiteral("StatusBar"));
    for (int Panel = 0; Panel < 6; ++Panel) {
        auto *Label = new QLabel;
        Label->setObjectName(QStringLiteral("StatusPanel%1").arg(Panel));
        Label->setAccessibleDescription(QLatin1String(Descriptions[Panel]));
        // Only the first two panels, the count and the modified state, are drawn sunken. Frame and
        // indent are set before the measuring below because both add to the size hint.
        Label->setFrameStyle(Panel < 2 ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
        Label->setIndent(3);
        if (Widths[Panel] > 0) {
            int Width = Widths[Panel];
            // The text is put in only to be measured and then removed. For panel 2, if "No
            // journal" needs 72 pixels, the width becomes 72 and not 50; if it needs 40, it stays
            // at 50.
            if (Widest[Panel] != nullptr) {
                Label->setText(QLatin1String(Widest[Panel]));
                Width = std::max(Width, Label->sizeHint().width());
                Label->clear();
            }
            Label->setFixedWidth(Width);
        }
        // A long message is cut rather than widening the window; its tooltip and name keep it whole.
        if (Widths[Panel] == 0)
            Label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Only the panel with width 0 gets a stretch and so fills the rest of the bar. The one
        // with -1 has neither a fixed width nor a stretch and follows its text.
        Bar->addWidget(Label, Widths[Panel] == 0 ? 1 : 0);
        StatusPanels[Panel] = Label;
    }
}

// Meant to run once: a second call would connect everything again, and each click would then run
// its handler twice.
void TMainform::ConnectSignals()
{
    // The enabling is brought up to date each time a menu is about to open, just before the user
    // sees it.
    connect(MenuFile, &QMenu::aboutToShow, this, &TMainform::MenuFileClick);
    connect(MenuEdit, &QMenu::aboutToShow, this, &TMainform::MenuEditClick);
    // A row without a handler, such as "Revert All", is passed over, since there is no function to
    // connect.
    for (const TCommand &Row : Commands)
        if (Row.Handler != nullptr)
            connect(this->*Row.Action, &QAction::triggered, this, Row.Handler);
    for (const TToolCommand &Row : ToolCommands)
        if (Row.Handler != nullptr)
            connect(this->*Row.Action, &QAction::triggered, this, Row.Handler);
    ConnectEditorSignals();
    ConnectNavigationSignals();
    ConnectFlowSignals();
    connect(FSession.get(), &TProjectSession::ProblemsChanged, this, &TMainform::ProblemsChanged);
    connect(FSession.get(), &TProjectSession::JournalStatusChanged, this, &TMainform::ShowJournalStatus);
    connect(FSession.get(), &TProjectSession::JournalElsewhere, this, &TMainform::ShowJournalElsewhere);
    // The session only reports the failure; showing it is left to the window, as a warning with
    // nothing to choose.
    connect(FSession.get(), &TProjectSession::SidecarFailed, this, [this](const QString &Message) {
        FPrompter.ShowMessage(TMessageKind::Warning, Message, TMessageButtons::Ok);
    });
}

// Runs Work and turns whatever it throws into the error box, so callers need no handlers of their
// own. Returns true only when Work ran to its end. After false, part of Work may already have
// taken effect, as nothing is rolled back here.
bool TMainform::RunCommand(const std::function<void()> &Work)
{
    // Whatever Work set up (a wait cursor) is undone before the box shows.
    try {
        Work();
        return true;
    } catch (const EKorlaneError &Error) {
        // The program's own errors carry a message ready to show, so they are caught ahead of the
        // general kinds.
        ShowCommandError(Error.Message());
    } catch (const std::exception &Error) {
        // The text of a standard exception is plain bytes, read here in the system's local
        // encoding.
        ShowCommandError(QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        // Something other than an exception class was thrown, so there are no details to give and
        // the box shows the general text alone.
        ShowCommandError();
    }
    return false;
}

// Clearing the flag works at any time, but setting it works only while FDBValid holds. Code that
// loads or creates a project must therefore raise FDBValid before it reports a change; otherwise
// the call leaves the flag as it was.
void TMainform::SetModified(bool Modified)
{
    // A change only counts while a project is shown.
    if (!Modified)
        FModified = false;
    else if (FDBValid)
        FModified = true;
    // Written from the flag and not from the argument, so the panel stays right when the change
    // was not counted.
    SetStatusText(1, FModified ? QStringLiteral("Modified") : QString());
}

void TMainform::SetFileName(const QString &FileName)
{
    FFileName = FileName;
    // The session is given the full path, while the caption shows only its last part.
    FSession->SetProjectFile(FileName);
    // For a path ending in "work/German.LngProject", the caption ends in "[German.LngProject]".
    // Both values go in with a single arg call, so a "%1" or "%2" in a file name is not taken for
    // a placeholder.
    if (FFileName.isEmpty())
        setWindowTitle(ApplicationTitle);
    else
        setWindowTitle(QStringLiteral("%1 [%2]").arg(ApplicationTitle, QFileInfo(FFileName).fileName()));
}

// Every change ends here once the session has recorded it; only its row is
// repainted, so a keystroke costs work in proportion to the string.
void TMainform::RecordChanged(const QModelIndex &Row)
{
    // The revision goes up and the filter's index is told first, so the updates after it already
    // work with the new content.
    ContentChanged(FDBViewModel->GlobalIndexOf(Row));
    FDBViewModel->RowChanged(Row);
    MemoryStringChanged(Row);
    ShowStringProblems();
    // Has an effect only while a project is shown, as SetModified decides.
    SetModified(true);
}

// An index of 0 or more has the filter look at that one string again, and a negative one has it
// treat the whole project as changed: 17 leads to StringChanged(17), -1 to ProjectChanged().
void TMainform::ContentChanged(int GlobalIndex)
{
    // Goes up on every call, whichever branch follows. A value remembered earlier that differs
    // from the current one shows that the content has changed in between.
    ++FContentRevision;
    if (GlobalIndex >= 0)
        FFilterIndexer->StringChanged(GlobalIndex);
    else
        FFilterIndexer->ProjectChanged();
}

// The counterpart of RecordChanged for changes to the project as a whole. FDB must already hold
// the new content, since the session, the tree and the memory are all brought up to date from
// here.
void TMainform::RecordReplaced(TProjectReplacement How)
{
    ContentChanged();
    FSession->ProjectReplaced(How);
    // When the strings themselves were replaced, the undo steps belong to strings that are gone,
    // so they are dropped and the tree is built anew. Otherwise the undo history stays and the
    // tree keeps its place.
    if (ReplacesStrings(How)) {
        FUndoStack->clear();
        UpdateDBView();
    } else {
        RefreshTreeKeepingPlace();
    }
    ShowStringProblems();
    // The translations a merge carried are kept, as a save would keep them.
    MemoryProjectChanged(How == TProjectReplacement::Merged);
    // A replacement counts as an unsaved change, whichever branch was taken.
    SetModified(true);
}

const TProjectProblems &TMainform::Problems() const
{
    return FSession->Problems();
}

// Panel is the position in the status bar, from 0 to 5. The labels are made by CreateStatusBar, so
// no text can be set before that.
void TMainform::SetStatusText(int Panel, const QString &Text)
{
    StatusPanels[Panel]->setText(Text);
}

void TMainform::ShowMessage(const QString &Text)
{
    // Panel and tooltip are set together, so an empty Text clears both and no old message lingers
    // in the tooltip.
    SetStatusText(MessagePanel, Text);
    StatusPanels[MessagePanel]->setToolTip(Text);
}

void TMainform::ShowCommandError(const QString &Details)
{
    FPrompter.ShowMessage(TMessageKind::Error, CommandErrorText, TMessageButtons::Ok, Details);
}

QString TMainform::GetBuildNumber()
{
    // Takes out every square bracket wherever it stands, not just an outer pair: "[1234]" becomes
    // "1234", and text without brackets stays as it is.
    return QString::fromLatin1(BuildText).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

QString TMainform::AboutText()
{
    // The version is joined to the title by the compiler, so KORLANE_VERSION must be a string
    // literal. The empty string in the list becomes the blank line between the build and the
    // notice.
    return QStringList{QStringLiteral("Korlane Language Editor " KORLANE_VERSION),
                       QStringLiteral("Build ") + GetBuildNumber(), QString(), QStringLiteral(KORLANE_NOTICE),
                       QStringLiteral(KORLANE_WEB_ADDRESS)}
        .join(QLatin1Char('\n'));
}

void TMainform::MenuAboutClick()
{
    FPrompter.ShowMessage(TMessageKind::Information, AboutText(), TMessageButtons::Ok);
}

// Runs whenever the File menu is about to open, and once from the constructor. A disabled action
// ignores its shortcut too, so this settles the keys as well as the look of the menu.
void TMainform::MenuFileClick()
{
    EnableMenuItems(TMenuId::File);
}

void TMainform::MenuEditClick()
{
    EnableMenuItems(TMenuId::Edit);
}

// Items that need a project follow FDBValid; the others are left as they are.
void TMainform::EnableMenuItems(TMenuId Menu)
{
    // Without a project, "Save..." goes grey while "Open..." keeps its state. Rows of other menus
    // are skipped, so each menu has to be refreshed by a call of its own.
    for (const TCommand &Row : Commands)
        if (Row.Menu == Menu && Row.When == TEnabling::WithProject)
            (this->*Row.Action)->setEnabled(FDBValid);
}

void TMainform::AlignEditors()
{
    EditorPanel->AlignEditors();
}

// Asks the preference first; the Welcome command calls ShowWelcomeDialog directly and so opens the
// dialog even when the preference is off.
void TMainform::ShowStartUpDialog()
{
    if (FWelcomeDialog)
        ShowWelcomeDialog();
}

// Whatever closes the dialog, its box decides the preference; a failure
// keeps it as it was.
void TMainform::ShowWelcomeDialog()
{
    RunCommand([this] {
        TWelcomeForm Form(this);
        // The box asks the opposite of what the preference stores, hence the negation here and
        // again when it is read back: with FWelcomeDialog true, the box starts empty, and ticking
        // it makes the preference false.
        Form.SetDontShowAtStartup(!FWelcomeDialog);
        FPrompter.ExecuteDialog(Form);
        // Reached only if the dialog ran without an exception.
        FWelcomeDialog = !Form.DontShowAtStartup();
    });
}

// The boxes write through while the dialog is open, so Cancel keeps the
// clicks; only OK repaints the tree for its colouring.
void TMainform::MenuPreferencesClick()
{
    RunCommand([this] {
        TPreferencesForm Form(this);
        // The form gets the addresses of the window's own flags. It is local to this call and so
        // goes before they do.
        Form.WelcomeDialogPtr = &FWelcomeDialog;
        Form.SyntaxHighlightPtr = &FSyntaxHighlight;
        Form.HighlightStringsPtr = &FHighlightStrings;
        Form.CheckSpellingPtr = &FCheckSpelling;
        Form.ContinueToUnfinishedPtr = &FContinueToUnfinished;
        // The result is kept for the repaint at the end; the two calls after it run either way,
        // because Cancel leaves the flags as the boxes last set them.
        const bool Accepted = FPrompter.ExecuteDialog(Form) == QDialog::Accepted;
        EditorPanel->SetSyntaxHighlight(FSyntaxHighlight);
        ApplySpellingPreference();
        if (Accepted)
            DBView->viewport()->update();
    });
}

void TMainform::MenuWelcomeClick()
{
    ShowWelcomeDialog();
}
