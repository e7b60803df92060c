// What a screen reader learns of the window and its dialogs: every control
// that can take the focus has a name and a description, the main controls
// the names a user knows them by, and a string's row tells its state and
// its problems, which the mouse gets from the row's tooltip.
#include "EditorTestSupport.h"

#include "TDBViewModel.h"
#include "TFindDialog.h"
#include "TQtPrompter.h"

#include <QAccessible>
#include <QComboBox>
#include <QInputDialog>
#include <QTest>
#include <QTreeView>

namespace {

QString AccessibleText(QWidget *Control, QAccessible::Text Kind)
{
    QAccessibleInterface *Interface = QAccessible::queryAccessibleInterface(Control);
    return Interface != nullptr ? Interface->text(Kind) : QString();
}

// The controls of Window (popups and other windows aside) that can take the
// focus but lack a name or a description, as "Window: class object".
QStringList Unnamed(QWidget &Window)
{
    QStringList Missing;
    for (QWidget *Control : Window.findChildren<QWidget *>()) {
        if (Control->window() != &Window || Control->focusPolicy() == Qt::NoFocus)
            continue;
        const QString Which =
            QStringLiteral("%1: %2 %3")
                .arg(Window.objectName().isEmpty() ? QLatin1String(Window.metaObject()->className())
                                                   : Window.objectName(),
                     QLatin1String(Control->metaObject()->className()), Control->objectName());
        if (AccessibleText(Control, QAccessible::Name).trimmed().isEmpty())
            Missing << Which + QStringLiteral(" has no name");
        if (AccessibleText(Control, QAccessible::Description).trimmed().isEmpty())
            Missing << Which + QStringLiteral(" has no description");
    }
    return Missing;
}

class Accessibility : public TEditorWindowTest
{
protected:
    // Opens a dialog of the window and returns what Look found in it.
    QStringList InDialog(const std::function<void()> &Open, const std::function<QStringList(QDialog &)> &Look)
    {
        QStringList Found;
        Prompter.AnswerDialog([&](QDialog &Dialog) {
            Found = Look(Dialog);
            return int(QDialog::Rejected);
        });
        Open();
        EXPECT_EQ(Prompter.PendingAnswers(), 0);
        return Found;
    }
};

TEST_F(Accessibility, EveryControlThatTakesTheFocusHasANameAndADescription)
{
    Open({{.Group = "A", .OValue = "Yes", .TValue = "Ja"},
          {.Group = "A", .OValue = "Yes", .TValue = "Jawohl"}});
    Focus({0, 0});
    QStringList Missing = Unnamed(*Form);
    for (const auto &[Name, Open] : {
             std::pair<const char *, std::function<void()>>{"MenuProperties",
                                                            [this] { Trigger("MenuProperties"); }},
             {"MenuPreferences", [this] { Trigger("MenuPreferences"); }},
             {"MenuStatistic", [this] { Trigger("MenuStatistic"); }},
             {"MenuWelcome", [this] { Trigger("MenuWelcome"); }},
         }) {
        SCOPED_TRACE(Name);
        Missing << InDialog(Open, [](QDialog &Dialog) { return Unnamed(Dialog); });
    }
    Trigger("MenuFind");
    Missing << Unnamed(*Child<TFindDialog>("FindDialog"));
    QInputDialog GoTo(Form.get());
    GoTo.setObjectName(QStringLiteral("GoTo"));
    TQtPrompter::SetUpInputDialog(GoTo, QStringLiteral("Go To"), QStringLiteral("Item:"), QString());
    GoTo.show();
    Missing << Unnamed(GoTo);
    EXPECT_TRUE(Missing.isEmpty()) << Missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Accessibility, TheMainControlsAreNamedAsTheUserKnowsThem)
{
    Open({{.Group = "A", .OValue = "Yes", .TValue = "Ja"},
          {.Group = "A", .OValue = "Yes", .TValue = "Jawohl"}});
    Focus({0, 0});
    const std::pair<const char *, const char *> Names[] = {
        {"DefaultEdit", "Native text"},
        {"TranslationEdit", "Translation"},
        {"DBView", "Strings"},
        {"FilterEdit", "Filter"},
        {"HistoryButton", "Translation history"},
        {"IsTranslatedCheckbox", "Translation Complete"},
        {"FilterUnfinishedButton", "Unfinished"},
        {"DeleteTranslationButton", "Revert Translation"},
    };
    for (const auto &[Object, Name] : Names) {
        SCOPED_TRACE(Object);
        QWidget *Control = Child<QWidget>(Object);
        ASSERT_NE(Control, nullptr);
        EXPECT_EQ(AccessibleText(Control, QAccessible::Name).toStdString(), Name);
        EXPECT_FALSE(AccessibleText(Control, QAccessible::Description).isEmpty());
    }
    // The language list is named by what it chooses, not by the language shown.
    const QStringList Language = InDialog([this] { Trigger("MenuProperties"); },
                                          [](QDialog &Dialog) {
                                              QWidget *List = Dialog.findChild<QComboBox *>("LangIDComboBox");
                                              return QStringList{AccessibleText(List, QAccessible::Name),
                                                                 AccessibleText(List, QAccessible::Value)};
                                          });
    EXPECT_EQ(Language.join(QLatin1Char('|')).toStdString(), "Language|Afrikaans");
}

TEST_F(Accessibility, AStringsRowDescribesItsStateFlagsAndProblems)
{
    Open({{.Group = "A", .OValue = "&File", .TValue = "Datei"},
          {.Group = "A", .OValue = "Open", .TValue = "Offen", .Translated = true},
          {.Group = "A", .OValue = "Close %s", .TValue = "Close", .Flags = 4},
          {.Group = "A", .OValue = "Pro", .Translated = true, .Flags = 3}});
    const struct
    {
        TRow Row;
        const char *Description;
    } Rows[] = {
        {{0, 0}, "Not complete; Number of \"&\" accelerator marks differs from the native text"},
        {{0, 1}, "Complete"},
        {{0, 2}, "Not complete; New; Not matching %s usage; Not matching %s count"},
        {{0, 3}, "Complete; Do not translate; Pro version"},
    };
    for (const auto &[Row, Description] : Rows) {
        SCOPED_TRACE(::testing::PrintToString(Row));
        // Every cell of the row tells it, as every cell shows the row's tooltip.
        for (int Column = 0; Column < TDBViewModel::ColumnCount; ++Column)
            EXPECT_EQ(Index(Row)
                          .siblingAtColumn(Column)
                          .data(Qt::AccessibleDescriptionRole)
                          .toString()
                          .toStdString(),
                      Description)
                << Column;
    }
    EXPECT_FALSE(Index({0, -1}).data(Qt::AccessibleDescriptionRole).isValid());

    // Through the tree's accessible cells: the first string's row, its native text cell.
    Tree()->expandAll();
    QAccessibleInterface *TreeInterface = QAccessible::queryAccessibleInterface(Tree());
    ASSERT_NE(TreeInterface, nullptr);
    QAccessibleTableInterface *Table = TreeInterface->tableInterface();
    ASSERT_NE(Table, nullptr);
    QAccessibleInterface *Cell = Table->cellAt(1, TDBViewModel::NativeTextColumn);
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell->text(QAccessible::Name).toStdString(), "&File");
    EXPECT_EQ(Cell->text(QAccessible::Description).toStdString(),
              "Not complete; Number of \"&\" accelerator marks differs from the native text");
}

} // namespace
