// The parts every dialog of the editor is built from, so that they look and
// behave alike: gray section bars, OK and Cancel buttons in one row, and a
// fixed size with the focus on OK.
#pragma once

#include <initializer_list>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;
class THeaderBar;

THeaderBar *NewSectionBar(QWidget *Parent, const char *Name, const char *Caption);
// Accepting: closes with OK and is the default button; otherwise closes as Cancel.
QPushButton *NewDialogButton(QDialog *Dialog, const char *Name, const char *Caption, bool Accepting);
// The buttons at the right, or centred.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> Buttons, bool Centred = false);
// A fixed border at the size the contents ask for, at least MinimumWidth wide.
void FinishDialog(QDialog *Dialog, QBoxLayout *Layout, int MinimumWidth, QWidget *Focus);
