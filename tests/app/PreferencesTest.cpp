// The preferences and welcome dialogs through the real window: boxes that
// write through at once, Cancel keeping the clicks, the welcome notes and
// the start-up preference across a restart.
#include "AppTestSupport.h"

#include "TDBViewModel.h"
#include "TWelcomeForm.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the preferences and welcome dialogs from a real main window. A test hands Prompter a
// function that plays the user; the window then opens the dialog, and the function clicks, checks
// and returns a result. Afterwards the test compares the window's preferences, and in one case
// those of a new window made after the first has closed. The answer has to be queued before the
// action that opens the dialog.
class Preferences : public TMainformTest
{
protected:
    static QCheckBox *Box(QDialog &Dialog, const char *Name) { return Dialog.findChild<QCheckBox *>(Name); }
    static int Click(QWidget *Control)
    {
        // Aims at the left edge, where a check box has its mark: a click in the middle of one
        // stretched wider than its caption would miss it.
        QTest::mouseClick(Control, Qt::LeftButton, {}, QPoint(5, Control->height() / 2));
        return 0;
    }
    std::vector<bool> Stored() const
    {
        return {Form->WelcomeDialog(), Form->SyntaxHighlight(), Form->HighlightStrings()};
    }
};

// Same order as the values in Stored(), so that what the boxes show can be compared with what the
// window holds.
const char *const BoxNames[] = {"WelcomeDialogBox", "SyntaxHighlightBox", "HighlightStringsBox"};

TEST_F(Preferences, TheBoxesShowThePreferencesAndOkWithoutAClickChangesNothing)
{
    // The mixed values let a box tied to its neighbour's preference show up.
    RecreateForm({{"WelcomeDialog", "0"}, {"SyntaxHighlight", "1"}, {"HighlightStrings", "0"}});
    std::vector<bool> Shown;
    QStringList Captions;
    // Runs only inside Trigger below, and fills the two locals by reference.
    Prompter.AnswerDialog([&](QDialog &Dialog) {
        for (const char *Name : BoxNames) {
            Shown.push_back(Box(Dialog, Name)->isChecked());
            Captions << Box(Dialog, Name)->text();
        }
        EXPECT_EQ(Dialog.windowTitle(), "Preferences");
        EXPECT_EQ(Dialog.focusWidget(), Dialog.findChild<QPushButton *>("OKBtn"));
        Click(Dialog.findChild<QPushButton *>("OKBtn"));
        return Dialog.result();
    });
    // Reachable without a project.
    Trigger("MenuPreferences");
    EXPECT_EQ(Shown, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Captions, QStringList({"Show Welcome Dialog", "Highlight Keywords in Editor",
                                     "Highlight Special Strings"}));
    EXPECT_EQ(Stored(), (std::vector<bool>{false, true, false}));
}

TEST_F(Preferences, ClicksTakeEffectAtOnceAndCancelOrEscapeKeepsThem)
{
    const std::pair<const char *, std::function<void(QDialog &)>> Ways[] = {
        {"Cancel", [](QDialog &Dialog) { Click(Dialog.findChild<QPushButton *>("CancelBtn")); }},
        {"Escape",
         [](QDialog &Dialog) { QTest::keyClick(Box(Dialog, "HighlightStringsBox"), Qt::Key_Escape); }},
    };
    for (const auto &[Name, Close] : Ways) {
        SCOPED_TRACE(Name);
        // A fresh window for each way, or the clicks of the first round would switch the boxes
        // back in the second.
        RecreateForm();
        WriteProject(TempPath("flags.LngProject"), {{.OValue = "new", .Flags = 4}});
        OpenProject(TempPath("flags.LngProject"));
        const QModelIndex Row = Form->DBViewModel()->StringNode(0, 0);
        // Without a gradient at first, its absence at the end would prove nothing.
        ASSERT_TRUE(Row.data(TDBViewModel::GradientRole).isValid());
        Prompter.AnswerDialog([&, &Close = Close](QDialog &Dialog) {
            Click(Box(Dialog, "HighlightStringsBox"));
            Click(Box(Dialog, "SyntaxHighlightBox"));
            // Written through while the dialog is still open.
            EXPECT_FALSE(Form->HighlightStrings());
            Close(Dialog);
            EXPECT_FALSE(Dialog.isVisible());
            return Dialog.result();
        });
        Trigger("MenuPreferences");
        EXPECT_EQ(Stored(), (std::vector<bool>{true, false, false}));
        // The tree follows at its next paint.
        EXPECT_FALSE(Row.data(TDBViewModel::GradientRole).isValid());
    }
}

TEST_F(Preferences, TheWelcomeDialogShowsItsNotesAndItsBoxDecidesTheStartUp)
{
    QStringList Lines;
    Prompter.AnswerDialog([&Lines](QDialog &Dialog) {
        EXPECT_EQ(Dialog.windowTitle(), "Welcome");
        auto *Memo = Dialog.findChild<QPlainTextEdit *>("Memo");
        Lines = Memo->toPlainText().split(QLatin1Char('\n'));
        EXPECT_TRUE(Memo->isReadOnly());
        EXPECT_EQ(Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_TRUE(Dialog.findChildren<QPushButton *>().isEmpty());
        QCheckBox *DontShow = Box(Dialog, "ShowWelcomeBox");
        EXPECT_EQ(DontShow->text(), "Dont't show this dialog at startup");
        // The box says the opposite of the preference: unchecked means the welcome is on, and
        // checking it turns it off.
        EXPECT_FALSE(DontShow->isChecked());
        Click(DontShow);
        QTest::keyClick(DontShow, Qt::Key_Escape);
        EXPECT_FALSE(Dialog.isVisible());
        return Dialog.result();
    });
    PressKey(Qt::Key_W);
    // Also fails if the dialog never ran, and keeps the indexes below within range.
    ASSERT_EQ(Lines.size(), 14);
    EXPECT_EQ(Lines[0], "Welcome to the Korlane Language Editor.");
    // The blank at the end belongs to the text and is compared too.
    EXPECT_EQ(
        Lines[5],
        "- In some strings there are blanks at the beginning or at the end. Please don't remove these ");
    EXPECT_EQ(Lines[6], "  blanks");
    EXPECT_EQ(Lines[8],
              "- Dont't forget to customize the settings in the properties dialog. Those are relevant");
    EXPECT_EQ(Lines[13], "- Green: New strings by the merge command");
    EXPECT_FALSE(Form->WelcomeDialog());

    // Stored when the window closes; the next start shows nothing.
    Form->close();
    Form = std::make_unique<TMainform>(Prompter);
    Form->show();
    EXPECT_FALSE(Form->WelcomeDialog());
    Form->ShowStartUpDialog();
    // Still the one question from the first dialog; a welcome shown by the new window would make
    // it two.
    EXPECT_EQ(Prompter.Questions().size(), 1);

    // Opened by hand it shows its box checked; clearing it turns the welcome on again.
    Prompter.AnswerDialog([](QDialog &Dialog) {
        EXPECT_TRUE(Box(Dialog, "ShowWelcomeBox")->isChecked());
        Click(Box(Dialog, "ShowWelcomeBox"));
        Dialog.close();
        return Dialog.result();
    });
    Trigger("MenuWelcome");
    EXPECT_TRUE(Form->WelcomeDialog());
}

TEST_F(Preferences, TheStartUpShowsTheWelcomeWhenThePreferenceIsOn)
{
    ASSERT_TRUE(Form->WelcomeDialog());
    Prompter.AnswerDialog([](QDialog &Dialog) {
        // Shown over the window, which is already visible.
        EXPECT_TRUE(Dialog.parentWidget() != nullptr && Dialog.parentWidget()->isVisible());
        // Leaving without touching the box must not change the preference.
        return int(QDialog::Rejected);
    });
    Form->ShowStartUpDialog();
    EXPECT_EQ(Prompter.Questions().size(), 1);
    EXPECT_TRUE(Form->WelcomeDialog());
}

TEST_F(Preferences, AFailingWelcomeDialogKeepsThePreference)
{
    Prompter.AnswerDialog([](QDialog &Dialog) -> int {
        // The box is checked before the failure, so the test would fail if the choice outlived a
        // dialog that never returned.
        Box(Dialog, "ShowWelcomeBox")->setChecked(true);
        throw std::runtime_error("no room for the dialog");
    });
    Prompter.AnswerMessage(TMessageButton::Ok);
    // The exception must end as an error box and not escape from the window's action.
    Trigger("MenuWelcome");
    ExpectOneErrorBox();
    EXPECT_TRUE(Form->WelcomeDialog());
}

} // namespace
