// The translator's memory: every translation kept, in an SQLite database of
// the user's. Entries are only ever added or refreshed, never deleted. One
// object is one connection and is used on the thread that opened it.
#pragma once

#include "operations/MemoryEntry.h"

#include <QString>

#include <functional>

class TTranslationMemory
{
public:
    TTranslationMemory();
    ~TTranslationMemory();
    TTranslationMemory(const TTranslationMemory &) = delete;
    TTranslationMemory &operator=(const TTranslationMemory &) = delete;

    // Korlane/memory.sqlite in the user's data folder, beside the journals.
    static QString DefaultFileName();

    struct TOpened
    {
        bool Ok = false;
        // What the translator is told: a damaged or locked file set aside
        // (named where it went), or why there is no memory at all.
        QString Message;
    };
    // Opens FileName, creating it and its folder when missing. A file that
    // is not such a database or is damaged is renamed aside and a new one
    // made; one another program keeps locked is left alone and not opened.
    TOpened Open(const QString &FileName);
    bool IsOpen() const;
    void Close();

    // One transaction. An entry with the same language, native text and
    // translation as one kept is refreshed (project, group, comment and date
    // become the newer); returns how many were new. Throws EKorlaneError.
    int Add(const std::vector<TMemoryEntry> &Entries);
    // The entries of Language (all when empty), oldest first, passed on one
    // at a time so a large memory is never held twice.
    void ForEach(const QString &Language, const std::function<void(TMemoryEntry &&)> &Take) const;
    std::vector<TMemoryEntry> Entries(const QString &Language = {}) const;
    qsizetype Count() const;

private:
    // Sets a damaged file aside and starts a new one in its place.
    TOpened Replace(const QString &FileName, const QString &Reason);

    QString FConnection;
};
