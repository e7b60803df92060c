// The difference of two texts word by word, as a suggestion shows it: the
// words both have, the words only the old text has (removed) and those only
// the new one has (inserted), in reading order. Blanks between words belong
// to the word before them, so joining the pieces gives each text back.
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

struct TWordPiece
{
    enum TKind { Same, Removed, Inserted } Kind;
    QString Text;
    bool operator==(const TWordPiece &) const = default;
};

std::vector<TWordPiece> WordDiff(QStringView Old, QStringView New);
