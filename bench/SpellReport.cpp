// korlane-spellreport PROJECT DICTIONARY.aff [SEED]: the spelling check on a
// project of real, shipped translations (made by korlane-mo2project): the
// share of strings with an unknown word when every word is looked up and
// when the words that are not prose are left out (placeholders, accelerators,
// numbers, names, the native text's words), the time of the whole pass on
// one core, and a fixed sample of 50 flagged words to judge by eye.
#include "BenchRandom.h"

#include "model/EKorlaneError.h"
#include "model/TLngProjectDB.h"
#include "operations/TSpeller.h"
#include "storage/TLngProjectReader.h"

#include <QElapsedTimer>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int SampleSize = 50;

struct TFlag
{
    const TLngItem *Item;
    QString Group;
    QString Word;
};

// Every word the boundary finder gives that holds a letter, as it stands.
bool PlainFlags(TSpeller &Speller, const QString &Text)
{
    QTextBoundaryFinder Finder(QTextBoundaryFinder::Word, Text);
    for (qsizetype Start = 0, End = Finder.toNextBoundary(); End >= 0;
         Start = End, End = Finder.toNextBoundary()) {
        const QString Word = Text.mid(Start, End - Start);
        if (std::any_of(Word.begin(), Word.end(), [](QChar C) { return C.isLetter(); }) &&
            !Speller.IsKnown(Word))
            return true;
    }
    return false;
}

struct TCounts
{
    int Strings = 0;
    int Plain = 0;
    int Exempt = 0;
    qint64 PassNs = 0;
    std::vector<TFlag> Flags;
};

TCounts Measure(TSpeller &Plain, TSpeller &Exempt, const TLngProjectDB &DB)
{
    TCounts Counts;
    QElapsedTimer Timer;
    for (int G = 0; G < DB.GroupCount(); ++G) {
        const TLngGroup &Group = *DB.GetValue(quint32(G));
        for (const TLngItem *Item : Group.Items) {
            if (Item->TValue.isEmpty() || Item->TValue == Item->OValue)
                continue;
            ++Counts.Strings;
            Counts.Plain += PlainFlags(Plain, Item->TValue);
            Timer.start();
            const std::vector<TSpellWord> Unknown = Exempt.UnknownWords(Item->TValue, Item->OValue);
            Counts.PassNs += Timer.nsecsElapsed();
            Counts.Exempt += !Unknown.empty();
            for (const TSpellWord &Word : Unknown)
                Counts.Flags.push_back({Item, Group.GroupName, Word.Word});
        }
    }
    return Counts;
}

void PrintSample(const std::vector<TFlag> &Flags, quint64 Seed)
{
    std::vector<size_t> All(Flags.size());
    for (size_t I = 0; I < All.size(); ++I)
        All[I] = I;
    const std::vector<size_t> Picked = RandomSample(std::move(All), SampleSize, Seed);
    std::printf("\n%zu flagged words, seed %llu:\n", Picked.size(), static_cast<unsigned long long>(Seed));
    for (const size_t I : Picked)
        std::printf("  %-24s [%s] %s\n", qPrintable(Flags[I].Word), qPrintable(Flags[I].Group),
                    qPrintable(Flags[I].Item->TValue.left(100).replace(u'\r', u' ')));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: korlane-spellreport PROJECT.LngProject DICTIONARY.aff [SEED]\n");
        return 2;
    }
    TLngProjectDB DB;
    std::unique_ptr<TSpeller> Plain;
    std::unique_ptr<TSpeller> Exempt;
    try {
        TLngProjectReader().LoadProjectDB(QString::fromLocal8Bit(argv[1]), DB);
        Plain = TSpeller::Load(QString::fromLocal8Bit(argv[2]));
        Exempt = TSpeller::Load(QString::fromLocal8Bit(argv[2]));
    } catch (const EKorlaneError &Error) {
        std::fprintf(stderr, "korlane-spellreport: %s\n", Error.what());
        return 1;
    }
    const TCounts Counts = Measure(*Plain, *Exempt, DB);
    const auto Share = [&Counts](int Part) {
        return Counts.Strings > 0 ? 100.0 * Part / Counts.Strings : 0.0;
    };
    std::printf("%d translated strings\n", Counts.Strings);
    std::printf("every word looked up:          %6d strings flagged, %5.1f %%\n", Counts.Plain,
                Share(Counts.Plain));
    std::printf("words that are not prose left: %6d strings flagged, %5.1f %%, %zu words\n", Counts.Exempt,
                Share(Counts.Exempt), Counts.Flags.size());
    std::printf("the pass on one core: %.0f ms (%.1f us a string)\n", double(Counts.PassNs) / 1e6,
                Counts.Strings > 0 ? double(Counts.PassNs) / 1e3 / Counts.Strings : 0.0);
    PrintSample(Counts.Flags, argc == 4 ? QString::fromLocal8Bit(argv[3]).toULongLong() : 1);
    return 0;
}
