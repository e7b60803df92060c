// Everything through which the main window talks to the user outside its own
// controls: message boxes, file dialogs, the input box, modal dialogs, popup
// menus and the clipboard.
// The program uses the Qt implementation (TQtPrompter); the tests put a
// scripted one in its place, so no modal box ever blocks a test run.
#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QDialog;
class QMenu;
class QPoint;

enum class TMessageKind { Error, Warning, Confirmation, Information };

enum class TMessageButton { Ok, Yes, No, Cancel };

// The button sets the program offers; Escape or closing the box answers the
// last button of the set (Ok, No, Cancel).
enum class TMessageButtons { Ok, YesNo, YesNoCancel };

// One file dialog of the window. FileName is the name chosen last in this
// dialog during the run; the dialog starts with it and a successful choice
// replaces it.
struct TFileDialog
{
    // OpenMany: any number of existing files, all in FileNames.
    enum TMode { Open, Save, OpenMany };
    TMode Mode = Open;
    QString Title;
    QString Filter;        // Qt form: "Language Project (*.LngProject)"
    QString DefaultSuffix; // appended when the chosen name has none
    QString FileName;
    QStringList FileNames;
};

class TPrompter
{
public:
    virtual ~TPrompter() = default;

    // Details, when not empty, go into the box's hidden details section.
    virtual TMessageButton ShowMessage(TMessageKind Kind, const QString &Text, TMessageButtons Buttons,
                                       const QString &Details = QString()) = 0;
    // True when the user chose a file; Dialog.FileName then holds it.
    virtual bool ExecuteFileDialog(TFileDialog &Dialog) = 0;
    // True on OK; Value holds the initial text and receives the answer.
    virtual bool InputQuery(const QString &Title, const QString &Label, QString &Value) = 0;
    // Runs a modal dialog of the window; its result code (QDialog::Accepted
    // or Rejected).
    virtual int ExecuteDialog(QDialog &Dialog) = 0;
    // Opens a popup menu at a screen position; the chosen entry, triggered
    // as a menu triggers it, or nullptr when it was dismissed.
    virtual QAction *ExecutePopupMenu(QMenu &Menu, const QPoint &Position) = 0;
    // A null string when the clipboard holds no text.
    virtual QString ClipboardText() = 0;
    virtual void SetClipboardText(const QString &Text) = 0;
};
