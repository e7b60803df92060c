// The settings kept in QSettings("Korlane", "Verbatra"): what a new window
// reads, what closing writes (also when maximized), values of the wrong
// type, and where the window first appears.
#include "AppTestSupport.h"

#include "SettingsFile.h"
#include "TestFiles.h"
#include "WindowPlacement.h"

#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QTest>

namespace {

// Checks how window settings are stored and read, where a window is placed, and how the settings
// file is rewritten. The window tests store values first, then create the window, which reads them
// while it is constructed, and close it, which writes them back. Placement is also tested as plain
// calculation on made-up monitors, so those results do not depend on the machine. The last part
// calls UpdateIniFile directly and compares bytes, then returns to the window for files that
// cannot be written or read.
class Settings : public ::testing::Test
{
protected:
    // Cleared before and after, because the stored settings outlive a test and would otherwise
    // reach the next one.
    void SetUp() override { ClearSettings(); }
    void TearDown() override { ClearSettings(); }
    // The constructor reads the settings, so they have to be stored before this call. The returned
    // reference holds until the next call, which replaces the window.
    TMainform &NewWindow()
    {
        Form = std::make_unique<TMainform>(Prompter);
        return *Form;
    }
    // Closing is what writes the settings. The check makes sure that the close was not refused.
    void CloseWindow()
    {
        Form->close();
        EXPECT_FALSE(Form->isVisible());
    }

    // Declared before Form, so it is destroyed after the window that was given it.
    TScriptedPrompter Prompter;
    std::unique_ptr<TMainform> Form;
};

TEST_F(Settings, FirstStartUsesTheDesignValuesAndTheFirstCloseWritesAllFourteen)
{
    TMainform &Window = NewWindow();
    EXPECT_EQ(Window.size(), QSize(842, 730));
    EXPECT_TRUE(Window.WelcomeDialog());
    EXPECT_TRUE(Window.SyntaxHighlight());
    EXPECT_TRUE(Window.HighlightStrings());
    Window.show();
    // Read after show, since showing can still move the window; the file has to hold the place
    // where the window really stood.
    const QPoint Position = Window.pos();
    CloseWindow();

    const QSettings Written = StoredSettings();
    QStringList Keys = Written.allKeys();
    // Sorted because the test is about which keys are written, not about their order.
    Keys.sort();
    EXPECT_EQ(Keys, QStringList({"CheckSpelling", "ContinueToUnfinished", "EditorPanelHeight", "Height",
                                 "HighlightStrings", "HighlightSyntax", "Left", "ProblemsList", "Suggestions",
                                 "Top", "TranslationFontSize", "WelcomeDialog", "Width", "WindowState"}));
    EXPECT_EQ(Written.value("Width").toInt(), 842);
    EXPECT_EQ(Written.value("Height").toInt(), 730);
    EXPECT_EQ(Written.value("Left").toInt(), Position.x());
    EXPECT_EQ(Written.value("Top").toInt(), Position.y());
    EXPECT_EQ(Written.value("WindowState").toInt(), 0);
    for (const char *Name : {"WelcomeDialog", "HighlightSyntax", "HighlightStrings"})
        EXPECT_EQ(Written.value(QLatin1String(Name)).toString(), "1") << Name;
    EXPECT_EQ(Written.value("ProblemsList").toString(), "0");
    EXPECT_EQ(Written.value("Suggestions").toString(), "1");
    // Off, so Continue goes to the next string; 0: the panel's own font and height.
    EXPECT_EQ(Written.value("ContinueToUnfinished").toString(), "0");
    EXPECT_EQ(Written.value("TranslationFontSize").toInt(), 0);
    EXPECT_EQ(Written.value("EditorPanelHeight").toInt(), 0);
}

TEST_F(Settings, StoredValuesSetSizePositionAndPreferences)
{
    StoreSettings({{"Width", 900},
                   {"Height", 650},
                   {"Top", 40},
                   {"Left", 30},
                   {"WindowState", 0},
                   {"WelcomeDialog", "0"},
                   {"HighlightSyntax", "1"},
                   {"HighlightStrings", "0"}});
    TMainform &Window = NewWindow();
    EXPECT_EQ(Window.size(), QSize(900, 650));
    // Left is the x value and Top the y value, so 30 and 40 change places compared with the order
    // they are stored in above.
    EXPECT_EQ(Window.pos(), QPoint(30, 40));
    EXPECT_FALSE(Window.isMaximized());
    EXPECT_FALSE(Window.WelcomeDialog());
    EXPECT_TRUE(Window.SyntaxHighlight());
    EXPECT_FALSE(Window.HighlightStrings());

    // Closing without a change has to write the same "0" and "1" texts back.
    Window.show();
    CloseWindow();
    for (const auto &[Name, Text] :
         {std::pair("WelcomeDialog", "0"), {"HighlightSyntax", "1"}, {"HighlightStrings", "0"}})
        EXPECT_EQ(StoredSettings().value(QLatin1String(Name)).toString(), Text) << Name;
}

TEST_F(Settings, OnlyTheTextOneMeansTrue)
{
    // The value is compared as text and not converted: " 1" and "01" would both be the number 1,
    // yet they count as false, as do "true" and the empty text.
    for (const char *Text : {"1", "0", "true", "yes", " 1", "01", ""}) {
        ClearSettings();
        StoreSettings({{"WelcomeDialog", QString::fromLatin1(Text)}});
        EXPECT_EQ(NewWindow().WelcomeDialog(), QByteArray(Text) == "1") << '"' << Text << '"';
    }
}

// The size and place written are those the window returns to when it is no longer maximized.
// Writing the maximized geometry instead would lose the 700 x 500 at (12, 11) stored here.
TEST_F(Settings, AMaximizedCloseKeepsTheLastNormalPlacement)
{
    StoreSettings({{"Width", 700}, {"Height", 500}, {"Top", 11}, {"Left", 12}, {"WindowState", 1}});
    TMainform &Window = NewWindow();
    Window.show();
    EXPECT_TRUE(Window.isMaximized());
    CloseWindow();
    const QSettings Written = StoredSettings();
    EXPECT_EQ(Written.value("WindowState").toInt(), 1);
    EXPECT_EQ(Written.value("Width").toInt(), 700);
    EXPECT_EQ(Written.value("Height").toInt(), 500);
    EXPECT_EQ(Written.value("Top").toInt(), 11);
    EXPECT_EQ(Written.value("Left").toInt(), 12);
}

TEST_F(Settings, AValueOfTheWrongTypeStopsReadingThereWithTheErrorBox)
{
    // The settings are read in a fixed order. Width comes before Height and is taken; Height is no
    // number, so it keeps the design value 730, and the Top and WelcomeDialog behind it are not
    // applied at all.
    StoreSettings({{"Width", 900}, {"Height", "tall"}, {"Top", 40}, {"WelcomeDialog", "0"}});
    // Queued before the window is made, as the error box appears during construction.
    Prompter.AnswerMessage(TMessageButton::Ok);
    TMainform &Window = NewWindow();
    ASSERT_EQ(Prompter.Questions().size(), 1);
    EXPECT_EQ(Prompter.Questions()[0].MessageKind, TMessageKind::Error);
    EXPECT_TRUE(Prompter.Questions()[0].Details.contains("Height"));
    EXPECT_EQ(Window.size(), QSize(900, 730));
    EXPECT_NE(Window.pos().y(), 40);
    EXPECT_TRUE(Window.WelcomeDialog());

    ClearSettings();
    // A list of texts is not a text. WelcomeDialog is read before HighlightSyntax, so the "0"
    // stored for the latter is never reached and both stay on.
    StoreSettings({{"HighlightSyntax", "0"}, {"WelcomeDialog", QStringList({"1", "0"})}});
    Prompter.AnswerMessage(TMessageButton::Ok);
    TMainform &Second = NewWindow();
    EXPECT_TRUE(Second.WelcomeDialog());
    EXPECT_TRUE(Second.SyntaxHighlight());
    // The questions were not cleared in between, so this counts one error box for each window.
    EXPECT_EQ(Prompter.Questions().size(), 2);
}

// A size stored for a larger screen is cut to this one's work area; the
// window never gets narrower than its editor's button row.
TEST_F(Settings, AWindowLargerThanTheScreenFitsItsWorkArea)
{
    StoreSettings({{"Width", 6000}, {"Height", 5000}, {"Top", 0}, {"Left", 0}});
    TMainform &Window = NewWindow();
    Window.show();
    // The work area leaves out task bars, and the frame geometry includes the title bar and
    // borders, so the whole window has to fit and not just its contents.
    const QRect Work = QGuiApplication::screens().first()->availableGeometry();
    EXPECT_TRUE(Work.contains(Window.frameGeometry()))
        << Window.frameGeometry().width() << "x" << Window.frameGeometry().height();
    // Far too small on purpose: the window stops at its minimum size, which is then measured
    // against the buttons.
    Window.resize(10, 10);
    const QWidget *Continue = Window.findChild<QWidget *>(QStringLiteral("ContinueButton"));
    const QWidget *History = Window.findChild<QWidget *>(QStringLiteral("HistoryButton"));
    ASSERT_TRUE(Continue && History);
    EXPECT_GE(Window.width(), Continue->geometry().right() + History->width());
    CloseWindow();
}

TEST_F(Settings, AWindowStoredOffAllMonitorsAppearsCentredOnTheNearest)
{
    StoreSettings({{"Width", 700}, {"Height", 500}, {"Top", 5000}, {"Left", 7000}});
    TMainform &Window = NewWindow();
    // Before it is shown the window still has the stored position; it is moved onto a monitor when
    // it is shown.
    ASSERT_EQ(Window.pos(), QPoint(7000, 5000));
    Window.show();
    const QRect Work = QGuiApplication::screens().first()->availableGeometry();
    EXPECT_EQ(Window.frameGeometry().topLeft(),
              QPoint(Work.left() + (Work.width() - 700) / 2, Work.top() + (Work.height() - 500) / 2));
    EXPECT_TRUE(Work.contains(Window.frameGeometry()));
    CloseWindow();
}

// Expected is the top left corner that the window should get; its size plays no part in the
// result.
struct TPlacementCase
{
    const char *Name;
    QRect Window;
    QPoint Expected;
};

TEST(WindowPlacement, CentresOnTheWorkAreaOfTheMonitorHoldingMostOfTheWindow)
{
    // Two monitors side by side; the left one has a task bar at its bottom.
    const QList<TScreenArea> Screens = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                        {QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994)}};
    // The first case gives (1920 - 842) / 2 = 539 and (1040 - 730) / 2 = 155, using the work area
    // without the task bar. The second window has 120 of its 842 columns on the left monitor and
    // 722 on the right, so it goes to 1920 + 219 = 2139 and 30 + 132 = 162. A window that touches
    // neither goes to the nearest. One larger than the work area starts at its top left corner, so
    // its title bar stays in reach.
    const TPlacementCase Cases[] = {
        {"on the first", QRect(100, 100, 842, 730), QPoint(539, 155)},
        {"mostly on the second", QRect(1800, 50, 842, 730), QPoint(2139, 162)},
        {"right of both", QRect(9000, 100, 842, 730), QPoint(2139, 162)},
        {"above the first", QRect(300, -5000, 842, 730), QPoint(539, 155)},
        {"larger than the work area", QRect(2000, 0, 1500, 1200), QPoint(1920, 30)},
    };
    for (const TPlacementCase &Case : Cases)
        EXPECT_EQ(CentredPosition(Case.Window, Screens), Case.Expected) << Case.Name;
    // Without any monitor there is nothing to centre on, so the position comes back unchanged.
    EXPECT_EQ(CentredPosition(QRect(5, 6, 10, 10), {}), QPoint(5, 6));
}

// A window larger than its monitor's work area (a size saved at another
// scale, say) shrinks to it, but never below its minimum.
TEST(WindowPlacement, ALargerWindowShrinksToTheWorkAreaButNotBelowItsMinimum)
{
    const QList<TScreenArea> Screens = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                        {QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994)}};
    struct TCase
    {
        const char *Name;
        QRect Window;
        QSize Minimum;
        QRect Expected;
    };
    // Width and height are cut separately: 2500 x 500 becomes 1920 x 500 and is centred downwards
    // at (1040 - 500) / 2 = 270. In the last case the minimum width of 1400 wins over the 1280
    // available, so the window starts at the left edge, 1920, and reaches past the right one; its
    // height is still cut to 994.
    const TCase Cases[] = {
        {"fits", QRect(100, 100, 842, 730), QSize(700, 400), QRect(539, 155, 842, 730)},
        {"scaled twice", QRect(2000, 10, 1684, 1460), QSize(700, 400), QRect(1920, 30, 1280, 994)},
        {"too wide only", QRect(0, 0, 2500, 500), QSize(700, 400), QRect(0, 270, 1920, 500)},
        {"minimum larger than the screen", QRect(2000, 0, 1684, 1460), QSize(1400, 400),
         QRect(1920, 30, 1400, 994)},
    };
    for (const TCase &Case : Cases)
        EXPECT_EQ(PlacedGeometry(Case.Window, Case.Minimum, Screens), Case.Expected) << Case.Name;
    // With no monitors neither size nor position changes.
    EXPECT_EQ(PlacedGeometry(QRect(5, 6, 10, 10), QSize(), {}), QRect(5, 6, 10, 10));
}

} // namespace

namespace {

struct TIniCase
{
    const char *Name;
    QByteArray Before; // empty: no file
    QByteArray After;
};

// GoogleTest finds this function by its name and argument type and uses it in messages; without it
// the case would be printed as raw bytes.
void PrintTo(const TIniCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

// New values go directly under the first general header, and the old lines for the same keys
// disappear from every general section. The same key in another section stays, such as Top=9 under
// [Recent]. Keys in front of any header count as general, so a header is added for them. Other
// lines keep their bytes, including escapes and CR LF endings, while the new lines end in LF
// alone. A last line without a line end gets one.
const TIniCase IniCases[] = {
    {"NoFileYet", "", "[General]\nHeight=730\nTop=-5\n"},
    {"ValuesReplacedOthersKept",
     "[General]\nHeight=1\nLastFolder=/home/t\\xe4\nTop=2\nOther=\"a, b\"\n\n[Recent]\nTop=9\n",
     "[General]\nHeight=730\nTop=-5\nLastFolder=/home/t\\xe4\nOther=\"a, b\"\n\n[Recent]\nTop=9\n"},
    {"KeysBeforeAnySectionAreGeneral", "Top = 3\nColour=red\n[Recent]\nHeight=4\n",
     "[General]\nHeight=730\nTop=-5\n\nColour=red\n[Recent]\nHeight=4\n"},
    {"CrLfCommentsAndLowerCaseHeader", "; by hand\r\n[general]\r\nHeight=5\r\nWidth=6\r\n",
     "; by hand\r\n[general]\r\nHeight=730\nTop=-5\nWidth=6\r\n"},
    {"ASecondGeneralSectionLosesOurKeysToo", "[General]\nTop=1\n[X]\na=1\n[General]\nHeight=2\nb=2",
     "[General]\nHeight=730\nTop=-5\n[X]\na=1\n[General]\nb=2\n"},
};

class IniUpdate : public ::testing::TestWithParam<TIniCase>
{
protected:
    QTemporaryDir Dir;
};

TEST_P(IniUpdate, SetsOurValuesAndKeepsEveryOtherLine)
{
    // The folder "sub" does not exist when the case has no file, so UpdateIniFile has to create
    // it.
    const QString Path = Dir.filePath("sub/Verbatra.conf");
    if (!GetParam().Before.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(Dir.filePath("sub")));
        WriteAllBytes(Path, GetParam().Before);
    }
    UpdateIniFile(Path, {{"Height", "730"}, {"Top", "-5"}});
    EXPECT_EQ(ReadAllBytes(Path), GetParam().After);
    // The folder may hold nothing else, so no temporary file is left behind after writing.
    EXPECT_EQ(DirEntries(Dir.filePath("sub")), QStringList{"Verbatra.conf"});
    // Reading with QSettings as well shows that the result is not only the expected bytes but is
    // understood by Qt.
    const QSettings Read(Path, QSettings::IniFormat);
    EXPECT_EQ(Read.value("Height").toInt(), 730);
    EXPECT_EQ(Read.value("Top").toInt(), -5);
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, IniUpdate, ::testing::ValuesIn(IniCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// Every text comes back from QSettings as it was written, and a replaced
// section loses its old keys while every other line stays.
TEST(IniSections, TextsRoundTripThroughQSettingsAndSectionsAreReplacedWhole)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("Verbatra.conf");
    // File9 has no counterpart among the new values, so it shows whether the old section was
    // replaced or merely added to.
    WriteAllBytes(Path, "[General]\nWidth=5\n\n[RecentProjects]\nFile1=/old\nFile9=/stale\n\n[Other]\nx=1\n");
    // Each text holds something the INI format treats specially: separators, quotes, backslashes,
    // blanks at the ends, a leading "@" or "#", or characters beyond ASCII. The control character
    // is followed by "F1" because both are hex digits, which an escape in front of them could take
    // in as part of its own number.
    const QStringList Texts = {QStringLiteral("/home/ann/a b.LngProject"),
                               QStringLiteral("C:\\Users\\x\\p, q; r=s.LngProject"),
                               QStringLiteral(" lead and trail "),
                               QStringLiteral("\"quoted\" \\x41"),
                               QStringLiteral("@Variant(not one)"),
                               QStringLiteral("tab\there\u0001"
                                              "F1 end"),
                               QStringLiteral("\u00fcber/\u65e5\u672c/\U0001F600.LngProject"),
                               QStringLiteral("#not a comment")};
    TIniSection Section{QStringLiteral("RecentProjects"), {}};
    for (int I = 0; I < Texts.size(); ++I)
        Section.Values.append({QStringLiteral("File%1").arg(I + 1), Texts[I]});
    // No general values are given, so Width has to stay 5.
    UpdateIniFile(Path, {}, {Section});
    QSettings Read(Path, QSettings::IniFormat);
    EXPECT_EQ(Read.value("Width").toString(), "5");
    EXPECT_EQ(Read.value("Other/x").toString(), "1");
    Read.beginGroup("RecentProjects");
    // The eight texts became File1 to File8. A ninth key would be the old File9.
    EXPECT_EQ(Read.childKeys().size(), Texts.size());
    for (int I = 0; I < Texts.size(); ++I)
        EXPECT_EQ(Read.value(QStringLiteral("File%1").arg(I + 1)).toString(), Texts[I]) << I;
    Read.endGroup();

    // A section without values goes away; the general values are set as before.
    UpdateIniFile(Path, {{"Width", "6"}}, {{QStringLiteral("RecentProjects"), {}}});
    EXPECT_EQ(ReadAllBytes(Path), "[General]\nWidth=6\n\n[Other]\nx=1\n\n");
}

TEST_F(Settings, AFullDiskKeepsTheOldSettingsFileAndShowsTheErrorBox)
{
    // The long comment makes the file big enough that half its size is reached while the new one
    // is being written.
    StoreSettings(
        {{"Width", 900}, {"Height", 650}, {"Top", 40}, {"Left", 30}, {"Comment", QString(300, u'x')}});
    const QString Path = StoredSettings().fileName();
    const QByteArray Before = ReadAllBytes(Path);
    ASSERT_GT(Before.size(), 300);
    TMainform &Window = NewWindow();
    Window.show();
    // A new size, so a file that had been rewritten would differ from the old one.
    Window.resize(700, 500);
    Prompter.AnswerMessage(TMessageButton::Ok);
    {
        // The limit lasts for this block only, around the close that writes the settings.
        const TFileSizeLimit FullDisk(Before.size() / 2);
        CloseWindow();
    }
    ASSERT_EQ(Prompter.Questions().size(), 1);
    EXPECT_EQ(Prompter.Questions()[0].MessageKind, TMessageKind::Error);
    EXPECT_TRUE(Prompter.Questions()[0].Details.contains(QFileInfo(Path).fileName()));
    EXPECT_EQ(ReadAllBytes(Path), Before);
    // The attempt that failed must not leave a partly written file beside the old one.
    EXPECT_EQ(DirEntries(QFileInfo(Path).path()), QStringList{QFileInfo(Path).fileName()});
}

TEST_F(Settings, ASettingsFileThatCannotBeReadIsNotReplaced)
{
    // A folder where the file belongs cannot be read, also not by root.
    const QString Path = StoredSettings().fileName();
    // The name has to be free before a folder can take it.
    QFile::remove(Path);
    // The folder gets something inside, so it cannot be taken for an empty one and quietly
    // replaced, and the check below can see that its contents survived.
    ASSERT_TRUE(QDir().mkpath(Path + "/kept"));
    TMainform &Window = NewWindow();
    Window.show();
    // Queued after the window was made: the error is expected on closing, and the count below
    // allows just that one.
    Prompter.AnswerMessage(TMessageButton::Ok);
    CloseWindow();
    ASSERT_EQ(Prompter.Questions().size(), 1);
    EXPECT_EQ(Prompter.Questions()[0].MessageKind, TMessageKind::Error);
    EXPECT_TRUE(QFileInfo(Path + "/kept").isDir());
    // Removed here so that later tests find the path free for a file again.
    ASSERT_TRUE(QDir(Path).removeRecursively());
}

} // namespace
