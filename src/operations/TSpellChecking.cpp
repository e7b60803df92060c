#include "TSpellChecking.h"

#include "SpellDictionaries.h"
#include "model/EKorlaneError.h"
#include "storage/TAtomicFileWriter.h"
#include "storage/ThreadPriority.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <new>

using namespace Qt::StringLiterals;

namespace {

// Findings go to the window in batches this size: often enough to show
// progress, seldom enough to cost the window little.
constexpr int BatchSize = 256;

} // namespace

TSpellChecking::TSpellChecking(QObject *Parent)
    : QObject(Parent), FFolders(DefaultDictionaryFolders()), FOwnWordsFolder(DefaultOwnWordsFolder())
{
}

TSpellChecking::~TSpellChecking()
{
    // The pass calls back through this object, so its thread has to end before the members go.
    StopThread();
}

QString TSpellChecking::DefaultOwnWordsFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(u"Korlane/Words"_s);
}

void TSpellChecking::Start(const QString &Tag, std::vector<TSpellText> Texts, const QSet<QString> &Ignored)
{
    StopThread();
    // The increment comes first, so passes count from 1 and 0 stays free for messages tied to no
    // pass.
    const quint64 Generation = ++FGeneration;
    // The window's speller serves on while the language stays.
    if (Tag != FTag)
        FSpeller.reset();
    FTag = Tag;
    FIgnored = Ignored;
    // The list's file name is built from FTag, so the tag has to be set before this read.
    FOwnWords = ReadOwnWords();
    if (FSpeller) {
        FSpeller->SetOwnWords(FOwnWords);
        FSpeller->SetIgnoredWords(FIgnored);
    }
    const std::optional<TDictionaryFile> Dictionary =
        SpellingUnsupported(Tag) ? std::nullopt : FindDictionary(Tag, FFolders);
    if (!Dictionary) {
        // Once a language, not at every open or every change of the project.
        if (!FSaidFor.contains(Tag)) {
            FSaidFor.insert(Tag);
            Say(MissingDictionaryText(Tag), 0);
        }
        return;
    }
    // Each pass gets a new flag, because the one before may already be set to true by StopThread.
    FCancel = std::make_shared<std::atomic<bool>>(false);
    TPassInput Input{Dictionary->AffPath, std::move(Texts), FOwnWords, FIgnored,
                     FSpeller == nullptr, FCancel,          Generation};
    FThread = QThread::create([this, Input = std::move(Input)]() mutable { RunPass(std::move(Input)); });
    FThread->start(QThread::LowPriority);
}

void TSpellChecking::Stop()
{
    StopThread();
    ++FGeneration;
    FSpeller.reset();
    FTag.clear();
}

void TSpellChecking::Pause()
{
    // The speller and the tag stay, unlike in Stop, so edited strings can still be checked and a
    // Start in the same language need not load the window's speller again.
    StopThread();
    ++FGeneration;
}

void TSpellChecking::StopThread()
{
    if (FThread == nullptr)
        return;
    // The flag is read between strings, so the wait lasts until the string in hand, or a
    // dictionary still loading, is done. A pass that ended by itself also keeps its thread object
    // until this point.
    FCancel->store(true);
    FThread->wait();
    delete FThread;
    FThread = nullptr;
}

// On the pass's thread: only its own data, and the window reached through
// queued calls, which are dropped if this object is gone by then.
void TSpellChecking::RunPass(TPassInput Input)
{
    YieldToForeground();
    const quint64 Generation = Input.Generation;
    std::vector<TSpellFinding> Batch;
    try {
        const auto Load = [&Input] {
            std::unique_ptr<TSpeller> Speller = TSpeller::Load(Input.AffPath);
            Speller->SetOwnWords(Input.Own);
            Speller->SetIgnoredWords(Input.Ignored);
            return Speller;
        };
        if (Input.WindowNeedsSpeller) {
            auto Window = std::make_shared<std::unique_ptr<TSpeller>>(Load());
            QMetaObject::invokeMethod(
                this, [this, Window, Generation] { TakeSpeller(std::move(*Window), Generation); },
                Qt::QueuedConnection);
        }
        const std::unique_ptr<TSpeller> Pass = Load();
        for (TSpellText &Text : Input.Texts) {
            if (Input.Cancel->load())
                return;
            QStringList Words = WordsOf(Pass->UnknownWords(Text.Translation, Text.Native));
            Batch.push_back({Text.Global, std::move(Text.Translation), std::move(Words)});
            if (Batch.size() >= BatchSize) {
                Deliver(std::move(Batch), false, Generation);
                Batch.clear();
            }
        }
        Deliver(std::move(Batch), true, Generation);
    } catch (const EKorlaneError &Error) {
        Say(Error.Message(), Generation);
    } catch (const std::bad_alloc &) {
        // What was found so far stays; the window's speller, if it came,
        // still checks each string as it is edited.
        Deliver(std::move(Batch), false, Generation);
        Say(u"Spelling check stopped: not enough memory."_s, Generation);
    }
}

void TSpellChecking::Deliver(std::vector<TSpellFinding> Findings, bool Done, quint64 Generation)
{
    QMetaObject::invokeMethod(
        this,
        [this, Findings = std::move(Findings), Done, Generation] {
            // Compared here, on the window's thread, where FGeneration also changes, so no lock is
            // needed.
            if (Generation == FGeneration)
                emit Found(Findings, Done);
        },
        Qt::QueuedConnection);
}

// From the event loop, after whatever started the pass has done its work,
// so the word is not lost among what the opening of a project says. A pass's
// word (Generation) is dropped when a newer pass started; 0: said anyway.
void TSpellChecking::Say(const QString &Message, quint64 Generation)
{
    QMetaObject::invokeMethod(
        this,
        [this, Message, Generation] {
            if (Generation == 0 || Generation == FGeneration)
                emit Unavailable(Message);
        },
        Qt::QueuedConnection);
}

void TSpellChecking::TakeSpeller(std::unique_ptr<TSpeller> Speller, quint64 Generation)
{
    if (Generation != FGeneration || !Speller)
        return;
    FSpeller = std::move(Speller);
    emit Ready();
}

std::vector<TSpellWord> TSpellChecking::UnknownWords(QStringView Translation, QStringView Native)
{
    // An empty result can also mean that no speller is loaded yet.
    return FSpeller ? FSpeller->UnknownWords(Translation, Native) : std::vector<TSpellWord>();
}

QStringList TSpellChecking::WordsOf(const std::vector<TSpellWord> &Unknown) const
{
    QStringList Words;
    // Words keep the order of their first appearance, and case counts: "teh Teh teh" gives "teh"
    // and "Teh".
    for (const TSpellWord &Word : Unknown)
        if (!Words.contains(Word.Word))
            Words << Word.Word;
    return Words;
}

QStringList TSpellChecking::Suggestions(const QString &Word)
{
    return FSpeller ? FSpeller->Suggestions(Word) : QStringList();
}

QString TSpellChecking::OwnWordsFile() const
{
    return QDir(FOwnWordsFolder).filePath(FTag + u".txt"_s);
}

QSet<QString> TSpellChecking::ReadOwnWords() const
{
    return OwnWordsOf(FOwnWordsFolder, FTag);
}

// One word a line, UTF-8.
QSet<QString> TSpellChecking::OwnWordsOf(const QString &Folder, const QString &Tag)
{
    QSet<QString> Words;
    QFile File(QDir(Folder).filePath(Tag + u".txt"_s));
    if (Tag.isEmpty() || !File.open(QIODevice::ReadOnly))
        return Words;
    // Trimming also removes the carriage return of Windows line ends, and blank lines are passed
    // over. A file that cannot be opened gives an empty set.
    for (const QByteArray &Line : File.readAll().split('\n'))
        if (const QString Word = QString::fromUtf8(Line).trimmed(); !Word.isEmpty())
            Words.insert(Word);
    return Words;
}

QString TSpellChecking::AddOwnWord(const QString &Word)
{
    if (FTag.isEmpty() || Word.isEmpty() || FOwnWords.contains(Word))
        return QString();
    // The word counts in memory before it is written, so after a failed write it still passes
    // until the next Start reads the list from disk.
    FOwnWords.insert(Word);
    if (FSpeller)
        FSpeller->SetOwnWords(FOwnWords);
    // A set has no fixed order; sorting keeps the file the same for the same words.
    QStringList Sorted(FOwnWords.begin(), FOwnWords.end());
    Sorted.sort();
    const QByteArray Text = (Sorted.join(u'\n') + u'\n').toUtf8();
    try {
        QDir().mkpath(FOwnWordsFolder);
        TAtomicFileWriter Writer(OwnWordsFile());
        Writer.Write(Text.constData(), Text.size());
        Writer.Commit();
        return QString();
    } catch (const EKorlaneError &Error) {
        return u"The word could not be kept in your own word list: %1"_s.arg(Error.Message());
    }
}

void TSpellChecking::SetIgnoredWords(const QSet<QString> &Ignored)
{
    // The set given replaces the former one whole; storing it on disk is left to the caller.
    FIgnored = Ignored;
    if (FSpeller)
        FSpeller->SetIgnoredWords(FIgnored);
}
