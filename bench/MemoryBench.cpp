// korlane-memorybench ENTRIES QUERIES SEED CATALOG.mo...: a translation
// memory of ENTRIES pairs (msgid and msgstr of the installed gettext
// catalogs, in the order given, each tagged with its catalog's language),
// then QUERIES lookups of random entries with one word or one character
// changed. Prints the median, 95th percentile and maximum time of a lookup
// (5 results, 60 % at least) and how many queries' best suggestion differs
// from scoring every entry, which must be none. See bench/memory.sh.
#include "BenchRandom.h"
#include "MoCatalog.h"

#include "model/EKorlaneError.h"
#include "operations/MemoryIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using TClock = std::chrono::steady_clock;

constexpr int MaxResults = 5;
constexpr int MinPercent = 60;

// ".../LANG/LC_MESSAGES/NAME.mo" is a catalog of LANG.
QString LanguageOf(const QString &FileName)
{
    const QString Language = QFileInfo(FileName).dir().path().section(u'/', -2, -2);
    return QLocale(Language).bcp47Name();
}

// False when the catalog could not be read; it is named and left out.
bool AddCatalog(const QString &FileName, qsizetype Wanted, std::vector<TMemoryEntry> &Entries)
{
    QFile File(FileName);
    try {
        if (!File.open(QIODevice::ReadOnly))
            throw EFileError(FileName, File.errorString());
        const QString Language = LanguageOf(FileName);
        const QString Project = QFileInfo(FileName).completeBaseName();
        const QDateTime Date(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
        for (TMoMessage &Message : ReadMoCatalog(File.readAll()).Messages) {
            if (qsizetype(Entries.size()) >= Wanted || Message.Translation.isEmpty())
                continue;
            Entries.push_back({std::move(Message.Native), std::move(Message.Translation), Language, Project,
                               QString(), QString(), Date.addSecs(qint64(Entries.size()))});
        }
        return true;
    } catch (const EKorlaneError &Error) {
        std::fprintf(stderr, "korlane-memorybench: %s: %s\n", qPrintable(FileName), Error.what());
        return false;
    }
}

// One word of Text replaced by a word of Other, or one character changed.
QString Changed(QString Text, const QString &Other, TBenchRandom &Random)
{
    QStringList Words = Text.split(u' ');
    const QStringList OtherWords = Other.split(u' ');
    if (Words.size() > 1 && Random.Percent(50)) {
        Words[qsizetype(Random.Below(quint64(Words.size())))] =
            OtherWords[qsizetype(Random.Below(quint64(OtherWords.size())))];
        return Words.join(u' ');
    }
    if (Text.isEmpty())
        return u"x"_s;
    Text[qsizetype(Random.Below(quint64(Text.size())))] = QChar(u'a' + Random.Below(26));
    return Text;
}

std::vector<QString> QueriesOf(const std::vector<TMemoryEntry> &Entries, size_t Count, quint64 Seed)
{
    std::vector<size_t> All(Entries.size());
    for (size_t I = 0; I < All.size(); ++I)
        All[I] = I;
    TBenchRandom Random(Seed);
    std::vector<QString> Queries;
    for (const size_t I : RandomSample(All, Count, Seed))
        Queries.push_back(Changed(Entries[I].Native, Entries[Random.Below(Entries.size())].Native, Random));
    return Queries;
}

double Milliseconds(TClock::duration Time)
{
    return std::chrono::duration<double, std::milli>(Time).count();
}

bool SameBest(const std::vector<TSuggestion> &A, const std::vector<TSuggestion> &B)
{
    if (A.empty() || B.empty())
        return A.empty() == B.empty();
    return A[0].Score == B[0].Score && A[0].Native == B[0].Native && A[0].Translation == B[0].Translation &&
           A[0].Date == B[0].Date;
}

// The reference answers, on both cores: only the index's lookups are timed.
size_t CountDifferences(const std::vector<TMemoryEntry> &Entries, const std::vector<QString> &Queries,
                        const std::vector<std::vector<TSuggestion>> &Found)
{
    std::vector<char> Differs(Queries.size());
    const auto Check = [&](size_t First) {
        for (size_t I = First; I < Queries.size(); I += 2)
            Differs[I] = !SameBest(Found[I], LookupByFullScan(Entries, Queries[I], MaxResults, MinPercent));
    };
    std::thread Other(Check, 1);
    Check(0);
    Other.join();
    return size_t(std::count(Differs.begin(), Differs.end(), 1));
}

void PrintTimes(std::vector<double> Times)
{
    std::sort(Times.begin(), Times.end());
    const auto At = [&](double Share) {
        return Times[std::min(Times.size() - 1, size_t(Share * double(Times.size())))];
    };
    std::printf("lookup (%d results, >= %d %%): median %.2f ms, p95 %.2f ms, max %.2f ms\n", MaxResults,
                MinPercent, At(0.5), At(0.95), Times.back());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: korlane-memorybench ENTRIES QUERIES SEED CATALOG.mo...\n");
        return 2;
    }
    const qsizetype Wanted = QByteArray(argv[1]).toLongLong();
    std::vector<TMemoryEntry> Entries;
    int Catalogs = 0;
    for (int I = 4; I < argc && qsizetype(Entries.size()) < Wanted; ++I)
        Catalogs += AddCatalog(QString::fromLocal8Bit(argv[I]), Wanted, Entries);
    if (Entries.empty()) {
        std::fprintf(stderr, "korlane-memorybench: no entries\n");
        return 1;
    }
    const auto Start = TClock::now();
    TMemoryIndex Index;
    for (const TMemoryEntry &Entry : Entries)
        Index.Add(Entry);
    std::printf("%lld entries from %d catalogs (last %s), indexed in %.0f ms\n", qlonglong(Index.Count()),
                Catalogs, qPrintable(Entries.back().Language), Milliseconds(TClock::now() - Start));

    const std::vector<QString> Queries =
        QueriesOf(Entries, size_t(QByteArray(argv[2]).toLongLong()), QByteArray(argv[3]).toULongLong());
    std::vector<std::vector<TSuggestion>> Found;
    std::vector<double> Times;
    for (const QString &Query : Queries) {
        const auto Before = TClock::now();
        Found.push_back(Index.Lookup(Query, MaxResults, MinPercent));
        Times.push_back(Milliseconds(TClock::now() - Before));
    }
    PrintTimes(Times);
    const size_t Differences = CountDifferences(Entries, Queries, Found);
    std::printf("%zu queries, best suggestion differs from the full scan in %zu\n", Queries.size(),
                Differences);
    return Differences == 0 ? 0 : 1;
}
