// The row backgrounds of the project tree: a vertical gradient drawn one
// line at a time, each channel stepped with ceil rounding, so an 18-pixel
// group row runs 200, 199, ... 182 and never quite reaches its end colour.
#pragma once

#include <QColor>
#include <QMetaType>
#include <QRect>

class QPainter;

struct TGradient
{
    QColor Start;
    QColor End;
    bool operator==(const TGradient &) const = default;
};
Q_DECLARE_METATYPE(TGradient)

// The colour of line I (0 = top) of a gradient over Height lines.
QColor GradientLineColor(const TGradient &Gradient, int Height, int I);

// Fills Rect line by line; nothing for an empty rectangle.
void GradientFill(QPainter &Painter, const QRect &Rect, const TGradient &Gradient);
