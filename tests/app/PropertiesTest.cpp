// The properties dialog through the real window: what it shows of the
// project's metadata, what OK stores (and that it always marks the project
// modified), that Cancel, Escape and the close box change nothing, and the
// version edit's key filter.
#include "AppTestSupport.h"

#include "TPropertiesForm.h"
#include "model/LangIDTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

class Properties : public TMainformTest
{
protected:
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
        Prompter.ClearQuestions();
    }

    static QComboBox *Languages(QDialog &Dialog) { return Dialog.findChild<QComboBox *>("LangIDComboBox"); }
    static QLineEdit *Edit(QDialog &Dialog, const char *Name) { return Dialog.findChild<QLineEdit *>(Name); }

    // Opens the dialog with Ctrl+P; Act works on it as the user would and
    // returns how it closed.
    void RunDialog(const std::function<int(QDialog &)> &Act)
    {
        Prompter.AnswerDialog(Act);
        PressKey(Qt::Key_P);
        ASSERT_EQ(Prompter.Questions().size(), 1);
        EXPECT_EQ(Prompter.Questions().constFirst().Text, "Properties");
    }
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
    QStringList Shown;
    RunDialog([&Shown](QDialog &Dialog) {
        Shown << Languages(Dialog)->currentText() << QString::number(Languages(Dialog)->count());
        for (const char *Name : {"LangVersionEdit", "LangAuthorEdit", "LangNameEdit", "LangCommentEdit"})
            Shown << Edit(Dialog, Name)->text();
        EXPECT_EQ(Dialog.focusWidget(), Dialog.findChild<QPushButton *>("OKBtn"));
        return ClickButton(Dialog, "OKBtn");
    });
    EXPECT_EQ(Shown, QStringList({"German", "171", "1.2.3.4", "Anna", "Deutsch", "first"}));
    EXPECT_EQ(Form->DB().LangCode(), 1031);
    EXPECT_EQ(Form->DB().LangVersion(), (TLngVersion{1, 2, 3, 4}));
    EXPECT_EQ(Form->DB().LangAuthor(), "Anna");
    ExpectShowing(Project, true);
}

TEST_F(Properties, OkStoresWhatWasChosenAndTyped)
{
    const QString LongAuthor(500, QLatin1Char('a'));
    RunDialog([&LongAuthor](QDialog &Dialog) {
        Languages(Dialog)->setCurrentIndex(LangCodeToIndex(1033));
        QLineEdit *Version = Edit(Dialog, "LangVersionEdit");
        Version->selectAll();
        QTest::keyClicks(Version, "1.70000");
        Edit(Dialog, "LangAuthorEdit")->setText(LongAuthor + QStringLiteral("cut off"));
        Edit(Dialog, "LangCommentEdit")->setText(QStringLiteral("  kept as typed  "));
        return ClickButton(Dialog, "OKBtn");
    });
    EXPECT_EQ(Form->DB().LangCode(), 1033);
    EXPECT_EQ(Form->DB().LangVersion(), (TLngVersion{1, 4464, 0, 0}));
    EXPECT_EQ(Form->DB().LangAuthor(), LongAuthor);
    EXPECT_EQ(Form->DB().LangComment(), "  kept as typed  ");
    ExpectShowing(Project, true);
}

TEST_F(Properties, CancelEscapeAndTheCloseBoxChangeNothing)
{
    const std::pair<const char *, std::function<void(QDialog &)>> Ways[] = {
        {"Cancel", [](QDialog &Dialog) { ClickButton(Dialog, "CancelBtn"); }},
        {"Escape in an edit",
         [](QDialog &Dialog) { QTest::keyClick(Edit(Dialog, "LangNameEdit"), Qt::Key_Escape); }},
        {"Escape on the list", [](QDialog &Dialog) { QTest::keyClick(Languages(Dialog), Qt::Key_Escape); }},
        {"Escape in the version edit",
         [](QDialog &Dialog) { QTest::keyClick(Edit(Dialog, "LangVersionEdit"), Qt::Key_Escape); }},
        {"close box", [](QDialog &Dialog) { Dialog.close(); }},
    };
    for (const auto &[Name, Close] : Ways) {
        SCOPED_TRACE(Name);
        Prompter.ClearQuestions();
        RunDialog([&Close](QDialog &Dialog) {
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

TEST_F(Properties, TheVersionEditTakesDigitsDotsAndBackspaceOnly)
{
    TPropertiesForm Dialog;
    Dialog.show();
    QLineEdit *Version = Edit(Dialog, "LangVersionEdit");
    ASSERT_NE(Version, nullptr);
    EXPECT_EQ(Version->maxLength(), 20);
    EXPECT_EQ(Edit(Dialog, "LangAuthorEdit")->maxLength(), 500);
    Version->setFocus();
    QTest::keyClicks(Version, "1a. b2-3,x");
    EXPECT_EQ(Version->text(), "1.23");
    QTest::keyClick(Version, Qt::Key_Backspace);
    EXPECT_EQ(Version->text(), "1.2");
    Prompter.SystemClipboard = true;
    Prompter.SetClipboardText(QStringLiteral("pasted"));
    QTest::keyClick(Version, Qt::Key_V, Qt::ControlModifier);
    Version->selectAll();
    QTest::keyClick(Version, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Version->text(), "1.2");
    EXPECT_EQ(Prompter.ClipboardText(), "pasted");
    // Enter still presses OK.
    QTest::keyClick(Version, Qt::Key_Return);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
}

TEST_F(Properties, ReachedFromMenuAndToolButtonToo)
{
    for (const auto &[Name, Open] :
         {std::pair<const char *, std::function<void()>>{"menu", [this] { Trigger("MenuProperties"); }},
          {"tool button", [this] { ClickToolButton("PropertiesToolButton"); }}}) {
        SCOPED_TRACE(Name);
        Prompter.ClearQuestions();
        Prompter.AnswerDialog([](QDialog &Dialog) { return ClickButton(Dialog, "CancelBtn"); });
        Open();
        EXPECT_EQ(Prompter.Questions().size(), 1);
    }
}

} // namespace
