// Keeps the filter's index of the open project: made on a thread of its own
// whenever the project changed as a whole, from copies of the texts taken
// once the window is idle, and told of each string edited since. Until it
// is made the filter reads the records, so no key waits for it. From the
// same copies the thread makes the project's index by native text when it
// has none, which the history would otherwise make on the window's thread.
#pragma once

#include "TFilterIndex.h"
#include "model/TLngProjectDB.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QThread;

class TFilterIndexer : public QObject
{
    Q_OBJECT

public:
    explicit TFilterIndexer(const TLngProjectDB &DB, QObject *Parent = nullptr);
    ~TFilterIndexer() override;

    // Any change but one string's: the index is dropped and made again.
    void ProjectChanged();
    // A build asked for starts now instead of once the window is idle: after
    // an open it runs beside the rest of the open.
    void StartPending();
    // String Global's texts may have changed.
    void StringChanged(int Global);
    // The index of the project as it is now; nullptr while it is being made.
    const TFilterIndex *Index() const { return FIndex ? &*FIndex : nullptr; }
    // Whether a build is to come or a thread of it under way.
    bool Busy() const { return FStartPending || FThread; }
    // Whether a build to come or under way is to give the project its index
    // by native text.
    bool IndexingNativeTexts() const { return FStartPending || (FThread && FNativeRevision); }

signals:
    void Built();
    // A build ended, with or without its indexes: whoever waited for the
    // index by native text looks again.
    void Finished();

private:
    void StartBuild();
    // Runs Work on a thread of its own, then Done on this one, unless the
    // build was stopped or another started meanwhile.
    template <typename TWork, typename TDone> void Run(TWork Work, TDone Done);
    void BuildFinished(const std::shared_ptr<const std::vector<QString>> &Texts);
    void NativeIndexFinished();
    void StopBuild();

    const TLngProjectDB &FDB;
    std::optional<TFilterIndex> FIndex;
    bool FStartPending = false;
    // What the thread reads and writes, apart from the rest until it is joined.
    std::unique_ptr<QThread> FThread;
    std::atomic<bool> FStop = false;
    std::optional<TFilterIndex> FMade;
    std::optional<TLngProjectDB::TNativeTextIndex> FMadeNative;
    // The revision of the native texts copied for the index by native text
    // being made; none when the project had that index already.
    std::optional<quint64> FNativeRevision;
    quint64 FGeneration = 0;
    // Strings edited after their texts were copied for the index being made.
    std::vector<int> FChangedMeanwhile;
};
