#pragma once
// The modal one-line text input: the caption, the text to edit, and two small buttons that
// put back the default text and the text it started with.

#include "controls/uBaseForm.h"

#include <string>

class TEditBox;
class TFlatButton;

class TfGetStr : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfGetStr(QWidget* Owner);

    // Sets the dialog up for one question; see GetString.
    void Prepare(const std::u16string& Caption, const std::u16string& S,
                 const std::u16string& DefS);

    std::u16string CurS, DefS;
    TEditBox* EditInput;
    TFlatButton *ButtonDef, *ButtonCur, *ButtonOk, *ButtonCancel;

  private:
    void EditInputChange();
    void Put(const std::u16string& Text);
};

// The shared dialog, made on first use with the main form as owner; null before.
TfGetStr* GetStrDialog();

// Asks for a line of text starting with S. True and S the entered text when the user
// confirms with OK; false and S unchanged otherwise.
bool GetString(const std::u16string& Caption, std::u16string& S, const std::u16string& DefS);
