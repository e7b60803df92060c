// Helpers shared by the GUI test files.
#include "AppTestSupport.h"

#include "model/StringHash.h"
#include "storage/TLngProjectWriter.h"

#include "TestFiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <csignal>
#include <sys/resource.h>

// Supplies what the GUI tests work on: project files built in a TLngProjectDB and saved through
// TLngProjectWriter, stored preferences, a cap on file size, and a main window operated by action,
// key and mouse. SetUp goes through RecreateForm, so a test begins with emptied preferences and an
// active window. The window shares Prompter with the fixture, and OpenProject queues its answer
// there before the action runs. The Expect methods then compare the window's state or the last
// recorded question.
void WriteProject(const QString &Path, const std::vector<TTestString> &Strings)
{
    TLngProjectDB DB;
    for (const TTestString &S : Strings) {
        const QString OValue = QString::fromUtf8(S.OValue);
        const QString TValue = S.TValue != nullptr ? QString::fromUtf8(S.TValue) : OValue;
        DB.AddValue(QString::fromUtf8(S.Group), OValue, TValue, QString::fromUtf8(S.Comment),
                    StringHash64(OValue), S.OwnerCRC, S.Translated, TLngFlags::FromByte(S.Flags));
    }
    TLngProjectWriter().SaveProjectDB(Path, DB);
}

// Groups count from 1 and strings from 0: sizes {2, 1} with the prefix "Text" give "Text 1.0",
// "Text 1.1" and "Text 2.0". A size of 0 adds no string but still uses up its group number.
void WriteProjectOfSizes(const QString &Path, std::initializer_list<int> Sizes, const char *Prefix)
{
    TLngProjectDB DB;
    int Group = 0;
    for (int Size : Sizes) {
        ++Group;
        for (int I = 0; I < Size; ++I)
            DB.AddValue(QStringLiteral("Group %1").arg(Group),
                        QStringLiteral("%1 %2.%3").arg(QLatin1String(Prefix)).arg(Group).arg(I));
    }
    TLngProjectWriter().SaveProjectDB(Path, DB);
}

void WriteDamagedProject(const QString &Path)
{
    WriteProjectOfSizes(Path, {3});
    QByteArray Text = ReadAllBytes(Path);
    ASSERT_FALSE(Text.isEmpty());
    const QByteArray Key = "OValueHash=\"";
    // Searching from one past the first key finds the second record's attribute, and adding the
    // key's length moves on to the first character of its value. The text up to the closing quote
    // is then replaced.
    const qsizetype Second = Text.indexOf(Key, Text.indexOf(Key) + 1) + Key.size();
    Text.replace(Second, Text.indexOf('"', Second) - Second, "12x4");
    WriteAllBytes(Path, Text);
}

QSettings StoredSettings()
{
    return QSettings(QStringLiteral("Korlane"), QStringLiteral("Verbatra"));
}

void StoreSettings(std::initializer_list<std::pair<const char *, QVariant>> Values)
{
    QSettings Settings = StoredSettings();
    for (const auto &[Name, Value] : Values)
        Settings.setValue(QLatin1String(Name), Value);
}

void ClearSettings()
{
    StoredSettings().clear();
}

TFileSizeLimit::TFileSizeLimit(qint64 Bytes)
{
    rlimit Limit{};
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &Limit), 0);
    FOldLimit = Limit.rlim_cur;
    // By default SIGXFSZ ends the process. It has to be ignored before the limit drops, so that a
    // write that is too long returns an error instead.
    FOldHandler = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as read, which lets the destructor
    // raise the soft one again without privileges.
    Limit.rlim_cur = rlim_t(Bytes);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &Limit), 0);
}

TFileSizeLimit::~TFileSizeLimit()
{
    rlimit Limit{};
    getrlimit(RLIMIT_FSIZE, &Limit);
    Limit.rlim_cur = rlim_t(FOldLimit);
    // The limit goes back up before the old handler returns, so the signal cannot strike in
    // between.
    setrlimit(RLIMIT_FSIZE, &Limit);
    signal(SIGXFSZ, FOldHandler);
}

void TMainformTest::SetUp()
{
    ASSERT_TRUE(Dir.isValid());
    RecreateForm();
}

void TMainformTest::RecreateForm(std::initializer_list<std::pair<const char *, QVariant>> Settings)
{
    // The old window goes before the store is cleared, so nothing it may write while closing
    // reaches the new one. The preferences must be in place before the constructor runs.
    Form.reset();
    ClearSettings();
    StoreSettings(Settings);
    Form = std::make_unique<TMainform>(Prompter);
    Form->show();
    Form->activateWindow();
    // Focus and key input depend on the window being active, which the platform may report only
    // after some event processing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
}

QAction *TMainformTest::Action(const char *Name) const
{
    return Child<QAction>(Name);
}

void TMainformTest::Trigger(const char *Name)
{
    QAction *Item = Action(Name);
    ASSERT_NE(Item, nullptr);
    ASSERT_TRUE(Item->isEnabled()) << Name << " is disabled";
    Item->trigger();
}

void TMainformTest::ClickToolButton(const char *Name)
{
    // The click lands on the widget the toolbar made for the action, so it takes the mouse path
    // that Trigger skips.
    QWidget *Button = Child<QToolBar>("Toolbar")->widgetForAction(Action(Name));
    ASSERT_NE(Button, nullptr) << Name;
    QTest::mouseClick(Button, Qt::LeftButton);
}

void TMainformTest::PressKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers)
{
    QTest::keyClick(Form.get(), Key, Modifiers);
}

void TMainformTest::PressKey(QWidget *Target, Qt::Key Key, Qt::KeyboardModifiers Modifiers)
{
    Target->setFocus();
    ASSERT_TRUE(Target->hasFocus());
    QTest::keyClick(Target, Key, Modifiers);
}

void TMainformTest::OpenProject(const QString &Path)
{
    Prompter.AnswerFile(Path);
    Trigger("MenuOpen");
}

void TMainformTest::MakeModified(const QString &NewTranslation)
{
    // Needs an open project with a string in its first group. The record is edited directly, so
    // the modified state has to be set separately.
    Form->DB().GetValue(0, 0)->TValue = NewTranslation;
    Form->SetModified(true);
}

QString TMainformTest::StatusText(int Panel) const
{
    return Child<QLabel>(QStringLiteral("StatusPanel%1").arg(Panel).toLatin1().constData())->text();
}

QTreeView *TMainformTest::Tree() const
{
    return Child<QTreeView>("DBView");
}

void TMainformTest::ExpectShowing(const QString &Path, bool Modified)
{
    EXPECT_TRUE(Form->DBValid());
    EXPECT_EQ(Form->FileName(), Path);
    EXPECT_EQ(Form->windowTitle(),
              QStringLiteral("Korlane Language Editor [%1]").arg(QFileInfo(Path).fileName()));
    EXPECT_EQ(Form->Modified(), Modified);
    EXPECT_EQ(StatusText(1), Modified ? "Modified" : "");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

void TMainformTest::ExpectOneErrorBox()
{
    // Taking the last element of an empty list is undefined, hence an ASSERT that leaves the
    // method first.
    ASSERT_FALSE(Prompter.Questions().isEmpty());
    const auto &Box = Prompter.Questions().constLast();
    EXPECT_EQ(Box.Kind, TScriptedPrompter::TQuestion::Message);
    EXPECT_EQ(Box.MessageKind, TMessageKind::Error);
    EXPECT_EQ(Box.Text, "An unknown error has occured while performing the current command.");
    EXPECT_FALSE(Box.Details.isEmpty());
    EXPECT_FALSE(Box.WaitCursorShown);
}
