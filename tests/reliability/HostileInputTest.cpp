// Project files far larger or stranger than any the writer makes: each loads
// without a crash and gives what the reading rules say. The sizes are those
// a damaged or malicious file could have; how long they take is measured by
// the benchmarks, not here.
#include "TLngCommandLine.h"

#include "ProjectFileText.h"
#include "TestFiles.h"
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "storage/TBLAnsiTextFileReader.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <QProcess>
#include <QTextStream>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

bool HasUnpairedSurrogate(const QString &Text)
{
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I].isHighSurrogate() && I + 1 < Text.size() && Text[I + 1].isLowSurrogate())
            ++I;
        else if (Text[I].isSurrogate())
            return true;
    }
    return false;
}

class HostileInput : public ::testing::Test
{
protected:
    void Load(const QByteArray &Bytes)
    {
        WriteAllBytes(FFile, Bytes);
        TLngProjectReader().LoadProjectDB(FFile, FDB);
    }

    // Saving what was loaded and loading it again gives the same records.
    void ExpectSaveRoundTrip()
    {
        const QString Saved = FDir.filePath(u"saved.LngProject"_s);
        TLngProjectWriter().SaveProjectDB(Saved, FDB);
        TLngProjectDB Again;
        TLngProjectReader().LoadProjectDB(Saved, Again);
        ASSERT_EQ(Again.ValueCount(), FDB.ValueCount());
        for (int G = 0; G < FDB.GroupCount(); ++G) {
            EXPECT_EQ(Again.GetValue(G)->GroupName, FDB.GetValue(G)->GroupName);
            for (size_t I = 0; I < FDB.GetValue(G)->Items.size(); ++I) {
                EXPECT_EQ(Again.GetValue(G, I)->OValue, FDB.GetValue(G, I)->OValue);
                EXPECT_EQ(Again.GetValue(G, I)->OValueCRC, FDB.GetValue(G, I)->OValueCRC);
            }
        }
    }

    QTemporaryDir FDir;
    QString FFile = FDir.filePath(u"hostile.LngProject"_s);
    TLngProjectDB FDB;
};

TEST_F(HostileInput, ALineOf50MB)
{
    constexpr qsizetype Size = 50 << 20;
    QByteArray Bytes = ProjectHead + EntryLines(0, nullptr, "1", "0", QByteArray(Size, 'x'));
    Load(Bytes);
    ASSERT_EQ(FDB.ValueCount(), 1);
    EXPECT_EQ(FDB.GetValue(0, 0)->OValue.size(), Size);

    // The same line with no line end after it, and without its closing quote.
    Bytes.chop(Bytes.size() - Bytes.indexOf("\">\r\n"));
    Load(Bytes);
    ASSERT_EQ(FDB.ValueCount(), 1);
    EXPECT_EQ(FDB.GetValue(0, 0)->OValue, QString());
}

TEST_F(HostileInput, AMillionEmptyLines)
{
    QByteArray Blank;
    Blank.reserve(2000000);
    for (int I = 0; I < 1000000; ++I)
        Blank += (I % 3 == 0) ? "\r\n" : (I % 3 == 1 ? "\n" : "\r");
    // Between entries, and between the items of one entry.
    QByteArray Second = EntryLines(1, nullptr, "2", "0", "b");
    Second.insert(Second.indexOf("\t\tOwnerHash"), Blank);
    Load(ProjectHead + Blank + EntryLines(0, nullptr, "1", "0", "a") + Blank + Second + Blank);
    ASSERT_EQ(FDB.ValueCount(), 2);
    EXPECT_EQ(FDB.GetValue(0, 1)->OValue, u"b"_s);
}

TEST_F(HostileInput, HundredThousandEntriesOfOneName)
{
    QByteArray Bytes = ProjectHead;
    for (int I = 0; I < 100000; ++I)
        Bytes += EntryLines(0, nullptr, QByteArray::number(I + 1).constData(), "0", "same");
    Bytes += EntryLines(1, nullptr, "7", "0", "second");
    Load(Bytes);
    ASSERT_EQ(FDB.ValueCount(), 2);
    EXPECT_EQ(FDB.GetValue(0, 0)->OValueCRC, 1u);
    EXPECT_EQ(FDB.GetValue(0, 1)->OValue, u"second"_s);
}

TEST_F(HostileInput, AnEntryWithHundredThousandItems)
{
    // Every item named like a needed one, the first of each name counts.
    QByteArray Bytes = ProjectHead + "\t<Entry-0\r\n";
    for (int I = 0; I < 100000; ++I)
        Bytes += "\t\tOValue=\"v" + QByteArray::number(I) + "\"\r\n\t\tComment=\"c" + QByteArray::number(I) +
                 "\"\r\n";
    Bytes += "\t\tOValueHash=\"5\"\r\n\t\tOwnerHash=\"6\"\r\n\t\tOValueHash=\"8\">\r\n\t</Entry-0>\r\n";
    Load(Bytes);
    ASSERT_EQ(FDB.ValueCount(), 1);
    const pLngItem Item = FDB.GetValue(0, 0);
    EXPECT_EQ(Item->OValueCRC, 5u);
    EXPECT_EQ(Item->OwnerCRC, 6u);
    EXPECT_EQ(Item->OValue, u"v0"_s);
    EXPECT_EQ(Item->Comment, u"c0"_s);
}

// Every kind of invalid UTF-8 in names and values, a megabyte of it: each
// invalid sequence reads as U+FFFD, never as an unpaired surrogate, and the
// valid characters around it stay.
TEST_F(HostileInput, DeeplyInvalidUtf8)
{
    const QByteArray Invalid[] = {
        "\x80",
        "\xbf\xbf",
        "\xc0\x80",
        "\xc1\xbf",
        "\xe0\x80\x80",
        "\xf0\x80\x80\x80", // stray and overlong
        "\xed\xa0\x80",
        "\xed\xbf\xbf",
        "\xed\xa0\xbd\xed\xb8\x80", // surrogates
        "\xf4\x90\x80\x80",
        "\xf8\x88\x80\x80\x80",
        "\xfc\x84\x80\x80\x80\x80",
        "\xfe",
        "\xff", // beyond U+10FFFF
        "\xe2\x82",
        "\xf0\x9f\x98", // cut short
    };
    QByteArray Value;
    while (Value.size() < (1 << 20))
        for (const QByteArray &Bytes : Invalid)
            Value += "a" + Bytes + "\xc3\xa4";
    QByteArray Bytes =
        ProjectHead + EntryLines(0, nullptr, "1", "0", Value) + EntryLines(1, nullptr, "2", "0", "\xe2\x82");
    Bytes.replace("\t<Entry-1\r\n", "\t<Entry-1\r\n\t\tGroup=\"\xff\xc0\x80\"\r\n");
    Load(Bytes);
    ASSERT_EQ(FDB.ValueCount(), 2);
    const QString Text = FDB.GetValue(0, 0)->OValue;
    EXPECT_FALSE(HasUnpairedSurrogate(Text));
    EXPECT_TRUE(Text.startsWith(u"a\ufffd\u00e4a\ufffd"_s)) << Text.left(12).toStdString();
    EXPECT_EQ(Text.count(u'a'), Text.count(u'\u00e4'));
    EXPECT_EQ(FDB.GetValue(1)->GroupName.count(u'\ufffd'), FDB.GetValue(1)->GroupName.size());
    ExpectSaveRoundTrip();
}

// The real program with file names that hold spaces and non-ASCII letters,
// whatever the locale it is started in.
TEST_F(HostileInput, ProgramTakesNamesWithSpacesAndNonAsciiLetters)
{
    FDB.AddValue(u"G"_s, u"x"_s);
    const QString Folder = FDir.filePath(u"Projekt \u00dcbersetzung \u65e5\u672c"_s);
    const QString Input = Folder + u"/Eing\u00e4be 1.LngProject"_s;
    const QString Output = Folder + u"/Ausg\u00e4be \u00e9/out file.csv"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Output).absolutePath()));
    TLngProjectWriter().SaveProjectDB(Input, FDB);
    for (const char *Locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(Locale);
        QFile::remove(Output);
        QProcess Process;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(u"LC_ALL"_s, QString::fromLatin1(Locale));
        Process.setProcessEnvironment(Environment);
        Process.start(QStringLiteral(KORLANE_LNG_PATH), {u"export-csv"_s, Input, Output});
        ASSERT_TRUE(Process.waitForFinished(60000));
        EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
        EXPECT_TRUE(ReadAllBytes(Output).startsWith("\xFF\xFE"));
    }
}

} // namespace

namespace {

// A pipe would block the reading until a writer came, a device would never
// end: neither is read at all, whichever way asks.
TEST(NotARegularFile, IsRefusedWithoutBeingRead)
{
    QTemporaryDir Dir;
    const QString Fifo = Dir.filePath(u"pipe.LngProject"_s);
    ASSERT_EQ(mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    for (const QString &Path : {Fifo, u"/dev/zero"_s}) {
        SCOPED_TRACE(Path.toStdString());
        for (const auto Way :
             {TLngProjectReader::TPath::RegularFirst, TLngProjectReader::TPath::GenericStoreOnly}) {
            TLngProjectDB DB;
            try {
                TLngProjectReader(Way).LoadProjectDB(Path, DB);
                ADD_FAILURE() << "no error";
            } catch (const EFileError &Error) {
                EXPECT_TRUE(Error.Message().contains(u"is not a regular file"_s)) << Error.what();
            }
        }
        EXPECT_THROW(TBLAnsiTextFileReader{Path}, EFileError);
        QString Out;
        QString Err;
        QTextStream OutStream(&Out);
        QTextStream ErrStream(&Err);
        EXPECT_EQ(TLngCommandLine(OutStream, ErrStream, u'.').Run({u"stats"_s, Path}), 2);
        EXPECT_TRUE(Err.contains(u"is not a regular file"_s)) << Err.toStdString();
    }
}

} // namespace
