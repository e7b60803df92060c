/*
 * Keeps a translation database and a suggestion index on one worker thread and gives results back
 * on the service object's own thread. Public calls wrap their work in Post, which queues it to
 * FContext, an object living on the worker; the work uses TState there and returns anything for
 * the caller through Answer. Requests run in the order posted, so a lookup asked for after a
 * project is set sees that project's index. FLatestLookup, an atomic counter, is read on both
 * threads to drop outdated lookups.
 */
#include "TMemoryService.h"

#include "TTranslationMemory.h"
#include "model/EKorlaneError.h"
#include "storage/ThreadPriority.h"

#include <QSet>
#include <QThread>

#include <new>

struct TMemoryService::TState
{
    TTranslationMemory Memory;
    TMemoryIndex Index;
    // Empty when no project is set or the worker ran out of memory; LoadIndex then fills nothing
    // and SetProjectString is ignored.
    QString Language;
    std::vector<TProjectString> Project;
    // The memory's entries in the index, so keeping a project again adds
    // only what is new to it.
    QSet<size_t> Indexed;
};

namespace {

// The language is no part of the key, because Indexed only covers the current one: LoadIndex
// clears it, and KeepEntries filters by language. Entries that differ only in project or date
// share a key.
size_t KeyOf(const TMemoryEntry &Entry)
{
    return qHashMulti(0, Entry.Native, Entry.Translation);
}

void IndexEntry(TMemoryIndex &Index, QSet<size_t> &Indexed, const TMemoryEntry &Entry)
{
    const size_t Key = KeyOf(Entry);
    if (Indexed.contains(Key))
        return;
    Indexed.insert(Key);
    Index.Add(Entry);
}

} // namespace

TMemoryService::TMemoryService(QObject *Parent)
    : QObject(Parent), FState(std::make_unique<TState>()),
      FLatestLookup(std::make_shared<std::atomic<quint64>>(0))
{
    FThread = new QThread;
    FThread->setObjectName(QStringLiteral("Translation memory"));
    // No parent, because Qt refuses to move an object that has one to another thread.
    FContext = new QObject;
    FContext->moveToThread(FThread);
    connect(FThread, &QThread::finished, FContext, &QObject::deleteLater);
    FThread->start(QThread::LowPriority);
    QMetaObject::invokeMethod(FContext, [] { YieldToForeground(); });
}

// Whatever is queued still runs (a memory being kept is kept); the database
// is closed on its own thread.
TMemoryService::~TMemoryService()
{
    // Blocking until this last request has run keeps the service alive for the requests queued
    // before it, which use this and FState.
    QMetaObject::invokeMethod(
        FContext, [this] { FState.reset(); }, Qt::BlockingQueuedConnection);
    FThread->quit();
    FThread->wait();
    delete FThread;
}

const QString TMemoryService::OutOfMemoryText = QStringLiteral(
    "The translation memory ran out of memory: it suggests nothing more until a project is opened.");

void TMemoryService::Post(std::function<void(TState &)> Work, std::function<void()> Failed)
{
    QMetaObject::invokeMethod(
        FContext,
        [this, Work = std::move(Work), Failed = std::move(Failed)] {
            try {
                Work(*FState);
            } catch (const std::bad_alloc &) {
                // The index may be half made: it goes, with the memory it
                // took, and the next project makes it again in full.
                FState->Index.Clear();
                // Cleared together with the index: a key left behind would make IndexEntry skip an
                // entry the index no longer holds.
                FState->Indexed.clear();
                // With no language stored, setting the same language again takes the full
                // LoadIndex path instead of the shorter one.
                FState->Language.clear();
                FState->Project.clear();
                Answer([this, Failed] {
                    if (Failed)
                        Failed();
                    else
                        emit Unavailable(OutOfMemoryText);
                });
            }
        },
        Qt::QueuedConnection);
}

void TMemoryService::Answer(std::function<void()> Deliver)
{
    QMetaObject::invokeMethod(this, std::move(Deliver), Qt::QueuedConnection);
}

void TMemoryService::Start(const QString &FileName)
{
    Post([this, FileName](TState &State) {
        const TTranslationMemory::TOpened Opened = State.Memory.Open(FileName);
        // Tested apart from Ok, as a damaged file replaced by a new one gives both a message and
        // an open memory.
        if (!Opened.Message.isEmpty())
            Answer([this, Message = Opened.Message] { emit Unavailable(Message); });
        // A project set before the memory opened has only its own strings in the index; this
        // brings in the stored entries.
        if (Opened.Ok && !State.Language.isEmpty())
            LoadIndex(State);
    });
}

// The entries to keep are made here, on the memory's thread, from the
// strings the window copied once for both.
void TMemoryService::SetProject(const QString &Language, std::vector<TProjectString> Strings,
                                std::optional<TKeepProject> Keep)
{
    Post([this, Language, Strings = std::move(Strings), Keep = std::move(Keep)](TState &State) mutable {
        // The same language keeps the memory's entries: only the project's strings are new.
        if (Language == State.Language && !Language.isEmpty()) {
            // Old strings are blanked first: one missing from the new list, say Global 7, would
            // otherwise not be updated at all.
            for (const TProjectString &String : State.Project)
                State.Index.SetProjectString(String.Global, String.Native, QString(), String.Group);
            State.Project = std::move(Strings);
            IndexProject(State);
        } else {
            State.Language = Language;
            State.Project = std::move(Strings);
            LoadIndex(State);
        }
        if (!Keep)
            return;
        std::vector<TMemoryEntry> Entries;
        for (const TProjectString &String : State.Project)
            if (String.Complete)
                Entries.push_back({String.Native, String.Translation, Language, Keep->Project, String.Group,
                                   String.Comment, Keep->Date});
        KeepEntries(State, Entries);
    });
}

// On the memory's thread: the index made again from the memory and the project.
void TMemoryService::LoadIndex(TState &State) const
{
    State.Index.Clear();
    State.Indexed.clear();
    if (State.Language.isEmpty())
        return;
    if (State.Memory.IsOpen()) {
        try {
            State.Memory.ForEach(State.Language, [&State](TMemoryEntry &&Entry) {
                IndexEntry(State.Index, State.Indexed, Entry);
            });
        } catch (const EKorlaneError &) {
            // What could be read serves; the next write says what is wrong.
        }
    }
    IndexProject(State);
}

void TMemoryService::IndexProject(TState &State)
{
    for (const TProjectString &String : State.Project)
        State.Index.SetProjectString(String.Global, String.Native, String.Translation, String.Group);
}

void TMemoryService::SetProjectString(int Global, const QString &Native, const QString &Translation,
                                      const QString &Group)
{
    Post([=](TState &State) {
        if (!State.Language.isEmpty())
            State.Index.SetProjectString(Global, Native, Translation, Group);
    });
}

void TMemoryService::Lookup(int Global, const QString &Native)
{
    // Each lookup takes the next number. If 1, 2 and 3 wait behind a long load, 1 and 2 find 3 as
    // the latest and return before scoring.
    const quint64 Ticket = ++*FLatestLookup;
    Post([this, Global, Native, Ticket, Latest = FLatestLookup](TState &State) {
        // Passed by while the translator moved on.
        if (Latest->load() != Ticket)
            return;
        std::vector<TSuggestion> Found = State.Index.Lookup(Native, 5, 60, Global);
        Answer([this, Global, Ticket, Latest, Found = std::move(Found)] {
            // Checked again on delivery, since a newer lookup may have been asked for while this
            // answer was made or waited.
            if (Latest->load() == Ticket)
                emit Suggested(Global, Found);
        });
    });
}

void TMemoryService::Keep(std::vector<TMemoryEntry> Entries)
{
    Post([this, Entries = std::move(Entries)](TState &State) { KeepEntries(State, Entries); });
}

void TMemoryService::KeepEntries(TState &State, const std::vector<TMemoryEntry> &Entries)
{
    if (!State.Memory.IsOpen() || Entries.empty())
        return;
    try {
        State.Memory.Add(Entries);
    } catch (const EKorlaneError &Error) {
        Answer([this, Message = Error.Message()] {
            emit Unavailable(QStringLiteral("Translations could not be kept in the memory: ") + Message);
        });
        // A failed write leaves the index alone, so it does not offer entries the database
        // refused.
        return;
    }
    for (const TMemoryEntry &Entry : Entries)
        if (Entry.Language == State.Language)
            IndexEntry(State.Index, State.Indexed, Entry);
}

void TMemoryService::ExactTranslations(QStringList Natives, std::function<void(QStringList)> Then)
{
    // One result per text, in the same position. No Failed is given, so running out of memory
    // emits Unavailable and Then is not called.
    Post([this, Natives = std::move(Natives), Then = std::move(Then)](TState &State) {
        QStringList Found;
        Found.reserve(Natives.size());
        for (const QString &Native : Natives)
            Found << State.Index.ExactTranslation(Native);
        Answer([Then, Found = std::move(Found)] { Then(Found); });
    });
}

void TMemoryService::Run(std::function<QString(TTranslationMemory *)> Work, std::function<void(QString)> Then)
{
    // Then is copied into both functions because either may have to answer. Work has to handle its
    // own EKorlaneError, since Post catches only std::bad_alloc.
    Post(
        [this, Work = std::move(Work), Then](TState &State) {
            QString Result = Work(State.Memory.IsOpen() ? &State.Memory : nullptr);
            // What the work kept may belong in the index.
            LoadIndex(State);
            Answer([Then, Result = std::move(Result)] { Then(Result); });
        },
        [Then] { Then(u'!' + OutOfMemoryText); });
}
