/*
 * Lays out a grid of captions and value labels, each value reading "N/A" until GenerateStatistic
 * fills in the figures. The labels do not follow later changes to the project; the method has to
 * be called again for that.
 */
#include "TStatisticForm.h"

#include "DialogParts.h"
#include "THeaderBar.h"
#include "operations/ProjectStatistic.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TStatisticForm::TStatisticForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("StatisticForm"));
    setWindowTitle(QStringLiteral("Statistic"));
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 8);
    GeneralPanel = NewSectionBar(this, "GeneralPanel", "Language Project");
    Layout->addWidget(GeneralPanel);

    // Must exist before the first AddRow, which places its labels by what the grid already holds.
    FRows = new QGridLayout;
    FRows->setContentsMargins(12, 6, 12, 6);
    FRows->setHorizontalSpacing(16);
    FRows->setColumnStretch(1, 1);
    Layout->addLayout(FRows);
    StatLab1 = AddRow("StatLab1", "Total String Count:");
    StatLab2 = AddRow("StatLab2", "Translated Strings:");
    StatLab3 = AddRow("StatLab3", "Percentage Done:");
    StatLab4 = AddRow("StatLab4", "New Strings Count:");

    OKBtn = NewDialogButton(this, "OKBtn", "&Ok", true);
    OKBtn->setAccessibleDescription(QStringLiteral("Closes the dialog"));
    Layout->addLayout(ButtonRow({OKBtn}, true));
    FinishDialog(this, Layout, 260, OKBtn);
}

QLabel *TStatisticForm::AddRow(const char *Name, const char *Caption)
{
    // The third call finds 4 items and so uses row 2. Any other item put into the grid would shift
    // the rows after it.
    const int Row = FRows->count() / 2; // a caption and a value per row
    FRows->addWidget(new QLabel(QString::fromLatin1(Caption), this), Row, 0);
    auto *Value = new QLabel(QStringLiteral("N/A"), this);
    Value->setObjectName(QLatin1String(Name));
    FRows->addWidget(Value, Row, 1);
    return Value;
}

void TStatisticForm::GenerateStatistic(const TLngProjectDB &DB)
{
    // The leading :: selects the free function; without it the name would find this method.
    const TLngStatistic Figures = ::GenerateStatistic(DB);
    StatLab1->setText(QString::number(Figures.Total));
    StatLab2->setText(QString::number(Figures.Translated));
    // decimalPoint gives a string, of which the first character is passed on.
    StatLab3->setText(FormatPercentage(Figures.Total, Figures.Translated, QLocale().decimalPoint().at(0)));
    StatLab4->setText(QString::number(Figures.New));
}
