#include "THeaderBar.h"

const QColor THeaderBar::MediumGray(160, 160, 164);

THeaderBar::THeaderBar(const QString &Caption, QWidget *Parent) : QLabel(Caption, Parent)
{
    setAutoFillBackground(true);
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, MediumGray);
    Colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(Colours);
    setAlignment(Qt::AlignCenter);
    // Only the weight is set, so family and size still come from the parent.
    QFont Bold;
    Bold.setBold(true);
    setFont(Bold);
}
