// Line files: splitting at every kind of line end, byte-exact lines, and a
// writer that replaces its file only on a successful commit.
#include "storage/TBLAnsiTextFileReader.h"
#include "storage/TBLAnsiTextFileWriter.h"

#include "TestFiles.h"
#include "model/EKorlaneError.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace {

// Reads until Eof and also compares the number of lines read with LnCount, so every split case
// checks the count as well as the contents.
std::vector<QByteArray> AllLines(const QByteArray &Data)
{
    TBLAnsiTextFileReader Reader = TBLAnsiTextFileReader::FromBytes(Data);
    std::vector<QByteArray> Lines;
    while (!Reader.Eof())
        Lines.push_back(Reader.ReadLn());
    EXPECT_EQ(qint64(Lines.size()), Reader.LnCount());
    return Lines;
}

// Name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores only.
struct TSplitCase
{
    const char *Name;
    QByteArray Data;
    std::vector<QByteArray> Lines;
};

void PrintTo(const TSplitCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class LineSplitting : public ::testing::TestWithParam<TSplitCase>
{
};

TEST_P(LineSplitting, SplitsAsDefined)
{
    EXPECT_EQ(AllLines(GetParam().Data), GetParam().Lines);
}

// Only CR followed by LF is one end, so "a\n\rb" has two ends and an empty line between them. An
// end closes its line and opens no further one: "a\r\nb\r\n" gives two lines, not three. The byte
// arrays with a NUL need their length given, as a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(Files, LineSplitting,
                         ::testing::Values(TSplitCase{"Empty", "", {}},
                                           TSplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                                           TSplitCase{"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
                                           TSplitCase{"LfOnly", "a\nb\n", {"a", "b"}},
                                           TSplitCase{"CrOnly", "a\rb\r", {"a", "b"}},
                                           TSplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
                                           TSplitCase{"TwoCrs", "a\r\rb", {"a", "", "b"}},
                                           TSplitCase{"OnlyEnds", "\r\n\r\n", {"", ""}},
                                           TSplitCase{"NulAndHighBytes",
                                                      QByteArray("a\0b\xff\x80\r\n\xc3\x84", 9),
                                                      {QByteArray("a\0b\xff\x80", 5), "\xc3\x84"}},
                                           TSplitCase{"MixedEnds", "1\r\n2\n3\r4", {"1", "2", "3", "4"}}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(LineReader, ReadingPastTheEndGivesEmptyLines)
{
    TBLAnsiTextFileReader Reader = TBLAnsiTextFileReader::FromBytes("one\r\n");
    EXPECT_FALSE(Reader.Eof());
    QByteArray Line;
    Reader.ReadLn(Line);
    EXPECT_EQ(Line, "one");
    EXPECT_TRUE(Reader.Eof());
    // A read past the end returns an empty line without an error, so a caller can tell it from a
    // real empty line only by asking Eof first. It does not raise the line count either.
    EXPECT_EQ(Reader.ReadLn(), QByteArray());
    EXPECT_TRUE(Reader.Eof());
    EXPECT_EQ(Reader.LnCount(), 1);
}

TEST(LineReader, ReadsFromADevice)
{
    QByteArray Data("x\ny");
    QBuffer Buffer(&Data);
    ASSERT_TRUE(Buffer.open(QIODevice::ReadOnly));
    TBLAnsiTextFileReader Reader(Buffer, u"buffer"_s);
    // The count covers the whole device before the first ReadLn, and asking for it does not use up
    // a line.
    EXPECT_EQ(Reader.LnCount(), 2);
    EXPECT_EQ(Reader.ReadLn(), "x");
}

TEST(LineReader, UnreadableFilesFailNamingTheFile)
{
    QTemporaryDir Dir;
    const QString Missing = Dir.filePath(u"missing.txt"_s);
    try {
        // Opening happens in the constructor, so the error has to come from here and not from a
        // later read.
        TBLAnsiTextFileReader Reader(Missing);
        FAIL() << "no error";
    } catch (const EFileError &Error) {
        EXPECT_TRUE(Error.Message().contains(u"missing.txt"_s)) << Error.what();
    }
    EXPECT_THROW(TBLAnsiTextFileReader Reader(Dir.path()), EFileError);
}

// A folder that does not exist is refused, never made: a mistyped path
// would otherwise leave a tree of folders behind.
TEST(LineWriter, WritesCrLfLinesIntoAnExistingFolderOnly)
{
    QTemporaryDir Dir;
    // None of the three nested folders exists yet, so the constructor must throw before a single
    // line is written.
    const QString Path = Dir.filePath(u"a/b c/\u00e9/file.txt"_s);
    try {
        TBLAnsiTextFileWriter Writer(Path);
        FAIL() << "no error";
    } catch (const EFileError &Error) {
        EXPECT_TRUE(Error.Message().contains(u"does not exist"_s)) << Error.what();
    }
    // Not even the outermost folder "a" may have been made by the refused attempt.
    EXPECT_EQ(DirEntries(Dir.path()), QStringList());
    ASSERT_TRUE(QDir(Dir.path()).mkpath(u"a/b c/\u00e9"_s));
    {
        TBLAnsiTextFileWriter Writer(Path);
        Writer.WriteLn("one");
        // The length of 5 keeps the NUL and the x behind it: t, two bytes for the umlaut, NUL, x.
        Writer.WriteLn(QByteArray("t\xc3\xa4\0x", 5));
        Writer.WriteLn("");
        Writer.Commit();
    }
    // 5 bytes for the first line with its end, 7 for the second and 2 for the empty third make 14.
    // The bytes go out unconverted, and only CR LF is added.
    EXPECT_EQ(ReadAllBytes(Path), QByteArray("one\r\nt\xc3\xa4\0x\r\n\r\n", 14));
    TBLAnsiTextFileReader Reader(Path);
    EXPECT_EQ(Reader.LnCount(), 3);
    EXPECT_EQ(Reader.ReadLn(), "one");
    EXPECT_EQ(Reader.ReadLn(), QByteArray("t\xc3\xa4\0x", 5));
}

// The first scope abandons its writer and the second one commits. The folder is listed after both,
// because a temporary file left behind would not show in the contents of file.txt.
TEST(LineWriter, ReplacesOnlyOnCommit)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(u"file.txt"_s);
    WriteAllBytes(Path, "previous\r\n");
    {
        TBLAnsiTextFileWriter Writer(Path);
        Writer.WriteLn("new content");
        // Dropped without Commit, as when an error ends the write early.
    }
    EXPECT_EQ(ReadAllBytes(Path), "previous\r\n");
    EXPECT_EQ(DirEntries(Dir.path()), QStringList{u"file.txt"_s});
    {
        TBLAnsiTextFileWriter Writer(Path);
        Writer.WriteLn("new");
        Writer.Commit();
    }
    EXPECT_EQ(ReadAllBytes(Path), "new\r\n");
    EXPECT_EQ(DirEntries(Dir.path()), QStringList{u"file.txt"_s});
}

TEST(LineWriter, NameWithoutDirectoryMeansCurrentDirectory)
{
    QTemporaryDir Dir;
    // The current directory belongs to the whole process, so it is put back on the normal path and
    // on the throwing one. Otherwise later tests would run inside a folder that is removed with
    // Dir.
    const QString Previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir.path()));
    try {
        TBLAnsiTextFileWriter Writer(u"plain.txt"_s);
        Writer.WriteLn("x");
        Writer.Commit();
    } catch (...) {
        QDir::setCurrent(Previous);
        throw;
    }
    QDir::setCurrent(Previous);
    EXPECT_EQ(ReadAllBytes(Dir.filePath(u"plain.txt"_s)), "x\r\n");
}

TEST(LineWriter, FailuresNameTheFileAndLeaveNothing)
{
    QTemporaryDir Dir;
    // A directory where the file should be, and a file where a directory should be.
    ASSERT_TRUE(QDir(Dir.path()).mkdir(u"taken"_s));
    EXPECT_THROW(TBLAnsiTextFileWriter Writer(Dir.filePath(u"taken"_s)), EFileError);
    WriteAllBytes(Dir.filePath(u"plain"_s), "x");
    try {
        TBLAnsiTextFileWriter Writer(Dir.filePath(u"plain/sub/file.txt"_s));
        FAIL() << "no error";
    } catch (const EFileError &Error) {
        EXPECT_TRUE(Error.Message().contains(u"file.txt"_s)) << Error.what();
    }
    // The braces matter: with round ones, Writer(QString()) would declare a function, and nothing
    // would be constructed or thrown.
    EXPECT_THROW(TBLAnsiTextFileWriter Writer{QString()}, EFileError);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(DirEntries(Dir.path()), (QStringList{u"plain"_s, u"taken"_s}));
}

TEST(LineWriter, ADirectoryRemovedBeforeCommitFailsTheCommit)
{
    QTemporaryDir Dir;
    const QString Sub = Dir.filePath(u"sub"_s);
    ASSERT_TRUE(QDir(Dir.path()).mkdir(u"sub"_s));
    TBLAnsiTextFileWriter Writer(Sub + u"/file.txt"_s);
    Writer.WriteLn(QByteArray(300000, 'x'));
    ASSERT_TRUE(QDir(Sub).removeRecursively());
    // The writer was opened while the folder existed, so this loss can only be reported by Commit.
    // A caller has to treat the file as unwritten until Commit has returned.
    EXPECT_THROW(Writer.Commit(), EFileError);
    EXPECT_FALSE(QFileInfo::exists(Sub + u"/file.txt"_s));
}

} // namespace
