// Same-file identity: every spelling and link of one file is that file; two
// files, or a name that does not exist, never are.
#include "storage/FileIdentity.h"

#include "TestFiles.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <unistd.h>

using namespace Qt::StringLiterals;
#endif

namespace {

// Asks IsSameFile about pairs of names in a temporary folder that SetUp builds anew for each case.
// A row gives two relative names, Path puts the folder in front of them, and the answer must be
// the same in both orders. A separate test covers a relative name, for which it changes the
// process's current directory for a moment.
struct TIdentityCase
{
    const char *Name;
    const char *A; // relative to a folder holding "a", "b", "sub/", "link" -> a, "hard" = a
    const char *B;
    bool Same;
};

void PrintTo(const TIdentityCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class FileIdentity : public ::testing::TestWithParam<TIdentityCase>
{
protected:
    void SetUp() override
    {
        // Both files get equal bytes, so a comparison by content would fail the OtherFileSameBytes
        // case.
        WriteAllBytes(Path("a"), "same bytes");
        WriteAllBytes(Path("b"), "same bytes");
        ASSERT_TRUE(QDir(FDir.path()).mkdir(u"sub"_s));
        ASSERT_TRUE(QFile::link(Path("a"), Path("link")));
#ifdef Q_OS_UNIX
        // A hard link can only be made to an existing file, so "a" has to be written first.
        ASSERT_EQ(
            ::link(QFile::encodeName(Path("a")).constData(), QFile::encodeName(Path("hard")).constData()), 0);
#endif
    }

    QString Path(const char *Relative) const
    {
        return FDir.path() + u'/' + QString::fromUtf8(Relative);
    }

    QTemporaryDir FDir;
};

TEST_P(FileIdentity, ComparesFilesNotSpellings)
{
    const TIdentityCase &Case = GetParam();
    EXPECT_EQ(IsSameFile(Path(Case.A), Path(Case.B)), Case.Same);
    EXPECT_EQ(IsSameFile(Path(Case.B), Path(Case.A)), Case.Same);
}

const TIdentityCase IdentityCases[] = {
    {"SamePath", "a", "a", true},
    {"DotSpelling", "a", "./a", true},
    {"DotDotSpelling", "a", "sub/../a", true},
    {"SymbolicLink", "link", "a", true},
#ifdef Q_OS_UNIX
    {"HardLink", "hard", "a", true},
#endif
    {"OtherFileSameBytes", "a", "b", false},
    {"MissingFile", "a", "missing", false},
    {"MissingTwice", "missing", "missing", false},
};

INSTANTIATE_TEST_SUITE_P(Names, FileIdentity, ::testing::ValuesIn(IdentityCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(FileIdentityNames, RelativeNameMeetsItsAbsoluteName)
{
    QTemporaryDir Dir;
    WriteAllBytes(Dir.filePath(u"p"_s), "x");
    const QString Previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir.path()));
    // The answer is kept and the old directory restored before the check, so that nothing later
    // runs in a folder that Dir removes.
    const bool Same = IsSameFile(u"p"_s, Dir.filePath(u"p"_s));
    QDir::setCurrent(Previous);
    EXPECT_TRUE(Same);
    EXPECT_FALSE(IsSameFile(QString(), QString()));
}

} // namespace
