// Helpers of the translation editor and navigation tests.
#include "EditorTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QSettings>
#include <QTest>

std::ostream &operator<<(std::ostream &Stream, const TRow &Row)
{
    return Stream << "(" << Row.Group << ", " << Row.Row << ")";
}

void TEditorWindowTest::SetUp()
{
    ASSERT_TRUE(Dir.isValid());
    QGuiApplication::clipboard()->clear();
    RecreateForm();
}

void TEditorWindowTest::RecreateForm(std::initializer_list<std::pair<const char *, const char *>> Settings)
{
    Form.reset();
    ClearSettings();
    QSettings Stored(QStringLiteral("Korlane"), QStringLiteral("Verbatra"));
    for (const auto &[Name, Value] : Settings)
        Stored.setValue(QLatin1String(Name), QLatin1String(Value));
    Stored.sync();
    Form = std::make_unique<TMainform>(Prompter);
    Form->show();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
}

void TEditorWindowTest::Open(const std::vector<TTestString> &Strings)
{
    WriteProject(Dir.filePath(QStringLiteral("project.LngProject")), Strings);
    Prompter.AnswerFile(Dir.filePath(QStringLiteral("project.LngProject")));
    Trigger("MenuOpen");
    ASSERT_TRUE(Form->DBValid());
    Prompter.ClearQuestions();
}

void TEditorWindowTest::OpenSizes(std::initializer_list<int> Sizes)
{
    WriteProjectOfSizes(Dir.filePath(QStringLiteral("sizes.LngProject")), Sizes);
    Prompter.AnswerFile(Dir.filePath(QStringLiteral("sizes.LngProject")));
    Trigger("MenuOpen");
    ASSERT_TRUE(Form->DBValid());
    Prompter.ClearQuestions();
}

void TEditorWindowTest::Trigger(const char *Name)
{
    QAction *Item = Child<QAction>(Name);
    ASSERT_NE(Item, nullptr);
    ASSERT_TRUE(Item->isEnabled()) << Name << " is disabled";
    Item->trigger();
}

void TEditorWindowTest::PressKey(QWidget *Target, Qt::Key Key, Qt::KeyboardModifiers Modifiers)
{
    QWidget *Receiver = Target != nullptr ? Target : Form.get();
    if (Target != nullptr) {
        Target->setFocus();
        ASSERT_TRUE(Target->hasFocus());
    }
    QTest::keyClick(Receiver, Key, Modifiers);
}

QModelIndex TEditorWindowTest::Index(TRow Row) const
{
    const QAbstractItemModel *Model = Tree()->model();
    const QModelIndex Group = Model->index(Row.Group, 0);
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
