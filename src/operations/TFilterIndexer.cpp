#include "TFilterIndexer.h"

#include "model/TLngProjectDB.h"
#include "storage/ThreadPriority.h"

#include <QThread>
#include <QTimer>
#include <memory>
#include <new>

TFilterIndexer::TFilterIndexer(const TLngProjectDB &DB, QObject *Parent) : QObject(Parent), FDB(DB)
{
}

TFilterIndexer::~TFilterIndexer()
{
    StopBuild();
}

// Copying the texts costs a pass over every record, so a run of changes
// (a merge, then the tree rebuilt) copies them once, after the last.
void TFilterIndexer::ProjectChanged()
{
    FIndex.reset();
    StopBuild();
    if (FStartPending)
        return;
    FStartPending = true;
    QTimer::singleShot(0, this, [this] {
        if (FStartPending)
            StartBuild();
    });
}

void TFilterIndexer::StartPending()
{
    if (FStartPending)
        StartBuild();
}

void TFilterIndexer::StringChanged(int Global)
{
    if (FIndex)
        FIndex->StringChanged(Global);
    else if (FThread)
        FChangedMeanwhile.push_back(Global);
}

void TFilterIndexer::StartBuild()
{
    FStartPending = false;
    if (FDB.ValueCount() == 0)
        return;
    FStop = false;
    FNativeRevision.reset();
    if (!FDB.HasNativeTextIndex())
        FNativeRevision = FDB.NativeTextsRevision();
    auto Texts = std::make_shared<const std::vector<QString>>(TFilterIndex::TextsOf(FDB));
    Run([this, Texts] { FMade = TFilterIndex::Build(*Texts, FStop); },
        [this, Texts] { BuildFinished(Texts); });
    // A string row's label looks its value hash up, and the lookup is made
    // on first use: made now, while the thread works, the first key to show
    // strings does not wait.
    FDB.ValueIndex(0);
}

// Out of memory, a build leaves its index unmade: the filter reads the
// records and the history makes its own index, as before either was there.
template <typename TWork, typename TDone> void TFilterIndexer::Run(TWork Work, TDone Done)
{
    const quint64 Generation = ++FGeneration;
    FThread.reset(QThread::create([Work = std::move(Work)]() mutable {
        try {
            Work();
        } catch (const std::bad_alloc &) {
        }
    }));
    connect(FThread.get(), &QThread::finished, this, [this, Generation, Done] {
        if (Generation == FGeneration)
            Done();
    });
    FThread->start(QThread::LowPriority);
}

// The filter's index first, for the keys; then, from the same copies, the
// index by native text.
void TFilterIndexer::BuildFinished(const std::shared_ptr<const std::vector<QString>> &Texts)
{
    FThread->wait();
    FThread.reset();
    FIndex = std::move(FMade);
    FMade.reset();
    for (const int Global : FChangedMeanwhile)
        StringChanged(Global);
    FChangedMeanwhile.clear();
    if (FIndex)
        emit Built();
    if (FNativeRevision && !FDB.HasNativeTextIndex()) {
        // Only the history waits for this one: the keys come first.
        Run(
            [this, Texts] {
                YieldToForeground();
                FMadeNative = TLngProjectDB::IndexNativeTexts(*Texts, 3, FStop);
            },
            [this] { NativeIndexFinished(); });
        return;
    }
    FNativeRevision.reset();
    emit Finished();
}

void TFilterIndexer::NativeIndexFinished()
{
    FThread->wait();
    FThread.reset();
    if (FMadeNative && FNativeRevision)
        FDB.AdoptNativeTextIndex(std::move(*FMadeNative), *FNativeRevision);
    FMadeNative.reset();
    FNativeRevision.reset();
    emit Finished();
}

// Raised, the thread gives up within a thousand strings.
void TFilterIndexer::StopBuild()
{
    ++FGeneration;
    FChangedMeanwhile.clear();
    if (!FThread)
        return;
    FStop = true;
    FThread->wait();
    FThread.reset();
    FMade.reset();
    FMadeNative.reset();
    FNativeRevision.reset();
}
