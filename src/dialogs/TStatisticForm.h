// The statistics dialog: how many strings the project has, how many are
// marked translated, the percentage done and how many the last merge
// flagged as new. It shows a snapshot taken by GenerateStatistic.
#pragma once

#include <QDialog>

class QGridLayout;
class QLabel;
class QPushButton;
class THeaderBar;
class TLngProjectDB;

class TStatisticForm : public QDialog
{
    Q_OBJECT

public:
    explicit TStatisticForm(QWidget *Parent = nullptr);

    // Fills the four value labels; the percentage takes the decimal
    // separator of the default locale (the user's, unless set otherwise).
    void GenerateStatistic(const TLngProjectDB &DB);

private:
    QLabel *AddRow(const char *Name, const char *Caption);

    QGridLayout *FRows = nullptr;
    THeaderBar *GeneralPanel = nullptr;
    QLabel *StatLab1 = nullptr;
    QLabel *StatLab2 = nullptr;
    QLabel *StatLab3 = nullptr;
    QLabel *StatLab4 = nullptr;
    QPushButton *OKBtn = nullptr;
};
