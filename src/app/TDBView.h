// The project tree control: a QTreeView set up as the editor's string list
// (fixed 18-pixel rows, grid lines, full-row selection in the editor's
// colours, no sorting, no editing) with panning by the middle mouse button.
#pragma once

#include <QTreeView>

class TDBView : public QTreeView
{
    Q_OBJECT

public:
    static const QColor GridColor;
    static const QColor SelectionColor;

    explicit TDBView(QWidget *Parent = nullptr);
    void setModel(QAbstractItemModel *Model) override;
    void KeepRoomForEveryRow();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void drawRow(QPainter *Painter, const QStyleOptionViewItem &Option,
                 const QModelIndex &Index) const override;
    void drawBranches(QPainter *Painter, const QRect &Rect, const QModelIndex &Index) const override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    void SetUpHeader();
    void SetUpColours();

    qsizetype FRoomRows = 0;
    bool FPanning = false;
    QPoint FPanStart;
    QPoint FPanScrollStart;
};
