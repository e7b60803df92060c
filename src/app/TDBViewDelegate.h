// Paints one cell of the project tree: the column's own background, the
// row's gradient, the selection over both, then Qt's icon and text, a
// warning mark on a string with problems and a group's progress bar. Rows are
// 18 pixels high whatever the font.
#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

class TDBViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 18;

    explicit TDBViewDelegate(QObject *Parent = nullptr);

    // Background, gradient and selection of a cell or of its branch area.
    static void PaintBackground(QPainter &Painter, const QRect &Rect, const QModelIndex &Index, bool Selected,
                                const QPalette &Palette);

    // The warning mark of a string with problems.
    void PaintProblemMark(QPainter &Painter, const QRect &Cell) const;
    // A group's progress: a thin bar along the bottom of its first cell,
    // filled for the share of Done in Total.
    static constexpr int ProgressBarHeight = 3;
    static QRect ProgressFill(const QRect &Cell, int Done, int Total);
    static void PaintProgress(QPainter &Painter, const QRect &Cell, QPoint DoneOfTotal);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override;

private:
    QIcon FProblemMark;
};
