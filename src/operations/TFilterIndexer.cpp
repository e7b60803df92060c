#include "TFilterIndexer.h"

#include "model/TLngProjectDB.h"

#include <QThread>
#include <QTimer>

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
    QTimer::singleShot(0, this, &TFilterIndexer::StartBuild);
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
    // A string row's label looks its value hash up, and the lookup is made
    // on first use: made now, the first key to show strings does not wait.
    FDB.ValueIndex(0);
    FStop = false;
    const quint64 Generation = ++FGeneration;
    FThread.reset(QThread::create(
        [this, Texts = TFilterIndex::TextsOf(FDB)] { FMade = TFilterIndex::Build(Texts, FStop); }));
    connect(FThread.get(), &QThread::finished, this, [this, Generation] {
        if (Generation == FGeneration)
            BuildFinished();
    });
    FThread->start(QThread::LowPriority);
}

void TFilterIndexer::BuildFinished()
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
}
