#pragma once
// The OK and Cancel buttons the program's dialogs end with, made in one place so that Enter
// and Esc mean the same in all of them: OK is the default button, which Enter presses from
// any box of the dialog, and Cancel the cancel button, which Esc presses. A dialog run
// modally ends with mrOk or mrCancel; one shown modeless (a dialog that applies its value as
// it changes) closes. Each button's own step (applying the value, putting the starting value
// back) runs first.

#include <QString>

#include <functional>
#include <initializer_list>

class QDialog;
class TFlatButton;

struct TDialogButtons {
    TFlatButton* Ok;
    TFlatButton* Cancel;
};

TDialogButtons AddOkCancel(QDialog* Dialog, std::function<void()> OnOk = {},
                           std::function<void()> OnCancel = {});

// Places the shown buttons in the dialog's bottom row from the right, in the order given:
// each 76 x 24 pixels, 84 pixels apart.
void PlaceBottomRow(QDialog* Dialog, std::initializer_list<TFlatButton*> FromTheRight);
