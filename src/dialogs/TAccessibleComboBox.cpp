/*
 * Registers a factory with Qt's accessibility layer that wraps each non-editable combo box in an
 * interface of its own. The interface keeps no copy of the box's state: name, value, popup and
 * actions are read from the live box on each request.
 */
#include "TAccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace {

QAccessibleInterface *NewInterface(const QString &Class, QObject *Object)
{
    auto *Box = qobject_cast<QComboBox *>(Object);
    // Null means this factory does not serve the object, and Qt looks further. The null test must
    // stand before isEditable.
    if (Class != QLatin1String("QComboBox") || Box == nullptr || Box->isEditable())
        return nullptr;
    return new TAccessibleComboBox(Box);
}

} // namespace

TAccessibleComboBox::TAccessibleComboBox(QComboBox *Box) : QAccessibleWidget(Box, QAccessible::ComboBox)
{
}

void TAccessibleComboBox::Install()
{
    // The lambda runs on the first call only, so later calls to Install do nothing.
    static const bool Installed = [] {
        QAccessible::installFactory(NewInterface);
        return true;
    }();
    Q_UNUSED(Installed);
}

QComboBox *TAccessibleComboBox::Box() const
{
    // The cast holds because the constructor takes nothing but a QComboBox.
    return static_cast<QComboBox *>(widget());
}

QString TAccessibleComboBox::text(QAccessible::Text Kind) const
{
    switch (Kind) {
    case QAccessible::Name:
        // Unnamed, it is known by its entry, as Qt's own list is.
        return Box()->accessibleName().isEmpty() ? Box()->currentText() : Box()->accessibleName();
    case QAccessible::Value:
        return Box()->currentText();
    default:
        return QAccessibleWidget::text(Kind);
    }
}

// The popup list is the one child.
int TAccessibleComboBox::childCount() const
{
    return 1;
}

QAccessibleInterface *TAccessibleComboBox::child(int Index) const
{
    return Index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
}

int TAccessibleComboBox::indexOfChild(const QAccessibleInterface *Child) const
{
    // Must agree with child(): the popup's view is index 0, anything else is no child.
    return Child != nullptr && Child->object() == Box()->view() ? 0 : -1;
}

QStringList TAccessibleComboBox::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void TAccessibleComboBox::doAction(const QString &Action)
{
    if (Action != showMenuAction() && Action != pressAction())
        return;
    // Both actions toggle, so pressing a list that is open closes it.
    if (Box()->view()->isVisible())
        Box()->hidePopup();
    else
        Box()->showPopup();
}
