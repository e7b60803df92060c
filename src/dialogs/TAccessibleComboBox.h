// A drop-down list as a screen reader sees it. On Linux, Qt's own interface
// answers a list's name with the entry chosen, so "Language" would be
// announced as "German"; here a list named with setAccessibleName says that
// name, and the entry stays its value.
#pragma once

#include <QAccessibleWidget>

class QComboBox;

class TAccessibleComboBox : public QAccessibleWidget
{
public:
    explicit TAccessibleComboBox(QComboBox *Box);
    // From now on every list that cannot be typed into gets this interface.
    // Call before such a list is first shown or asked for.
    static void Install();

    QString text(QAccessible::Text Kind) const override;
    int childCount() const override;
    QAccessibleInterface *child(int Index) const override;
    int indexOfChild(const QAccessibleInterface *Child) const override;
    QStringList actionNames() const override;
    void doAction(const QString &Action) override;

private:
    QComboBox *Box() const;
};
