// Helpers of the translation editor and navigation tests.
#include "EditorTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

// Puts test projects on the disk, opens them in the main window and translates between TRow values
// and the tree's model indexes. Open and OpenSizes write a file into the temporary folder, open it
// and then drop the questions recorded on the way. Index turns a TRow into a model index, Focus
// builds on it, and Focused goes the other way from the current index.
std::ostream &operator<<(std::ostream &Stream, const TRow &Row)
{
    return Stream << "(" << Row.Group << ", " << Row.Row << ")";
}

void TEditorWindowTest::SetUp()
{
    Prompter.SystemClipboard = true;
    // The clipboard belongs to the application and not to the fixture, so text from an earlier
    // test would still be in it.
    QGuiApplication::clipboard()->clear();
    TMainformTest::SetUp();
}

void TEditorWindowTest::Open(const std::vector<TTestString> &Strings)
{
    WriteProject(TempPath(QStringLiteral("project.LngProject")), Strings);
    OpenProject(TempPath(QStringLiteral("project.LngProject")));
    ASSERT_TRUE(Form->DBValid());
    Prompter.ClearQuestions();
}

void TEditorWindowTest::OpenSizes(std::initializer_list<int> Sizes)
{
    WriteProjectOfSizes(TempPath(QStringLiteral("sizes.LngProject")), Sizes);
    OpenProject(TempPath(QStringLiteral("sizes.LngProject")));
    ASSERT_TRUE(Form->DBValid());
    Prompter.ClearQuestions();
}

QModelIndex TEditorWindowTest::Index(TRow Row) const
{
    const QAbstractItemModel *Model = Tree()->model();
    const QModelIndex Group = Model->index(Row.Group, 0);
    // {2, -1} gives the third group row itself, {2, 0} the first string under it.
    return Row.Row < 0 ? Group : Model->index(Row.Row, 0, Group);
}

void TEditorWindowTest::Focus(TRow Row)
{
    const QModelIndex Node = Index(Row);
    ASSERT_TRUE(Node.isValid()) << Row;
    Tree()->setCurrentIndex(Node);
}

TRow TEditorWindowTest::Focused() const
{
    const QModelIndex Node = Tree()->currentIndex();
    if (!Node.isValid())
        return {-1, -1};
    if (Node.parent().isValid())
        return {Node.parent().row(), Node.row()};
    return {Node.row(), -1};
}

QString TEditorWindowTest::Clipboard() const
{
    return QGuiApplication::clipboard()->text();
}

void TEditorWindowTest::SetClipboard(const QString &Text) const
{
    QGuiApplication::clipboard()->setText(Text);
}
