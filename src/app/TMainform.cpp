// Creation and layout of the main window, the document state shown in its
// caption and status bar, the menus' enabling rules, the error box and the
// About box. Commands of the tree, the files and the settings are in their
// own TMainform*.cpp files.
#include "TMainform.h"

#include "AppLook.h"
#include "TDBView.h"
#include "TDBViewModel.h"
#include "TFindDialog.h"
#include "TRichEdit.h"
#include "model/EKorlaneError.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#ifndef KORLANE_NOTICE
#define KORLANE_NOTICE "Copyright (C) 2025 Korlane Software"
#endif
#ifndef KORLANE_WEB_ADDRESS
#define KORLANE_WEB_ADDRESS "https://www.korlane.example"
#endif

const QString TMainform::ApplicationTitle = QStringLiteral("Korlane Language Editor");
const QString TMainform::CommandErrorText =
    QStringLiteral("An unknown error has occured while performing the current command.");
const QString TMainform::SaveQuestionText =
    QStringLiteral("The Language Project has been modified. Do you want to save it?");

namespace {

const char *const BuildText = "[250119.84]";
const QColor MediumGray(160, 160, 164);
constexpr int DesignClientWidth = 842;
constexpr int DesignClientHeight = 730;
constexpr int EditorPanelHeight = 200;

// The three plain medium-gray bars of the editor panel.
void StyleTitleBar(QWidget *Bar, const char *Name, const QRect &Geometry)
{
    Bar->setObjectName(QLatin1String(Name));
    Bar->setAutoFillBackground(true);
    QPalette Colours = Bar->palette();
    Colours.setColor(QPalette::Window, MediumGray);
    Colours.setColor(QPalette::WindowText, Qt::white);
    Bar->setPalette(Colours);
    Bar->setGeometry(Geometry);
}

struct TActionEntry
{
    QAction *TMainform::*Field;
    const char *Name;
    const char *Caption;
    const char *Shortcut;
};

} // namespace

TMainform::TMainform(TPrompter &Prompter, QWidget *Parent) : QMainWindow(Parent), FPrompter(Prompter)
{
    setWindowTitle(ApplicationTitle);
    setWindowIcon(AppIcon(TAppIcon::Application));
    setFont(AppFont());
    CreateDialogs();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateProjectTree();
    CreateEditorPanel();
    CreateStatusBar();
    ConnectSignals();
    resize(DesignClientWidth, DesignClientHeight);

    SetModified(false);
    LoadSettings();
    MenuFileClick();
    MenuEditClick();
}

TMainform::~TMainform()
{
    // The tree and its model are destroyed after FDB, with the window's
    // children; from here on they must not read it, nor reach its handlers.
    for (QObject *Sender : std::initializer_list<QObject *>{DBView->selectionModel(), TranslationEdit,
                                                            DefaultEdit, IsTranslatedCheckbox})
        Sender->disconnect(this);
    FDBViewModel->Rebuild(false);
}

void TMainform::CreateDialogs()
{
    const QString ProjectFilter = QStringLiteral("Language Project (*.LngProject)");
    DBOpenDialog = {TFileDialog::Open, QStringLiteral("Open Language Project"), ProjectFilter,
                    QStringLiteral("blp"), QString()};
    DBSaveDialog = {TFileDialog::Save, QStringLiteral("Save Language Project"), ProjectFilter,
                    QStringLiteral("blp"), QString()};
    DBExportDialog = {TFileDialog::Save, QStringLiteral("Export Language Project"),
                      QStringLiteral("Language File (*.lng)"), QStringLiteral("lng"), QString()};
    CSVExportDialog = {TFileDialog::Save, QStringLiteral("Export to CSV"), QStringLiteral("CSV File (*.csv)"),
                       QStringLiteral("csv"), QString()};
    FindDialog = new TFindDialog(this);
}

void TMainform::CreateActions()
{
    static const TActionEntry Entries[] = {
        {&TMainform::MenuOpen, "MenuOpen", "Open...", "Ctrl+O"},
        {&TMainform::MenuSave, "MenuSave", "Save...", "Ctrl+S"},
        {&TMainform::MenuSaveAs, "MenuSaveAs", "Save As...", "Ctrl+Shift+S"},
        {&TMainform::MenuExport, "MenuExport", "Export as LNG...", "Ctrl+E"},
        {&TMainform::MenuExportCSV, "MenuExportCSV", "Export to CSV...", ""},
        {&TMainform::MenuStatistic, "MenuStatistic", "Statistic...", "Ctrl+I"},
        {&TMainform::MenuProperties, "MenuProperties", "Properties...", "Ctrl+P"},
        {&TMainform::MenuMerge, "MenuMerge", "Merge...", ""},
        {&TMainform::MenuExit, "MenuExit", "Exit", "Ctrl+Q"},
        {&TMainform::MenuDeleteTranslation, "MenuDeleteTranslation", "Revert Translation", "Ctrl+R"},
        {&TMainform::MenuRevertAll, "MenuRevertAll", "Revert All", ""},
        {&TMainform::MenuPreviousString, "MenuPreviousString", "Previous String", "Ctrl+,"},
        {&TMainform::MenuNextString, "MenuNextString", "Next String", "Ctrl+."},
        {&TMainform::MenuPreviousUncompleted, "MenuPreviousUncompleted", "Previous Uncompleted", ""},
        {&TMainform::MenuNextUncompleted, "MenuNextUncompleted", "Next Uncompleted", ""},
        {&TMainform::MenuMarkAllCompleted, "MenuMarkAllCompleted", "Mark All Completed", ""},
        {&TMainform::MenuValidate, "MenuValidate", "Validate...", ""},
        {&TMainform::MenuCut, "MenuCut", "Cut", "Ctrl+X"},
        {&TMainform::MenuCopy, "MenuCopy", "Copy", "Ctrl+C"},
        {&TMainform::MenuPaste, "MenuPaste", "Paste", "Ctrl+V"},
        {&TMainform::MenuFind, "MenuFind", "Find...", "Ctrl+F"},
        {&TMainform::MenuGoTo, "MenuGoTo", "Go To...", "Ctrl+G"},
        {&TMainform::MenuPreferences, "MenuPreferences", "Preferences...", ""},
        {&TMainform::MenuWelcome, "MenuWelcome", "Welcome...", "Ctrl+W"},
        {&TMainform::MenuAbout, "MenuAbout", "About...", ""},
    };
    for (const TActionEntry &Entry : Entries) {
        QAction *Action = new QAction(QString::fromLatin1(Entry.Caption), this);
        Action->setObjectName(QLatin1String(Entry.Name));
        Action->setShortcut(QKeySequence(QLatin1String(Entry.Shortcut)));
        this->*Entry.Field = Action;
    }
    // Hidden and without a command: neither a click nor a key can reach it.
    MenuRevertAll->setVisible(false);
    MenuRevertAll->setEnabled(false);
}

void TMainform::CreateMenus()
{
    // Menus use the desktop's menu font, the bar and its popups alike.
    menuBar()->setFont(QApplication::font("QMenuBar"));
    const auto AddMenu = [this](const char *Name, const char *Title, std::initializer_list<QAction *> Items) {
        QMenu *Menu = menuBar()->addMenu(QString::fromLatin1(Title));
        Menu->setObjectName(QLatin1String(Name));
        for (QAction *Item : Items) {
            if (Item != nullptr)
                Menu->addAction(Item);
            else
                Menu->addSeparator();
        }
        return Menu;
    };
    MenuFile = AddMenu("MenuFile", "File",
                       {MenuOpen, nullptr, MenuSave, MenuSaveAs, MenuExport, MenuExportCSV, nullptr,
                        MenuStatistic, MenuProperties, nullptr, MenuMerge, nullptr, MenuExit});
    MenuEdit = AddMenu("MenuEdit", "Edit",
                       {MenuDeleteTranslation,
                        MenuRevertAll,
                        nullptr,
                        MenuPreviousString,
                        MenuNextString,
                        nullptr,
                        MenuPreviousUncompleted,
                        MenuNextUncompleted,
                        nullptr,
                        MenuMarkAllCompleted,
                        MenuValidate,
                        nullptr,
                        MenuCut,
                        MenuCopy,
                        MenuPaste,
                        nullptr,
                        MenuFind,
                        MenuGoTo,
                        nullptr,
                        MenuPreferences});
    MenuInfo = AddMenu("MenuInfo", "Info", {MenuWelcome, nullptr, MenuAbout});
}

QAction *TMainform::NewToolAction(const char *Name, const char *Hint, TAppIcon Image)
{
    QAction *Action = Toolbar->addAction(AppIcon(Image), QString::fromLatin1(Hint));
    Action->setObjectName(QLatin1String(Name));
    Action->setToolTip(QString::fromLatin1(Hint));
    return Action;
}

void TMainform::CreateToolBar()
{
    Toolbar = addToolBar(QStringLiteral("Toolbar"));
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setIconSize(QSize(16, 16));
    Toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    OpenToolButton = NewToolAction("OpenToolButton", "Open Project", TAppIcon::Open);
    SaveToolButton = NewToolAction("SaveToolButton", "Save Project", TAppIcon::Save);
    ExportToolButton = NewToolAction("ExportToolButton", "Export Project", TAppIcon::Export);
    Toolbar->addSeparator();
    DeleteTranslationToolButton =
        NewToolAction("DeleteTranslationToolButton", "Revert Translation", TAppIcon::Revert);
    CutToolButton = NewToolAction("CutToolButton", "Cut Text", TAppIcon::Cut);
    CopyToolButton = NewToolAction("CopyToolButton", "Copy Text", TAppIcon::Copy);
    PasteToolButton = NewToolAction("PasteToolButton", "Paste Text", TAppIcon::Paste);
    Toolbar->addSeparator();
    FindToolButton = NewToolAction("FindToolButton", "Find Text", TAppIcon::Find);
    PropertiesToolButton = NewToolAction("PropertiesToolButton", "Properties", TAppIcon::Properties);
    Toolbar->addSeparator();
    DBViewToolButton = NewToolAction("DBViewToolButton", "Toggle View", TAppIcon::ToggleView);
}

void TMainform::CreateProjectTree()
{
    DBView = new TDBView;
    FDBViewModel = new TDBViewModel(FDB, FHighlightStrings, this);
    DBView->setModel(FDBViewModel);
}

QPushButton *TMainform::NewPanelButton(const char *Name, const char *Caption, TAppIcon Icon,
                                       const QRect &Geometry)
{
    auto *Button = new QPushButton(AppIcon(Icon), QString::fromLatin1(Caption), EditorPanel);
    Button->setObjectName(QLatin1String(Name));
    Button->setIconSize(QSize(16, 16));
    Button->setFlat(true);
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setGeometry(Geometry);
    Button->setEnabled(false);
    return Button;
}

void TMainform::CreateEditorPanel()
{
    EditorPanel = new QWidget;
    EditorPanel->setObjectName(QStringLiteral("EditorPanel"));
    EditorPanel->setFixedHeight(EditorPanelHeight);
    EditorTitleBar = new QLabel(QStringLiteral("Text Editor"), EditorPanel);
    StyleTitleBar(EditorTitleBar, "EditorTitleBar", QRect(0, 0, DesignClientWidth, 18));
    EditorTitleBar->setAlignment(Qt::AlignCenter);
    QFont Bold = AppFont();
    Bold.setBold(true);
    EditorTitleBar->setFont(Bold);
    DefaultEditTitleBar = new QFrame(EditorPanel);
    StyleTitleBar(DefaultEditTitleBar, "DefaultEditTitleBar", QRect(2, 44, 15, 136));
    TranslationEditTitleBar = new QFrame(EditorPanel);
    StyleTitleBar(TranslationEditTitleBar, "TranslationEditTitleBar", QRect(418, 44, 15, 136));
    CreateEditorControls();

    auto *Central = new QWidget;
    auto *Layout = new QVBoxLayout(Central);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(DBView, 1);
    Layout->addWidget(EditorPanel, 0);
    setCentralWidget(Central);
}

void TMainform::CreateEditorControls()
{
    DeleteTranslationButton = NewPanelButton("DeleteTranslationButton", "Revert Translation",
                                             TAppIcon::Revert, QRect(2, 20, 123, 22));
    PreviousStringButton = NewPanelButton("PreviousStringButton", "Previous String", TAppIcon::PreviousString,
                                          QRect(128, 20, 123, 22));
    NextStringButton =
        NewPanelButton("NextStringButton", "Next String", TAppIcon::NextString, QRect(254, 20, 123, 22));
    IsTranslatedCheckbox = new QCheckBox(QStringLiteral("Translation Complete"), EditorPanel);
    IsTranslatedCheckbox->setObjectName(QStringLiteral("IsTranslatedCheckbox"));
    IsTranslatedCheckbox->setGeometry(390, 23, 129, 17);
    IsTranslatedCheckbox->setEnabled(false);
    ContinueButton = NewPanelButton("ContinueButton", "Continue Translation", TAppIcon::ContinueTranslation,
                                    QRect(530, 20, 123, 22));
    HistoryButton = new QToolButton(EditorPanel);
    HistoryButton->setObjectName(QStringLiteral("HistoryButton"));
    HistoryButton->setIcon(AppIcon(TAppIcon::History));
    HistoryButton->setAutoRaise(true);
    HistoryButton->setGeometry(700, 20, 22, 22);
    HistoryButton->hide();
    DefaultEdit = new TRichEdit(EditorPanel);
    DefaultEdit->setObjectName(QStringLiteral("DefaultEdit"));
    DefaultEdit->setReadOnly(true);
    DefaultEdit->setGeometry(19, 44, 382, 136);
    DefaultEdit->setEnabled(false);
    TranslationEdit = new TRichEdit(EditorPanel);
    TranslationEdit->setObjectName(QStringLiteral("TranslationEdit"));
    TranslationEdit->setGeometry(435, 44, 382, 136);
    TranslationEdit->setEnabled(false);
}

void TMainform::CreateStatusBar()
{
    static const int Widths[3] = {150, 60, 50};
    QStatusBar *Bar = statusBar();
    Bar->setObjectName(QStringLiteral("StatusBar"));
    for (int Panel = 0; Panel < 3; ++Panel) {
        auto *Label = new QLabel;
        Label->setObjectName(QStringLiteral("StatusPanel%1").arg(Panel));
        Label->setFixedWidth(Widths[Panel]);
        Label->setFrameStyle(Panel < 2 ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
        Label->setIndent(3);
        Bar->addWidget(Label);
        StatusPanels[Panel] = Label;
    }
}

void TMainform::ConnectSignals()
{
    connect(MenuFile, &QMenu::aboutToShow, this, &TMainform::MenuFileClick);
    connect(MenuEdit, &QMenu::aboutToShow, this, &TMainform::MenuEditClick);
    connect(MenuOpen, &QAction::triggered, this, &TMainform::MenuOpenClick);
    connect(MenuSave, &QAction::triggered, this, &TMainform::MenuSaveClick);
    connect(MenuSaveAs, &QAction::triggered, this, &TMainform::MenuSaveAsClick);
    connect(MenuExit, &QAction::triggered, this, &TMainform::MenuExitClick);
    connect(MenuWelcome, &QAction::triggered, this, &TMainform::MenuWelcomeClick);
    connect(MenuAbout, &QAction::triggered, this, &TMainform::MenuAboutClick);
    connect(OpenToolButton, &QAction::triggered, this, &TMainform::MenuOpenClick);
    connect(SaveToolButton, &QAction::triggered, this, &TMainform::MenuSaveClick);
    connect(DBViewToolButton, &QAction::triggered, this, &TMainform::DBViewToolButtonClick);
    ConnectEditorSignals();
    ConnectNavigationSignals();
    EditorPanel->installEventFilter(this);
}

bool TMainform::RunCommand(const std::function<void()> &Work)
{
    // Whatever Work set up (a wait cursor) is undone before the box shows.
    try {
        Work();
        return true;
    } catch (const EKorlaneError &Error) {
        ShowCommandError(Error.Message());
    } catch (const std::exception &Error) {
        ShowCommandError(QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        ShowCommandError();
    }
    return false;
}

void TMainform::SetModified(bool Modified)
{
    // A change only counts while a project is shown.
    if (!Modified)
        FModified = false;
    else if (FDBValid)
        FModified = true;
    SetStatusText(1, FModified ? QStringLiteral("Modified") : QString());
}

void TMainform::SetFileName(const QString &FileName)
{
    FFileName = FileName;
    if (FFileName.isEmpty())
        setWindowTitle(ApplicationTitle);
    else
        setWindowTitle(QStringLiteral("%1 [%2]").arg(ApplicationTitle, QFileInfo(FFileName).fileName()));
}

void TMainform::SetStatusText(int Panel, const QString &Text)
{
    StatusPanels[Panel]->setText(Text);
}

void TMainform::ShowCommandError(const QString &Details)
{
    FPrompter.ShowMessage(TMessageKind::Error, CommandErrorText, TMessageButtons::Ok, Details);
}

QString TMainform::GetBuildNumber()
{
    return QString::fromLatin1(BuildText).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

QString TMainform::AboutText()
{
    return QStringList{QStringLiteral("Korlane Language Editor 2.0"),
                       QStringLiteral("Build ") + GetBuildNumber(), QString(), QStringLiteral(KORLANE_NOTICE),
                       QStringLiteral(KORLANE_WEB_ADDRESS)}
        .join(QLatin1Char('\n'));
}

void TMainform::MenuAboutClick()
{
    FPrompter.ShowMessage(TMessageKind::Information, AboutText(), TMessageButtons::Ok);
}

void TMainform::MenuFileClick()
{
    for (QAction *Item :
         {MenuSave, MenuSaveAs, MenuExport, MenuProperties, MenuMerge, MenuStatistic, MenuExportCSV})
        Item->setEnabled(FDBValid);
}

void TMainform::MenuEditClick()
{
    for (QAction *Item : {MenuDeleteTranslation, MenuPreviousString, MenuNextString, MenuCut, MenuCopy,
                          MenuPaste, MenuFind, MenuGoTo, MenuMarkAllCompleted, MenuValidate})
        Item->setEnabled(FDBValid);
}

bool TMainform::eventFilter(QObject *Watched, QEvent *Event)
{
    // The panel spans the client width, so its resize is the window's.
    if (Watched == EditorPanel && Event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(Watched, Event);
}

void TMainform::FormResize()
{
    EditorTitleBar->setGeometry(0, 0, EditorPanel->width(), 18);
    AlignEditors();
}

void TMainform::AlignEditors()
{
    const int Half = EditorPanel->width() / 2;
    DefaultEdit->resize(Half - DefaultEdit->x() - 2, DefaultEdit->height());
    TranslationEditTitleBar->move(Half + 2, TranslationEditTitleBar->y());
    TranslationEdit->setGeometry(TranslationEditTitleBar->x() + TranslationEditTitleBar->width() + 2,
                                 TranslationEdit->y(), DefaultEdit->width(), TranslationEdit->height());
}

void TMainform::ShowStartUpDialog()
{
    if (FWelcomeDialog)
        ShowWelcomeDialog();
}

void TMainform::ShowWelcomeDialog()
{
    // TODO: show TWelcomeForm here once the dialogs library exists.
}

void TMainform::MenuWelcomeClick()
{
    ShowWelcomeDialog();
}
