#include "TPreferencesForm.h"

#include "THeaderBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TPreferencesForm::TPreferencesForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("PreferencesForm"));
    setWindowTitle(QStringLiteral("Preferences"));
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 8);

    OKBtn = new QPushButton(QStringLiteral("&Ok"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *GeneralPanel = new THeaderBar(QStringLiteral("General Settings"), this);
    GeneralPanel->setObjectName(QStringLiteral("GeneralPanel"));
    GeneralPanel->setFixedHeight(THeaderBar::DefaultHeight);
    Layout->addWidget(GeneralPanel);
    auto *Boxes = new QVBoxLayout;
    Boxes->setContentsMargins(12, 6, 12, 6);
    WelcomeDialogBox = NewBox("WelcomeDialogBox", "Show Welcome Dialog", &TPreferencesForm::WelcomeDialogPtr);
    SyntaxHighlightBox =
        NewBox("SyntaxHighlightBox", "Highlight Keywords in Editor", &TPreferencesForm::SyntaxHighlightPtr);
    HighlightStringsBox =
        NewBox("HighlightStringsBox", "Highlight Special Strings", &TPreferencesForm::HighlightStringsPtr);
    for (QCheckBox *Box : {WelcomeDialogBox, SyntaxHighlightBox, HighlightStringsBox})
        Boxes->addWidget(Box);
    Layout->addLayout(Boxes);

    auto *Buttons = new QHBoxLayout;
    Buttons->setContentsMargins(12, 0, 12, 0);
    Buttons->addStretch();
    Buttons->addWidget(OKBtn);
    Buttons->addWidget(CancelBtn);
    Layout->addLayout(Buttons);

    QWidget::setTabOrder(OKBtn, CancelBtn);
    QWidget::setTabOrder(CancelBtn, WelcomeDialogBox);
    QWidget::setTabOrder(WelcomeDialogBox, SyntaxHighlightBox);
    QWidget::setTabOrder(SyntaxHighlightBox, HighlightStringsBox);

    setMinimumWidth(300);
    Layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    OKBtn->setFocus();
}

// Each box writes through at once, whatever closes the dialog later.
QCheckBox *TPreferencesForm::NewBox(const char *Name, const char *Caption,
                                    bool *TPreferencesForm::*Preference)
{
    auto *Box = new QCheckBox(QString::fromLatin1(Caption), this);
    Box->setObjectName(QLatin1String(Name));
    connect(Box, &QCheckBox::toggled, this, [this, Preference](bool Checked) {
        if (this->*Preference != nullptr)
            *(this->*Preference) = Checked;
    });
    return Box;
}

void TPreferencesForm::showEvent(QShowEvent *Event)
{
    LoadPreferences();
    QDialog::showEvent(Event);
}

void TPreferencesForm::LoadPreferences()
{
    const std::pair<QCheckBox *, bool *> Boxes[] = {{WelcomeDialogBox, WelcomeDialogPtr},
                                                    {SyntaxHighlightBox, SyntaxHighlightPtr},
                                                    {HighlightStringsBox, HighlightStringsPtr}};
    for (const auto &[Box, Preference] : Boxes)
        if (Preference != nullptr)
            Box->setChecked(*Preference);
}
