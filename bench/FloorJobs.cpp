// korlane-floor JOB ...: the unavoidable part of each command-line job, done
// as plainly as possible, so bench/floors.sh can say how far a command is
// from the floor of its work.
//   validate FILE              read FILE and check that it is UTF-8
//   decode FILE                read FILE and decode it to UTF-16, kept whole
//   deflate IN FROM OUT        zlib level 1 over IN's bytes from FROM on, the
//                              compressor's settings as the export's, to OUT
//   save FILE OUT              decode FILE, then write as many bytes to a
//                              temporary file, flush it to disk and rename it
#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr qsizetype BlockSize = 1 << 20;

int Fail(const char *What)
{
    std::fprintf(stderr, "korlane-floor: %s\n", What);
    return 2;
}

// Reads Name in blocks and hands each to Use; false when it cannot be read.
template <typename Fn> bool ReadBlocks(const char *Name, Fn &&Use)
{
    QFile File(QString::fromLocal8Bit(Name));
    if (!File.open(QIODevice::ReadOnly))
        return false;
    QByteArray Block(BlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 Read = File.read(Block.data(), BlockSize);
        if (Read < 0)
            return false;
        if (Read == 0)
            return true;
        Use(Block.constData(), qsizetype(Read));
    }
}

// Counts the bytes that are not ASCII and checks each sequence's shape.
bool ValidUtf8(const unsigned char *P, const unsigned char *End, qsizetype &Pending)
{
    // Continuation bytes owed from the previous block.
    for (; Pending > 0 && P < End; --Pending, ++P)
        if ((*P & 0xC0) != 0x80)
            return false;
    while (P < End) {
        if (End - P >= 8) {
            quint64 Word;
            std::memcpy(&Word, P, 8);
            if ((Word & 0x8080808080808080ULL) == 0) {
                P += 8;
                continue;
            }
        }
        const unsigned char C = *P++;
        const qsizetype Follow = C < 0x80 ? 0 : C >= 0xF0 ? 3 : C >= 0xE0 ? 2 : C >= 0xC2 ? 1 : -1;
        if (Follow < 0)
            return false;
        for (qsizetype I = 0; I < Follow; ++I, ++P) {
            if (P == End) {
                Pending = Follow - I;
                return true;
            }
            if ((*P & 0xC0) != 0x80)
                return false;
        }
    }
    return true;
}

int Validate(const char *Name)
{
    bool Valid = true;
    qsizetype Pending = 0;
    if (!ReadBlocks(Name, [&](const char *Data, qsizetype Size) {
            const auto *Bytes = reinterpret_cast<const unsigned char *>(Data);
            Valid = Valid && ValidUtf8(Bytes, Bytes + Size, Pending);
        }))
        return Fail("cannot read the file");
    std::printf("%s\n", Valid && Pending == 0 ? "valid" : "invalid");
    return 0;
}

// The whole text is kept, as a program that decodes a file has it all at
// the end: the memory it takes is part of the work.
qint64 DecodeAll(const char *Name, bool &Read)
{
    QStringDecoder Decoder(QStringDecoder::Utf8);
    const qint64 Size = QFile(QString::fromLocal8Bit(Name)).size();
    QString Text(qsizetype(Size) + 4, Qt::Uninitialized);
    QChar *End = Text.data();
    Read = ReadBlocks(Name, [&](const char *Data, qsizetype Bytes) {
        End = Decoder.appendToBuffer(End, QByteArrayView(Data, Bytes));
    });
    return End - Text.constData();
}

int Decode(const char *Name)
{
    bool Read = false;
    const qint64 Units = DecodeAll(Name, Read);
    if (!Read)
        return Fail("cannot read the file");
    std::printf("%lld code units\n", static_cast<long long>(Units));
    return 0;
}

bool WriteFile(int Handle, const QByteArray &Data)
{
    for (qsizetype Done = 0; Done < Data.size();) {
        const ssize_t Written = write(Handle, Data.constData() + Done, size_t(Data.size() - Done));
        if (Written <= 0)
            return false;
        Done += Written;
    }
    return true;
}

int Deflate(const char *In, const char *From, const char *Out)
{
    QFile File(QString::fromLocal8Bit(In));
    if (!File.open(QIODevice::ReadOnly))
        return Fail("cannot read the file");
    const qint64 Skip = QByteArray(From).toLongLong();
    if (!File.seek(Skip))
        return Fail("cannot seek");
    const QByteArray Input = File.readAll();
    z_stream Stream{};
    if (deflateInit2(&Stream, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return Fail("no compressor");
    QByteArray Output(qsizetype(deflateBound(&Stream, uLong(Input.size()))), Qt::Uninitialized);
    Stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Input.constData()));
    Stream.avail_in = uInt(Input.size());
    Stream.next_out = reinterpret_cast<Bytef *>(Output.data());
    Stream.avail_out = uInt(Output.size());
    if (deflate(&Stream, Z_FINISH) != Z_STREAM_END)
        return Fail("compression failed");
    Output.truncate(qsizetype(Stream.total_out));
    deflateEnd(&Stream);
    const int Handle = open(Out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (Handle < 0 || !WriteFile(Handle, Output) || close(Handle) != 0)
        return Fail("cannot write the output");
    return 0;
}

int Save(const char *Name, const char *Out)
{
    bool Read = false;
    DecodeAll(Name, Read);
    if (!Read)
        return Fail("cannot read the file");
    const qint64 Size = QFile(QString::fromLocal8Bit(Name)).size();
    const QByteArray Temporary = QByteArray(Out) + ".tmp";
    const int Handle = open(Temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (Handle < 0)
        return Fail("cannot write the output");
    const QByteArray Block(BlockSize, 'x');
    bool Written = true;
    for (qint64 Done = 0; Written && Done < Size; Done += BlockSize)
        Written = WriteFile(Handle, Done + BlockSize <= Size ? Block : Block.left(qsizetype(Size - Done)));
    if (!Written || fdatasync(Handle) != 0 || close(Handle) != 0 || rename(Temporary.constData(), Out) != 0)
        return Fail("cannot write the output");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray Job = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (Job == "validate" && argc == 3)
        return Validate(argv[2]);
    if (Job == "decode" && argc == 3)
        return Decode(argv[2]);
    if (Job == "deflate" && argc == 5)
        return Deflate(argv[2], argv[3], argv[4]);
    if (Job == "save" && argc == 4)
        return Save(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: korlane-floor validate FILE | decode FILE | deflate IN FROM OUT | save FILE OUT\n");
    return 2;
}
