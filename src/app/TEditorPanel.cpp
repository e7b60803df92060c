#include "TEditorPanel.h"

#include "AppLook.h"
#include "THeaderBar.h"
#include "TRichEdit.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int DesignWidth = 842;

} // namespace

TEditorPanel::TEditorPanel(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("EditorPanel"));
    setFixedHeight(PanelHeight);
    EditorTitleBar =
        NewTitleBar("Text Editor", "EditorTitleBar", QRect(0, 0, DesignWidth, THeaderBar::DefaultHeight));
    DefaultEditTitleBar = NewTitleBar("", "DefaultEditTitleBar", QRect(2, 44, 15, 136));
    TranslationEditTitleBar = NewTitleBar("", "TranslationEditTitleBar", QRect(418, 44, 15, 136));

    DeleteTranslationButton = NewButton("DeleteTranslationButton", "Revert Translation",
                                        "Puts the native text back as the translation (Ctrl+R)",
                                        int(TAppIcon::Revert), QRect(2, 20, 123, 22));
    PreviousStringButton =
        NewButton("PreviousStringButton", "Previous String", "Goes to the string above (Ctrl+,)",
                  int(TAppIcon::PreviousString), QRect(128, 20, 123, 22));
    NextStringButton = NewButton("NextStringButton", "Next String", "Goes to the string below (Ctrl+.)",
                                 int(TAppIcon::NextString), QRect(254, 20, 123, 22));
    IsTranslatedCheckbox = new QCheckBox(QStringLiteral("Translation Complete"), this);
    IsTranslatedCheckbox->setObjectName(QStringLiteral("IsTranslatedCheckbox"));
    IsTranslatedCheckbox->setAccessibleDescription(
        QStringLiteral("Whether the translation is finished (Ctrl+M)"));
    IsTranslatedCheckbox->setGeometry(390, 23, 129, 17);
    IsTranslatedCheckbox->setEnabled(false);
    ContinueButton = NewButton("ContinueButton", "Continue Translation",
                               "Marks the translation complete and goes to the next string (Ctrl+Return)",
                               int(TAppIcon::ContinueTranslation), QRect(530, 20, 123, 22));
    // A picture only: the name and the tooltip say what it is.
    HistoryButton = new QToolButton(this);
    HistoryButton->setObjectName(QStringLiteral("HistoryButton"));
    HistoryButton->setIcon(AppIcon(TAppIcon::History));
    HistoryButton->setToolTip(QStringLiteral("Translation History (Ctrl+H)"));
    HistoryButton->setAccessibleName(QStringLiteral("Translation history"));
    HistoryButton->setAccessibleDescription(
        QStringLiteral("Offers the other translations of the same native text (Ctrl+H)"));
    HistoryButton->setAutoRaise(true);
    HistoryButton->setGeometry(700, 20, 22, 22);
    HistoryButton->hide();
    HistoryPopup = new QMenu(HistoryButton);
    HistoryPopup->setObjectName(QStringLiteral("HistoryPopup"));
    // Narrower, the history button would cover the row's last button.
    setMinimumWidth(ContinueButton->geometry().right() + 1 + 2 + HistoryButton->width() + 2);

    DefaultEdit = new TRichEdit(this);
    DefaultEdit->setObjectName(QStringLiteral("DefaultEdit"));
    DefaultEdit->setAccessibleName(QStringLiteral("Native text"));
    DefaultEdit->setAccessibleDescription(
        QStringLiteral("The selected string in the native language, read only"));
    DefaultEdit->setReadOnly(true);
    DefaultEdit->setGeometry(19, 44, 382, 136);
    DefaultEdit->setEnabled(false);
    TranslationEdit = new TRichEdit(this);
    TranslationEdit->setObjectName(QStringLiteral("TranslationEdit"));
    TranslationEdit->setAccessibleName(QStringLiteral("Translation"));
    TranslationEdit->setAccessibleDescription(
        QStringLiteral("The translation of the selected string; #PARA starts a new paragraph"));
    TranslationEdit->setGeometry(435, 44, 382, 136);
    TranslationEdit->setEnabled(false);
}

QPushButton *TEditorPanel::NewButton(const char *Name, const char *Caption, const char *Description, int Icon,
                                     const QRect &Geometry)
{
    auto *Button = new QPushButton(AppIcon(TAppIcon(Icon)), QString::fromLatin1(Caption), this);
    Button->setObjectName(QLatin1String(Name));
    Button->setAccessibleDescription(QString::fromLatin1(Description));
    Button->setIconSize(QSize(16, 16));
    Button->setFlat(true);
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setGeometry(Geometry);
    Button->setEnabled(false);
    return Button;
}

THeaderBar *TEditorPanel::NewTitleBar(const char *Caption, const char *Name, const QRect &Geometry)
{
    auto *Bar = new THeaderBar(QString::fromLatin1(Caption), this);
    Bar->setObjectName(QLatin1String(Name));
    Bar->setGeometry(Geometry);
    return Bar;
}

// The panel spans the window's client width, so this is the window's resize.
void TEditorPanel::resizeEvent(QResizeEvent *Event)
{
    EditorTitleBar->setGeometry(0, 0, width(), THeaderBar::DefaultHeight);
    AlignEditors();
    QWidget::resizeEvent(Event);
}

void TEditorPanel::AlignEditors()
{
    const int Half = width() / 2;
    DefaultEdit->resize(Half - DefaultEdit->x() - 2, DefaultEdit->height());
    TranslationEditTitleBar->move(Half + 2, TranslationEditTitleBar->y());
    TranslationEdit->setGeometry(TranslationEditTitleBar->x() + TranslationEditTitleBar->width() + 2,
                                 TranslationEdit->y(), DefaultEdit->width(), TranslationEdit->height());
}

void TEditorPanel::PlaceHistoryButton()
{
    HistoryButton->move(width() - HistoryButton->width() - 2, HistoryButton->y());
}
