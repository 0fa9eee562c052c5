/*
 * Keeps one modal question dialog, made on first use, for all calls. GetString refills it through
 * Prepare, runs it, and copies the box's text to the caller's string only after OK. CurS and DefS
 * hold the two texts the small buttons put back; after each change of the box they are compared
 * with its text to decide which button is enabled.
 */
#include "windows/uGetStr.h"
#include "graphics/uQtText.h"

#include "controls/uDialogButtons.h"
#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "controls/uTranslateForms.h"
#include "files/uDictionary.h"

namespace {

TfGetStr* Dialog = nullptr;

} // namespace

TfGetStr::TfGetStr(QWidget* Owner) : TBaseForm(Owner, QStringLiteral("fGetStr")) {
    setFixedSize(266, 105);
    ButtonDef = new TFlatButton(this);
    ButtonDef->setObjectName("ButtonDef");
    ButtonDef->SetCaption(tr("&Def"));
    ButtonDef->setGeometry(8, 8, 48, 21);
    ButtonCur = new TFlatButton(this);
    ButtonCur->setObjectName("ButtonCur");
    ButtonCur->SetCaption(tr("&Cur"));
    ButtonCur->setGeometry(60, 8, 48, 21);
    EditInput = new TEditBox(this);
    EditInput->setObjectName("EditInput");
    EditInput->setGeometry(8, 36, 250, 23);
    const TDialogButtons OkCancel = AddOkCancel(this);
    ButtonOk = OkCancel.Ok;
    ButtonCancel = OkCancel.Cancel;
    PlaceBottomRow(this, {ButtonCancel, ButtonOk});
    connect(EditInput, &QLineEdit::textChanged, this, [this] { EditInputChange(); });
    connect(ButtonDef, &QPushButton::clicked, this, [this] { Put(DefS); });
    connect(ButtonCur, &QPushButton::clicked, this, [this] { Put(CurS); });
    // Translated once when made; the caption of each question is translated as it is set.
    TranslateForm(this);
}

void TfGetStr::Prepare(const std::u16string& Caption, const std::u16string& S,
                       const std::u16string& Def) {
    // The access-key marks go before the lookup, so "&Rename" is translated as "Rename".
    QString Title = Q(Caption);
    Title.remove(QChar('&'));
    SetCaption(Q(Translate(U(Title))));
    // Both texts must be set before Put, which ends by comparing the box with them.
    CurS = S;
    DefS = Def;
    Put(S);
    EditInput->setFocus();
}

void TfGetStr::Put(const std::u16string& Text) {
    EditInput->setText(Q(Text));
    EditInput->selectAll();
    // setText emits no textChanged when the text stays the same, yet Prepare may have changed CurS
    // or DefS, so the buttons are updated here in any case.
    EditInputChange();
}

void TfGetStr::EditInputChange() {
    std::u16string T = U(EditInput->text());
    ButtonDef->setEnabled(T != DefS);
    ButtonCur->setEnabled(T != CurS);
}

TfGetStr* GetStrDialog() {
    return Dialog;
}

bool GetString(const std::u16string& Caption, std::u16string& S, const std::u16string& DefS) {
    if (!Dialog) {
        Dialog = new TfGetStr(MainForm());
        // The main form may delete the dialog it owns; clearing the pointer makes the next
        // question build a new one.
        QObject::connect(Dialog, &QObject::destroyed, [] { Dialog = nullptr; });
    }
    Dialog->Prepare(Caption, S, DefS);
    Dialog->Center();
    if (Dialog->exec() != QDialog::Accepted) return false;
    S = U(Dialog->EditInput->text());
    return true;
}
