// Paints one cell of the project tree: the column's own background, the
// row's gradient, the selection over both, then Qt's icon and text. Rows are
// 18 pixels high whatever the font.
#pragma once

#include <QStyledItemDelegate>

class TDBViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 18;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Background, gradient and selection of a cell or of its branch area.
    static void PaintBackground(QPainter &Painter, const QRect &Rect, const QModelIndex &Index, bool Selected,
                                const QPalette &Palette);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override;
};
