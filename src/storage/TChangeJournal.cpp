#include "TChangeJournal.h"

#include "model/StringHash.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <optional>
#include <zlib.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QByteArray Magic("KORLANE-JOURNAL\x01", 16);
constexpr quint32 MaxRecordSize = 1u << 30;

quint32 Checksum(QByteArrayView Bytes)
{
    return quint32(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(Bytes.data()), uInt(Bytes.size())));
}

void PutUInt32(QByteArray &Out, quint32 Value)
{
    for (int Shift = 0; Shift < 32; Shift += 8)
        Out.append(char((Value >> Shift) & 0xFF));
}

quint32 GetUInt32(const char *At)
{
    quint32 Value = 0;
    for (int I = 3; I >= 0; --I)
        Value = (Value << 8) | quint8(At[I]);
    return Value;
}

// Length, body, CRC-32 of the body.
QByteArray Frame(const QByteArray &Body)
{
    QByteArray Out;
    Out.reserve(Body.size() + 8);
    PutUInt32(Out, quint32(Body.size()));
    Out += Body;
    PutUInt32(Out, Checksum(Body));
    return Out;
}

// The body of one frame at Offset, advancing it; empty optional when the
// frame is cut short or its checksum fails.
std::optional<QByteArray> NextFrame(const QByteArray &Bytes, qsizetype &Offset)
{
    if (Bytes.size() - Offset < 8)
        return std::nullopt;
    const quint32 Size = GetUInt32(Bytes.constData() + Offset);
    if (Size > MaxRecordSize || qsizetype(Size) > Bytes.size() - Offset - 8)
        return std::nullopt;
    QByteArray Body = Bytes.mid(Offset + 4, Size);
    if (GetUInt32(Bytes.constData() + Offset + 4 + Size) != Checksum(Body))
        return std::nullopt;
    Offset += 8 + Size;
    return Body;
}

QByteArray Record(JournalRecord::TKind Kind, const std::function<void(QDataStream &)> &Fill)
{
    QByteArray Body;
    QDataStream Stream(&Body, QIODevice::WriteOnly);
    Stream.setVersion(QDataStream::Qt_6_0);
    Stream << quint8(Kind);
    Fill(Stream);
    return Body;
}

QDataStream &operator<<(QDataStream &Stream, const TStringRef &String)
{
    return Stream << String.Group << String.Position << String.OValueCRC << String.OwnerCRC;
}

QDataStream &operator>>(QDataStream &Stream, TStringRef &String)
{
    return Stream >> String.Group >> String.Position >> String.OValueCRC >> String.OwnerCRC;
}

void WriteProperties(QDataStream &Stream, const TLngProjectDB &DB)
{
    const TLngVersion Version = DB.LangVersion();
    Stream << DB.LangCode() << Version.Major << Version.Minor << Version.High << Version.Low
           << DB.LangAuthor() << DB.LangName() << DB.LangComment();
}

bool ReadProperties(QDataStream &Stream, TLngProjectDB &DB)
{
    qint32 Code = 0;
    TLngVersion Version;
    QString Author;
    QString Name;
    QString Comment;
    Stream >> Code >> Version.Major >> Version.Minor >> Version.High >> Version.Low >> Author >> Name >>
        Comment;
    if (Stream.status() != QDataStream::Ok)
        return false;
    DB.SetLangCode(Code);
    DB.SetLangVersion(Version);
    DB.SetLangAuthor(Author);
    DB.SetLangName(Name);
    DB.SetLangComment(Comment);
    return true;
}

// The string a record names, or nullptr when the project has none that fits.
pLngItem Find(const TLngProjectDB &DB, const TStringRef &String)
{
    for (int G = 0; G < DB.GroupCount(); ++G) {
        const TLngGroup &Group = *DB.GetValue(quint32(G));
        if (Group.GroupName != String.Group)
            continue;
        if (String.Position < 0 || size_t(String.Position) >= Group.Items.size())
            return nullptr;
        const pLngItem Item = Group.Items[size_t(String.Position)];
        return Item->OValueCRC == String.OValueCRC && Item->OwnerCRC == String.OwnerCRC ? Item : nullptr;
    }
    return nullptr;
}

bool ReadWholeProject(QDataStream &Stream, TLngProjectDB &DB)
{
    TLngProjectDB Result;
    if (!ReadProperties(Stream, Result))
        return false;
    quint32 Count = 0;
    Stream >> Count;
    for (quint32 I = 0; I < Count && Stream.status() == QDataStream::Ok; ++I) {
        QString Group;
        TLngItem Item;
        quint8 Flags = 0;
        Stream >> Group >> Item.OValueCRC >> Item.OwnerCRC >> Item.OValue >> Item.TValue >>
            Item.IsTranslated >> Flags >> Item.Comment;
        if (Stream.status() != QDataStream::Ok)
            return false;
        Result.AddValue(Group, Item.OValue, Item.TValue, Item.Comment, Item.OValueCRC, Item.OwnerCRC,
                        Item.IsTranslated, TLngFlags::FromByte(Flags));
    }
    if (Stream.status() != QDataStream::Ok)
        return false;
    DB.Swap(Result);
    return true;
}

bool Replay(const QByteArray &Body, TLngProjectDB &DB)
{
    QDataStream Stream(Body);
    Stream.setVersion(QDataStream::Qt_6_0);
    quint8 Kind = 0;
    Stream >> Kind;
    TStringRef String;
    switch (Kind) {
    case JournalRecord::Translation: {
        QString TValue;
        Stream >> String >> TValue;
        const pLngItem Item = Stream.status() == QDataStream::Ok ? Find(DB, String) : nullptr;
        if (Item == nullptr)
            return false;
        Item->TValue = TValue;
        return true;
    }
    case JournalRecord::Completion: {
        bool Complete = false;
        Stream >> String >> Complete;
        const pLngItem Item = Stream.status() == QDataStream::Ok ? Find(DB, String) : nullptr;
        if (Item == nullptr)
            return false;
        SetCompletion(*Item, Complete);
        return true;
    }
    case JournalRecord::MarkAllCompleted:
        DB.MarkAllCompleted();
        return true;
    case JournalRecord::Properties:
        return ReadProperties(Stream, DB);
    case JournalRecord::WholeProject:
        return ReadWholeProject(Stream, DB);
    default:
        return false;
    }
}

} // namespace

namespace JournalRecord {

QByteArray OfTranslation(const TStringRef &String, const QString &TValue)
{
    return Record(Translation, [&](QDataStream &Stream) { Stream << String << TValue; });
}

QByteArray OfCompletion(const TStringRef &String, bool Complete)
{
    return Record(Completion, [&](QDataStream &Stream) { Stream << String << Complete; });
}

QByteArray OfMarkAll()
{
    return Record(MarkAllCompleted, [](QDataStream &) {});
}

QByteArray OfProperties(const TLngProjectDB &DB)
{
    return Record(Properties, [&](QDataStream &Stream) { WriteProperties(Stream, DB); });
}

QByteArray OfWholeProject(const TLngProjectDB &DB)
{
    return Record(WholeProject, [&](QDataStream &Stream) {
        WriteProperties(Stream, DB);
        Stream << quint32(DB.ValueCount());
        for (int G = 0; G < DB.GroupCount(); ++G) {
            const TLngGroup &Group = *DB.GetValue(quint32(G));
            for (const TLngItem *Item : Group.Items)
                Stream << Group.GroupName << Item->OValueCRC << Item->OwnerCRC << Item->OValue << Item->TValue
                       << Item->IsTranslated << Item->Flags.ToByte() << Item->Comment;
        }
    });
}

} // namespace JournalRecord

TJournalContents ParseJournal(const QByteArray &Bytes)
{
    if (!Bytes.startsWith(Magic))
        throw EJournalError(QStringLiteral("not a change journal of this program"));
    qsizetype Offset = Magic.size();
    const std::optional<QByteArray> HeaderBody = NextFrame(Bytes, Offset);
    if (!HeaderBody)
        throw EJournalError(QStringLiteral("the journal's header is damaged"));
    TJournalContents Contents;
    QDataStream Stream(*HeaderBody);
    Stream.setVersion(QDataStream::Qt_6_0);
    Stream >> Contents.Header.ProjectFile >> Contents.Header.Started >> Contents.Header.FileSize >>
        Contents.Header.FileModified;
    if (Stream.status() != QDataStream::Ok)
        throw EJournalError(QStringLiteral("the journal's header is damaged"));
    while (Offset < Bytes.size()) {
        std::optional<QByteArray> Body = NextFrame(Bytes, Offset);
        if (!Body) {
            Contents.Torn = true;
            break;
        }
        Contents.Records.push_back(std::move(*Body));
    }
    return Contents;
}

TJournalContents ReadJournal(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(FileName, File.errorString());
    const QByteArray Bytes = File.readAll();
    if (File.error() != QFileDevice::NoError)
        throw EFileError(FileName, File.errorString());
    try {
        return ParseJournal(Bytes);
    } catch (const EJournalError &Error) {
        throw EJournalError(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(FileName), Error.Message()));
    }
}

TReplayResult ReplayJournal(const std::vector<QByteArray> &Records, TLngProjectDB &DB)
{
    TReplayResult Result;
    for (const QByteArray &Body : Records)
        ++(Replay(Body, DB) ? Result.Applied : Result.Skipped);
    return Result;
}

QString JournalFileName(const QString &Folder, const QString &ProjectFile)
{
    const QString Absolute = QFileInfo(ProjectFile).absoluteFilePath();
    return QDir(Folder).filePath(
        QStringLiteral("%1.journal").arg(StringHash64(Absolute), 16, 16, QLatin1Char('0')));
}

TChangeJournalWriter::TChangeJournalWriter(const QString &FileName, const TJournalHeader &Header)
    : FFile(FileName)
{
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw EFileError(FileName, FFile.errorString());
    QByteArray Body;
    QDataStream Stream(&Body, QIODevice::WriteOnly);
    Stream.setVersion(QDataStream::Qt_6_0);
    Stream << Header.ProjectFile << Header.Started << Header.FileSize << Header.FileModified;
    Write(Magic + Frame(Body));
}

void TChangeJournalWriter::Append(const QByteArray &Record)
{
    Write(Frame(Record));
}

void TChangeJournalWriter::Write(const QByteArray &Bytes)
{
    if (FFile.write(Bytes) != Bytes.size())
        throw EFileError(FFile.fileName(), FFile.errorString());
}

void TChangeJournalWriter::Sync()
{
#ifdef Q_OS_UNIX
    if (::fsync(FFile.handle()) != 0)
        throw EFileError(FFile.fileName(), QStringLiteral("cannot be written to the disk"));
#endif
}
