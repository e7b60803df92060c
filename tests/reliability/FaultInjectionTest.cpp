// Writes that fail part-way and reads that fail after the file was opened.
//
// A full disk is simulated with a file-size limit in a forked child (SIGXFSZ
// ignored, so a write past the limit fails with EFBIG as it would with
// ENOSPC). Every write path must then fail with an error naming its file and
// leave the previous file byte for byte, with nothing else in the folder.
// Reads fail on /proc/self/mem (open succeeds, read gives EIO) and on a file
// without read permission; whoever promises to keep a database or an output
// file untouched must keep it.
#include "TLngCommandLine.h"

#include "TestFiles.h"
#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "operations/TLngProjectExporter.h"
#include "operations/TLngProjectMerger.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <QDate>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How a child ended: the write went through, failed as it should (an
// EFileError, or exit status 2 of the command line), or anything else.
enum class TOutcome { Written, FailedCleanly, Unexpected };

struct TChildResult
{
    TOutcome Outcome = TOutcome::Unexpected;
    QString Message;
};

QString ReadPipe(int Fd)
{
    QByteArray Bytes;
    char Buffer[4096];
    for (ssize_t N; (N = read(Fd, Buffer, sizeof Buffer)) > 0;)
        Bytes.append(Buffer, N);
    return QString::fromUtf8(Bytes);
}

// Runs Work in a forked child, optionally with its files limited to Limit
// bytes; Work returns the failure's message, empty on success.
TChildResult RunInChild(std::optional<qint64> Limit, const std::function<QString()> &Work,
                        const std::function<void()> &Prepare = {})
{
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return {TOutcome::Unexpected, u"no pipe"_s};
    fflush(nullptr);
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[0]);
        if (Prepare)
            Prepare();
        if (Limit) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit Size{rlim_t(*Limit), rlim_t(*Limit)};
            setrlimit(RLIMIT_FSIZE, &Size);
        }
        int Status = int(TOutcome::Unexpected);
        QByteArray Message;
        try {
            Message = Work().toUtf8();
            Status = int(Message.isEmpty() ? TOutcome::Written : TOutcome::FailedCleanly);
        } catch (const EFileError &Error) {
            Message = Error.Message().toUtf8();
            Status = int(TOutcome::FailedCleanly);
        } catch (const std::exception &Error) {
            Message = QByteArray("unexpected: ") + Error.what();
        }
        if (write(Pipe[1], Message.constData(), size_t(Message.size())) < 0)
            Status = int(TOutcome::Unexpected);
        _exit(Status);
    }
    close(Pipe[1]);
    TChildResult Result;
    Result.Message = ReadPipe(Pipe[0]);
    close(Pipe[0]);
    int Status = 0;
    if (Child < 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status))
        return Result;
    Result.Outcome = TOutcome(WEXITSTATUS(Status));
    return Result;
}

// A project of varied texts, so that even the compressed language file
// grows with the number of records.
void FillProject(TLngProjectDB &DB, int Records)
{
    DB.SetLangAuthor(u"Translator"_s);
    DB.SetLangName(u"Deutsch"_s);
    quint32 Seed = 12345;
    const auto Text = [&Seed](int Length) {
        QString Out;
        for (int I = 0; I < Length; ++I) {
            Seed = Seed * 1103515245u + 12345u;
            Out += QChar(u'0' + int((Seed >> 16) % 75));
        }
        return Out;
    };
    for (int I = 0; I < Records; ++I)
        DB.AddValue(QStringLiteral("Group %1").arg(I / 100), Text(60), Text(100) + u"\r\u00e4"_s, Text(8),
                    quint64(I) * 7919u, quint32(I), I % 2 == 0, TLngFlags());
}

QString RunCommandLine(const QStringList &Args)
{
    QString Out;
    QString Err;
    QTextStream OutStream(&Out);
    QTextStream ErrStream(&Err);
    const int Code = TLngCommandLine(OutStream, ErrStream, u'.').Run(Args);
    if (Code != 0 && Code != 2)
        throw std::runtime_error("exit status " + std::to_string(Code));
    return Code == 0 ? QString() : Err;
}

QDate ExportDate()
{
    return QDate(2025, 1, 19);
}

struct TWritePath
{
    const char *Name;
    // Writes DB (or Input, the same project as a file) to Target.
    std::function<QString(const TLngProjectDB &DB, const QString &Input, const QString &Target)> Write;
};

void PrintTo(const TWritePath &Path, std::ostream *Out)
{
    *Out << Path.Name;
}

const TWritePath WritePaths[] = {
    {"ProjectSave",
     [](const TLngProjectDB &DB, const QString &, const QString &Target) {
         TLngProjectWriter().SaveProjectDB(Target, DB);
         return QString();
     }},
    {"LanguageFileCompressed",
     [](const TLngProjectDB &DB, const QString &, const QString &Target) {
         TLngProjectExporter Exporter;
         Exporter.SetExportDate(ExportDate());
         Exporter.ProjectDBtoLng(Target, DB, false);
         return QString();
     }},
    {"LanguageFileUncompressed",
     [](const TLngProjectDB &DB, const QString &, const QString &Target) {
         TLngProjectExporter Exporter;
         Exporter.SetExportDate(ExportDate());
         Exporter.SetUseCompression(false);
         Exporter.ProjectDBtoLng(Target, DB, true);
         return QString();
     }},
    {"CsvExport",
     [](const TLngProjectDB &DB, const QString &, const QString &Target) {
         TLngProjectExporter().ProjectDBtoCSV(Target, DB);
         return QString();
     }},
    {"CommandLineSaveAs",
     [](const TLngProjectDB &, const QString &Input, const QString &Target) {
         return RunCommandLine({u"save-as"_s, Input, Target});
     }},
    {"CommandLineMerge",
     [](const TLngProjectDB &, const QString &Input, const QString &Target) {
         return RunCommandLine({u"merge"_s, Input, Input, Target});
     }},
    {"CommandLineExportCsv",
     [](const TLngProjectDB &, const QString &Input, const QString &Target) {
         return RunCommandLine({u"export-csv"_s, Input, Target});
     }},
    {"CommandLineExportLng",
     [](const TLngProjectDB &, const QString &Input, const QString &Target) {
         return RunCommandLine({u"export-lng"_s, Input, Target, u"--uncompressed"_s});
     }},
};

class FullDisk : public ::testing::TestWithParam<TWritePath>
{
protected:
    // A project of Records records, in FDB and as the file FInput.
    void MakeProject(int Records)
    {
        FDB.ClearDB();
        FillProject(FDB, Records);
        TLngProjectWriter().SaveProjectDB(FInput, FDB);
    }

    TChildResult WriteLimited(const QString &Target, std::optional<qint64> Limit)
    {
        return RunInChild(Limit, [&] { return GetParam().Write(FDB, FInput, Target); });
    }

    QTemporaryDir FDir;
    TLngProjectDB FDB;
    QString FInput = FDir.filePath(u"input.LngProject"_s);
    QString FOut = FDir.filePath(u"out"_s);
};

// Cut points: the first byte, half-way, the last byte. A small project is
// written in one piece on commit, a large one in several blocks before it.
TEST_P(FullDisk, LeavesThePreviousFileAndNoTemporaryFile)
{
    ASSERT_TRUE(QDir(FDir.path()).mkdir(u"out"_s));
    const QString Target = FOut + u"/target file.out"_s;
    const QByteArray Previous = "previous contents\r\n";
    for (const int Records : {2, 4000}) {
        MakeProject(Records);
        // The complete output, written without a limit, gives the cut points.
        const QString ReferenceFile = FDir.filePath(u"reference"_s);
        ASSERT_EQ(WriteLimited(ReferenceFile, std::nullopt).Outcome, TOutcome::Written);
        const QByteArray Reference = ReadAllBytes(ReferenceFile);
        const qint64 Full = Reference.size();
        if (Records > 2) {
            ASSERT_GT(Full, 300000) << "the output should take more than one block";
        }

        for (const bool HasPrevious : {true, false}) {
            for (const qint64 Limit : {qint64(1), Full / 2, Full - 1, Full}) {
                SCOPED_TRACE(QStringLiteral("limit %1 of %2, previous file: %3")
                                 .arg(Limit)
                                 .arg(Full)
                                 .arg(HasPrevious)
                                 .toStdString());
                QFile::remove(Target);
                if (HasPrevious)
                    WriteAllBytes(Target, Previous);
                const QStringList Before = DirEntries(FOut);

                const TChildResult Result = WriteLimited(Target, Limit);
                if (Limit == Full) {
                    EXPECT_EQ(Result.Outcome, TOutcome::Written) << Result.Message.toStdString();
                    EXPECT_TRUE(ReadAllBytes(Target) == Reference);
                    EXPECT_EQ(DirEntries(FOut), QStringList{u"target file.out"_s});
                    continue;
                }
                EXPECT_EQ(Result.Outcome, TOutcome::FailedCleanly) << Result.Message.toStdString();
                EXPECT_TRUE(Result.Message.contains(u"target file.out"_s)) << Result.Message.toStdString();
                // The failed write's own reason, as a full disk would give its own.
                EXPECT_TRUE(Result.Message.contains(QString::fromLocal8Bit(strerror(EFBIG))))
                    << Result.Message.toStdString();
                EXPECT_EQ(QFileInfo::exists(Target), HasPrevious);
                const QByteArray Left = ReadAllBytes(Target);
                EXPECT_TRUE(Left == (HasPrevious ? Previous : QByteArray()))
                    << Left.size() << " bytes: " << Left.left(80).toStdString();
                EXPECT_EQ(DirEntries(FOut), Before);
            }
        }
    }
}

// A mistyped folder is refused, and no folder is made for it.
TEST_P(FullDisk, AFolderThatDoesNotExistIsRefused)
{
    MakeProject(2);
    const QStringList Before = DirEntries(FDir.path());
    const TChildResult Result = WriteLimited(FDir.filePath(u"missing/sub/target file.out"_s), std::nullopt);
    EXPECT_EQ(Result.Outcome, TOutcome::FailedCleanly) << Result.Message.toStdString();
    EXPECT_TRUE(Result.Message.contains(u"does not exist"_s)) << Result.Message.toStdString();
    EXPECT_EQ(DirEntries(FDir.path()), Before);
}

INSTANTIATE_TEST_SUITE_P(WritePaths, FullDisk, ::testing::ValuesIn(WritePaths),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// The real program on a full disk: exit status 2, one line naming the
// output, and the previous output untouched.
TEST(FullDiskProgram, ExitsWithAnErrorAndKeepsThePreviousOutput)
{
    QTemporaryDir Dir;
    TLngProjectDB DB;
    FillProject(DB, 4000);
    const QString Input = Dir.filePath(u"input.LngProject"_s);
    const QString Output = Dir.filePath(u"output.LngProject"_s);
    TLngProjectWriter().SaveProjectDB(Input, DB);
    WriteAllBytes(Output, "previous");
    const QStringList Before = DirEntries(Dir.path());

    int Pipe[2];
    ASSERT_EQ(pipe(Pipe), 0);
    const QByteArray Program = KORLANE_LNG_PATH;
    const QByteArray InputArg = Input.toUtf8();
    const QByteArray OutputArg = Output.toUtf8();
    fflush(nullptr);
    const pid_t Child = fork();
    if (Child == 0) {
        dup2(Pipe[1], STDERR_FILENO);
        close(Pipe[0]);
        signal(SIGXFSZ, SIG_IGN); // stays ignored across exec
        const rlimit Size{100000, 100000};
        setrlimit(RLIMIT_FSIZE, &Size);
        execl(Program.constData(), "korlane-lng", "save-as", InputArg.constData(), OutputArg.constData(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    close(Pipe[1]);
    const QString Err = ReadPipe(Pipe[0]);
    close(Pipe[0]);
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status)) << "signal " << WTERMSIG(Status);
    EXPECT_EQ(WEXITSTATUS(Status), 2) << Err.toStdString();
    EXPECT_TRUE(Err.startsWith(u"korlane-lng: "_s) && Err.count(u'\n') == 1) << Err.toStdString();
    EXPECT_TRUE(Err.contains(u"output.LngProject"_s)) << Err.toStdString();
    EXPECT_EQ(ReadAllBytes(Output), "previous");
    EXPECT_EQ(DirEntries(Dir.path()), Before);
}

// /proc/self/mem opens like any file, but reading it from its start fails.
const QString FailingRead = u"/proc/self/mem"_s;

class FailingReads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FDB.SetLangAuthor(u"Author"_s);
        FDB.AddValue(u"G"_s, u"kept"_s, u"behalten"_s, QString(), 5, 6, true, TLngFlags());
        TLngProjectWriter().SaveProjectDB(FDir.filePath(u"project.LngProject"_s), FDB);
        WriteAllBytes(
            FDir.filePath(u"damaged.LngProject"_s),
            CrLfLines({"<?xml?>", "<Language-Project>", "\t<General", "\t\tAuthor=\"Other\">", "\t</General>",
                       "\t<Entry-0", "\t\tOValueHash=\"1\"", "\t\tOwnerHash=\"0\">", "\t</Entry-0>",
                       "\t<Entry-1", "\t\tOValueHash=\"2\"", "\t\tOwnerHash=\"-3\">", "\t</Entry-1>"}));
    }

    void ExpectUnchanged(const TLngProjectDB &DB)
    {
        EXPECT_EQ(DB.LangAuthor(), u"Author"_s);
        ASSERT_EQ(DB.ValueCount(), 1);
        EXPECT_EQ(DB.GetValue(0, 0)->TValue, u"behalten"_s);
        EXPECT_FALSE(DB.GetValue(0, 0)->Flags.Has(TLngFlag::NewValue));
    }

    QTemporaryDir FDir;
    TLngProjectDB FDB;
};

TEST_F(FailingReads, TheReaderReportsTheFile)
{
    TLngProjectDB DB;
    try {
        TLngProjectReader().LoadProjectDB(FailingRead, DB);
        FAIL() << "no error";
    } catch (const EFileError &Error) {
        EXPECT_TRUE(Error.Message().contains(FailingRead)) << Error.what();
    }
}

// The merge reads the old project into a copy and touches the open project
// only when the whole merge has worked.
TEST_F(FailingReads, AFailedMergeLeavesTheProjectUntouched)
{
    EXPECT_THROW(TLngProjectMerger().MergeProjectDBWith(FDB, FailingRead), EFileError);
    ExpectUnchanged(FDB);
    EXPECT_THROW(TLngProjectMerger().MergeProjectDBWith(FDB, FDir.filePath(u"damaged.LngProject"_s)),
                 EConvertError);
    ExpectUnchanged(FDB);
    EXPECT_THROW(TLngProjectMerger().MergeProjectDBWith(FDB, FDir.path()), EFileError);
    ExpectUnchanged(FDB);
}

TEST_F(FailingReads, TheCommandLineWritesNoOutput)
{
    const QString Project = FDir.filePath(u"project.LngProject"_s);
    const QString Out = FDir.filePath(u"out"_s);
    const QStringList Before = DirEntries(FDir.path());
    for (const QStringList &Args :
         {QStringList{u"export-lng"_s, FailingRead, Out}, QStringList{u"export-csv"_s, FailingRead, Out},
          QStringList{u"save-as"_s, FailingRead, Out}, QStringList{u"merge"_s, FailingRead, Project, Out},
          QStringList{u"merge"_s, Project, FailingRead, Out}, QStringList{u"stats"_s, FailingRead}}) {
        SCOPED_TRACE(Args.join(u' ').toStdString());
        QString Output;
        QString Err;
        QTextStream OutStream(&Output);
        QTextStream ErrStream(&Err);
        EXPECT_EQ(TLngCommandLine(OutStream, ErrStream, u'.').Run(Args), 2);
        EXPECT_EQ(Output, QString());
        EXPECT_TRUE(Err.contains(FailingRead) && Err.count(u'\n') == 1) << Err.toStdString();
        EXPECT_EQ(DirEntries(FDir.path()), Before);
    }
}

// Without read permission. Root reads anything, so the child gives up root
// first (to "nobody"); as a normal user the permission bits do it alone.
TEST_F(FailingReads, AFileWithoutReadPermission)
{
    const QString Locked = FDir.filePath(u"locked.LngProject"_s);
    ASSERT_TRUE(QFile::copy(FDir.filePath(u"project.LngProject"_s), Locked));
    ASSERT_TRUE(QFile::setPermissions(Locked, QFileDevice::Permissions()));
    ASSERT_TRUE(QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                       QFileDevice::ExeOther));
    const auto DropRoot = [] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(int(TOutcome::Unexpected));
    };
    const TChildResult Result = RunInChild(
        std::nullopt,
        [&] {
            TLngProjectDB DB;
            TLngProjectReader().LoadProjectDB(Locked, DB);
            return QString();
        },
        DropRoot);
    EXPECT_EQ(Result.Outcome, TOutcome::FailedCleanly) << Result.Message.toStdString();
    EXPECT_TRUE(Result.Message.contains(u"locked.LngProject"_s)) << Result.Message.toStdString();
}

} // namespace
