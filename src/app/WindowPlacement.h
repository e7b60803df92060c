// Where the main window first appears: centred on the work area of the
// monitor that holds the largest part of it, or of the nearest monitor when
// it lies on none, so a position saved on a monitor that has since gone
// never leaves the window off-screen.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

struct TScreenArea
{
    QRect Geometry;
    QRect WorkArea;
};

// The monitor for Window (an index into Screens); -1 when there is none.
int ScreenForWindow(const QRect &Window, const QList<TScreenArea> &Screens);

// Top-left corner of Window centred on the work area of its monitor, never
// left of or above the work area. Window's own position when Screens is empty.
QPoint CentredPosition(const QRect &Window, const QList<TScreenArea> &Screens);

// Window no larger than the work area of its monitor (a size saved on a larger
// monitor, or at another scale, would leave its edges off-screen), yet not
// smaller than Minimum, centred there as CentredPosition does.
QRect PlacedGeometry(const QRect &Window, const QSize &Minimum, const QList<TScreenArea> &Screens);
