// Spelling for the open project: a speller for the window's own thread (the
// editor's underlines, one string's recheck per edit, suggestions) and a
// pass over every translation on a thread of its own, with a speller of its
// own, since spellers are not thread-safe. Dictionaries load off the
// window's thread, so opening a project never waits for one. A pass is
// dropped when another project starts; its results are taken only for texts
// that are still as it read them.
#pragma once

#include "TSpeller.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

class QThread;

// One translation as the pass reads it.
struct TSpellText
{
    int Global;
    QString Translation;
    QString Native;
};

// What the pass found for one translation.
struct TSpellFinding
{
    int Global;
    QString Translation;
    QStringList Words;
};

class TSpellChecking : public QObject
{
    Q_OBJECT

public:
    explicit TSpellChecking(QObject *Parent = nullptr);
    ~TSpellChecking() override;

    // Where dictionaries and the translator's own word lists are looked for
    // and kept; the defaults are the system's and the user's.
    void SetDictionaryFolders(const QStringList &Folders) { FFolders = Folders; }
    void SetOwnWordsFolder(const QString &Folder) { FOwnWordsFolder = Folder; }
    static QString DefaultOwnWordsFolder();
    // The translator's own words of language Tag kept in Folder; none when
    // the list is missing or cannot be read.
    static QSet<QString> OwnWordsOf(const QString &Folder, const QString &Tag);

    // Spelling for a project of language Tag: the dictionary is found and
    // loaded, then every text is checked. Words Ignored are the project's.
    void Start(const QString &Tag, std::vector<TSpellText> Texts, const QSet<QString> &Ignored);
    // Drops the pass and the speller: no project, or another one.
    void Stop();
    // The pass stops, and what it would still find is dropped; the speller
    // stays for single strings and the next pass.
    void Pause();

    bool IsReady() const { return FSpeller != nullptr; }
    QString Tag() const { return FTag; }
    // Empty until the speller is ready.
    std::vector<TSpellWord> UnknownWords(QStringView Translation, QStringView Native);
    QStringList WordsOf(const std::vector<TSpellWord> &Unknown) const;
    QStringList Suggestions(const QString &Word);
    // Into the translator's own list of the language, kept at once; the
    // error that kept it from the disk, empty when none.
    QString AddOwnWord(const QString &Word);
    void SetIgnoredWords(const QSet<QString> &Ignored);

signals:
    // Said once a language: no dictionary for it; or a dictionary that could
    // not be loaded.
    void Unavailable(const QString &Message);
    // The window's speller is ready: underlines can be drawn.
    void Ready();
    // A batch of the pass's findings (unknown words or none) for texts that
    // may have changed since; Done when the pass has finished.
    void Found(const std::vector<TSpellFinding> &Findings, bool Done);

private:
    // All the pass needs, moved to its thread.
    struct TPassInput
    {
        QString AffPath;
        std::vector<TSpellText> Texts;
        QSet<QString> Own;
        QSet<QString> Ignored;
        bool WindowNeedsSpeller;
        std::shared_ptr<std::atomic<bool>> Cancel;
        quint64 Generation;
    };
    void RunPass(TPassInput Input);
    // Queued to this object's thread; dropped there when a newer pass started.
    void Deliver(std::vector<TSpellFinding> Findings, bool Done, quint64 Generation);
    void TakeSpeller(std::unique_ptr<TSpeller> Speller, quint64 Generation);
    void Say(const QString &Message, quint64 Generation);
    void StopThread();
    QString OwnWordsFile() const;
    QSet<QString> ReadOwnWords() const;

    QStringList FFolders;
    QString FOwnWordsFolder;
    QString FTag;
    QSet<QString> FOwnWords;
    QSet<QString> FIgnored;
    // The languages whose missing dictionary was said.
    QSet<QString> FSaidFor;
    std::unique_ptr<TSpeller> FSpeller;
    QThread *FThread = nullptr;
    // Shared with the thread: set to end it early.
    std::shared_ptr<std::atomic<bool>> FCancel;
    quint64 FGeneration = 0;
};
