// Grid lines are drawn after Qt's own painting: the horizontal ones under
// each row, the vertical ones at every column edge down to the bottom of the
// viewport, also below the last row.
#include "TDBView.h"

#include "TDBViewDelegate.h"
#include "TDBViewModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <vector>

const QColor TDBView::GridColor(243, 243, 243);
const QColor TDBView::SelectionColor(145, 194, 234);

TDBView::TDBView(QWidget *Parent) : QTreeView(Parent)
{
    setObjectName(QStringLiteral("DBView"));
    setAccessibleName(QStringLiteral("Strings"));
    setAccessibleDescription(QStringLiteral(
        "The project's strings by group; each row's description tells its state and problems"));
    setItemDelegate(new TDBViewDelegate(this));
    // The view then measures one row and uses its height for all, so the delegate must not give
    // rows different heights.
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setAnimated(false);
    // The focused row gets a plain white border in drawRow instead of the style's focus frame.
    setAllColumnsShowFocus(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setSortingEnabled(false);
    setExpandsOnDoubleClick(true);
    setIconSize(QSize(16, 16));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetUpColours();
}

// The header has no sections until a model is set, so the column widths can only be applied after
// the base call. Setting another model resets them.
void TDBView::setModel(QAbstractItemModel *Model)
{
    QTreeView::setModel(Model);
    SetUpHeader();
}

// Qt's tree keeps the room of its longest row list when it lays out again.
// Laying out every row once, while the project opens, lets the first filter
// that shows most of a huge project reuse that room instead of touching tens
// of megabytes of fresh memory, which can take longer than the layout
// itself. Should Qt ever give the room back, only that speed is lost.
void TDBView::KeepRoomForEveryRow()
{
    QAbstractItemModel *Model = model();
    if (Model == nullptr)
        return;
    const int Groups = Model->rowCount();
    qsizetype Rows = Groups;
    std::vector<int> Expanded;
    for (int Group = 0; Group < Groups; ++Group) {
        const QModelIndex Node = Model->index(Group, 0);
        Rows += Model->rowCount(Node);
        if (isExpanded(Node))
            Expanded.push_back(Group);
    }
    if (Rows <= FRoomRows)
        return;
    FRoomRows = Rows;
    const int Scrolled = verticalScrollBar()->value();
    const QSignalBlocker Quiet(this);
    expandAll();
    collapseAll();
    for (const int Group : Expanded)
        expand(Model->index(Group, 0));
    verticalScrollBar()->setValue(Scrolled);
}

void TDBView::SetUpHeader()
{
    QHeaderView *Header = header();
    Header->setStretchLastSection(false);
    Header->setSectionsMovable(false);
    Header->setSectionsClickable(false);
    Header->setSortIndicatorShown(false);
    Header->setSectionResizeMode(QHeaderView::Interactive);
    Header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int Column = 0; Column < TDBViewModel::ColumnCount; ++Column)
        Header->resizeSection(Column, TDBViewModel::ColumnWidth(Column));
}

void TDBView::SetUpColours()
{
    QPalette Colours = palette();
    // Setting both groups alike keeps the selection's colour when the window is no longer the
    // active one.
    for (QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive}) {
        Colours.setColor(Group, QPalette::Highlight, SelectionColor);
        Colours.setColor(Group, QPalette::HighlightedText, Qt::black);
    }
    Colours.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
    setPalette(Colours);
}

void TDBView::paintEvent(QPaintEvent *Event)
{
    QTreeView::paintEvent(Event);
    // This painter is opened only after the base call, which paints the viewport with a painter of
    // its own, and its lines therefore lie on top of the rows.
    QPainter Painter(viewport());
    Painter.setPen(GridColor);
    const int Bottom = viewport()->height();
    for (int Column = 0; Column < header()->count(); ++Column) {
        // The position already allows for horizontal scrolling. The line takes the column's last
        // pixel: a column at 0 that is 100 wide gets it at 99.
        const int Right = header()->sectionViewportPosition(Column) + header()->sectionSize(Column) - 1;
        Painter.drawLine(Right, 0, Right, Bottom);
    }
}

void TDBView::drawRow(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    QTreeView::drawRow(Painter, Option, Index);
    // The rectangle spans all columns, shifted left by the scroll offset, so the line and the
    // border belong to the whole row and not just to its visible part.
    const QRect Row(-header()->offset(), Option.rect.top(), header()->length(), Option.rect.height());
    Painter->save();
    Painter->setPen(GridColor);
    Painter->drawLine(Row.left(), Row.bottom(), Row.right(), Row.bottom());
    // Row and parent are compared instead of the indexes themselves, because the current index may
    // lie in another column. The row number alone would also match rows of other groups.
    if (hasFocus() && Index.row() == currentIndex().row() && Index.parent() == currentIndex().parent()) {
        Painter->setPen(Qt::white);
        Painter->setBrush(Qt::NoBrush);
        // An outline is drawn one pixel beyond the rectangle's size, hence the -1. Its lower edge
        // falls on the grid line, so it must be drawn after it.
        Painter->drawRect(Row.adjusted(0, 0, -1, -1));
    }
    Painter->restore();
}

void TDBView::drawBranches(QPainter *Painter, const QRect &Rect, const QModelIndex &Index) const
{
    // The selection model is missing until a model has been set.
    const bool Selected = selectionModel() != nullptr && selectionModel()->isSelected(Index);
    // The background comes first, as the base call draws the expand arrow over it. Using the
    // delegate's own function lets the indent match the cells beside it.
    TDBViewDelegate::PaintBackground(*Painter, Rect, Index, Selected, palette());
    QTreeView::drawBranches(Painter, Rect, Index);
}

void TDBView::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::MiddleButton) {
        QTreeView::mousePressEvent(Event);
        return;
    }
    // The middle button does not reach the base class, so panning leaves the selection and the
    // current row alone.
    FPanning = true;
    FPanStart = Event->position().toPoint();
    FPanScrollStart = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->setCursor(Qt::SizeAllCursor);
}

void TDBView::mouseMoveEvent(QMouseEvent *Event)
{
    if (!FPanning) {
        QTreeView::mouseMoveEvent(Event);
        return;
    }
    // The distance is measured from where the drag began, not from the last event. The division
    // below drops fractions of a row, and adding up small moves would lose them each time.
    const QPoint Moved = Event->position().toPoint() - FPanStart;
    horizontalScrollBar()->setValue(FPanScrollStart.x() - Moved.x());
    // The vertical scroll bar counts rows, not pixels.
    verticalScrollBar()->setValue(FPanScrollStart.y() - Moved.y() / TDBViewDelegate::RowHeight);
}

void TDBView::mouseReleaseEvent(QMouseEvent *Event)
{
    // Releasing another button during a drag goes to the base class, and the panning continues
    // until the middle button is let go.
    if (!FPanning || Event->button() != Qt::MiddleButton) {
        QTreeView::mouseReleaseEvent(Event);
        return;
    }
    FPanning = false;
    viewport()->unsetCursor();
}
