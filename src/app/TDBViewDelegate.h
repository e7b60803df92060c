// Paints one cell of the project tree: the column's own background, the
// row's gradient, the selection over both, then Qt's icon and text, and a
// warning mark on a string with problems. Rows are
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

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override;

private:
    QIcon FProblemMark;
};
