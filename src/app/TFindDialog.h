// The window's modeless find dialog: a text box and "Find Next". It keeps the
// search position, the global position of the first string the next search
// examines; the window resets it whenever the dialog opens (Shown) and moves
// it past each hit (FindNext).
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFindDialog(QWidget *Parent);

    QString FindText() const;
    void SetFindText(const QString &Text);
    int SearchPosition() const { return FSearchPosition; }
    void SetSearchPosition(int Position) { FSearchPosition = Position; }
    // Shows the dialog centred on its window, or brings it to the front.
    void Execute();

signals:
    void Shown();
    void FindNext();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    QLineEdit *FFindEdit;
    QPushButton *FFindNextButton;
    int FSearchPosition = 0;
};
