// The editor panel below the project tree: its title bar, the row of
// buttons with the completion box and the history button, and the two text
// editors side by side with their gray side bars. It owns their look and
// their layout; what they do is the main window's (its handlers and
// FUpdateCount), which reaches the controls through the fields below.
#pragma once

#include <QWidget>

class QCheckBox;
class QMenu;
class QPushButton;
class QToolButton;
class THeaderBar;
class TRichEdit;

class TEditorPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PanelHeight = 200;

    explicit TEditorPanel(QWidget *Parent = nullptr);

    // Only the horizontal geometry follows the width: each editor takes half.
    void AlignEditors();
    // The history button, 2 pixels from the right edge at the current width.
    void PlaceHistoryButton();

    THeaderBar *EditorTitleBar = nullptr;
    QPushButton *DeleteTranslationButton = nullptr;
    QPushButton *PreviousStringButton = nullptr;
    QPushButton *NextStringButton = nullptr;
    QCheckBox *IsTranslatedCheckbox = nullptr;
    QPushButton *ContinueButton = nullptr;
    QToolButton *HistoryButton = nullptr;
    QMenu *HistoryPopup = nullptr;
    THeaderBar *DefaultEditTitleBar = nullptr;
    TRichEdit *DefaultEdit = nullptr;
    THeaderBar *TranslationEditTitleBar = nullptr;
    TRichEdit *TranslationEdit = nullptr;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    QPushButton *NewButton(const char *Name, const char *Caption, const char *Description, int Icon,
                           const QRect &Geometry);
    THeaderBar *NewTitleBar(const char *Caption, const char *Name, const QRect &Geometry);
};
