// The project tree: the model's texts, pictures, fonts and colours read from
// the database, the gradient fill line by line, and the tree in the window
// (rebuilding on open, Toggle View, GetNodeValue, what is painted).
#include "AppTestSupport.h"

#include "GradientFill.h"
#include "TDBView.h"
#include "TDBViewModel.h"
#include "model/ParaMarkers.h"
#include "model/StringHash.h"

#include "TestFiles.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace {

// Each value is a single bit, so flags combine with | into the byte that TLngFlags::FromByte
// reads: DontTranslate | ProVersion is 3.
constexpr quint8 DontTranslate = 1;
constexpr quint8 ProVersion = 2;
constexpr quint8 NewValue = 4;

// The model reads the records, problems and preference that stand beside it in the fixture. Member
// order matters: DB, Problems and Highlight are built before Model takes them and are destroyed
// after it, and Tester goes first of all. A test adds records to DB directly and then calls
// Model.Rebuild, as the rows it checks are those of the last rebuild.
class DBViewModelTest : public ::testing::Test
{
protected:
    // The hash is computed from OValue, so two calls with the same native text store the same
    // hash. Owner is passed on unchanged; the Type column is derived from it.
    void Add(const char *Group, const char *OValue, const char *TValue, quint32 Owner = 0,
             bool Translated = false, quint8 Flags = 0, const char *Comment = "")
    {
        DB.AddValue(QString::fromUtf8(Group), QString::fromUtf8(OValue), QString::fromUtf8(TValue),
                    QString::fromUtf8(Comment), StringHash64(QString::fromUtf8(OValue)), Owner, Translated,
                    TLngFlags::FromByte(Flags));
    }
    // A negative Row means the group row itself. String rows hang under the group's column 0
    // index, whatever Column is asked for. Both numbers are rows of the model, which differ from
    // places in the database once a filter hides something.
    QModelIndex Cell(int Group, int Row, int Column) const
    {
        return Row < 0 ? Model.index(Group, Column) : Model.index(Row, Column, Model.index(Group, 0));
    }
    QString Text(int Group, int Row, int Column) const { return Cell(Group, Row, Column).data().toString(); }
    QVariant Data(int Group, int Row, int Column, int Role) const
    {
        return Cell(Group, Row, Column).data(Role);
    }

    TLngProjectDB DB;
    // The model sees later changes of this variable without a rebuild; the gradient test switches
    // it between reads.
    bool Highlight = true;
    TProjectProblems Problems;
    TDBViewModel Model{DB, Problems, Highlight};
    // Checks the model's structure and signals whenever it changes, and aborts the program at the
    // first inconsistency, so a broken rebuild fails even where a test looks at no row.
    QAbstractItemModelTester Tester{&Model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

struct TRowTexts
{
    int Group;
    int Row; // -1: the group row
    QStringList Columns;
};

// The records cover the derived texts. A group row counts complete strings against all of its
// strings, so one of three gives "1 / 3", and an empty group name reads "Misc". Owner 0 gives
// "Text", 0xFFFFFFFF "Preset" and 12345 "Control". String numbers run on across groups, which
// makes the first string of the second group String-4.
TEST_F(DBViewModelTest, CellTextsComeFromTheRecords)
{
    Add("Menus", "Open", "Öffnen");
    Add("Menus", "Line one\rLine two", "Zeile eins\rZeile zwei", 0xFFFFFFFFu, true, 0, "two paragraphs");
    Add("Menus", "OK", "OK", 12345);
    Add("", "Ready", "Bereit");
    Model.Rebuild(true);

    const TRowTexts Expected[] = {
        {0, -1, {"Menus", "1 / 3", "", "", ""}},
        {0, 0, {"String-1", "Text", "Open", "Öffnen", ""}},
        {0,
         1,
         {"String-2", "Preset", "Line one #PARA Line two", "Zeile eins #PARA Zeile zwei", "two paragraphs"}},
        {0, 2, {"String-3", "Control", "OK", "OK", ""}},
        {1, -1, {"Misc", "0 / 1", "", "", ""}},
        {1, 0, {"String-4", "Text", "Ready", "Bereit", ""}},
    };
    ASSERT_EQ(Model.rowCount(), 2);
    EXPECT_EQ(Model.rowCount(Model.index(0, 0)), 3);
    for (const TRowTexts &Row : Expected)
        for (int Column = 0; Column < TDBViewModel::ColumnCount; ++Column)
            EXPECT_EQ(Text(Row.Group, Row.Row, Column), Row.Columns[Column])
                << "group " << Row.Group << " row " << Row.Row << " column " << Column;
    QStringList Headers;
    for (int Column = 0; Column < TDBViewModel::ColumnCount; ++Column)
        Headers << Model.headerData(Column, Qt::Horizontal).toString();
    EXPECT_EQ(Headers, QStringList({"Group/String", "Type", "Native Text", "Translated Text", "Comment"}));
}

// Painting or sizing a cell lays out all its text: a text column hands out
// no more than a screen's worth, cut before a surrogate pair it would split,
// and marked as cut by an ellipsis; a text up to the limit shows whole.
TEST_F(DBViewModelTest, ATextCellShowsAtMostTheStartOfALongText)
{
    const qsizetype Limit = TDBViewModel::CellTextLength;
    // Must not be longer than Limit, or it would be cut. A limit of 1000 would give 333 * 3 + 1 =
    // 1000 characters; a limit divisible by three would give one too many.
    const QString Whole = QStringLiteral("a\rb").repeated(int(Limit / 3)) + QStringLiteral("c");
    // The emoji takes two UTF-16 units, the last one within the limit and the first one beyond it.
    // Cutting at exactly Limit would leave half a pair, so the expected text ends one unit
    // earlier.
    const QString Native = QString(Limit - 1, QLatin1Char('n')) + QStringLiteral("\U0001F600") +
                           QStringLiteral("x").repeated(5000);
    // The break counts as one character towards the limit, before it is widened to " #PARA ". The
    // cut therefore keeps "T", the break and Limit - 2 letters, and the shown text is longer than
    // Limit.
    const QString Translated = QStringLiteral("T\r") + QString(5'000'000, QLatin1Char('t'));
    // One character over is the shortest text that gets cut; the second record's comment, of
    // exactly Limit characters, shows whole.
    const QString Comment = QString(Limit + 1, QLatin1Char('c'));
    DB.AddValue(QStringLiteral("G"), Native, Translated, Comment, 1, 0, false, TLngFlags());
    DB.AddValue(QStringLiteral("G"), Whole, Whole, QString(Limit, QLatin1Char('k')), 2, 0, false,
                TLngFlags());
    Model.Rebuild(true);
    const QString Ellipsis(QChar(0x2026));
    EXPECT_EQ(Text(0, 0, TDBViewModel::NativeTextColumn), QString(Limit - 1, QLatin1Char('n')) + Ellipsis);
    EXPECT_EQ(Text(0, 0, TDBViewModel::TranslatedTextColumn),
              QStringLiteral("T #PARA ") + QString(Limit - 2, QLatin1Char('t')) + Ellipsis);
    EXPECT_EQ(Text(0, 0, TDBViewModel::CommentColumn), QString(Limit, QLatin1Char('c')) + Ellipsis);
    EXPECT_EQ(Text(0, 1, TDBViewModel::NativeTextColumn), BreaksToParaMarkers(Whole));
    EXPECT_EQ(Text(0, 1, TDBViewModel::TranslatedTextColumn), BreaksToParaMarkers(Whole));
    EXPECT_EQ(Text(0, 1, TDBViewModel::CommentColumn), QString(Limit, QLatin1Char('k')));
}

// "Same" is the second string and again the fourth. Its second row shows String-2, yet the number
// 4 is still used up, so "Last" is String-5. Numbers shown are thus neither unique nor without
// gaps.
TEST_F(DBViewModelTest, StringsWithEqualNativeTextShowTheFirstOnesNumber)
{
    Add("A", "Cancel", "Abbrechen");
    Add("A", "Same", "Gleich");
    Add("B", "Other", "Anders");
    Add("B", "Same", "Dasselbe");
    Add("B", "Last", "Letzter");
    Model.Rebuild(true);
    EXPECT_EQ(Text(1, 0, 0), "String-3");
    EXPECT_EQ(Text(1, 1, 0), "String-2");
    EXPECT_EQ(Text(1, 2, 0), "String-5");
}

// Image 0 stands for a complete string and 1 for one that is not.
TEST_F(DBViewModelTest, PicturesMarkCompletionOnStringRowsOnly)
{
    Add("G", "Done", "Fertig", 0, true);
    Add("G", "Open", "Offen", 0, false);
    Model.Rebuild(true);
    EXPECT_EQ(Data(0, 0, 0, TDBViewModel::ImageIndexRole), QVariant(0));
    EXPECT_EQ(Data(0, 1, 0, TDBViewModel::ImageIndexRole), QVariant(1));
    EXPECT_FALSE(Data(0, 0, 0, Qt::DecorationRole).value<QIcon>().isNull());
    // An icon that is not null can still have nothing to draw, for instance when its file cannot
    // be loaded; asking for a pixmap finds that out.
    EXPECT_FALSE(Data(0, 0, 0, Qt::DecorationRole).value<QIcon>().pixmap(16, 16).isNull());
    for (int Column = 1; Column < TDBViewModel::ColumnCount; ++Column)
        EXPECT_FALSE(Data(0, 0, Column, Qt::DecorationRole).isValid()) << Column;
    EXPECT_FALSE(Data(0, -1, 0, Qt::DecorationRole).isValid());
    EXPECT_FALSE(Data(0, -1, 0, TDBViewModel::ImageIndexRole).isValid());
}

// Cells in the normal font must return an invalid variant instead of a default QFont, so that the
// view's own font applies. Column 1 is the type and column 4 the comment.
TEST_F(DBViewModelTest, TypeIsBoldAndANonEmptyCommentItalic)
{
    Add("G", "With comment", "x", 0, false, 0, "note");
    Add("G", "Without comment", "y");
    Model.Rebuild(true);
    for (int Row : {0, 1}) {
        const QVariant Type = Data(0, Row, 1, Qt::FontRole);
        ASSERT_TRUE(Type.isValid()) << Row;
        EXPECT_TRUE(Type.value<QFont>().bold());
        EXPECT_FALSE(Type.value<QFont>().italic());
        for (int Column : {0, 2, 3})
            EXPECT_FALSE(Data(0, Row, Column, Qt::FontRole).isValid()) << Row << "/" << Column;
    }
    const QVariant Comment = Data(0, 0, 4, Qt::FontRole);
    ASSERT_TRUE(Comment.isValid());
    EXPECT_TRUE(Comment.value<QFont>().italic());
    EXPECT_FALSE(Comment.value<QFont>().bold());
    EXPECT_FALSE(Data(0, 1, 4, Qt::FontRole).isValid());
    for (int Column = 0; Column < TDBViewModel::ColumnCount; ++Column)
        EXPECT_FALSE(Data(0, -1, Column, Qt::FontRole).isValid()) << Column;
}

// An empty Expected means the row has no gradient at all: the role must give an invalid variant.
struct TGradientCase
{
    quint8 Flags;
    bool Highlight;
    std::optional<TGradient> Expected;
};

// With several flags set, NewValue wins over ProVersion, and ProVersion over DontTranslate: 1 | 2
// gives blue, 1 | 2 | 4 green. Switching the preference off removes the gradients of string rows,
// while the group row stays gray in all cases.
TEST_F(DBViewModelTest, RowGradientsFollowFlagsAndThePreference)
{
    const TGradient Red{QColor(255, 212, 212), QColor(255, 192, 192)};
    const TGradient Blue{QColor(212, 212, 255), QColor(192, 192, 255)};
    const TGradient Green{QColor(212, 255, 212), QColor(192, 255, 192)};
    const TGradient Gray{QColor(200, 200, 200), QColor(180, 180, 180)};
    const TGradientCase Cases[] = {
        {0, true, std::nullopt},
        {DontTranslate, true, Red},
        {ProVersion, true, Blue},
        {NewValue, true, Green},
        {DontTranslate | ProVersion, true, Blue},
        {ProVersion | NewValue, true, Green},
        {DontTranslate | ProVersion | NewValue, true, Green},
        {ProVersion | NewValue, false, std::nullopt},
        {DontTranslate, false, std::nullopt},
    };
    // The native text is built from the flags and the preference, which keeps the records
    // distinct: flags 6 give "61" with highlighting and "60" without.
    for (const TGradientCase &Case : Cases)
        Add("G", QByteArray::number(Case.Flags * 10 + Case.Highlight).constData(), "t", 0, false, Case.Flags);
    Model.Rebuild(true);
    for (int Row = 0; Row < int(std::size(Cases)); ++Row) {
        const TGradientCase &Case = Cases[Row];
        // Set after the single rebuild on purpose: the preference has to take effect on the next
        // read of the data.
        Highlight = Case.Highlight;
        SCOPED_TRACE(testing::Message() << "flags " << int(Case.Flags) << " highlight " << Case.Highlight);
        for (int Column = 0; Column < TDBViewModel::ColumnCount; ++Column) {
            const QVariant Fill = Data(0, Row, Column, TDBViewModel::GradientRole);
            ASSERT_EQ(Fill.isValid(), Case.Expected.has_value()) << Column;
            if (Case.Expected) {
                EXPECT_EQ(Fill.value<TGradient>(), *Case.Expected) << Column;
            }
        }
        EXPECT_EQ(Data(0, -1, 2, TDBViewModel::GradientRole).value<TGradient>(), Gray);
    }
    // Highlight is still false here from the last case, so the first column's background is shown
    // not to depend on the preference.
    EXPECT_EQ(Data(0, 0, 0, Qt::BackgroundRole).value<QColor>(), QColor(242, 242, 242));
    EXPECT_EQ(Data(0, -1, 0, Qt::BackgroundRole).value<QColor>(), QColor(242, 242, 242));
    EXPECT_FALSE(Data(0, 0, 1, Qt::BackgroundRole).isValid());
}

// Both projects have two groups. A model or view that compared only the number of top rows would
// keep three strings under the first group, where there is now one.
TEST_F(DBViewModelTest, RebuildShowsTheNewStructureEvenWithEqualGroupCount)
{
    Add("One", "a", "a");
    Add("One", "b", "b");
    Add("One", "c", "c");
    Add("Two", "d", "d");
    Model.Rebuild(true);
    ASSERT_EQ(Model.rowCount(Model.index(0, 0)), 3);

    DB.ClearDB();
    Add("Eins", "e", "e");
    Add("Zwei", "f", "f");
    Add("Zwei", "g", "g");
    Add("Zwei", "h", "h");
    Add("Zwei", "i", "i");
    Model.Rebuild(true);
    ASSERT_EQ(Model.rowCount(), 2);
    EXPECT_EQ(Model.rowCount(Model.index(0, 0)), 1);
    EXPECT_EQ(Model.rowCount(Model.index(1, 0)), 4);
    EXPECT_EQ(Text(1, -1, 0), "Zwei");
    EXPECT_EQ(Text(1, 3, 2), "i");
}

// Two strings have problems: "b" lacks the %s and "e" the three dots. Group "Two" vanishes as a
// whole, so "Three" is group 2 in the database but row 1 in the model. The checks go through both
// directions of that mapping.
TEST_F(DBViewModelTest, AFilteredModelShowsOnlyItsStringsAndMapsEachRowToItsRecord)
{
    Add("One", "a", "a");
    Add("One", "b %s", "b");
    Add("One", "c", "c");
    Add("Two", "d", "d");
    Add("Three", "e...", "e");
    Add("Three", "f", "f");
    // Has to run before the filter is made, because FilterProject picks the strings by the
    // problems found here.
    Problems.Check(DB);
    Model.Rebuild(true, FilterProject(DB, Problems, {.Text = {}, .Problems = true}));
    ASSERT_TRUE(Model.IsFiltered());
    EXPECT_EQ(Model.ShownCount(), 2);
    ASSERT_EQ(Model.rowCount(), 2);
    EXPECT_EQ(Text(0, -1, 0), "One");
    EXPECT_EQ(Text(1, -1, 0), "Three");
    ASSERT_EQ(Model.rowCount(Model.index(0, 0)), 1);
    EXPECT_EQ(Text(0, 0, 2), "b %s");
    EXPECT_EQ(Text(0, 0, 0), "String-2"); // strings keep their numbers
    EXPECT_EQ(Text(1, 0, 2), "e...");
    EXPECT_EQ(Model.ItemOf(Cell(1, 0, 0)), DB.GetValue(2, 0));
    // The global index counts hidden strings too: three in "One" and one in "Two" come before this
    // one, so it is 4. A group row has none and gives -1.
    EXPECT_EQ(Model.GlobalIndexOf(Cell(1, 0, 0)), 4);
    EXPECT_EQ(Model.GlobalIndexOf(Cell(1, -1, 0)), -1);
    EXPECT_EQ(Model.GroupIndexOf(Cell(1, -1, 0)), 2);
    int Group = -1;
    int Position = -1;
    EXPECT_TRUE(Model.RecordPlace(Cell(0, 0, 3), Group, Position));
    EXPECT_EQ(std::make_pair(Group, Position), std::make_pair(0, 1));
    // Database places map to rows; hidden ones to none.
    EXPECT_EQ(Model.StringNode(2, 0), Cell(1, 0, 0));
    EXPECT_EQ(Model.StringNode(0, 1), Cell(0, 0, 0));
    EXPECT_FALSE(Model.StringNode(0, 0).isValid());
    EXPECT_FALSE(Model.StringNode(1, 0).isValid());
    EXPECT_FALSE(Model.GroupNode(1).isValid());
    EXPECT_EQ(Model.GroupNode(2), Cell(1, -1, 0));
    // Stepping on from the last shown string of "One" lands on the group row of "Three", passing
    // over the hidden group between them.
    EXPECT_EQ(Model.NextNode(Cell(0, 0, 0)), Cell(1, -1, 0));

    // A rebuild without a filter argument drops the earlier filter, and rows and database places
    // agree again.
    Model.Rebuild(true);
    EXPECT_FALSE(Model.IsFiltered());
    EXPECT_EQ(Model.ShownCount(), 6);
    EXPECT_EQ(Model.StringNode(1, 0), Cell(1, 0, 0));
}

// The problems are a bit mask in ProblemsRole, given in column 0 alone, while the tooltip, with
// one line per problem, is the same in each column. A string without problems returns invalid
// variants, not 0 or an empty text.
TEST_F(DBViewModelTest, AStringWithProblemsCarriesThemInEveryCellsTooltip)
{
    Add("G", "Open %s...", "Offen");
    Add("G", "Close", "Zu");
    Problems.Check(DB);
    Model.Rebuild(true);
    EXPECT_EQ(Data(0, 0, 0, TDBViewModel::ProblemsRole).toInt(),
              ProblemUsageS | ProblemCountS | ProblemEllipsis);
    EXPECT_FALSE(Data(0, 0, 2, TDBViewModel::ProblemsRole).isValid());
    for (int Column = 0; Column < TDBViewModel::ColumnCount; ++Column)
        EXPECT_EQ(Data(0, 0, Column, Qt::ToolTipRole).toString(),
                  "Not matching %s usage\nNot matching %s count\nNot matching ... usage");
    EXPECT_FALSE(Data(0, 1, 0, TDBViewModel::ProblemsRole).isValid());
    EXPECT_FALSE(Data(0, 1, 0, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(Data(0, -1, 0, Qt::ToolTipRole).isValid());
}

TEST_F(DBViewModelTest, NoProjectShowsNoRows)
{
    Add("G", "a", "a");
    // The argument says that no project is open, which hides the record although the database
    // still holds it.
    Model.Rebuild(false);
    EXPECT_EQ(Model.rowCount(), 0);
    EXPECT_FALSE(Model.hasChildren());
    EXPECT_EQ(Model.ItemOf(QModelIndex()), nullptr);
}

QList<int> RedChannelByLine(const TGradient &Gradient, int Height)
{
    QImage Image(4, Height + 2, QImage::Format_RGB32);
    Image.fill(Qt::black);
    QPainter Painter(&Image);
    GradientFill(Painter, QRect(0, 1, 4, Height), Gradient);
    Painter.end();
    QList<int> Lines;
    for (int Y = 0; Y < Image.height(); ++Y)
        Lines << qRed(Image.pixel(2, Y));
    return Lines;
}

TEST(GradientFill, StepsEachLineWithCeilRoundingAndStopsShortOfTheEnd)
{
    // Black guard lines above and below: nothing is drawn outside the rectangle.
    EXPECT_EQ(RedChannelByLine({QColor(200, 200, 200), QColor(180, 180, 180)}, 18),
              QList<int>({0,   200, 199, 198, 197, 196, 195, 194, 193, 192,
                          190, 189, 188, 187, 186, 185, 184, 183, 182, 0}));
    EXPECT_EQ(RedChannelByLine({QColor(100, 0, 0), QColor(110, 0, 0)}, 4),
              QList<int>({0, 100, 103, 105, 108, 0}));
    EXPECT_EQ(RedChannelByLine({QColor(200, 0, 0), QColor(100, 0, 0)}, 0), QList<int>({0, 0}));
    EXPECT_EQ(GradientLineColor({QColor(212, 255, 212), QColor(192, 255, 192)}, 18, 17),
              QColor(194, 255, 194));
}

// The tree as the window shows it.
class DBViewWindow : public TMainformTest
{
protected:
    TDBViewModel *Model() const { return Form->DBViewModel(); }
    QList<bool> ExpandedGroups() const
    {
        QList<bool> Expanded;
        for (int Group = 0; Group < Model()->rowCount(); ++Group)
            Expanded << Tree()->isExpanded(Model()->index(Group, 0));
        return Expanded;
    }
};

TEST_F(DBViewWindow, OpeningAProjectShowsItsGroupsAndFocusesTheFirst)
{
    WriteProjectOfSizes(TempPath("sizes.LngProject"), {2, 5, 1});
    OpenProject(TempPath("sizes.LngProject"));
    EXPECT_EQ(StatusText(0), "Project: 8 strings");
    ASSERT_EQ(Model()->rowCount(), 3);
    const QModelIndex Second = Model()->index(1, 0);
    ASSERT_EQ(Model()->rowCount(Second), 5);
    // The first group holds two strings, so this group's numbers start at String-3.
    for (int Row = 0; Row < 5; ++Row)
        EXPECT_EQ(Model()->index(Row, 0, Second).data().toString(), QStringLiteral("String-%1").arg(Row + 3));
    EXPECT_EQ(Tree()->currentIndex(), Model()->index(0, 0));
    EXPECT_TRUE(Tree()->selectionModel()->isSelected(Model()->index(0, 0)));
    EXPECT_TRUE(Tree()->hasFocus());
    // The focused group row leaves only the stepping buttons enabled.
    for (const char *Name : {"PreviousStringButton", "NextStringButton", "ContinueButton"})
        EXPECT_TRUE(Child<QWidget>(Name)->isEnabled()) << Name;
    for (const char *Name :
         {"DeleteTranslationButton", "IsTranslatedCheckbox", "DefaultEdit", "TranslationEdit"})
        EXPECT_FALSE(Child<QWidget>(Name)->isEnabled()) << Name;
}

TEST_F(DBViewWindow, AFileWithoutStringsIsRefusedAndTheShownProjectStays)
{
    WriteProjectOfSizes(TempPath("a.LngProject"), {2});
    OpenProject(TempPath("a.LngProject"));
    Tree()->expandAll();
    // A notes file and an empty project alike: neither holds a string.
    WriteAllBytes(TempPath("notes.txt"), "shopping: milk, bread\r\n");
    WriteProject(TempPath("empty.LngProject"), {});
    for (const char *Name : {"notes.txt", "empty.LngProject"}) {
        SCOPED_TRACE(Name);
        // Forgets the questions of the previous file, so the last question examined below belongs
        // to this one.
        Prompter.ClearQuestions();
        // Both answers are queued before the action is triggered, in the order the program asks:
        // first the file, then the error box.
        Prompter.AnswerFile(TempPath(Name));
        Prompter.AnswerMessage(TMessageButton::Ok);
        Trigger("MenuOpen");
        ExpectOneErrorBox();
        EXPECT_TRUE(Prompter.Questions().constLast().Details.contains(
            QStringLiteral("%1: holds no strings; is it a language project file?").arg(TempPath(Name))));
        ExpectShowing(TempPath("a.LngProject"), false);
        EXPECT_EQ(Model()->rowCount(), 1);
        EXPECT_EQ(StatusText(0), "Project: 2 strings");
        for (const char *Control : {"PreviousStringButton", "NextStringButton", "ContinueButton"})
            EXPECT_TRUE(Child<QWidget>(Control)->isEnabled()) << Control;
    }
}

TEST_F(DBViewWindow, ASecondProjectWithTheSameGroupCountReplacesAllRows)
{
    WriteProjectOfSizes(TempPath("first.LngProject"), {1, 2, 3}, "First");
    WriteProjectOfSizes(TempPath("second.LngProject"), {4, 1, 2}, "Second");
    OpenProject(TempPath("first.LngProject"));
    // Expanding the first project and letting the events run makes the view lay out its old rows,
    // so stale ones would show after the second project is opened.
    ClickToolButton("DBViewToolButton");
    QCoreApplication::processEvents();
    OpenProject(TempPath("second.LngProject"));
    QCoreApplication::processEvents();
    ASSERT_EQ(Model()->rowCount(), 3);
    QList<int> Counts;
    for (int Group = 0; Group < 3; ++Group)
        Counts << Model()->rowCount(Model()->index(Group, 0));
    EXPECT_EQ(Counts, QList<int>({4, 1, 2}));
    // The texts number groups from 1 but strings from 0, so the fourth string of the first group
    // is "Second 1.3".
    EXPECT_EQ(Model()->index(3, 2, Model()->index(0, 0)).data().toString(), "Second 1.3");
    EXPECT_EQ(StatusText(0), "Project: 7 strings");
}

TEST_F(DBViewWindow, ToggleViewExpandsThenCollapsesAndDoesNothingWithoutProject)
{
    // This click must not use up a step: the first click with a project open still has to expand.
    ClickToolButton("DBViewToolButton");
    WriteProjectOfSizes(TempPath("a.LngProject"), {1, 2, 3});
    OpenProject(TempPath("a.LngProject"));
    EXPECT_EQ(ExpandedGroups(), QList<bool>({false, false, false}));
    ClickToolButton("DBViewToolButton");
    EXPECT_EQ(ExpandedGroups(), QList<bool>({true, true, true}));
    ClickToolButton("DBViewToolButton");
    EXPECT_EQ(ExpandedGroups(), QList<bool>({false, false, false}));

    // The button remembers its next step across loading another project.
    ClickToolButton("DBViewToolButton");
    OpenProject(TempPath("a.LngProject"));
    ClickToolButton("DBViewToolButton");
    EXPECT_EQ(ExpandedGroups(), QList<bool>({false, false, false}));
    ClickToolButton("DBViewToolButton");
    EXPECT_EQ(ExpandedGroups(), QList<bool>({true, true, true}));
}

// The record does not depend on the column of the index: columns 0 and 3 of the same row give the
// same one. Invalid indexes and group rows give nullptr.
TEST_F(DBViewWindow, GetNodeValueGivesTheRecordOfStringRowsOnly)
{
    EXPECT_EQ(Form->GetNodeValue(QModelIndex()), nullptr);
    WriteProjectOfSizes(TempPath("a.LngProject"), {2, 3});
    OpenProject(TempPath("a.LngProject"));
    const QModelIndex Group = Model()->index(1, 0);
    EXPECT_EQ(Form->GetNodeValue(QModelIndex()), nullptr);
    EXPECT_EQ(Form->GetNodeValue(Group), nullptr);
    EXPECT_EQ(Form->GetNodeValue(Model()->index(2, 0, Group)), Form->DB().GetValue(1, 2));
    EXPECT_EQ(Form->GetNodeValue(Model()->index(2, 3, Group)), Form->DB().GetValue(1, 2));
    EXPECT_EQ(Form->GetNodeValue(Model()->index(2, 0, Group))->OValue, "Text 2.2");
}

TEST_F(DBViewWindow, MiddleButtonDragPansTheTree)
{
    // The list has to be much longer than the window, or the scroll bar would stop before the full
    // distance.
    WriteProjectOfSizes(TempPath("long.LngProject"), {300});
    OpenProject(TempPath("long.LngProject"));
    ClickToolButton("DBViewToolButton");
    QWidget *Viewport = Tree()->viewport();
    const QPoint Start = Viewport->rect().center();
    const int Before = Tree()->verticalScrollBar()->value();
    QTest::mousePress(Viewport, Qt::MiddleButton, {}, Start);
    QTest::mouseMove(Viewport, Start - QPoint(0, 90));
    QTest::mouseRelease(Viewport, Qt::MiddleButton, {}, Start - QPoint(0, 90));
    // The scroll bar counts rows of 18 pixels, so dragging up by 90 pixels moves it 5 rows down.
    // The current row must not follow the pressed button.
    EXPECT_EQ(Tree()->verticalScrollBar()->value(), Before + 90 / 18);
    EXPECT_EQ(Tree()->currentIndex(), Model()->index(0, 0));
}

TEST_F(DBViewWindow, PaintsGradientsColumnBackgroundAndSelection)
{
    WriteProject(TempPath("flags.LngProject"),
                 {{.Group = "G", .OValue = "plain"},
                  {.Group = "G", .OValue = "new", .Flags = NewValue},
                  {.Group = "G", .OValue = "selected", .Flags = DontTranslate}});
    OpenProject(TempPath("flags.LngProject"));
    const QModelIndex Group = Model()->index(0, 0);
    Tree()->expand(Group);
    // This row carries DontTranslate, which would paint it red; the selection colour has to win
    // over the gradient.
    Tree()->setCurrentIndex(Model()->index(2, 0, Group));
    const QImage Shot = Tree()->viewport()->grab().toImage();
    // Column 1 ("Type") is empty on group rows; its middle is free of text.
    const auto Pixel = [&](const QModelIndex &Row, int Column, int Line) {
        const QRect Cell = Tree()->visualRect(Model()->index(Row.row(), Column, Row.parent()));
        return QColor(Shot.pixel(Cell.left() + 3, Cell.top() + Line));
    };
    EXPECT_EQ(Pixel(Group, 1, 0), QColor(200, 200, 200));
    EXPECT_EQ(Pixel(Group, 1, 1), QColor(199, 199, 199));
    EXPECT_EQ(Pixel(Model()->index(1, 0, Group), 4, 0), QColor(212, 255, 212));
    EXPECT_EQ(Pixel(Model()->index(0, 0, Group), 4, 5), QColor(Qt::white));
    EXPECT_EQ(Pixel(Model()->index(2, 0, Group), 4, 5), QColor(145, 194, 234));
    const QRect FirstColumn = Tree()->visualRect(Model()->index(0, 0, Group));
    EXPECT_EQ(QColor(Shot.pixel(FirstColumn.right() - 2, FirstColumn.top() + 5)), QColor(242, 242, 242));
    // The line colours above and the distance in the panning test both rest on this row height.
    EXPECT_EQ(FirstColumn.height(), 18);
}

// Groups of equal size, made up on request: a tree of any size costs no memory
// beyond what the view itself keeps.
class TGroupsModel : public QAbstractItemModel
{
public:
    TGroupsModel(int Groups, int Strings) : FGroups(Groups), FStrings(Strings) {}
    QModelIndex index(int Row, int Column, const QModelIndex &Parent = QModelIndex()) const override
    {
        if (!hasIndex(Row, Column, Parent))
            return QModelIndex();
        // The internal id holds the parent's row plus one, and 0 marks a group. A string in group
        // 3 gets id 4, from which parent() finds row 3 again without any stored node.
        return createIndex(Row, Column, Parent.isValid() ? quintptr(Parent.row()) + 1 : 0);
    }
    QModelIndex parent(const QModelIndex &Child) const override
    {
        return Child.internalId() == 0 ? QModelIndex()
                                       : createIndex(int(Child.internalId() - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override
    {
        if (!Parent.isValid())
            return FGroups;
        // Only column 0 of a group has children, as Qt's views expect; strings have an id other
        // than 0 and so end the tree.
        return Parent.internalId() == 0 && Parent.column() == 0 ? FStrings : 0;
    }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 2; }
    QVariant data(const QModelIndex &Index, int Role) const override
    {
        return Role == Qt::DisplayRole ? QVariant(Index.row()) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &Index) const override
    {
        Qt::ItemFlags Flags = QAbstractItemModel::flags(Index);
        // Tells the view that a string cannot be expanded, which spares it asking for children row
        // by row.
        return Index.internalId() != 0 ? Flags | Qt::ItemNeverHasChildren : Flags;
    }

private:
    int FGroups;
    int FStrings;
};

// KeepRoomForEveryRow may lay out the whole tree, but expanded groups, current row and scroll
// position must come out unchanged, and no expanded or collapsed signal may reach a listener.
TEST(DBViewRoom, LayingOutEveryRowLeavesTheTreeAsItWas)
{
    TGroupsModel Model(40, 30);
    TDBView View;
    View.setModel(&Model);
    View.resize(400, 300);
    View.show();
    for (const int Group : {1, 3, 39})
        View.expand(Model.index(Group, 0));
    const QModelIndex Current = Model.index(7, 0, Model.index(3, 0));
    View.setCurrentIndex(Current);
    // Set after setCurrentIndex, which may scroll by itself. With three groups open there are 40 +
    // 3 * 30 = 130 rows, so 60 lies well within the range.
    View.verticalScrollBar()->setValue(60);
    QCoreApplication::processEvents();
    const QModelIndex Top = View.indexAt(QPoint(5, 1));
    int Signals = 0;
    // Connected after the groups were opened, so the count holds just the signals sent from here
    // on.
    QObject::connect(&View, &QTreeView::expanded, [&Signals] { ++Signals; });
    QObject::connect(&View, &QTreeView::collapsed, [&Signals] { ++Signals; });

    View.KeepRoomForEveryRow();
    // Lets layout work that the view has put off happen before the state is compared.
    QCoreApplication::processEvents();

    for (int Group = 0; Group < Model.rowCount(); ++Group)
        EXPECT_EQ(View.isExpanded(Model.index(Group, 0)), Group == 1 || Group == 3 || Group == 39) << Group;
    EXPECT_EQ(View.currentIndex(), Current);
    EXPECT_EQ(View.verticalScrollBar()->value(), 60);
    EXPECT_EQ(View.indexAt(QPoint(5, 1)), Top);
    EXPECT_EQ(Signals, 0);
}

#if defined(__linux__)
// Counts the page faults served without disk access since the thread began, so callers take the
// difference of two readings. Faults of other threads are left out.
long PageFaultsOfThisThread()
{
    rusage Usage{};
    getrusage(RUSAGE_THREAD, &Usage);
    return Usage.ru_minflt;
}

// The room kept must be the tree's own: without it the same layout touches
// a fresh page for about every hundred rows.
TEST(DBViewRoom, ALayoutAfterwardsUsesTheRoomAlreadyTouched)
{
    constexpr int Groups = 2000;
    constexpr int Strings = 100;
    // The pages that the rows fill at 40 bytes each: 2000 * 101 * 40 / 4096 gives 1972. The limits
    // below are fractions of it, 986 and 197, to leave room for other allocations.
    constexpr long RowPages = long(Groups) * (Strings + 1) * 40 / 4096;
    TGroupsModel Model(Groups, Strings);
    const auto FaultsOfExpandAll = [](TDBView &View) {
        const long Before = PageFaultsOfThisThread();
        View.expandAll();
        return PageFaultsOfThisThread() - Before;
    };

    TDBView Fresh;
    Fresh.setModel(&Model);
    // A check of the measurement itself: if a fresh tree shows no faults, the small number
    // expected below would prove nothing, so the test stops here.
    ASSERT_GT(FaultsOfExpandAll(Fresh), RowPages / 2) << "the faults are not seen here";

    // Fresh is still alive at this point and keeps the memory of its rows, so Roomy cannot simply
    // take that over.
    TDBView Roomy;
    Roomy.setModel(&Model);
    Roomy.KeepRoomForEveryRow();
    EXPECT_LT(FaultsOfExpandAll(Roomy), RowPages / 10);
}
#endif

} // namespace
