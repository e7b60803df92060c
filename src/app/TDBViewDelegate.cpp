// The style is left only the icon and the text: backgrounds and selection are
// painted here, so the tree's colours are the same under every Qt style.
#include "TDBViewDelegate.h"

#include "AppLook.h"
#include "GradientFill.h"
#include "TDBViewModel.h"

#include <QPainter>

TDBViewDelegate::TDBViewDelegate(QObject *Parent)
    : QStyledItemDelegate(Parent), FProblemMark(AppIcon(TAppIcon::Warning))
{
}

// The view can call this for a branch area as well as a cell, so it relies on nothing but the
// rectangle and the index.
void TDBViewDelegate::PaintBackground(QPainter &Painter, const QRect &Rect, const QModelIndex &Index,
                                      bool Selected, const QPalette &Palette)
{
    // Every layer is opaque: only the topmost is painted.
    if (Selected) {
        Painter.fillRect(Rect, Palette.color(QPalette::Active, QPalette::Highlight));
        return;
    }
    // The gradient is asked for before the plain background, because the model gives the first
    // column a background even on rows that have a gradient.
    const QVariant Gradient = Index.data(TDBViewModel::GradientRole);
    // A row without a gradient answers with an invalid QVariant, which converts to nothing and
    // falls through to the plain colour.
    if (Gradient.canConvert<TGradient>()) {
        GradientFill(Painter, Rect, Gradient.value<TGradient>());
        return;
    }
    const QVariant Background = Index.data(Qt::BackgroundRole);
    if (Background.canConvert<QColor>())
        Painter.fillRect(Rect, Background.value<QColor>());
}

void TDBViewDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                            const QModelIndex &Index) const
{
    PaintBackground(*Painter, Option.rect, Index, Option.state & QStyle::State_Selected, Option.palette);
    // The option is const, so a copy loses the selected and focus states. With them left in, the
    // style would draw its own highlight over the background just painted.
    QStyleOptionViewItem Plain(Option);
    Plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(Painter, Plain, Index);
    if (Index.data(TDBViewModel::ProblemsRole).isValid())
        PaintProblemMark(*Painter, Option.rect);
    if (const QVariant Progress = Index.data(TDBViewModel::ProgressRole); Progress.isValid())
        PaintProgress(*Painter, Option.rect, Progress.toPoint());
}

QRect TDBViewDelegate::ProgressFill(const QRect &Cell, int Done, int Total)
{
    // QRect::bottom() is the last row inside the cell: in a cell 18 pixels high starting at 0 it
    // is 17, so the track covers rows 14 to 16 and leaves one free below.
    const QRect Track(Cell.left() + 2, Cell.bottom() - ProgressBarHeight, Cell.width() - 4,
                      ProgressBarHeight);
    // The product is taken in 64 bits so that a large count cannot overflow. In a cell 150 wide
    // the track is 146, and 12 of 40 fills 146 * 12 / 40 = 43 pixels. A Total of 0 gives an empty
    // bar instead of a division by zero.
    const int Width = Total > 0 ? int(qint64(Track.width()) * Done / Total) : 0;
    return QRect(Track.topLeft(), QSize(Width, Track.height()));
}

void TDBViewDelegate::PaintProgress(QPainter &Painter, const QRect &Cell, QPoint DoneOfTotal)
{
    const QRect Track(Cell.left() + 2, Cell.bottom() - ProgressBarHeight, Cell.width() - 4,
                      ProgressBarHeight);
    Painter.fillRect(Track, QColor(210, 210, 210));
    Painter.fillRect(ProgressFill(Cell, DoneOfTotal.x(), DoneOfTotal.y()), QColor(40, 150, 60));
}

// At the right end of the first cell, clear of the flag and the label.
void TDBViewDelegate::PaintProblemMark(QPainter &Painter, const QRect &Cell) const
{
    // In an 18-pixel row the mark is 16 pixels square and starts one pixel down; a lower row
    // shrinks it to fit.
    const int Side = std::min(16, Cell.height());
    FProblemMark.paint(&Painter,
                       QRect(Cell.right() - Side - 1, Cell.top() + (Cell.height() - Side) / 2, Side, Side));
}

QSize TDBViewDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), RowHeight);
}

void TDBViewDelegate::initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const
{
    // The base call must come first: it fills backgroundBrush from the model's BackgroundRole, and
    // the style would then paint that brush over the gradient or selection already drawn.
    QStyledItemDelegate::initStyleOption(Option, Index);
    Option->backgroundBrush = Qt::NoBrush;
}
