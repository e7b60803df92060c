// The main window's frame: its menus and tool bar as the user sees them,
// the enabling rules (on opening a menu and for shortcuts), the document
// state in caption and status bar, the About box and the editor layout.
#include "AppTestSupport.h"

#include "AppLook.h"
#include "TDBViewModel.h"

#include "storage/TLngProjectReader.h"

#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// "-" is a separator; a leading "~" marks a hidden item.
QStringList MenuLayout(const QMenu *Menu)
{
    // An entry reads text, bar, shortcut, so an item without a shortcut ends in a bare bar, as in
    // "Merge...|". The names of the keys come as PortableText, which is neither translated nor
    // changed to the platform's own symbols, so the expected lists can be plain literals.
    QStringList Items;
    for (const QAction *Item : Menu->actions()) {
        // Separators are sorted out first and give "-" even when hidden; the tilde is for real
        // items alone.
        if (Item->isSeparator())
            Items << QStringLiteral("-");
        else
            Items << (Item->isVisible() ? QString() : QStringLiteral("~")) + Item->text() + QLatin1Char('|') +
                         Item->shortcut().toString(QKeySequence::PortableText);
    }
    return Items;
}

// Gives object names rather than texts, in menu order, so the expected lists below must keep that
// order too. Hidden items are left out even if they are enabled.
QStringList EnabledItems(const QMenu *Menu)
{
    QStringList Names;
    for (const QAction *Item : Menu->actions())
        if (!Item->isSeparator() && Item->isVisible() && Item->isEnabled())
            Names << Item->objectName();
    return Names;
}

// What the File menu enables once a project is open: every one of its items.
const QStringList AllFileItems = {"MenuOpen",   "MenuRecentProjects", "MenuSave",      "MenuSaveAs",
                                  "MenuExport", "MenuExportToCSV",    "MenuStatistic", "MenuProperties",
                                  "MenuMerge",  "MenuImportMemory",   "MenuImportTmx", "MenuExportTmx",
                                  "MenuExit"};
// What the Edit menu enables right after a project is opened. Undo and Redo are missing because
// they are expected to be disabled then, and Revert All because it is hidden.
const QStringList AllEditItems = {"MenuDeleteTranslation",
                                  "MenuPreviousString",
                                  "MenuNextString",
                                  "MenuContinue",
                                  "MenuTranslationComplete",
                                  "MenuHistory",
                                  "MenuPreviousUncompleted",
                                  "MenuNextUncompleted",
                                  "MenuPreviousProblem",
                                  "MenuNextProblem",
                                  "MenuMarkAllAsCompleted",
                                  "MenuPretranslate",
                                  "MenuValidateStrings",
                                  "MenuCopyNative",
                                  "MenuCut",
                                  "MenuCopy",
                                  "MenuPaste",
                                  "MenuFind",
                                  "MenuReplace",
                                  "MenuGoTo",
                                  "MenuFilter",
                                  "MenuProblemsList",
                                  "MenuSuggestions",
                                  "MenuPreferences"};

// Object names of the editor widgets that have to be disabled while no project is open. The
// history button is not among them: it is hidden instead, and checked apart.
const char *const EditorControls[] = {"DeleteTranslationButton", "PreviousStringButton", "NextStringButton",
                                      "IsTranslatedCheckbox",    "DefaultEdit",          "TranslationEdit",
                                      "ContinueButton"};

// Each test starts with a window that has no project; one that needs a project writes it to a
// temporary path and opens it from there.
class MainformFrame : public TMainformTest
{
protected:
    // Opens a menu the way a user does, by clicking its title in the menu bar.
    QStringList EnabledAfterOpening(const char *MenuName)
    {
        QMenu *Menu = Child<QMenu>(MenuName);
        QMenuBar *Bar = Form->menuBar();
        // actionGeometry gives the title's rectangle in the menu bar's own coordinates, which is
        // what mouseClick expects. A real click makes QMenu emit aboutToShow; reading the actions
        // without opening the menu would miss whatever is enabled at that moment.
        QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->actionGeometry(Menu->menuAction()).center());
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a list.
        EXPECT_TRUE(Menu->isVisible()) << MenuName;
        const QStringList Enabled = EnabledItems(Menu);
        // An open popup takes the mouse and the keys, so it has to be closed before the next menu
        // is clicked.
        Menu->hide();
        return Enabled;
    }
};

// Whole lists are compared, so a missing, added, moved or renamed item fails just as a changed
// shortcut does.
TEST_F(MainformFrame, MenusHoldEveryItemWithItsShortcutAndSeparators)
{
    EXPECT_EQ(
        MenuLayout(Child<QMenu>("MenuFile")),
        QStringList({"Open...|Ctrl+O", "Recent Projects|", "-", "Save...|Ctrl+S", "Save As...|Ctrl+Shift+S",
                     "Export as LNG...|Ctrl+E", "Export to CSV...|", "-", "Statistic...|Ctrl+I",
                     "Properties...|Ctrl+P", "-", "Merge...|", "-", "Import into Memory...|",
                     "Import TMX into Memory...|", "Export Memory as TMX...|", "-", "Exit|Ctrl+Q"}));
    // "~Revert All|" means that the item is part of the menu but must not be seen.
    EXPECT_EQ(MenuLayout(Child<QMenu>("MenuEdit")), QStringList({"Undo|",
                                                                 "Redo|",
                                                                 "-",
                                                                 "Revert Translation|Ctrl+R",
                                                                 "~Revert All|",
                                                                 "-",
                                                                 "Previous String|Ctrl+,",
                                                                 "Next String|Ctrl+.",
                                                                 "Continue Translation|Ctrl+Return",
                                                                 "Translation Complete|Ctrl+M",
                                                                 "Translation History...|Ctrl+H",
                                                                 "-",
                                                                 "Previous Uncompleted|Ctrl+Shift+J",
                                                                 "Next Uncompleted|Ctrl+J",
                                                                 "Previous Problem|Shift+F8",
                                                                 "Next Problem|F8",
                                                                 "-",
                                                                 "Mark All Completed|",
                                                                 "Pre-translate from Memory|",
                                                                 "Validate...|",
                                                                 "-",
                                                                 "Copy Native Text to Translation|Ctrl+B",
                                                                 "Cut|Ctrl+X",
                                                                 "Copy|Ctrl+C",
                                                                 "Paste|Ctrl+V",
                                                                 "-",
                                                                 "Find...|Ctrl+F",
                                                                 "Replace...|Ctrl+Shift+H",
                                                                 "Go To...|Ctrl+G",
                                                                 "Filter Strings|Ctrl+L",
                                                                 "Problems List|Ctrl+Shift+P",
                                                                 "Suggestions|Ctrl+Shift+U",
                                                                 "-",
                                                                 "Preferences...|"}));
    EXPECT_EQ(MenuLayout(Child<QMenu>("MenuInfo")), QStringList({"Welcome...|Ctrl+W", "-", "About...|"}));
    QStringList Titles;
    for (const QAction *Title : Form->menuBar()->actions())
        Titles << Title->text();
    // Each title underlines its first letter for Alt; the "&" is never shown.
    EXPECT_EQ(Titles, QStringList({"&File", "&Edit", "&Info"}));
}

// No project is open here, and still every button must be enabled: unlike the menu items, the
// buttons do not follow the document state.
TEST_F(MainformFrame, ToolBarHasTenAlwaysEnabledButtonsWithHints)
{
    QStringList Hints;
    for (const QAction *Button : Child<QToolBar>("Toolbar")->actions()) {
        Hints << (Button->isSeparator() ? QStringLiteral("-") : Button->toolTip());
        EXPECT_TRUE(Button->isEnabled()) << Button->toolTip().toStdString();
        // A separator has neither picture nor hint of its own, so it is let through here and
        // stands as "-" in the list of hints.
        EXPECT_TRUE(Button->isSeparator() || !Button->icon().isNull()) << Button->toolTip().toStdString();
    }
    EXPECT_EQ(Hints, QStringList({"Open Project", "Save Project", "Export Project", "-", "Revert Translation",
                                  "Cut Text", "Copy Text", "Paste Text", "-", "Find Text", "Properties", "-",
                                  "Toggle View"}));
}

// Needs no main window, hence TEST and not TEST_F. The loop takes the values from 0 to Warning, so
// a picture added to the enumeration after Warning would go unchecked. Rendering a pixmap matters
// because an icon object can exist without being able to draw anything.
TEST(AppLook, EveryPictureRendersAlsoWithoutAnIconTheme)
{
    for (int Icon = 0; Icon <= int(TAppIcon::Warning); ++Icon)
        EXPECT_FALSE(AppIcon(TAppIcon(Icon)).pixmap(16, 16).isNull()) << Icon;
}

TEST_F(MainformFrame, StartsWithoutProject)
{
    EXPECT_FALSE(Form->DBValid());
    EXPECT_FALSE(Form->Modified());
    EXPECT_EQ(Form->windowTitle(), "Korlane Language Editor");
    for (int Panel = 0; Panel < 3; ++Panel)
        EXPECT_EQ(StatusText(Panel), "") << Panel;
    for (const char *Name : EditorControls)
        EXPECT_FALSE(Child<QWidget>(Name)->isEnabled()) << Name;
    EXPECT_FALSE(Child<QToolButton>("HistoryButton")->isVisible());
    // The title bar is fetched as a plain QWidget, so its text is read through the property system
    // by name.
    EXPECT_EQ(Child<QWidget>("EditorTitleBar")->property("text").toString(), "Text Editor");
}

// Goes through three states in one window: no project, a project just opened, and the same project
// after another file was refused. Each menu is opened anew for each comparison, as its items are
// only read while it is open.
TEST_F(MainformFrame, OpeningAMenuEnablesItsItemsByTheDocumentState)
{
    // The memory is there without a project.
    EXPECT_EQ(EnabledAfterOpening("MenuFile"),
              QStringList({"MenuOpen", "MenuRecentProjects", "MenuImportMemory", "MenuImportTmx",
                           "MenuExportTmx", "MenuExit"}));
    // Stepping to uncompleted strings and problems, the two panels and the preferences stay
    // enabled without a project; whatever works on a string or on the whole project does not.
    EXPECT_EQ(EnabledAfterOpening("MenuEdit"),
              QStringList({"MenuPreviousUncompleted", "MenuNextUncompleted", "MenuPreviousProblem",
                           "MenuNextProblem", "MenuProblemsList", "MenuSuggestions", "MenuPreferences"}));

    WriteProjectOfSizes(TempPath("a.LngProject"), {2});
    OpenProject(TempPath("a.LngProject"));
    EXPECT_EQ(EnabledAfterOpening("MenuFile"), AllFileItems);
    EXPECT_EQ(EnabledAfterOpening("MenuEdit"), AllEditItems);
    EXPECT_EQ(EnabledAfterOpening("MenuInfo"), QStringList({"MenuWelcome", "MenuAbout"}));

    // A file without strings is refused; the project and its commands stay.
    WriteProject(TempPath("empty.LngProject"), {});
    // Answers are queued before the command runs, in the order of the questions: first the file
    // dialog, then the error box.
    Prompter.AnswerFile(TempPath("empty.LngProject"));
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuOpen");
    ExpectOneErrorBox();
    EXPECT_EQ(EnabledAfterOpening("MenuFile"), AllFileItems);
}

// PressKey without modifiers sends Ctrl with the key, so Key_S is Save and Key_O is Open. Both
// save shortcuts are tried first without a project, then Save again with a changed one.
TEST_F(MainformFrame, ShortcutsOfProjectCommandsDoNothingWithoutProject)
{
    // Any prompt here would be unexpected and fail the test.
    PressKey(Qt::Key_S);
    PressKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Prompter.Questions().isEmpty());

    WriteProjectOfSizes(TempPath("a.LngProject"), {3});
    Prompter.AnswerFile(TempPath("a.LngProject"));
    PressKey(Qt::Key_O);
    ASSERT_TRUE(Form->DBValid());

    MakeModified(QStringLiteral("saved by key"));
    // No answer is queued for this save, so a project that already has a file name must be written
    // without any question.
    PressKey(Qt::Key_S);
    EXPECT_FALSE(Form->Modified());
    // The file is read back into a separate project, so the check sees what reached the disk and
    // not what the window still holds in memory.
    TLngProjectDB Reloaded;
    TLngProjectReader().LoadProjectDB(TempPath("a.LngProject"), Reloaded);
    EXPECT_EQ(Reloaded.GetValue(0, 0)->TValue, "saved by key");
}

// One row of the table below: whether a project is open, the value SetModified gets last, and what
// the window and status panel 1 must show afterwards.
struct TModifiedCase
{
    const char *Name;
    // True opens the project if none is open yet, but false does not close one. Rows with false
    // therefore have to come before those with true.
    bool ProjectShown;
    bool Argument;
    bool ExpectModified;
    const char *ExpectStatus;
};

TEST_F(MainformFrame, SetModifiedOnlyMarksAShownProject)
{
    const TModifiedCase Cases[] = {
        {"no project, true", false, true, false, ""},
        {"project, true", true, true, true, "Modified"},
        {"project, false", true, false, false, ""},
    };
    WriteProjectOfSizes(TempPath("a.LngProject"), {1});
    for (const TModifiedCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.ProjectShown && !Form->DBValid())
            OpenProject(TempPath("a.LngProject"));
        // The opposite value goes first, so that the second call is a real change. For "project,
        // false" the mark is set and then has to vanish again, from Modified() as well as from the
        // status bar; for "no project, true" the second call must have no effect.
        Form->SetModified(!Case.Argument);
        Form->SetModified(Case.Argument);
        EXPECT_EQ(Form->Modified(), Case.ExpectModified);
        EXPECT_EQ(StatusText(1), Case.ExpectStatus);
        EXPECT_EQ(StatusText(2), "");
    }
}

// Only the name is set and no file is opened, so the paths need not exist. FileName() has to keep
// the full path while the caption takes the part after the last slash; an empty name leaves out
// the brackets too.
TEST_F(MainformFrame, CaptionShowsTheFileNameWithoutFolder)
{
    const std::pair<QString, QString> Cases[] = {
        {"/work/German.LngProject", "Korlane Language Editor [German.LngProject]"},
        {"German.LngProject", "Korlane Language Editor [German.LngProject]"},
        {"", "Korlane Language Editor"},
    };
    for (const auto &[FileName, Caption] : Cases) {
        Form->SetFileName(FileName);
        EXPECT_EQ(Form->FileName(), FileName);
        EXPECT_EQ(Form->windowTitle(), Caption);
    }
}

TEST_F(MainformFrame, AboutBoxShowsVersionBuildNoticeAndAddress)
{
    Prompter.AnswerMessage(TMessageButton::Ok);
    Trigger("MenuAbout");
    ASSERT_EQ(Prompter.Questions().size(), 1);
    const auto &Box = Prompter.Questions().constFirst();
    EXPECT_EQ(Box.MessageKind, TMessageKind::Information);
    EXPECT_EQ(Box.Buttons, TMessageButtons::Ok);
    const QStringList Lines = Box.Text.split(QLatin1Char('\n'));
    // Fatal, because the lines are indexed from 0 to 4 below.
    ASSERT_EQ(Lines.size(), 5);
    // Version and build are compared as literals and have to be changed here along with the
    // program. The last two lines only need to hold some text.
    EXPECT_EQ(Lines[0], "Korlane Language Editor 2.0");
    EXPECT_EQ(Lines[1], "Build 250119.84");
    EXPECT_EQ(Lines[2], "");
    EXPECT_FALSE(Lines[3].isEmpty());
    EXPECT_FALSE(Lines[4].isEmpty());
}

// Qt reports the main Return key and the keypad's Enter as two different keys, so both are pressed
// between "ab" and "c". If either got through, a line break would split "abc" in the text compared
// at the end.
TEST_F(MainformFrame, EditorsTakeNoLineBreakFromTheEnterKey)
{
    WriteProjectOfSizes(TempPath("a.LngProject"), {1});
    OpenProject(TempPath("a.LngProject"));
    // Making the string current puts its translation, "Text 1.0", into the editor. The check that
    // the editor is enabled is fatal, as a disabled one would take no keys.
    Tree()->setCurrentIndex(Form->DBViewModel()->StringNode(0, 0));
    auto *Editor = Child<QTextEdit>("TranslationEdit");
    ASSERT_TRUE(Editor->isEnabled());
    Editor->setFocus();
    Editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(Editor, "ab");
    QTest::keyClick(Editor, Qt::Key_Return);
    QTest::keyClick(Editor, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClicks(Editor, "c");
    EXPECT_EQ(Editor->toPlainText(), "Text 1.0abc");
}

TEST_F(MainformFrame, EditorsShareThePanelWidthOnEveryResize)
{
    QWidget *Panel = Child<QWidget>("EditorPanel");
    QWidget *DefaultEdit = Child<QWidget>("DefaultEdit");
    QWidget *RightBar = Child<QWidget>("TranslationEditTitleBar");
    QWidget *TranslationEdit = Child<QWidget>("TranslationEdit");
    // Even and odd widths, growing and shrinking, so that a position left over from the previous
    // size would show.
    for (int Width : {842, 700, 1001, 1366, 841}) {
        SCOPED_TRACE(Width);
        Form->resize(Width, 730);
        QCoreApplication::processEvents();
        // Fatal, since all numbers below are worked out from Width and mean nothing if the window
        // did not take that size.
        ASSERT_EQ(Panel->width(), Width);
        // The division rounds down, and both editors get Half - 21, so they are equally wide at
        // odd widths too. At 841, Half is 420: both are 399 wide and the right one runs from 439
        // to 838, which leaves the odd pixel at the right edge.
        const int Half = Width / 2;
        EXPECT_EQ(DefaultEdit->geometry(), QRect(19, 44, Half - 21, 136));
        EXPECT_EQ(RightBar->geometry(), QRect(Half + 2, 44, 15, 136));
        EXPECT_EQ(TranslationEdit->geometry(), QRect(Half + 19, 44, Half - 21, 136));
        EXPECT_EQ(Child<QWidget>("EditorTitleBar")->geometry(), QRect(0, 0, Width, 18));
        EXPECT_EQ(Panel->height(), 200);
    }
    // The design width: 19 to 419, side bar at 423, 440 to 840.
    Form->resize(842, 900);
    // The window is now 900 high instead of 730, and the panel must still keep its 200.
    QCoreApplication::processEvents();
    // QRect::right() is the last column inside the rectangle, one less than left plus width;
    // adding 1 gives the edge, 440 + 400 = 840.
    EXPECT_EQ(TranslationEdit->geometry().right() + 1, 840);
    EXPECT_EQ(Panel->height(), 200);
}

} // namespace
