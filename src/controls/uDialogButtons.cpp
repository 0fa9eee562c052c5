/*
 * Wires both buttons to the same sequence: the caller's step, then Finish, which ends a modal
 * dialog with a result and closes a modeless one. The dialog is the context of both connections,
 * so they end with it.
 */
#include "controls/uDialogButtons.h"

#include "controls/uFlatButton.h"

#include <QDialog>

namespace {

// A dialog that exec runs is modal; the modeless ones are shown with their modality off.
void Finish(QDialog* Dialog, TModalResult Result) {
    if (Dialog->isModal())
        Dialog->done(Result);
    else
        Dialog->close();
}

} // namespace

TDialogButtons AddOkCancel(QDialog* Dialog, std::function<void()> OnOk,
                           std::function<void()> OnCancel) {
    auto* Ok = new TFlatButton(QObject::tr("&OK"), Dialog);
    Ok->setObjectName("ButtonOk");
    Ok->setDefault(true);
    auto* Cancel = new TFlatButton(QObject::tr("&Cancel"), Dialog);
    Cancel->setObjectName("ButtonCancel");
    Cancel->SetCancel(true);
    QObject::connect(Ok, &QPushButton::clicked, Dialog, [Dialog, OnOk = std::move(OnOk)] {
        if (OnOk) OnOk();
        Finish(Dialog, mrOk);
    });
    QObject::connect(Cancel, &QPushButton::clicked, Dialog,
                     [Dialog, OnCancel = std::move(OnCancel)] {
                         if (OnCancel) OnCancel();
                         Finish(Dialog, mrCancel);
                     });
    return {Ok, Cancel};
}

// In a dialog 300 x 200 the first button stands at (216, 168) and the next at 132, leaving 8
// pixels at the right. isHidden is false for buttons of a dialog not yet shown, so the row can be
// placed beforehand.
void PlaceBottomRow(QDialog* Dialog, std::initializer_list<TFlatButton*> FromTheRight) {
    int X = Dialog->width();
    for (TFlatButton* B : FromTheRight)
        if (!B->isHidden()) {
            B->setGeometry(X - 84, Dialog->height() - 32, 76, 24);
            X -= 84;
        }
}
