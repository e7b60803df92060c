/*
 * Turns the ignored checks and ignored words of a project into JSON text and back. Ignored checks
 * sit in a map keyed by a string's two hashes; each entry holds the check names, which are what
 * gets written, and a bit mask derived from them, which MaskOf answers with. Reading runs from
 * ReadBeside through FromJson to one reader per list, and a structural fault they test for ends in
 * an EKorlaneError. Members the reader does not know travel in FOther, so reading and writing
 * again keeps them.
 */
#include "ProjectSidecar.h"

#include "model/EKorlaneError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

const QString FormatName = u"Korlane project sidecar"_s;
// FromJson refuses a file with a higher number and reads a lower one by the same rules as this
// one.
constexpr int FormatVersion = 1;

// The union of the bits of all names; an empty list gives 0, which ignores nothing.
TStringProblems MaskOfChecks(const QStringList &Checks)
{
    TStringProblems Mask = 0;
    for (const QString &Check : Checks)
        if (!Check.isEmpty())
            Mask |= CheckBits(Check);
    return Mask;
}

[[noreturn]] void Damaged(const QString &What)
{
    throw EKorlaneError(u"The sidecar file is damaged: %1"_s.arg(What));
}

// A missing member means no words, but one that is present and not a list, null included, counts
// as damage. Repeated words collapse in the set.
QSet<QString> WordsFromJson(const QJsonValue &Value)
{
    QSet<QString> Words;
    if (Value.isUndefined())
        return Words;
    if (!Value.isArray())
        Damaged(u"\"ignoredWords\" is not a list"_s);
    for (const QJsonValue &Word : Value.toArray()) {
        if (!Word.isString())
            Damaged(u"\"ignoredWords\" holds something other than words"_s);
        if (!Word.toString().isEmpty())
            Words.insert(Word.toString());
    }
    return Words;
}

} // namespace

QStringList TIgnoredChecks::ChecksOf(const TLngItem &Item) const
{
    const auto Found = FEntries.find(KeyOf(Item));
    return Found == FEntries.end() ? QStringList() : Found->second.Checks;
}

TStringProblems TIgnoredChecks::MaskOf(const TLngItem &Item) const
{
    // With nothing ignored the answer needs neither a key nor a search.
    if (FEntries.empty())
        return 0;
    const auto Found = FEntries.find(KeyOf(Item));
    return Found == FEntries.end() ? TStringProblems(0) : Found->second.Mask;
}

bool TIgnoredChecks::Ignore(const TLngItem &Item, const QString &Group, const QString &Check)
{
    // Creates the entry when the string has none. The group and native text are refreshed even
    // when the check turns out to be ignored already and the result is false.
    TEntry &Entry = FEntries[KeyOf(Item)];
    Entry.Group = Group;
    Entry.Native = Item.OValue;
    if (Entry.Checks.contains(Check))
        return false;
    Entry.Checks << Check;
    // Made anew from the whole list, so that the mask and the names cannot drift apart.
    Entry.Mask = MaskOfChecks(Entry.Checks);
    return true;
}

bool TIgnoredChecks::Restore(const TLngItem &Item)
{
    return FEntries.erase(KeyOf(Item)) > 0;
}

// The value hash goes as text: JSON numbers lose digits above 2^53.
QJsonArray TIgnoredChecks::ToJson() const
{
    QJsonArray Entries;
    // The map is ordered by owner hash, then value hash, so equal contents are written in equal
    // order.
    for (const auto &[Key, Entry] : FEntries)
        Entries.append(QJsonObject{{u"group"_s, Entry.Group},
                                   {u"ownerHash"_s, qint64(Key.Owner)},
                                   {u"valueHash"_s, QString::number(Key.Value)},
                                   {u"native"_s, Entry.Native},
                                   {u"checks"_s, QJsonArray::fromStringList(Entry.Checks)}});
    return Entries;
}

TIgnoredChecks TIgnoredChecks::FromJson(const QJsonValue &Value)
{
    TIgnoredChecks Ignored;
    if (Value.isUndefined())
        return Ignored;
    if (!Value.isArray())
        Damaged(u"\"ignoredChecks\" is not a list"_s);
    for (const QJsonValue &Item : Value.toArray()) {
        const QJsonObject Object = Item.toObject();
        bool HashOk = false;
        // A missing or non-integer hash becomes -1, which the range test below rejects; qint64
        // holds that mark beside every 32-bit value.
        const qint64 Owner = Object.value(u"ownerHash"_s).toInteger(-1);
        const quint64 Hash = Object.value(u"valueHash"_s).toString().toULongLong(&HashOk);
        const QJsonValue Checks = Object.value(u"checks"_s);
        if (!Item.isObject() || Owner < 0 || Owner > qint64(0xFFFFFFFFu) || !HashOk || !Checks.isArray())
            Damaged(u"an entry of \"ignoredChecks\" lacks its hashes or its checks"_s);
        // Entries repeating the same two hashes fall together: the last group and native text win,
        // while the check names are merged without duplicates.
        TEntry &Entry = Ignored.FEntries[{quint32(Owner), Hash}];
        Entry.Group = Object.value(u"group"_s).toString();
        Entry.Native = Object.value(u"native"_s).toString();
        for (const QJsonValue &Check : Checks.toArray())
            if (Check.isString() && !Entry.Checks.contains(Check.toString()))
                Entry.Checks << Check.toString();
        Entry.Mask = MaskOfChecks(Entry.Checks);
    }
    return Ignored;
}

QString TProjectSidecar::FileNameOf(const QString &ProjectFile)
{
    return ProjectFile + u".korlane"_s;
}

QByteArray TProjectSidecar::ToJson() const
{
    // The unknown members go in first, so the members written here replace any of the same name.
    QJsonObject Object = FOther;
    Object.insert(u"format"_s, FormatName);
    Object.insert(u"version"_s, FormatVersion);
    Object.insert(u"ignoredChecks"_s, Ignored.ToJson());
    // A QSet has no fixed order; sorting makes the same words give the same text.
    QStringList Words(IgnoredWords.begin(), IgnoredWords.end());
    Words.sort();
    Object.insert(u"ignoredWords"_s, QJsonArray::fromStringList(Words));
    return QJsonDocument(Object).toJson(QJsonDocument::Indented);
}

TProjectSidecar TProjectSidecar::FromJson(const QByteArray &Data)
{
    QJsonParseError Error;
    const QJsonDocument Document = QJsonDocument::fromJson(Data, &Error);
    if (Error.error != QJsonParseError::NoError)
        Damaged(u"%1 at byte %2"_s.arg(Error.errorString()).arg(Error.offset));
    QJsonObject Object = Document.object();
    if (!Document.isObject() || Object.value(u"format"_s).toString() != FormatName)
        Damaged(u"it is not a Korlane project sidecar"_s);
    // Tested before the lists are read, so a newer file is reported as newer and not as having a
    // damaged list.
    if (Object.value(u"version"_s).toInt() > FormatVersion)
        Damaged(u"it was written by a newer version of the program"_s);
    TProjectSidecar Sidecar;
    Sidecar.Ignored = TIgnoredChecks::FromJson(Object.value(u"ignoredChecks"_s));
    Sidecar.IgnoredWords = WordsFromJson(Object.value(u"ignoredWords"_s));
    for (const QString &Known : {u"format"_s, u"version"_s, u"ignoredChecks"_s, u"ignoredWords"_s})
        Object.remove(Known);
    Sidecar.FOther = Object;
    return Sidecar;
}

TProjectSidecar TProjectSidecar::ReadBeside(const QString &ProjectFile)
{
    const QString FileName = FileNameOf(ProjectFile);
    QFile File(FileName);
    // A project without a sidecar is normal; a sidecar that exists but cannot be opened is an
    // error, and an empty one fails in the JSON parser.
    if (!File.exists())
        return TProjectSidecar();
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(FileName, File.errorString());
    return FromJson(File.readAll());
}
