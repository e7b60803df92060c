/*
 * Shows the facts about one string in a row of labels that are built once and afterwards only
 * change their text and visibility. ShowString refills them and records in FDontTranslate whether
 * the string is marked; WarnEdited relies on that record, so it speaks about the string shown
 * last. ExtraHeight measures the comment currently set, so it has to be asked again after each
 * ShowString or change of width.
 */
#include "TContextStrip.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Two values of OwnerCRC are reserved: all bits set means a preset and 0 a plain text. Any other
// value counts as a control.
QString TypeName(quint32 OwnerCRC)
{
    if (OwnerCRC == 0xFFFFFFFFu)
        return u"Preset"_s;
    return OwnerCRC == 0 ? u"Text"_s : u"Control"_s;
}

} // namespace

TContextStrip::TContextStrip(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(u"ContextStrip"_s);
    setAccessibleName(u"About the string"_s);
    auto *Row = new QHBoxLayout(this);
    Row->setContentsMargins(2, 0, 2, 0);
    Row->setSpacing(6);
    Place = NewPart("ContextPlace", "The string's group and type");
    DontTranslateBadge = NewPart("DontTranslateBadge", "Badge");
    DontTranslateBadge->setText(u"Not to be translated"_s);
    ProBadge = NewPart("ProVersionBadge", "Badge");
    ProBadge->setText(u"Pro version"_s);
    for (QLabel *Badge : {DontTranslateBadge, ProBadge}) {
        Badge->setAccessibleName(Badge->text());
        Badge->setStyleSheet(u"QLabel { background: palette(highlight); color: palette(highlighted-text);"
                             " padding: 0 3px; border-radius: 3px; }"_s);
    }
    Warning = NewPart("EditWarning", "Warning");
    Warning->setText(u"Warning: this string is marked not to be translated"_s);
    Warning->setAccessibleName(Warning->text());
    Warning->setStyleSheet(u"QLabel { color: #b00000; font-weight: bold; }"_s);
    Comment = NewPart("ContextComment", "The string's comment");
    Comment->setWordWrap(true);
    Comment->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Wrapped to the strip's width, never widening the window.
    Comment->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (QWidget *Part : std::initializer_list<QWidget *>{Place, DontTranslateBadge, ProBadge, Warning})
        Row->addWidget(Part, 0, Qt::AlignTop);
    // Only the comment has a stretch factor, so it takes the width the other parts leave. Top
    // alignment keeps those on the first line when the comment wraps.
    Row->addWidget(Comment, 1, Qt::AlignTop);
    ShowString(nullptr, QString());
}

QLabel *TContextStrip::NewPart(const char *Name, const char *Description)
{
    auto *Part = new QLabel(this);
    Part->setObjectName(QLatin1StringView(Name));
    // Group names and comments come from the project, so plain text shows any markup in them
    // literally.
    Part->setTextFormat(Qt::PlainText);
    Part->setAccessibleDescription(QLatin1StringView(Description));
    return Part;
}

void TContextStrip::ShowString(const TLngItem *Item, const QString &GroupName)
{
    // The flag is copied because Item is not kept, and WarnEdited needs it later.
    FDontTranslate = Item != nullptr && Item->Flags.Has(TLngFlag::DontTranslate);
    DontTranslateBadge->setVisible(FDontTranslate);
    ProBadge->setVisible(Item != nullptr && Item->Flags.Has(TLngFlag::ProVersion));
    // A warning belongs to an edit of the string shown before, so each call takes it down, even
    // for the same string.
    Warning->hide();
    const QString PlaceText =
        Item != nullptr ? u"%1 \u00B7 %2"_s.arg(GroupName, TypeName(Item->OwnerCRC)) : QString();
    Place->setText(PlaceText);
    Place->setAccessibleName(Item != nullptr ? u"Group %1, %2"_s.arg(GroupName, TypeName(Item->OwnerCRC))
                                             : QString());
    const QString Text = Item != nullptr ? Item->Comment : QString();
    Comment->setText(Text);
    Comment->setToolTip(Text);
    Comment->setAccessibleName(Text.isEmpty() ? u"No comment"_s : u"Comment: "_s + Text);
}

void TContextStrip::WarnEdited()
{
    if (FDontTranslate)
        Warning->show();
}

int TContextStrip::ExtraHeight(int Width) const
{
    if (Comment->text().isEmpty())
        return 0;
    const int Line = fontMetrics().lineSpacing();
    // The lower limit of 40 keeps the width positive while the strip is very narrow.
    const int CommentWidth = std::max(Width - Comment->x() - 4, 40);
    const int Height = std::min(Comment->heightForWidth(CommentWidth), MaxCommentLines * Line);
    // The first line is already part of the strip. With a line spacing of 15, a comment 75 high is
    // capped at 45 and gives 30, while one of a single line gives 0.
    return std::max(0, Height - Line);
}
