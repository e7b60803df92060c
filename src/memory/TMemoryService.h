// The translation memory as the window uses it: the database and the
// suggestion index live on a thread of their own, so opening a large memory,
// keeping a saved project's translations or scoring a lookup never holds up
// typing. Every request is queued to that thread in order; answers come back
// queued to the window's thread, and a lookup's answer only when no newer
// lookup was asked for since.
#pragma once

#include "operations/MemoryEntry.h"
#include "operations/MemoryIndex.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;
class TTranslationMemory;

// A translated string of the open project, offered as a suggestion for others.
struct TProjectString
{
    int Global;
    QString Native;
    QString Translation;
    QString Group;
    // What keeping the project in the memory needs as well.
    QString Comment = {};
    bool Complete = false;
};

// The project's complete strings are kept in the memory as well, under
// Project's name, as of Date.
struct TKeepProject
{
    QString Project;
    QDateTime Date;
};

class TMemoryService : public QObject
{
    Q_OBJECT

public:
    explicit TMemoryService(QObject *Parent = nullptr);
    ~TMemoryService() override;

    // Opens the memory kept in FileName in the background; Unavailable says
    // when there is none or a damaged one was set aside.
    void Start(const QString &FileName);
    // The open project: the memory's entries of its language and its own
    // translated strings make up the index from now on.
    void SetProject(const QString &Language, std::vector<TProjectString> Strings,
                    std::optional<TKeepProject> Keep = std::nullopt);
    void SetProjectString(int Global, const QString &Native, const QString &Translation,
                          const QString &Group);

    // Suggestions for the string Global; Suggested answers unless another
    // lookup was asked for first.
    void Lookup(int Global, const QString &Native);
    // Kept in the memory (and in the index, for the project's language).
    void Keep(std::vector<TMemoryEntry> Entries);
    // The newest exact translation of each text (empty for none), in order.
    void ExactTranslations(QStringList Natives, std::function<void(QStringList)> Then);
    // Runs Work with the memory on its thread, then Then with its result here.
    // Work gets nullptr when there is no memory. Out of memory on the way,
    // Then gets '!' and OutOfMemoryText.
    void Run(std::function<QString(TTranslationMemory *)> Work, std::function<void(QString)> Then);

    // Said when the memory's thread ran out of memory: the index it held is
    // given up until the next project.
    static const QString OutOfMemoryText;

signals:
    void Suggested(int Global, const std::vector<TSuggestion> &Suggestions);
    // Why there is no memory, or what was done to a damaged one.
    void Unavailable(const QString &Message);

private:
    struct TState;
    // Failed, when given, answers a request whose work ran out of memory
    // in place of Unavailable.
    void Post(std::function<void(TState &)> Work, std::function<void()> Failed = nullptr);
    // Results go to this object's thread, dropped when it is gone.
    void Answer(std::function<void()> Deliver);
    void LoadIndex(TState &State) const;
    static void IndexProject(TState &State);
    void KeepEntries(TState &State, const std::vector<TMemoryEntry> &Entries);

    QThread *FThread = nullptr;
    QObject *FContext = nullptr;
    // Touched only on FThread.
    std::unique_ptr<TState> FState;
    std::shared_ptr<std::atomic<quint64>> FLatestLookup;
};
