// Texts as the store keeps them: escaped UTF-8, the form names and values
// have in the file. The generic store, the project reader and the block
// writer all encode and decode through here, and the reader and the writer
// share the one list of a record's item names.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace StoredText {

// The seven characters that stand as entities ("&amp;", "&#13;", ...).
QString Escape(const QString &Text);
// Entities are recognised without regard to ASCII letter case; unknown ones stay.
QString Unescape(const QString &Text);
// Decodes one stored name or value: UTF-8 (invalid bytes give U+FFFD), then
// unescaped. A null view gives a null string.
QString Decode(QByteArrayView Stored);
// As Decode, into Out, which has room for Stored.size() code units; returns
// the number written (never more than Stored.size()).
qsizetype DecodeInto(QByteArrayView Stored, char16_t *Out);
// Escape(Text).toUtf8(), written at Out, which has room for
// EscapedUtf8Room(Text) bytes; returns the end of what was written.
inline qsizetype EscapedUtf8Room(const QString &Text)
{
    return Text.size() * 6;
}
char *WriteEscapedUtf8(const QString &Text, char *Out);
// Whether Stored is what WriteEscapedUtf8 writes of the text it decodes to,
// so that it may be copied as it is.
bool IsWrittenForm(QByteArrayView Stored);
// The first '"', '<', '>', CR or LF in [Begin, End), or End, found in the
// same pass that tells whether the bytes before it are in the written form.
const char *WrittenFormEnd(const char *Begin, const char *End, bool &Written);

} // namespace StoredText

// The items of a string's record entry, in the order the writer writes them.
// The fast reader expects each item at its position here and looks a name up
// only when it is not: both sides take their order from this one list.
namespace RecordItem {

enum TIndex : int {
    Group,
    OValueHash,
    OwnerHash,
    OValue,
    TValue,
    Translated,
    DoNotTranslate,
    ProVersion,
    NewValue,
    Comment,
    Count
};

inline constexpr QByteArrayView Names[Count] = {"Group",    "OValueHash", "OwnerHash",      "OValue",
                                                "TValue",   "Translated", "DoNotTranslate", "ProVersion",
                                                "NewValue", "Comment"};

} // namespace RecordItem
