// The problems list: hidden until Edit > Problems List shows it, every
// problem of the project in tree order, following each edit, and Return or
// a double click going to the string. Whether it is shown is kept with the
// other settings.
#include "EditorTestSupport.h"

#include "TEditorPanel.h"
#include "TProblemsPanel.h"

#include "model/StringHash.h"
#include "operations/ProjectProblems.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using TCells = std::vector<QString>;

class ProblemsPanel : public TEditorWindowTest
{
protected:
    // Two problems of one string, one string with none, and one native
    // text translated two ways: a label shared by strings at two positions.
    void OpenMixed()
    {
        Open({{.Group = "A", .OValue = "Open %s", .TValue = "\u00d6ffnen"},
              {.Group = "A", .OValue = "Close", .TValue = "Close"},
              {.Group = "B", .OValue = "&File", .TValue = "Datei"},
              {.Group = "B", .OValue = "Close", .TValue = "Zu"},
              {.Group = "B", .OValue = "Quit", .TValue = "Beenden"}});
    }
    TProblemsPanel *Panel() const { return Child<TProblemsPanel>("ProblemsPanel"); }
    QTableView *View() const { return Child<QTableView>("ProblemsView"); }
    std::vector<TCells> Rows() const
    {
        std::vector<TCells> Rows;
        const QAbstractItemModel *Model = View()->model();
        for (int Row = 0; Row < Model->rowCount(); ++Row) {
            Rows.emplace_back();
            for (int Column = 0; Column < Model->columnCount(); ++Column)
                Rows.back().push_back(Model->index(Row, Column).data().toString());
        }
        return Rows;
    }
    // The window lays itself out again once the event loop runs.
    void ShowByKey()
    {
        PressKey(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::processEvents();
    }
};

TEST_F(ProblemsPanel, HiddenByDefaultWithoutMovingTheEditorsThenListsEveryProblemInTreeOrder)
{
    OpenMixed();
    const QRect Editors = Form->findChild<TEditorPanel *>()->geometry();
    EXPECT_TRUE(Panel()->isHidden());
    EXPECT_FALSE(Action("MenuProblemsList")->isChecked());

    ShowByKey();
    EXPECT_TRUE(Panel()->isVisible());
    EXPECT_TRUE(Action("MenuProblemsList")->isChecked());
    // Under the tree, above the editors, which stay where they were.
    const QWidget *Editor = Form->findChild<TEditorPanel *>();
    EXPECT_EQ(Editor->geometry(), Editors);
    EXPECT_GE(Panel()->mapTo(Form.get(), QPoint(0, 0)).y(),
              Tree()->mapTo(Form.get(), QPoint(0, Tree()->height())).y());
    EXPECT_LE(Panel()->mapTo(Form.get(), QPoint(0, Panel()->height())).y(),
              Editor->mapTo(Form.get(), QPoint(0, 0)).y());
    EXPECT_GE(Tree()->height(), Panel()->height());
    EXPECT_EQ(Panel()->windowTitle(), "Problems (5)");
    EXPECT_FALSE(Panel()->accessibleName().isEmpty());
    EXPECT_FALSE(View()->accessibleName().isEmpty());
    const std::vector<TCells> Expected = {
        {"A", "String-1", "1", "Error", "placeholders", "Not matching %s usage"},
        {"A", "String-1", "1", "Error", "placeholders", "Not matching %s count"},
        {"A", "String-2", "2", "Warning", "inconsistent", "Translated differently at position 4 in B"},
        {"B", "String-3", "3", "Warning", "accelerators",
         "Number of \"&\" accelerator marks differs from the native text"},
        {"B", "String-2", "4", "Warning", "inconsistent", "Translated differently at position 2 in A"}};
    EXPECT_EQ(Rows(), Expected);

    Trigger("MenuProblemsList");
    QApplication::processEvents();
    EXPECT_TRUE(Panel()->isHidden());
    EXPECT_EQ(Form->findChild<TEditorPanel *>()->geometry(), Editors);
}

TEST_F(ProblemsPanel, FollowsAnEditKeepingTheCurrentProblem)
{
    OpenMixed();
    ShowByKey();
    View()->setCurrentIndex(View()->model()->index(3, 0)); // the accelerators of "&File"

    // "Zu" becomes "Close": the inconsistency goes from both strings.
    Focus({1, 1});
    TranslationEdit()->selectAll();
    QTest::keyClicks(TranslationEdit(), "Close");
    EXPECT_EQ(Panel()->windowTitle(), "Problems (3)");
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[2][1], "String-3");
    EXPECT_EQ(View()->currentIndex().row(), 2);

    // A new problem on the last string appears after the others.
    Focus({1, 2});
    TranslationEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(TranslationEdit(), " ");
    EXPECT_EQ(Panel()->windowTitle(), "Problems (4)");
    EXPECT_EQ(Rows().back(), TCells({"B", "String-5", "5", "Warning", "trailing-blanks",
                                     "Trailing blanks differ from the native text"}));
    EXPECT_EQ(View()->currentIndex().row(), 2);
}

TEST_F(ProblemsPanel, ReturnAndDoubleClickGoToTheString)
{
    OpenMixed();
    ShowByKey();
    Focus({0, 0});
    View()->setFocus();
    View()->setCurrentIndex(View()->model()->index(4, 1));
    QTest::keyClick(View(), Qt::Key_Return);
    EXPECT_EQ(Focused(), TRow({1, 1}));

    const QRect Cell = View()->visualRect(View()->model()->index(2, 4));
    // A double click arrives as a click followed by the second press.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, Cell.center());
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, Cell.center());
    EXPECT_EQ(Focused(), TRow({0, 1}));
}

TEST_F(ProblemsPanel, NarrowsToOneCheckOfThoseFound)
{
    OpenMixed();
    ShowByKey();
    QComboBox *Checks = Child<QComboBox>("ProblemsCheckBox");
    QStringList Items;
    for (int Item = 0; Item < Checks->count(); ++Item)
        Items << Checks->itemText(Item);
    EXPECT_EQ(Items, QStringList({"All checks", "placeholders", "accelerators", "inconsistent"}));

    Checks->setFocus();
    for (int Step = 0; Step < 3; ++Step)
        QTest::keyClick(Checks, Qt::Key_Down, Qt::NoModifier);
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[1], TCells({"B", "String-2", "4", "Warning", "inconsistent",
                                 "Translated differently at position 2 in A"}));
    EXPECT_EQ(Panel()->windowTitle(), "Problems (2)");

    // Mending the inconsistency empties the list but keeps the choice.
    Focus({1, 1});
    TranslationEdit()->selectAll();
    QTest::keyClicks(TranslationEdit(), "Close");
    EXPECT_EQ(Rows().size(), 0u);
    EXPECT_EQ(Checks->currentText(), "inconsistent");

    QTest::keyClick(Checks, Qt::Key_Home, Qt::NoModifier);
    EXPECT_EQ(Rows().size(), 3u);
}

// Ctrl+Shift+I, the button or the row's menu ignores the row's check for its
// string; the list moves on to the next problem, ready for the next key.
TEST_F(ProblemsPanel, IgnoresTheCurrentRowsCheckForItsString)
{
    OpenMixed();
    ShowByKey();
    QToolButton *Button = Child<QToolButton>("ProblemsIgnoreButton");
    EXPECT_FALSE(Button->isEnabled()); // no current row yet
    View()->setFocus();
    View()->setCurrentIndex(View()->model()->index(0, 4)); // "Open %s": placeholders
    EXPECT_TRUE(Button->isEnabled());
    QTest::keyClick(View(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Panel()->windowTitle(), "Problems (3)");
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[0][4], "inconsistent");
    EXPECT_EQ(View()->currentIndex().row(), 0);
    EXPECT_TRUE(QFileInfo::exists(TempPath(QStringLiteral("project.LngProject.korlane"))));

    EXPECT_FALSE(Button->accessibleName().isEmpty());
    QTest::mouseClick(Button, Qt::LeftButton); // String-2's inconsistency
    EXPECT_EQ(Panel()->windowTitle(), "Problems (2)");
    const QList<QAction *> Menu = View()->actions();
    ASSERT_EQ(Menu.size(), 1);
    EXPECT_EQ(View()->contextMenuPolicy(), Qt::ActionsContextMenu);
    Menu[0]->trigger();
    EXPECT_EQ(Panel()->windowTitle(), "Problems (1)");
    EXPECT_EQ(StatusText(3), "Problems: 1");
}

TEST_F(ProblemsPanel, ShownStateSurvivesARestartOfTheWindow)
{
    for (const bool Shown : {true, false}) {
        Trigger("MenuProblemsList");
        EXPECT_EQ(Action("MenuProblemsList")->isChecked(), Shown);
        Form->close();
        Form = std::make_unique<TMainform>(Prompter);
        Form->show();
        EXPECT_EQ(Action("MenuProblemsList")->isChecked(), Shown);
        EXPECT_EQ(Panel()->isVisible(), Shown);
    }
}

// An edit replaces only its strings' rows: after every edit the rows are
// those a new list would have, whatever check is shown, and no edit resets
// the list (a reset loses the reader's place in a long list).
TEST(ProblemsModel, EditsGiveTheRowsOfANewListWithoutAReset)
{
    const QString Natives[] = {u"Open %s..."_s, u"Close"_s, u"&File"_s, u"Close"_s, u"Page 1 of 2"_s};
    const QString Translations[] = {
        u""_s, u"Zu"_s, u"Schlie\u00dfen"_s, u"\u00d6ffnen %s..."_s, u"&Datei "_s, u"Seite 1 von 3"_s};
    TLngProjectDB DB;
    for (int I = 0; I < 40; ++I) {
        const QString &Native = Natives[I % 5];
        const quint64 Hash = StringHash64(Native);
        DB.AddValue(u"G%1"_s.arg(I / 7), Native, Native, QString(), Hash, quint32(I / 7), true, TLngFlags());
    }
    TProjectProblems Problems;
    Problems.Check(DB);
    ASSERT_EQ(Problems.SameNative(1).size(), 16u);
    for (const QString &Check : {u""_s, u"inconsistent"_s, u"placeholders"_s}) {
        TProblemsModel Model(DB, Problems);
        Model.Rebuild(Check);
        QSignalSpy Resets(&Model, &QAbstractItemModel::modelReset);
        quint32 Random = 7;
        for (int Edit = 0; Edit < 300; ++Edit) {
            Random = Random * 1103515245u + 12345u;
            const int Global = int((Random >> 8) % 40);
            int Group = 0;
            int Position = 0;
            ASSERT_TRUE(DB.FindValue(Global, Group, Position));
            TLngItem &Item = *DB.GetValue(quint32(Group), quint32(Position));
            Item.TValue = Translations[(Random >> 20) % 6];
            Problems.Recheck(Global, Item);
            Model.StringChanged(Global);

            TProblemsModel Fresh(DB, Problems);
            Fresh.Rebuild(Check);
            ASSERT_EQ(Model.rowCount(), Fresh.rowCount())
                << "edit " << Edit << ", check " << Check.toStdString();
            for (int Row = 0; Row < Fresh.rowCount(); ++Row) {
                ASSERT_EQ(Model.GlobalIndexOf(Row), Fresh.GlobalIndexOf(Row)) << "edit " << Edit;
                ASSERT_EQ(Model.LineOf(Row), Fresh.LineOf(Row)) << "edit " << Edit;
            }
            ASSERT_EQ(Model.ChecksFound(), Fresh.ChecksFound()) << "edit " << Edit;
        }
        EXPECT_EQ(Resets.count(), 0);
    }
}

} // namespace
