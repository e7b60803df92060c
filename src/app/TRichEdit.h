// The two text editors of the editor panel. A paragraph break is typed as the
// #PARA marker, so Enter inserts nothing; pasted text arrives as plain text,
// because only the editor's own highlighting may format it.
#pragma once

#include <QTextEdit>

class TRichEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit TRichEdit(QWidget *Parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    bool canInsertFromMimeData(const QMimeData *Source) const override;
    void insertFromMimeData(const QMimeData *Source) override;
};
