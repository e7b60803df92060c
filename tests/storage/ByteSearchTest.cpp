#include "storage/ByteSearch.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// Bytes are compared a word at a time with the last word overlapping: a
// difference at any position of any length must count.
TEST(SameBytes, TellsADifferenceAtEveryPositionOfEveryLength)
{
    const QByteArray Text = "Entry-1234567890_Dialog_Properties_12";
    for (qsizetype Size = 0; Size <= Text.size(); ++Size) {
        const QByteArray A = Text.left(Size);
        EXPECT_TRUE(SameBytes(A, QByteArray(A))) << Size;
        if (Size > 0) {
            EXPECT_FALSE(SameBytes(A, Text.left(Size - 1))) << Size;
        }
        for (qsizetype At = 0; At < Size; ++At) {
            QByteArray B = A;
            B[At] = char(B[At] ^ 0x20);
            EXPECT_FALSE(SameBytes(A, B)) << Size << " at " << At;
        }
    }
}

// The search goes sixteen bytes at a step: a byte sought anywhere in a step,
// or in the bytes behind the last whole step, must be found first.
TEST(FindAnyOf, FindsTheFirstSoughtByteWhereverItStands)
{
    for (qsizetype Size = 0; Size <= 40; ++Size) {
        for (qsizetype At = 0; At <= Size; ++At) {
            QByteArray Bytes(Size, 'x');
            if (At < Size)
                Bytes[At] = '<';
            if (At + 3 < Size)
                Bytes[At + 3] = '"';
            const char *const Begin = Bytes.constData();
            const char *const Found = FindAnyOf<'"', '<'>(Begin, Begin + Size);
            EXPECT_EQ(Found - Begin, At) << Size << " at " << At;
        }
    }
}

} // namespace
