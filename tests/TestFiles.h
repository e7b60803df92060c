// Small file helpers shared by the test suites.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline QByteArray ReadAllBytes(const QString &Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return File.readAll();
}

inline void WriteAllBytes(const QString &Path, const QByteArray &Bytes)
{
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

// Lines joined with CR LF, the last one too.
inline QByteArray CrLfLines(std::initializer_list<const char *> Lines)
{
    QByteArray Out;
    for (const char *Line : Lines) {
        Out += Line;
        Out += "\r\n";
    }
    return Out;
}

// Bytes with From replaced by To inside the entry Name only.
inline QByteArray InEntry(const QByteArray &Bytes, const QByteArray &Name, const QByteArray &From,
                          const QByteArray &To)
{
    const qsizetype Start = Bytes.indexOf("\t<" + Name + "\r\n");
    const qsizetype End = Bytes.indexOf("\t</" + Name + ">", Start);
    const qsizetype At = Bytes.indexOf(From, Start);
    EXPECT_TRUE(Start >= 0 && At >= 0 && At < End) << Name.data() << " " << From.data();
    return QByteArray(Bytes).replace(At, From.size(), To);
}

// The names in a directory, so a test can see that no temporary file stayed.
inline QStringList DirEntries(const QString &Path)
{
    return QDir(Path).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Lets gtest print QString and QByteArray values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &Value, std::ostream *Out)
{
    *Out << '"' << Value.toStdString() << '"';
}
inline void PrintTo(const QByteArray &Value, std::ostream *Out)
{
    *Out << '"' << Value.toStdString() << '"';
}
QT_END_NAMESPACE

#if defined(KORLANE_SPELL_DATA_DIR)
// The tests' small dictionary copied into Folder under the name a German
// project looks for; whether both files are there.
inline bool CopyGermanTestDictionary(const QString &Folder)
{
    if (!QDir().mkpath(Folder))
        return false;
    for (const char *Suffix : {".aff", ".dic"})
        if (!QFile::copy(QStringLiteral(KORLANE_SPELL_DATA_DIR "/test") + QLatin1String(Suffix),
                         Folder + QStringLiteral("/de_DE") + QLatin1String(Suffix)))
            return false;
    return true;
}
#endif
