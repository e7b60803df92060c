// The strip under the editors: what the translator needs to know about the
// focused string beside its texts. Its group and type, its comment in full,
// badges for a string not to be translated and one of the Pro version, and
// a warning once such a string is edited. Every part is a label a screen
// reader names; a long comment wraps, and the panel gives it up to three lines.
#pragma once

#include "model/TLngProjectDB.h"

#include <QWidget>

class QLabel;

class TContextStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxCommentLines = 3;

    explicit TContextStrip(QWidget *Parent = nullptr);

    // Item nullptr: nothing is focused, and the strip is empty.
    void ShowString(const TLngItem *Item, const QString &GroupName);
    // The translation of a string not to be translated was changed.
    void WarnEdited();
    // What the strip needs at Width beyond its one line: the comment's further lines.
    int ExtraHeight(int Width) const;

private:
    QLabel *NewPart(const char *Name, const char *Description);

    QLabel *Place = nullptr;
    QLabel *DontTranslateBadge = nullptr;
    QLabel *ProBadge = nullptr;
    QLabel *Warning = nullptr;
    QLabel *Comment = nullptr;
    bool FDontTranslate = false;
};
