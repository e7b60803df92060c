// The .mo reader on catalogs this test writes itself: both byte orders, the
// entries gettext packs into one record, another charset and damaged files.
#include "MoCatalog.h"

#include "model/EKorlaneError.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using TPairs = std::vector<std::pair<QByteArray, QByteArray>>;

// The value is converted first and its four bytes then copied as they lie in memory, so the host's
// own byte order doesn't matter: 0x950412de gives de 12 04 95 little-endian and 95 04 12 de
// big-endian.
void Append(QByteArray &Out, quint32 Value, bool BigEndian)
{
    const quint32 Stored = BigEndian ? qToBigEndian(Value) : qToLittleEndian(Value);
    Out.append(reinterpret_cast<const char *>(&Stored), 4);
}

// Header, the two tables, then the texts, each followed by a NUL as msgfmt does.
QByteArray MoFile(const TPairs &Entries, bool BigEndian = false)
{
    const quint32 Count = quint32(Entries.size());
    QByteArray Texts;
    QByteArray Tables[2];
    // Seven header words take 28 bytes and an entry takes 8 in each table, so with two entries the
    // first text lies at 60.
    const quint32 TextStart = 28 + 16 * Count;
    // Originals and then translations go into one buffer, whose size so far gives the next text's
    // offset. With "" and "Open" as originals the offsets are 60 and 61, and the translations
    // start at 66. The stored lengths leave out the NUL.
    for (int Side = 0; Side < 2; ++Side)
        for (const auto &Entry : Entries) {
            const QByteArray &Text = Side == 0 ? Entry.first : Entry.second;
            Append(Tables[Side], quint32(Text.size()), BigEndian);
            Append(Tables[Side], TextStart + quint32(Texts.size()), BigEndian);
            Texts += Text + '\0';
        }
    QByteArray File;
    for (const quint32 Word : {0x950412deu, 0u, Count, 28u, 28 + 8 * Count, 0u, 0u})
        Append(File, Word, BigEndian);
    return File + Tables[0] + Tables[1] + Texts;
}

const QByteArray Utf8Header = "Content-Type: text/plain; charset=UTF-8\n";

TEST(MoCatalogTest, ReadsMessagesInEitherByteOrder)
{
    // The literal is split because a hex escape takes in all hex digits that follow and would
    // swallow the "f". "Open" stands before "%d file", unsorted, so the indexes below also pin the
    // file's order.
    const TPairs Entries = {{"", Utf8Header},
                            {"Open", "\xc3\x96"
                                     "ffnen"},
                            {"%d file", "%d Datei"}};
    for (const bool BigEndian : {false, true}) {
        const TMoCatalog Catalog = ReadMoCatalog(MoFile(Entries, BigEndian));
        ASSERT_EQ(Catalog.Messages.size(), 2u) << BigEndian;
        EXPECT_EQ(Catalog.Messages[0].Native, u"Open"_s);
        EXPECT_EQ(Catalog.Messages[0].Translation, u"\u00d6ffnen"_s);
        EXPECT_EQ(Catalog.Messages[1].Translation, u"%d Datei"_s);
    }
}

TEST(MoCatalogTest, PluralGivesPluralTextAndLastFormContextIsDropped)
{
    // The lengths are explicit because the embedded NUL would otherwise end the text: 7 + 1 + 8 =
    // 16 and 8 + 1 + 10 = 19.
    const TPairs Entries = {{"", Utf8Header},
                            {QByteArray("%d file\0%d files", 16), QByteArray("%d Datei\0%d Dateien", 19)},
                            {"menu\x04Open", "\xc3\x96"
                                             "ffnen"}};
    const TMoCatalog Catalog = ReadMoCatalog(MoFile(Entries));
    ASSERT_EQ(Catalog.Messages.size(), 2u);
    EXPECT_EQ(Catalog.Messages[0].Native, u"%d files"_s);
    EXPECT_EQ(Catalog.Messages[0].Translation, u"%d Dateien"_s);
    EXPECT_EQ(Catalog.Messages[1].Native, u"Open"_s);
    EXPECT_EQ(Catalog.Plurals, 1);
    EXPECT_EQ(Catalog.Contexts, 1);
}

TEST(MoCatalogTest, DecodesTheHeadersCharset)
{
    // The byte d6 followed by "f" is invalid UTF-8, so this passes only if the charset is taken
    // from the header.
    const TPairs Entries = {{"", "Content-Type: text/plain; charset=ISO-8859-1\n"},
                            {"Open", "\xd6"
                                     "ffnen"}};
    EXPECT_EQ(ReadMoCatalog(MoFile(Entries)).Messages.at(0).Translation, u"\u00d6ffnen"_s);
}

TEST(MoCatalogTest, DamagedFilesAreRefused)
{
    const QByteArray Good = MoFile({{"", Utf8Header}, {"Open", "Offen"}});
    QByteArray WrongMagic = Good;
    WrongMagic[0] = 'x';
    QByteArray TextOutside = Good;
    TextOutside[28 + 8 + 7] = '\x7f'; // the second original's offset, far past the end
    QByteArray HugeCount = Good;
    // Top byte of the little-endian count at offset 8: the count becomes 0x7f000002, and eight
    // times that no longer fits in 32 bits.
    HugeCount[11] = '\x7f';
    // Cutting four bytes leaves "Of" of the final "Offen" and its NUL, while the table still says
    // five.
    const std::pair<const char *, QByteArray> Cases[] = {
        {"empty", QByteArray()},
        {"cut in the header", Good.left(12)},
        {"wrong magic", WrongMagic},
        {"cut in the texts", Good.left(Good.size() - 4)},
        {"text outside", TextOutside},
        {"huge count", HugeCount},
        {"unknown charset", MoFile({{"", "Content-Type: text/plain; charset=NO-SUCH-SET\n"}, {"a", "b"}})},
        {"invalid UTF-8", MoFile({{"", Utf8Header}, {"a", "\xff\xfe"}})},
    };
    for (const auto &[Name, Data] : Cases)
        EXPECT_THROW(ReadMoCatalog(Data), EKorlaneError) << Name;
}

} // namespace
