// The word difference a suggestion shows: kept, removed and inserted words
// in reading order, and each text whole again from its pieces.
#include "operations/WordDiff.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TPieces = std::vector<TWordPiece>;

// Same pieces belong to both texts. Skipping Inserted therefore rebuilds the old text, and
// skipping Removed the new one.
QString Joined(const TPieces &Pieces, TWordPiece::TKind Skipped)
{
    QString Text;
    for (const TWordPiece &Piece : Pieces)
        if (Piece.Kind != Skipped)
            Text += Piece.Text;
    return Text;
}

TEST(WordDiff, MarksRemovedAndInsertedWords)
{
    struct TCase
    {
        QString Old;
        QString New;
        TPieces Expected;
    };
    // A word is compared without its following blank but normally carries it in its piece.
    // Neighbouring words of one kind share a piece, and Removed comes before Inserted at the same
    // place. Punctuation is part of the word, so "finished." and "finished" differ and the whole
    // word is replaced. Leading blanks form a piece of their own.
    const TCase Cases[] = {
        {u"Export finished."_s,
         u"Export finished successfully."_s,
         {{TWordPiece::Same, u"Export "_s},
          {TWordPiece::Removed, u"finished."_s},
          {TWordPiece::Inserted, u"finished successfully."_s}}},
        {u"Open the file"_s,
         u"Open a file"_s,
         {{TWordPiece::Same, u"Open "_s},
          {TWordPiece::Removed, u"the "_s},
          {TWordPiece::Inserted, u"a "_s},
          {TWordPiece::Same, u"file"_s}}},
        {u"Save"_s, u"Save"_s, {{TWordPiece::Same, u"Save"_s}}},
        // A word kept whose following blank went: only the blank is removed.
        {u"Save the file"_s,
         u"Save the"_s,
         {{TWordPiece::Same, u"Save the"_s}, {TWordPiece::Removed, u" file"_s}}},
        {u"  Indented"_s,
         u" Indented"_s,
         {{TWordPiece::Removed, u"  "_s}, {TWordPiece::Inserted, u" "_s}, {TWordPiece::Same, u"Indented"_s}}},
        {u""_s, u"New text"_s, {{TWordPiece::Inserted, u"New text"_s}}},
        {u"Old text"_s, u""_s, {{TWordPiece::Removed, u"Old text"_s}}},
    };
    for (const TCase &Case : Cases) {
        const TPieces Pieces = WordDiff(Case.Old, Case.New);
        EXPECT_EQ(Pieces, Case.Expected) << Case.Old.toStdString() << " / " << Case.New.toStdString();
        // For "Open the file" against "Open a file" this joins "Open ", "the " and "file"; the
        // next check joins "Open ", "a " and "file". No blank may be lost or doubled.
        EXPECT_EQ(Joined(Pieces, TWordPiece::Inserted), Case.Old);
        EXPECT_EQ(Joined(Pieces, TWordPiece::Removed), Case.New);
    }
}

} // namespace
