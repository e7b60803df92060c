// The medium-gray bar with a white bold caption, centred, that heads the
// editor panel and the dialogs' sections; without a caption it is a plain
// gray bar, as beside the two editors.
#pragma once

#include <QColor>
#include <QLabel>

class THeaderBar : public QLabel
{
    Q_OBJECT

public:
    static const QColor MediumGray;
    static constexpr int DefaultHeight = 18;

    explicit THeaderBar(const QString &Caption = QString(), QWidget *Parent = nullptr);
};
