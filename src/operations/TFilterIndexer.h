// Keeps the filter's index of the open project: made on a thread of its own
// whenever the project changed as a whole, from copies of the texts taken
// once the window is idle, and told of each string edited since. Until it
// is made the filter reads the records, so no key waits for it.
#pragma once

#include "TFilterIndex.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QThread;
class TLngProjectDB;

class TFilterIndexer : public QObject
{
    Q_OBJECT

public:
    explicit TFilterIndexer(const TLngProjectDB &DB, QObject *Parent = nullptr);
    ~TFilterIndexer() override;

    // Any change but one string's: the index is dropped and made again.
    void ProjectChanged();
    // String Global's texts may have changed.
    void StringChanged(int Global);
    // The index of the project as it is now; nullptr while it is being made.
    const TFilterIndex *Index() const { return FIndex ? &*FIndex : nullptr; }

signals:
    void Built();

private:
    void StartBuild();
    void BuildFinished();
    void StopBuild();

    const TLngProjectDB &FDB;
    std::optional<TFilterIndex> FIndex;
    bool FStartPending = false;
    // What the thread reads and writes, apart from the rest until it is joined.
    std::unique_ptr<QThread> FThread;
    std::atomic<bool> FStop = false;
    std::optional<TFilterIndex> FMade;
    quint64 FGeneration = 0;
    // Strings edited after their texts were copied for the index being made.
    std::vector<int> FChangedMeanwhile;
};
