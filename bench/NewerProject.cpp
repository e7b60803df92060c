// korlane-newerproject OLD NEW [SEED]: writes the project a newer version of
// the host application would bring for OLD, the newer input of the merge
// benchmarks: of every thousand strings, 990 stay as they are, 5 are
// reworded (a word added: changed, with an old translation to carry), 5 are
// dropped, and 45 new ones come at the ends of their groups. The new project
// has no translations of its own, as a newer version's project has none.
#include "BenchRandom.h"

#include "model/EKorlaneError.h"
#include "model/StringHash.h"
#include "model/TLngProjectDB.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

#include <QString>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void AddNative(TLngProjectDB &DB, const QString &Group, const QString &Native, const TLngItem &Like)
{
    DB.AddValue(Group, Native, Native, Like.Comment, StringHash64(Native), Like.OwnerCRC, false, Like.Flags);
}

void MakeNewer(const TLngProjectDB &Old, TLngProjectDB &New, quint32 Seed)
{
    TBenchRandom Random(0x4E65776572ull ^ Seed);
    New.SetMetadata(Old.Metadata());
    TLngVersion Version = Old.LangVersion();
    ++Version.Minor;
    New.SetLangVersion(Version);
    New.Reserve(Old.ValueCount() + Old.ValueCount() / 20);
    int Added = 0;
    for (int G = 0; G < Old.GroupCount(); ++G) {
        const TLngGroup &Group = *Old.GetValue(quint32(G));
        for (const TLngItem *Item : Group.Items) {
            const quint32 Fate = Random.Below(1000);
            if (Fate < 5)
                continue;
            if (Fate < 10)
                AddNative(New, Group.GroupName, Item->OValue + u" now"_s, *Item);
            else
                AddNative(New, Group.GroupName, Item->OValue, *Item);
        }
        for (const TLngItem *Item : Group.Items)
            if (Random.Below(1000) < 45)
                AddNative(New, Group.GroupName, u"New in this version (%1): "_s.arg(++Added) + Item->OValue,
                          *Item);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: korlane-newerproject OLD.LngProject NEW.LngProject [SEED]\n");
        return 2;
    }
    try {
        TLngProjectDB Old;
        LoadLanguageProject(QString::fromLocal8Bit(argv[1]), Old);
        TLngProjectDB New;
        MakeNewer(Old, New, argc == 4 ? QString::fromLocal8Bit(argv[3]).toUInt() : 1);
        TLngProjectWriter().SaveProjectDB(QString::fromLocal8Bit(argv[2]), New);
        std::printf("%d strings\n", New.ValueCount());
    } catch (const EKorlaneError &Error) {
        std::fprintf(stderr, "korlane-newerproject: %s\n", qPrintable(Error.Message()));
        return 2;
    }
    return 0;
}
