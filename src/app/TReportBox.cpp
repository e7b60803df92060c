/*
 * Shows a long message as a dialog of bounded size: the first line stands beside the icon and the
 * rest goes into a read-only, scrolling text field. IsLong is asked first, to decide whether a
 * text needs this box, and the constructor then splits it and builds everything, so the caller
 * only has to run it. Both look for LF alone, so other line ends must be converted beforehand.
 */
#include "TReportBox.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Counted in line breaks: 20 breaks, usually 21 lines, make a text long, and 19 do not.
constexpr int LongTextLines = 20;

QPixmap IconPixmap(QMessageBox::Icon Icon, const QWidget *Box)
{
    // Indexed by the value of QMessageBox::Icon, from NoIcon at 0 to Question at 4, so the order
    // matters. NoIcon gets the information picture.
    const QStyle::StandardPixmap Pixmaps[] = {QStyle::SP_MessageBoxInformation,
                                              QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                              QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion};
    const int Size = Box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, Box);
    return Box->style()->standardIcon(Pixmaps[int(Icon)], nullptr, Box).pixmap(Size, Size);
}

} // namespace

bool TReportBox::IsLong(const QString &Text)
{
    return Text.count(QLatin1Char('\n')) >= LongTextLines;
}

TReportBox::TReportBox(QMessageBox::Icon Icon, const QString &Title, const QString &Text, QWidget *Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("ReportBox"));
    setWindowTitle(Title);
    // Without a break this is -1: left(-1) then returns the whole text for the message, and the
    // field below stays empty.
    const qsizetype Break = Text.indexOf(QLatin1Char('\n'));

    auto *Picture = new QLabel(this);
    Picture->setPixmap(IconPixmap(Icon, this));
    auto *Message = new QLabel(Text.left(Break), this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *Top = new QHBoxLayout;
    Top->addWidget(Picture);
    Top->addWidget(Message, 1);

    FLines = new QPlainTextEdit(this);
    FLines->setObjectName(QStringLiteral("Lines"));
    FLines->setReadOnly(true);
    FLines->setLineWrapMode(QPlainTextEdit::NoWrap);
    FLines->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FLines->setPlainText(Break < 0 ? QString() : Text.mid(Break + 1));

    auto *Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *Layout = new QVBoxLayout(this);
    Layout->addLayout(Top);
    Layout->addWidget(FLines, 1);
    Layout->addWidget(Buttons);

    // Half the screen at most, so the whole box and its button stay on it.
    const QScreen *Screen = Parent != nullptr ? Parent->screen() : QGuiApplication::primaryScreen();
    const QSize Room = Screen != nullptr ? Screen->availableGeometry().size() : QSize(800, 600);
    // On the 800 by 600 fallback this gives 560 by 300; with 1920 by 1080 available it gives the
    // full 560 by 420.
    resize(qMin(560, Room.width() * 9 / 10), qMin(420, Room.height() / 2));
    Buttons->button(QDialogButtonBox::Ok)->setFocus();
}
