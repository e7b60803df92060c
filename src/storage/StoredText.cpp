// Escaping is one pass over the text and so is unescaping; both give what
// replacing the entities one after another in table order would. Decoding
// writes straight into a buffer, so the fast reader can decode a text into
// its shared block without a string of its own in between.
#include "StoredText.h"

#include "ByteSearch.h"
#include "UnitShuffle.h"
#include "model/AsciiText.h"

#include <QStringDecoder>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(std::size(RecordItem::Names) == RecordItem::Count);

namespace {

// The entity of each character that has one; they all lie below '?'.
struct TEntities
{
    std::u16string_view Of[u'?'] = {};
    constexpr TEntities()
    {
        Of[u'&'] = u"&amp;";
        Of[u'\r'] = u"&#13;";
        Of[u'\n'] = u"&#10;";
        Of[u'"'] = u"&quot;";
        Of[u'\''] = u"&apos;";
        Of[u'<'] = u"&lt;";
        Of[u'>'] = u"&gt;";
    }
    std::u16string_view operator()(char16_t C) const { return C < u'?' ? Of[C] : std::u16string_view(); }
};
constexpr TEntities Entity;

// The entities unescaping knows, "&amp;" last.
const struct
{
    QStringView Entity;
    char16_t Character;
} Entities[] = {{u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&lt;", u'<'}, {u"&gt;", u'>'},
                {u"&#10;", u'\n'}, {u"&#13;", u'\r'},  {u"&amp;", u'&'}};

qsizetype UnescapeInPlace(char16_t *Text, qsizetype Length)
{
    // One left-to-right pass gives the same as replacing the entities one
    // after another with "&amp;" last: entities cannot overlap, and no
    // replacement forms a new entity with its neighbours. The text only
    // shrinks, so it is written over itself.
    char16_t *D = Text;
    for (qsizetype I = 0; I < Length;) {
        const char16_t C = Text[I];
        bool Replaced = false;
        if (C == u'&' && I + 1 < Length) {
            const QStringView Rest(Text + I, Length - I);
            const char16_t Second = AsciiUpper(Text[I + 1]);
            for (const auto &E : Entities) {
                if (AsciiUpper(E.Entity[1].unicode()) == Second && StartsWithAsciiFolded(Rest, E.Entity)) {
                    *D++ = E.Character;
                    I += E.Entity.size();
                    Replaced = true;
                    break;
                }
            }
        }
        if (!Replaced) {
            *D++ = C;
            ++I;
        }
    }
    return D - Text;
}

// Writes the code units from At on that are ASCII and stand for themselves,
// as bytes, and returns the first that is not (or End). With SSE2, eight at
// a time; the plain loop gives the same. The writer's room (six bytes a code
// unit) always holds the eight bytes stored at once.
const char16_t *CopyPlainAscii(const char16_t *At, const char16_t *End, char *&Out)
{
#if defined(__SSE2__)
    const __m128i NotAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i Zero = _mm_setzero_si128();
    const __m128i Amp = _mm_set1_epi16('&'), Cr = _mm_set1_epi16('\r'), Lf = _mm_set1_epi16('\n');
    const __m128i Quot = _mm_set1_epi16('"'), Apos = _mm_set1_epi16('\''), Lt = _mm_set1_epi16('<');
    const __m128i Gt = _mm_set1_epi16('>');
    while (End - At >= 8) {
        const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(At));
        const __m128i Ascii = _mm_cmpeq_epi16(_mm_and_si128(Units, NotAscii), Zero);
        const __m128i Entities =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(Units, Amp), _mm_cmpeq_epi16(Units, Cr)),
                                      _mm_or_si128(_mm_cmpeq_epi16(Units, Lf), _mm_cmpeq_epi16(Units, Quot))),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(Units, Apos), _mm_cmpeq_epi16(Units, Lt)),
                                      _mm_cmpeq_epi16(Units, Gt)));
        // All eight are stored; only those before the first special one count.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(Out), _mm_packus_epi16(Units, Units));
        const int Mask = _mm_movemask_epi8(_mm_andnot_si128(Entities, Ascii)) ^ 0xFFFF;
        const int Plain = Mask == 0 ? 8 : std::countr_zero(unsigned(Mask)) / 2;
        Out += Plain;
        At += Plain;
        if (Plain < 8)
            return At;
    }
#endif
    for (; At != End && *At < 0x80 && Entity(*At).empty(); ++At)
        *Out++ = char(*At);
    return At;
}

// How many of the eight bytes at At are ASCII other than '&', from the
// first on: they decode to themselves.
int PlainAsciiRun(const uchar *At)
{
    quint64 Word;
    memcpy(&Word, At, sizeof Word);
    constexpr quint64 Ones = 0x0101010101010101ull;
    constexpr quint64 Highs = 0x8080808080808080ull;
    // A byte's high bit marks it: its own, or the borrow of a byte that was
    // '&' (a borrow marks only bytes after the first '&').
    const quint64 Ampersands = Word ^ (Ones * '&');
    const quint64 Stops = (Word | ((Ampersands - Ones) & ~Ampersands)) & Highs;
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(Stops) / 8;
    else
        return Stops == 0 ? 8 : 0;
}

bool Continues(uchar Byte)
{
    return (Byte & 0xC0) == 0x80;
}

void WidenEight(const uchar *In, char16_t *Out)
{
#if defined(__SSE2__)
    const __m128i Bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(In));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(Out), _mm_unpacklo_epi8(Bytes, _mm_setzero_si128()));
#else
    for (int K = 0; K < 8; ++K)
        Out[K] = In[K];
#endif
}

// The little-endian word of Text's bytes.
constexpr quint64 WordOf(std::string_view Text)
{
    quint64 Word = 0;
    for (size_t I = 0; I < Text.size(); ++I)
        Word |= quint64(uchar(Text[I])) << (8 * I);
    return Word;
}

// The writer's own entities, in its letter case, told by one word of the
// six bytes at At: 0 when they begin none of them.
qsizetype WrittenEntityWord(const uchar *At, char16_t &Character)
{
    if constexpr (std::endian::native != std::endian::little)
        return 0;
    quint64 Word = 0;
    memcpy(&Word, At, 6);
    constexpr quint64 Four = 0xFFFFFFFFull, Five = 0xFFFFFFFFFFull;
    struct TKnown
    {
        quint64 Mask;
        quint64 Bytes;
        qsizetype Length;
        char16_t Character;
    };
    static constexpr TKnown Known[] = {
        {~quint64(0), WordOf("&apos;"), 6, u'\''}, {~quint64(0), WordOf("&quot;"), 6, u'"'},
        {Five, WordOf("&amp;"), 5, u'&'},          {Four, WordOf("&lt;"), 4, u'<'},
        {Four, WordOf("&gt;"), 4, u'>'},           {Five, WordOf("&#13;"), 5, u'\r'},
        {Five, WordOf("&#10;"), 5, u'\n'}};
    for (const auto &K : Known) {
        if ((Word & K.Mask) == K.Bytes) {
            Character = K.Character;
            return K.Length;
        }
    }
    return 0;
}

// The entity at At, matched as UnescapeInPlace matches it in the decoded
// text: entities are ASCII, so their bytes are their characters. Only those
// whose second character matches are compared; of those no two can match.
qsizetype EntityAt(const uchar *At, const uchar *End, char16_t &Character)
{
    if (End - At < 4)
        return 0;
    if (End - At >= 6) {
        if (const qsizetype Length = WrittenEntityWord(At, Character))
            return Length;
    }
    const char16_t Second = AsciiUpper(At[1]);
    for (const auto &E : Entities) {
        if (End - At < E.Entity.size() || AsciiUpper(E.Entity[1].unicode()) != Second)
            continue;
        qsizetype K = 2;
        while (K < E.Entity.size() && AsciiUpper(At[K]) == AsciiUpper(E.Entity[K].unicode()))
            ++K;
        if (K == E.Entity.size()) {
            Character = E.Character;
            return K;
        }
    }
    return 0;
}

// The bytes that are ASCII standing for themselves.
struct TPlainBytes
{
    bool Plain[256] = {};
    constexpr TPlainBytes()
    {
        for (int C = 0; C < 0x80; ++C)
            Plain[C] = std::u16string_view(u"&\r\n\"'<>").find(char16_t(C)) == std::u16string_view::npos;
    }
};
constexpr TPlainBytes PlainBytes;

// The length of the entity at At as the writer writes it; 0 for none.
qsizetype WrittenEntityAt(const uchar *At, const uchar *End)
{
    const auto Is = [At, End](std::string_view Entity) {
        return End - At >= qsizetype(Entity.size()) && memcmp(At, Entity.data(), Entity.size()) == 0
                   ? qsizetype(Entity.size())
                   : 0;
    };
    switch (End - At > 1 ? At[1] : 0) {
    case 'a':
        return Is("&amp;") + Is("&apos;");
    case 'q':
        return Is("&quot;");
    case 'l':
        return Is("&lt;");
    case 'g':
        return Is("&gt;");
    case '#':
        return Is("&#10;") + Is("&#13;");
    default:
        return 0;
    }
}

// The code point of the well-formed sequence of two to four bytes at At and
// its length; 0 for anything else.
int SequenceAt(const uchar *At, const uchar *End, char32_t &Code)
{
    const uchar Lead = At[0];
    const int Length = Lead >= 0xC2 && Lead <= 0xDF   ? 2
                       : Lead >= 0xE0 && Lead <= 0xEF ? 3
                       : Lead >= 0xF0 && Lead <= 0xF4 ? 4
                                                      : 0;
    if (Length == 0 || End - At < Length)
        return 0;
    Code = Lead & (0x7F >> Length);
    for (int K = 1; K < Length; ++K) {
        if (!Continues(At[K]))
            return 0;
        Code = (Code << 6) | (At[K] & 0x3F);
    }
    constexpr char32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
        return 0;
    return Length;
}

#if defined(__SSE2__)
// How many of the sixteen bytes at At are ASCII standing for itself and whole
// two-byte sequences, up to the first other byte: accented Latin, Greek and
// Cyrillic texts are checked a block at a time.
int WrittenBlockRun(const uchar *At)
{
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(At));
    const auto Is = [&Bytes](char C) { return _mm_cmpeq_epi8(Bytes, _mm_set1_epi8(C)); };
    const __m128i Special =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(Is('&'), Is('\r')), _mm_or_si128(Is('\n'), Is('"'))),
                     _mm_or_si128(_mm_or_si128(Is('\''), Is('<')), Is('>')));
    // As signed bytes: continuations lie below -64, leads of two-byte
    // sequences (0xC2 to 0xDF) between -63 and -32.
    const __m128i Continuation = _mm_cmplt_epi8(Bytes, _mm_set1_epi8(char(0xC0)));
    const __m128i Lead = _mm_and_si128(_mm_cmpgt_epi8(Bytes, _mm_set1_epi8(char(0xC1))),
                                       _mm_cmplt_epi8(Bytes, _mm_set1_epi8(char(0xE0))));
    const unsigned High = unsigned(_mm_movemask_epi8(Bytes));
    const unsigned L = unsigned(_mm_movemask_epi8(Lead));
    const unsigned C = unsigned(_mm_movemask_epi8(Continuation));
    // A lead at the last byte has its continuation in the next block: it
    // stops the run and is looked at on its own.
    const unsigned Stops =
        unsigned(_mm_movemask_epi8(Special)) | (High & ~(L | C)) | (C & ~(L << 1)) | (L & ~(C >> 1));
    return Stops == 0 ? 16 : std::countr_zero(Stops);
}
#endif

// The length of the entity or sequence at At as the writer writes it; 0 for
// anything else.
qsizetype WrittenUnitAt(const uchar *At, const uchar *End)
{
    const uchar Lead = *At;
    char32_t Code = 0;
    if (Lead == '&')
        return WrittenEntityAt(At, End);
    if (Lead >= 0xC2 && Lead <= 0xDF && End - At >= 2 && Continues(At[1]))
        return 2;
    return Lead >= 0x80 ? SequenceAt(At, End, Code) : 0;
}

#if defined(__SSE2__)
// Sixteen bytes of ASCII other than '&' and whole two-byte sequences, with a
// sequence that starts at the last byte allowed to end behind them. Each
// byte's code unit is worked out at once, as if every byte began a
// character; the continuation bytes' are then left out. Returns how many
// bytes were decoded: 0 when the block holds anything else.
int DecodeBlock(const uchar *In, char16_t *&Out)
{
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(In));
    const __m128i Next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(In + 1));
    const auto Mask = [](__m128i Hits) { return unsigned(_mm_movemask_epi8(Hits)); };
    const auto Leads = [&](__m128i B) {
        return Mask(_mm_cmpgt_epi8(B, _mm_set1_epi8(char(0xBF)))) & Mask(B);
    };
    const unsigned High = Mask(Bytes);
    const unsigned Lead = Leads(Bytes);
    // '&', the overlong leads C0 and C1, and the leads of longer sequences.
    const unsigned Others =
        Mask(_mm_or_si128(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8('&')),
                          _mm_or_si128(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8(char(0xC0))),
                                       _mm_cmpeq_epi8(Bytes, _mm_set1_epi8(char(0xC1)))))) |
        (Mask(_mm_cmpgt_epi8(Bytes, _mm_set1_epi8(char(0xDF)))) & High);
    const unsigned Continuation = High & ~Lead;
    const unsigned NextContinuation = Mask(Next) & ~Leads(Next);
    if (Others != 0 || (Continuation & 1) != 0 || NextContinuation != Lead)
        return 0;
    const __m128i Zero = _mm_setzero_si128();
    if (High == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(Out), _mm_unpacklo_epi8(Bytes, Zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(Out + 8), _mm_unpackhi_epi8(Bytes, Zero));
        Out += 16;
        return 16;
    }
    const auto Units = [&](__m128i B, __m128i N) {
        const __m128i IsLead = _mm_cmpgt_epi16(B, _mm_set1_epi16(0xBF));
        const __m128i Pair = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(B, _mm_set1_epi16(0x1F)), 6),
                                          _mm_and_si128(N, _mm_set1_epi16(0x3F)));
        return _mm_or_si128(_mm_and_si128(IsLead, Pair), _mm_andnot_si128(IsLead, B));
    };
    Out += UnitShuffle::Pack(Units(_mm_unpacklo_epi8(Bytes, Zero), _mm_unpacklo_epi8(Next, Zero)),
                             Units(_mm_unpackhi_epi8(Bytes, Zero), _mm_unpackhi_epi8(Next, Zero)),
                             ~Continuation & 0xFFFF, Out);
    return 16 + int(Lead >> 15);
}
#endif

// Plain ASCII runs, each with the two-byte sequence (U+0080 to U+07FF) that
// ends it, while eight bytes are left: Latin, Greek and Cyrillic texts go
// through here whole. Where ASCII and accented letters alternate, asking
// each byte which kind it is would be a branch the processor cannot guess.
// All eight are written; the output has room, as it never runs ahead of the
// input. Returns where anything else begins.
const uchar *DecodeAsciiAndTwoByte(const uchar *In, const uchar *End, char16_t *&Out)
{
    while (End - In >= 8) {
#if defined(__SSE2__)
        if (End - In >= 17) {
            const int Block = DecodeBlock(In, Out);
            In += Block;
            if (Block != 0)
                continue;
        }
#endif
        const int Run = PlainAsciiRun(In);
        WidenEight(In, Out);
        In += Run;
        Out += Run;
        if (Run == 8)
            continue;
        // Run < 8, so In[1] lies within the eight.
        const uchar Lead = In[0];
        if (Lead < 0xC2 || Lead > 0xDF || !Continues(In[1]))
            break;
        *Out++ = char16_t(((Lead & 0x1F) << 6) | (In[1] & 0x3F));
        In += 2;
    }
    return In;
}

// Well-formed UTF-8, as the writer writes it, decoded and unescaped in one
// pass; -1 as soon as the text holds anything else, which Qt's decoder then
// decodes whole: its replacement of malformed bytes is the rule.
qsizetype DecodeWellFormed(QByteArrayView Stored, char16_t *Out)
{
    const uchar *In = reinterpret_cast<const uchar *>(Stored.data());
    const uchar *const End = In + Stored.size();
    char16_t *const Start = Out;
    while (In != End) {
        In = DecodeAsciiAndTwoByte(In, End, Out);
        if (In == End)
            break;
        const uchar Lead = *In;
        if (Lead < 0x80) {
            const qsizetype Entity = Lead == '&' ? EntityAt(In, End, *Out) : 0;
            if (Entity == 0)
                *Out = Lead;
            ++Out;
            In += qMax<qsizetype>(Entity, 1);
            continue;
        }
        // Two bytes (U+0080 to U+07FF) are the most common by far.
        if (Lead >= 0xC2 && Lead <= 0xDF && End - In >= 2 && Continues(In[1])) {
            *Out++ = char16_t(((Lead & 0x1F) << 6) | (In[1] & 0x3F));
            In += 2;
            continue;
        }
        char32_t Code = 0;
        const int Length = SequenceAt(In, End, Code);
        if (Length == 0)
            return -1;
        if (Code >= 0x10000) {
            *Out++ = QChar::highSurrogate(Code);
            *Out++ = QChar::lowSurrogate(Code);
        } else {
            *Out++ = char16_t(Code);
        }
        In += Length;
    }
    return Out - Start;
}

} // namespace

namespace StoredText {

QString Decode(QByteArrayView Stored)
{
    if (Stored.isNull())
        return QString();
    QString Out(Stored.size(), Qt::Uninitialized);
    Out.truncate(DecodeInto(Stored, reinterpret_cast<char16_t *>(Out.data())));
    return Out;
}

qsizetype DecodeInto(QByteArrayView Stored, char16_t *Out)
{
    const qsizetype WellFormed = DecodeWellFormed(Stored, Out);
    if (WellFormed >= 0)
        return WellFormed;
    // QString::fromUtf8 would drop a leading byte-order mark; in a stored
    // text it is a character (U+FEFF) and must come back. A stateless decoder
    // of its own per text: nothing carries over from the text before.
    QStringDecoder Decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QChar *const Start = reinterpret_cast<QChar *>(Out);
    const qsizetype Length = Decoder.appendToBuffer(Start, Stored) - Start;
    if (Stored.isEmpty() || !memchr(Stored.data(), '&', size_t(Stored.size())))
        return Length;
    return UnescapeInPlace(Out, Length);
}

QString Escape(const QString &Text)
{
    const qsizetype N = Text.size();
    const char16_t *P = reinterpret_cast<const char16_t *>(Text.constData());
    qsizetype Extra = 0;
    for (qsizetype I = 0; I < N; ++I)
        Extra += qMax<qsizetype>(qsizetype(Entity(P[I]).size()) - 1, 0);
    if (Extra == 0)
        return Text;
    // One pass gives the same as the seven passes in table order: no
    // replacement inserts a character that a later pass replaces.
    QString Out(N + Extra, Qt::Uninitialized);
    char16_t *D = reinterpret_cast<char16_t *>(Out.data());
    for (qsizetype I = 0; I < N; ++I) {
        const std::u16string_view Replacement = Entity(P[I]);
        if (Replacement.empty()) {
            *D++ = P[I];
        } else {
            memcpy(D, Replacement.data(), Replacement.size() * 2);
            D += Replacement.size();
        }
    }
    return Out;
}

char *WriteEscapedUtf8(const QString &Text, char *Out)
{
    // Plain ASCII goes eight code units at a time, the rest one at a time. A
    // surrogate sends the text the long way: toUtf8 writes a lone one as
    // '?', and a pair is rare.
    char *const Start = Out;
    const char16_t *At = reinterpret_cast<const char16_t *>(Text.constData());
    const char16_t *const End = At + Text.size();
    while (At != End) {
        At = CopyPlainAscii(At, End, Out);
        if (At == End)
            break;
        const char16_t C = *At++;
        if (C < 0x80) {
            const std::u16string_view Replacement = Entity(C);
            if (Replacement.empty())
                *Out++ = char(C);
            for (const char16_t R : Replacement)
                *Out++ = char(R);
        } else if (QChar::isSurrogate(C)) {
            const QByteArray Bytes = Escape(Text).toUtf8();
            memcpy(Start, Bytes.constData(), size_t(Bytes.size()));
            return Start + Bytes.size();
        } else if (C < 0x800) {
            *Out++ = char(0xC0 | (C >> 6));
            *Out++ = char(0x80 | (C & 0x3F));
        } else {
            *Out++ = char(0xE0 | (C >> 12));
            *Out++ = char(0x80 | ((C >> 6) & 0x3F));
            *Out++ = char(0x80 | (C & 0x3F));
        }
    }
    return Out;
}

const char *WrittenFormEnd(const char *Begin, const char *End, bool &Written)
{
    // Well-formed UTF-8, the characters that have entities only as the
    // writer's entities, in its letter case. Neither an entity nor a
    // sequence holds a markup byte, so what is checked ends before one.
    const uchar *At = reinterpret_cast<const uchar *>(Begin);
    const uchar *const Stop = reinterpret_cast<const uchar *>(End);
    Written = true;
    while (At != Stop) {
#if defined(__SSE2__)
        if (Stop - At >= 16) {
            const int Run = WrittenBlockRun(At);
            At += Run;
            if (Run == 16)
                continue;
        }
#endif
        const qsizetype Length = PlainBytes.Plain[*At] ? 1 : WrittenUnitAt(At, Stop);
        if (Length == 0) {
            const char *const Rest = reinterpret_cast<const char *>(At);
            if (*At == '"' || *At == '<' || *At == '>' || *At == '\r' || *At == '\n')
                return Rest;
            Written = false;
            return FindAnyOf<'"', '<', '>', '\r', '\n'>(Rest + 1, End);
        }
        At += Length;
    }
    return End;
}

bool IsWrittenForm(QByteArrayView Stored)
{
    bool Written = false;
    const char *const End = Stored.data() + Stored.size();
    return WrittenFormEnd(Stored.data(), End, Written) == End && Written;
}

QString Unescape(const QString &Text)
{
    if (!Text.contains(u'&'))
        return Text;
    QString Out = Text;
    Out.truncate(UnescapeInPlace(reinterpret_cast<char16_t *>(Out.data()), Out.size()));
    return Out;
}

} // namespace StoredText
