// The properties dialog through the real window: what it shows of the
// project's metadata, what OK stores (and that it always marks the project
// modified), that Cancel, Escape and the close box change nothing, values
// longer than what may be typed kept whole, and the version edit's keys.
#include "AppTestSupport.h"

#include "TPropertiesForm.h"
#include "model/LangIDTable.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Drives the project properties dialog against a project whose metadata the fixture has set to
// known values. Most tests go through the main window: the answer is queued with Prompter first,
// the shortcut opens the dialog, the queued function works on its widgets, and afterwards the
// database and the modified state are compared. Because the answer runs inside the key press, it
// has to be queued before the dialog opens, and the recorded questions have to be cleared between
// rounds. Tests of the edits alone build a TPropertiesForm directly, without the window or the
// prompter.
class Properties : public TMainformTest
{
protected:
    // The base fixture has to be set up first, as it provides the window used here. The metadata
    // is put straight into the database after the project is opened. This leaves the project
    // unmodified, which the cancel test relies on when it expects the modified state to be false.
    void SetUp() override
    {
        TMainformTest::SetUp();
        Project = TempPath("German.LngProject");
        WriteProjectOfSizes(Project, {2});
        OpenProject(Project);
        Form->DB().SetLangCode(1031);
        Form->DB().SetLangVersion({1, 2, 3, 4});
        Form->DB().SetLangAuthor(QStringLiteral("Anna"));
        Form->DB().SetLangName(QStringLiteral("Deutsch"));
        Form->DB().SetLangComment(QStringLiteral("first"));
        // RunDialog expects exactly one recorded question, so whatever opening the project
        // recorded is dropped here.
        Prompter.ClearQuestions();
    }

    static QComboBox *Languages(QDialog &Dialog) { return Dialog.findChild<QComboBox *>("LangIDComboBox"); }
    static QLineEdit *Edit(QDialog &Dialog, const char *Name) { return Dialog.findChild<QLineEdit *>(Name); }

    // Opens the dialog with Ctrl+P; Act works on it as the user would and
    // returns how it closed.
    void RunDialog(const std::function<int(QDialog &)> &Act)
    {
        // Queued before the key press, because the press opens the dialog and Act runs before
        // PressKey returns. A failed ASSERT below leaves RunDialog only; the calling test goes on.
        Prompter.AnswerDialog(Act);
        PressKey(Qt::Key_P);
        ASSERT_EQ(Prompter.Questions().size(), 1);
        EXPECT_EQ(Prompter.Questions().constFirst().Text, "Properties");
    }
    // Presses a button that is expected to close the dialog and hands back its result, so that Act
    // can return the value directly. The result is read after the click, when the dialog has set
    // it.
    static int ClickButton(QDialog &Dialog, const char *Name)
    {
        QTest::mouseClick(Dialog.findChild<QPushButton *>(Name), Qt::LeftButton);
        EXPECT_FALSE(Dialog.isVisible());
        return Dialog.result();
    }

    QString Project;
};

TEST_F(Properties, ShowsTheProjectsMetadataAndOkWithoutChangesKeepsItButMarksModified)
{
    // Collected while the dialog is open and compared after it has closed, since the widgets
    // belong to the dialog and are out of reach outside the answer.
    QStringList Shown;
    RunDialog([&Shown](QDialog &Dialog) {
        Shown << Languages(Dialog)->currentText() << QString::number(Languages(Dialog)->count());
        for (const char *Name : {"LangVersionEdit", "LangAuthorEdit", "LangNameEdit", "LangCommentEdit"})
            Shown << Edit(Dialog, Name)->text();
        EXPECT_EQ(Dialog.focusWidget(), Dialog.findChild<QPushButton *>("OKBtn"));
        return ClickButton(Dialog, "OKBtn");
    });
    // The second text is the number of languages in the list, turned into a string so that one
    // comparison covers everything read from the dialog.
    EXPECT_EQ(Shown, QStringList({"German", "171", "1.2.3.4", "Anna", "Deutsch", "first"}));
    EXPECT_EQ(Form->DB().LangCode(), 1031);
    EXPECT_EQ(Form->DB().LangVersion(), (TLngVersion{1, 2, 3, 4}));
    EXPECT_EQ(Form->DB().LangAuthor(), "Anna");
    // Modified is expected although no value differs: OK counts as a change by itself.
    ExpectShowing(Project, true);
}

TEST_F(Properties, OkStoresWhatWasChosenAndTyped)
{
    const QString LongAuthor(500, QLatin1Char('a'));
    // On the clipboard before the dialog opens, so that Ctrl+V in the author edit finds it.
    QGuiApplication::clipboard()->setText(LongAuthor);
    RunDialog([](QDialog &Dialog) {
        // The list position is looked up from the code, so the test does not depend on where the
        // language stands in the list.
        Languages(Dialog)->setCurrentIndex(LangCodeToIndex(1033));
        QLineEdit *Version = Edit(Dialog, "LangVersionEdit");
        Version->selectAll();
        QTest::keyClicks(Version, "1.70000");
        // Pasted over "Anna": 500 characters go in, a 501st typed does not.
        QLineEdit *Author = Edit(Dialog, "LangAuthorEdit");
        Author->setFocus();
        // Selecting everything first makes the paste replace "Anna". Without it the field would
        // need 504 characters, over the limit of 500, and the paste would be refused.
        QTest::keyClick(Author, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Author, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(Author, Qt::Key_B);
        // Blanks at both ends show that OK does not trim the comment.
        Edit(Dialog, "LangCommentEdit")->setText(QStringLiteral("  kept as typed  "));
        return ClickButton(Dialog, "OKBtn");
    });
    EXPECT_EQ(Form->DB().LangCode(), 1033);
    // Each part is kept in 16 bits: 70000 - 65536 = 4464. The two parts that were not typed become
    // 0.
    EXPECT_EQ(Form->DB().LangVersion(), (TLngVersion{1, 4464, 0, 0}));
    EXPECT_EQ(Form->DB().LangAuthor(), LongAuthor);
    EXPECT_EQ(Form->DB().LangComment(), "  kept as typed  ");
    ExpectShowing(Project, true);
}

TEST_F(Properties, CancelEscapeAndTheCloseBoxChangeNothing)
{
    // Escape is sent to several controls because the focused control gets the key before the
    // dialog does, and one that used it up would keep the dialog open. The result of ClickButton
    // is dropped here, as the loop reads Dialog.result() for each way alike.
    const std::pair<const char *, std::function<void(QDialog &)>> Ways[] = {
        {"Cancel", [](QDialog &Dialog) { ClickButton(Dialog, "CancelBtn"); }},
        {"Escape in an edit",
         [](QDialog &Dialog) { QTest::keyClick(Edit(Dialog, "LangNameEdit"), Qt::Key_Escape); }},
        {"Escape on the list", [](QDialog &Dialog) { QTest::keyClick(Languages(Dialog), Qt::Key_Escape); }},
        {"Escape in the version edit",
         [](QDialog &Dialog) { QTest::keyClick(Edit(Dialog, "LangVersionEdit"), Qt::Key_Escape); }},
        {"close box", [](QDialog &Dialog) { Dialog.close(); }},
    };
    // The rounds share one window and one project, so each also relies on the round before having
    // changed nothing.
    for (const auto &[Name, Close] : Ways) {
        SCOPED_TRACE(Name);
        Prompter.ClearQuestions();
        // The init-capture gives the structured binding a name of its own, as C++17 does not let a
        // lambda capture such a binding directly.
        RunDialog([&Close = Close](QDialog &Dialog) {
            // Each control gets a value that differs from the stored one before the dialog is
            // left, so a way of closing that stored anything would show below. Index 0 is
            // Afrikaans, not the German set up.
            Languages(Dialog)->setCurrentIndex(0);
            Edit(Dialog, "LangNameEdit")->setText(QStringLiteral("changed"));
            Edit(Dialog, "LangVersionEdit")->setText(QStringLiteral("9.9"));
            Close(Dialog);
            EXPECT_FALSE(Dialog.isVisible());
            return Dialog.result();
        });
        EXPECT_EQ(Form->DB().LangCode(), 1031);
        EXPECT_EQ(Form->DB().LangName(), "Deutsch");
        EXPECT_EQ(Form->DB().LangVersion(), (TLngVersion{1, 2, 3, 4}));
        ExpectShowing(Project, false);
    }
}

// A code without an entry selects index 0, and OK then stores that entry's code: 9999 shows
// Afrikaans and comes back as 1078, though the user chose nothing. For a code that two entries
// share, the first is selected, and storing it gives the same code again: 1072 shows Sesotho and
// stays 1072.
TEST_F(Properties, TheFirstEntryStandsForACodeTheListLacksAndTheFirstOfTwoForASharedOne)
{
    for (const auto &[Code, Shown, Stored] :
         {std::tuple{9999, "Afrikaans", 1078}, std::tuple{1072, "Sesotho", 1072}}) {
        Form->DB().SetLangCode(Code);
        Prompter.ClearQuestions();
        QString Current;
        RunDialog([&Current](QDialog &Dialog) {
            Current = Languages(Dialog)->currentText();
            return ClickButton(Dialog, "OKBtn");
        });
        EXPECT_EQ(Current, QLatin1String(Shown));
        EXPECT_EQ(Form->DB().LangCode(), Stored);
    }
}

// What the project holds is shown and, after OK without an edit, stored
// unchanged however long; typing and pasting cannot make it longer, but it
// may shrink, and undo brings it back.
TEST_F(Properties, LongValuesSurviveOkAndRefuseToGrow)
{
    // Every value is longer than its edit lets anyone type. The version has 23 characters against
    // a limit of 20; the texts have 501 to 1000 against 500, with 501 as the smallest length over
    // the limit.
    const struct
    {
        const char *Edit;
        QString Value;
    } Cases[] = {
        {"LangVersionEdit", QStringLiteral("65535.65535.65535.65535")},
        {"LangAuthorEdit", QString(501, QLatin1Char('a'))},
        {"LangAuthorEdit", QString(600, QLatin1Char('b'))},
        {"LangNameEdit", QString(600, QLatin1Char('n'))},
        {"LangCommentEdit", QString(1000, QLatin1Char('c'))},
    };
    for (const auto &[Name, Value] : Cases) {
        SCOPED_TRACE(std::string(Name) + " of " + std::to_string(Value.size()));
        // Set again in each round, so a round does not depend on what the OK of the previous one
        // stored.
        Form->DB().SetLangVersion({65535, 65535, 65535, 65535});
        // The three text fields get the same Value, whichever edit the case then works on. In the
        // first case they therefore hold the version text too, which is why one expected list fits
        // all cases.
        for (const auto Set :
             {&TLngProjectDB::SetLangAuthor, &TLngProjectDB::SetLangName, &TLngProjectDB::SetLangComment})
            (Form->DB().*Set)(Value);
        Prompter.ClearQuestions();
        QStringList Shown;
        RunDialog([&, Name = Name, Value = Value](QDialog &Dialog) {
            for (const char *Each : {"LangVersionEdit", "LangAuthorEdit", "LangNameEdit", "LangCommentEdit"})
                Shown << Edit(Dialog, Each)->text();
            // Typing at the end and pasting do not make it longer.
            QLineEdit *Changed = Edit(Dialog, Name);
            // End puts the cursor behind the last character, so the key and the paste would
            // lengthen the text at its end if they were let in.
            Changed->setFocus();
            QTest::keyClick(Changed, Qt::Key_End);
            QTest::keyClick(Changed, Qt::Key_1);
            QGuiApplication::clipboard()->setText(QStringLiteral("22"));
            QTest::keyClick(Changed, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(Changed->text(), Value);
            // Shrinking works, but what was rubbed out cannot be typed back.
            QTest::keyClick(Changed, Qt::Key_Backspace);
            // One character fewer is still at or over the limit: 501 becomes 500, 600 becomes 599,
            // and the version goes from 23 to 22 against 20. That is why the 7 typed next is
            // refused as well.
            EXPECT_EQ(Changed->text(), Value.chopped(1));
            QTest::keyClick(Changed, Qt::Key_7);
            EXPECT_EQ(Changed->text(), Value.chopped(1));
            // Undo is not held to the limit: it brings back the full length, which typing could
            // not do. OK then has the original value to store.
            QTest::keyClick(Changed, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(Changed->text(), Value);
            return ClickButton(Dialog, "OKBtn");
        });
        const QString Long = Value;
        EXPECT_EQ(Shown, QStringList({"65535.65535.65535.65535", Long, Long, Long}));
        // 65535 is the largest value a 16-bit part holds, so nothing may wrap on the way through
        // the edit and back.
        EXPECT_EQ(Form->DB().LangVersion(), (TLngVersion{65535, 65535, 65535, 65535}));
        EXPECT_EQ(Form->DB().LangAuthor(), Value);
        EXPECT_EQ(Form->DB().LangName(), Value);
        EXPECT_EQ(Form->DB().LangComment(), Value);
    }
}

// Approaches each limit from both sides. A paste one character too long is refused whole instead
// of being cut to fit, so the empty field stays empty. A paste one character short is taken, the
// first typed character fills the last place, and the next is refused.
TEST_F(Properties, TheLimitsHoldForTypingAndPasting)
{
    for (const auto &[Name, Limit] : {std::pair{"LangVersionEdit", 20}, std::pair{"LangAuthorEdit", 500},
                                      std::pair{"LangCommentEdit", 500}}) {
        SCOPED_TRACE(Name);
        // A new dialog in each round, so the field starts out empty, which the first paste relies
        // on.
        TPropertiesForm Dialog;
        Dialog.show();
        QLineEdit *Field = Edit(Dialog, Name);
        Field->setFocus();
        // Digits are used because the version edit takes them too, so the same text serves every
        // field.
        const QString Full(Limit, QLatin1Char('7'));
        QGuiApplication::clipboard()->setText(Full + QStringLiteral("7"));
        QTest::keyClick(Field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Field->text(), "");
        QGuiApplication::clipboard()->setText(Full.chopped(1));
        QTest::keyClick(Field, Qt::Key_V, Qt::ControlModifier);
        // For the version edit: 19 pasted characters and the typed 7 make 20, which equals Full;
        // the 8 would be the 21st.
        QTest::keyClicks(Field, "78");
        EXPECT_EQ(Field->text(), Full);
    }
}

// The version edit filters what is typed only: digits and "." go in, other
// printable characters do not; editing keys work as in any line edit.
TEST_F(Properties, TheVersionEditRefusesOtherCharactersButTakesEveryEditingKey)
{
    using TKeys = std::function<void(QLineEdit *)>;
    // Press and Type build steps that are run later by the loop. They capture by value because
    // their own parameters are gone by then; the texts passed to Type are literals, so the copied
    // pointers stay valid.
    const auto Press = [](Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) {
        return [=](QLineEdit *Version) { QTest::keyClick(Version, Key, Modifiers); };
    };
    const auto Type = [](const char *Text) {
        return [=](QLineEdit *Version) { QTest::keyClicks(Version, Text); };
    };
    // In the first case "1a. b2-3,x_" loses its letters, blanks, hyphen, comma and underscore one
    // key at a time and leaves "1.23". A paste is judged as a whole instead, so "2.0 beta" leaves
    // "1.2" as it was. The form of the version is not checked while editing: deleting the first
    // digit leaves ".2.3". The last case starts with 20 characters, the most that may be typed.
    const struct
    {
        const char *Name;
        const char *Start;
        // Run in order on the same edit. A step may also do something other than press a key, such
        // as putting a text on the clipboard between two keys.
        std::vector<TKeys> Keys;
        const char *Text;
        const char *Clipboard; // after the keys; nullptr: untouched
    } Cases[] = {
        {"digits and dots typed, the rest refused", "", {Type("1a. b2-3,x_")}, "1.23", nullptr},
        {"Backspace", "1.23", {Press(Qt::Key_Backspace)}, "1.2", nullptr},
        {"Delete at the start", "1.2.3", {Press(Qt::Key_Home), Press(Qt::Key_Delete)}, ".2.3", nullptr},
        {"arrows move the cursor",
         "1.3",
         {Press(Qt::Key_Home), Press(Qt::Key_Right), Press(Qt::Key_Right), Type("2.")},
         "1.2.3",
         nullptr},
        {"End after Home", "4.3", {Press(Qt::Key_Home), Press(Qt::Key_End), Type("1")}, "4.31", nullptr},
        {"Ctrl+A then typing replaces",
         "4.3.1",
         {Press(Qt::Key_A, Qt::ControlModifier), Type("4.3.2")},
         "4.3.2",
         nullptr},
        {"Ctrl+Z undoes", "1.2", {Type("3"), Press(Qt::Key_Z, Qt::ControlModifier)}, "1.2", nullptr},
        {"Ctrl+C copies",
         "1.2",
         {Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_C, Qt::ControlModifier)},
         "1.2",
         "1.2"},
        {"Ctrl+X cuts",
         "1.2",
         {Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_X, Qt::ControlModifier)},
         "",
         "1.2"},
        {"Ctrl+V pastes a version",
         "1.2",
         {Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_V, Qt::ControlModifier)},
         "5.6.7",
         "5.6.7"},
        {"a paste with other characters is refused",
         "1.2",
         {[](QLineEdit *) { QGuiApplication::clipboard()->setText(QStringLiteral("2.0 beta")); },
          Press(Qt::Key_V, Qt::ControlModifier)},
         "1.2",
         "2.0 beta"},
        {"a 21st digit is refused",
         "1234567890.234567890",
         {Press(Qt::Key_End), Type("1")},
         "1234567890.234567890",
         nullptr},
    };
    for (const auto &[Name, Start, Keys, Text, Clipboard] : Cases) {
        SCOPED_TRACE(Name);
        TPropertiesForm Dialog;
        Dialog.show();
        QLineEdit *Version = Edit(Dialog, "LangVersionEdit");
        // Set in each round, because the copy and cut cases leave their own text behind and the
        // paste case expects this one.
        QGuiApplication::clipboard()->setText(QStringLiteral("5.6.7"));
        // setText leaves the cursor at the end and clears the undo history. So a step that types
        // or presses Backspace works at the end, and Ctrl+Z takes back the typed "3" and not the
        // starting text.
        Version->setText(QLatin1String(Start));
        Version->setFocus();
        for (const TKeys &Key : Keys)
            Key(Version);
        EXPECT_EQ(Version->text().toStdString(), Text);
        if (Clipboard != nullptr) {
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Clipboard);
        }
        // No editing key may reach the dialog in a way that closes it.
        EXPECT_TRUE(Dialog.isVisible());
    }
}

TEST_F(Properties, TheVersionEditsMenuPastesAndEnterStillPressesOk)
{
    TPropertiesForm Dialog;
    Dialog.show();
    QLineEdit *Version = Edit(Dialog, "LangVersionEdit");
    // With the default policy Qt shows the line edit's standard menu on a right click, so the menu
    // made below is the one a user gets.
    EXPECT_EQ(Version->contextMenuPolicy(), Qt::DefaultContextMenu);
    // Filled before the menu is made, because the state of its Paste item is settled then.
    QGuiApplication::clipboard()->setText(QStringLiteral("3.1"));
    // The caller owns a menu made by createStandardContextMenu.
    std::unique_ptr<QMenu> Menu(Version->createStandardContextMenu());
    const QList<QAction *> Items = Menu->actions();
    const auto Paste = std::find_if(Items.begin(), Items.end(), [](QAction *Item) {
        // Qt marks the mnemonic with "&" and may add the shortcut behind the name, so the mark is
        // removed and only the start is compared.
        return Item->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"));
    });
    ASSERT_NE(Paste, Items.end());
    ASSERT_TRUE((*Paste)->isEnabled());
    (*Paste)->trigger();
    EXPECT_EQ(Version->text(), "3.1");
    Version->setFocus();
    // The version edit has to let Return through to the dialog, where it presses the default
    // button.
    QTest::keyClick(Version, Qt::Key_Return);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
}

TEST_F(Properties, ReachedFromMenuAndToolButtonToo)
{
    // The first pair names its types in full so that both lambdas become the same kind of
    // std::function.
    for (const auto &[Name, Open] :
         {std::pair<const char *, std::function<void()>>{"menu", [this] { Trigger("MenuProperties"); }},
          {"tool button", [this] { ClickToolButton("PropertiesToolButton"); }}}) {
        SCOPED_TRACE(Name);
        Prompter.ClearQuestions();
        // Queued before Open, which shows the dialog and waits for its answer.
        Prompter.AnswerDialog([](QDialog &Dialog) { return ClickButton(Dialog, "CancelBtn"); });
        Open();
        EXPECT_EQ(Prompter.Questions().size(), 1);
    }
}

} // namespace
