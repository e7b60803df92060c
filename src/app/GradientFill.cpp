// Each channel is S + ceil(i * (E - S) / h), taken modulo 256 as a byte.
#include "GradientFill.h"

#include <QPainter>
#include <cmath>

namespace {

// From 10 to 20 over 4 lines the step is 2.5, giving 10, 13, 15, 18; from 20 to 10 it gives 20,
// 18, 15, 13. Height must not be 0, as the step would not be finite.
int Channel(int Start, int End, int Height, int I)
{
    const double Step = double(End - Start) / Height;
    return (Start + int(std::ceil(I * Step))) & 0xFF;
}

} // namespace

QColor GradientLineColor(const TGradient &Gradient, int Height, int I)
{
    const QColor &S = Gradient.Start;
    const QColor &E = Gradient.End;
    return QColor(Channel(S.red(), E.red(), Height, I), Channel(S.green(), E.green(), Height, I),
                  Channel(S.blue(), E.blue(), Height, I));
}

void GradientFill(QPainter &Painter, const QRect &Rect, const TGradient &Gradient)
{
    // A height of 0 skips the loop, so Channel never divides by it from here.
    const int Height = Rect.height();
    for (int I = 0; I < Height; ++I)
        Painter.fillRect(QRect(Rect.left(), Rect.top() + I, Rect.width(), 1),
                         GradientLineColor(Gradient, Height, I));
}
