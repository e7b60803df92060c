// Overlap is measured in pixels; the nearest monitor is the one with the
// shortest gap between its edges and the window's.
#include "WindowPlacement.h"

#include <algorithm>

namespace {

qint64 OverlapArea(const QRect &A, const QRect &B)
{
    const QRect Common = A.intersected(B);
    // Widened before multiplying, so the product is not computed in int.
    return Common.isEmpty() ? 0 : qint64(Common.width()) * Common.height();
}

qint64 SquaredGap(const QRect &A, const QRect &B)
{
    // Zero where the two overlap on this axis. A window starting at 2000 beside a monitor whose
    // last column is 1919 gives 81. The sum stays squared, since only the order of the gaps
    // matters.
    const qint64 Dx = std::max({0, A.left() - B.right(), B.left() - A.right()});
    const qint64 Dy = std::max({0, A.top() - B.bottom(), B.top() - A.bottom()});
    return Dx * Dx + Dy * Dy;
}

} // namespace

int ScreenForWindow(const QRect &Window, const QList<TScreenArea> &Screens)
{
    int Best = -1;
    qint64 BestOverlap = 0;
    for (int I = 0; I < Screens.size(); ++I) {
        const qint64 Overlap = OverlapArea(Window, Screens[I].Geometry);
        // On a tie the earlier monitor stays, and one without overlap is never chosen here.
        if (Overlap > BestOverlap) {
            Best = I;
            BestOverlap = Overlap;
        }
    }
    if (Best >= 0 || Screens.isEmpty())
        return Best;
    Best = 0;
    for (int I = 1; I < Screens.size(); ++I)
        if (SquaredGap(Window, Screens[I].Geometry) < SquaredGap(Window, Screens[Best].Geometry))
            Best = I;
    return Best;
}

QRect PlacedGeometry(const QRect &Window, const QSize &Minimum, const QList<TScreenArea> &Screens)
{
    const int Screen = ScreenForWindow(Window, Screens);
    if (Screen < 0)
        return Window;
    // Minimum is applied last, so it wins over a smaller work area. A saved 2560 x 1400 on a work
    // area of 1920 x 1040 becomes 1920 x 1040.
    const QSize Fitted = Window.size().boundedTo(Screens[Screen].WorkArea.size()).expandedTo(Minimum);
    const QRect Sized(Window.topLeft(), Fitted);
    return QRect(CentredPosition(Sized, Screens), Fitted);
}

QPoint CentredPosition(const QRect &Window, const QList<TScreenArea> &Screens)
{
    const int Screen = ScreenForWindow(Window, Screens);
    if (Screen < 0)
        return Window.topLeft();
    const QRect &Work = Screens[Screen].WorkArea;
    // A window wider than the work area makes the offset negative, and max then holds it at the
    // left edge; the same goes for the height.
    return QPoint(std::max(Work.left(), Work.left() + (Work.width() - Window.width()) / 2),
                  std::max(Work.top(), Work.top() + (Work.height() - Window.height()) / 2));
}
