/*
 * Turns the bytes of a gettext .mo catalog into decoded pairs of original and translation.
 * ReadMoCatalog first collects the raw texts through TMoView, which checks each access against the
 * data's size, and picks up the charset on the way. Only then does it cut off contexts and
 * singulars and decode. Anything malformed ends in Damaged, which throws, so a caller gets the
 * whole catalog or an exception.
 */
#include "MoCatalog.h"

#include "model/EKorlaneError.h"

#include <QStringDecoder>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 MoMagic = 0x950412de;
constexpr quint32 SwappedMoMagic = 0xde120495;
constexpr char ContextEnd = '\x04';

[[noreturn]] void Damaged(const QString &Why)
{
    throw EKorlaneError(u"not a readable .mo catalog: "_s + Why);
}

// The file's own byte order, told by how its magic number reads.
class TMoView
{
public:
    // Keeps a reference only, so Data must outlive the view. FSwapped is still false while the
    // magic number is read, so that word comes back unswapped.
    explicit TMoView(const QByteArray &Data) : FData(Data)
    {
        // Twenty bytes cover the words at offsets 0 to 16, the ones read directly as the header.
        if (Data.size() < 20)
            Damaged(u"shorter than its header"_s);
        const quint32 Magic = Word(0);
        if (Magic != MoMagic && Magic != SwappedMoMagic)
            Damaged(u"wrong magic number"_s);
        FSwapped = Magic == SwappedMoMagic;
    }

    quint32 Word(qint64 Offset) const
    {
        if (Offset < 0 || Offset + 4 > FData.size())
            Damaged(u"a table lies outside the file"_s);
        quint32 Value = 0;
        // Built as little-endian whatever the host: bytes DE 12 04 95 give 0x950412de. A
        // big-endian file yields the reversed value, which qbswap then puts right.
        for (int I = 0; I < 4; ++I)
            Value |= quint32(quint8(FData[Offset + I])) << (8 * I);
        return FSwapped ? qbswap(Value) : Value;
    }

    // Entry Index of the table at TableOffset: a length and an offset.
    QByteArray Text(quint32 TableOffset, quint32 Index) const
    {
        // Widened to 64 bits first, as a 32-bit sum could wrap round to an offset inside the file.
        const qint64 Entry = qint64(TableOffset) + qint64(Index) * 8;
        const qint64 Length = Word(Entry);
        const qint64 Offset = Word(Entry + 4);
        if (Offset + Length > FData.size())
            Damaged(u"a text lies outside the file"_s);
        return FData.mid(Offset, Length);
    }

private:
    const QByteArray &FData;
    bool FSwapped = false;
};

QByteArray CharsetOf(const QByteArray &Header)
{
    const qsizetype At = Header.indexOf("charset=");
    if (At < 0)
        return "UTF-8";
    const qsizetype Start = At + 8;
    qsizetype End = Start;
    while (End < Header.size() && Header[End] != '\n' && Header[End] != ';' && Header[End] != ' ')
        ++End;
    return Header.mid(Start, End - Start);
}

QString Decoded(QStringDecoder &Decoder, const QByteArray &Bytes)
{
    QString Text = Decoder.decode(Bytes);
    if (Decoder.hasError())
        Damaged(u"a text is not valid in the catalog's charset"_s);
    return Text;
}

} // namespace

TMoCatalog ReadMoCatalog(const QByteArray &Data)
{
    const TMoView View(Data);
    const quint32 Count = View.Word(8);
    const quint32 Originals = View.Word(12);
    const quint32 Translations = View.Word(16);
    // An entry takes 8 bytes in a table, so 100 bytes allow a Count of 12 at most.
    if (qint64(Count) * 8 > Data.size())
        Damaged(u"more entries than the file can hold"_s);
    std::vector<std::pair<QByteArray, QByteArray>> Raw;
    QByteArray Charset = "UTF-8";
    for (quint32 I = 0; I < Count; ++I) {
        QByteArray Native = View.Text(Originals, I);
        QByteArray Translation = View.Text(Translations, I);
        // The entry with the empty original is the header. Texts stay raw bytes until the loop
        // ends, since their charset is not settled before.
        if (Native.isEmpty())
            Charset = CharsetOf(Translation);
        else
            Raw.emplace_back(std::move(Native), std::move(Translation));
    }
    QStringDecoder Decoder(Charset.constData());
    if (!Decoder.isValid())
        Damaged(u"charset "_s + QString::fromLatin1(Charset) + u" is not supported"_s);
    TMoCatalog Catalog;
    Catalog.Messages.reserve(Raw.size());
    for (auto &[Native, Translation] : Raw) {
        // Done before the plural cut, which would drop the context along with the singular and
        // leave it uncounted.
        if (const qsizetype Context = Native.indexOf(ContextEnd); Context >= 0) {
            Native.remove(0, Context + 1);
            ++Catalog.Contexts;
        }
        // Plural forms follow the singular, each after a NUL. The singular's
        // translation may drop its number ("one file"), so the plural text and
        // the last form, which keep it, stand for the entry.
        if (const qsizetype Plural = Native.indexOf('\0'); Plural >= 0) {
            Native.remove(0, Plural + 1);
            // Without a NUL lastIndexOf gives -1, so nothing is removed and a single form stays
            // whole.
            Translation.remove(0, Translation.lastIndexOf('\0') + 1);
            ++Catalog.Plurals;
        }
        // An empty translation is passed on too; leaving it out is up to the caller.
        Catalog.Messages.push_back({Decoded(Decoder, Native), Decoded(Decoder, Translation)});
    }
    return Catalog;
}
