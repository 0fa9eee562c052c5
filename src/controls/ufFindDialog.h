#pragma once
// The find dialog: edits a text filter live. Every keystroke in the pattern box and every
// click on an option reaches the filter at once, so the list it filters follows while the
// user types. Closing the dialog, by either button or the close box, stores its choices in
// the section "Options" and clears the filter, so the list shows all rows again.

#include "controls/uBaseForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TFlatButton;
class TTextFilter;

class TfFindDialog : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfFindDialog(QWidget* Owner = nullptr);
    ~TfFindDialog() override;

    // The filter the dialog edits; held by reference only. Binding another filter first closes
    // the dialog for the old one, which clears it.
    TTextFilter* Filter() const { return FFilter; }
    void SetFilter(TTextFilter* Filter);

    // Reads (Save false) or writes the pattern and the four options in "Options".
    void RWOptions(bool Save);

    QLabel* LabelText;
    QComboBox* cbPattern;
    QCheckBox* cbIgnoreCaseSensitive;
    QCheckBox* cbIgnoreDiacriticMarks;
    QCheckBox* cbWholeWordsOnly;
    QCheckBox* cbInteligentMode;
    TFlatButton* ButtonOk;
    TFlatButton* ButtonCancel;

  protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void done(int Result) override;

  private:
    TTextFilter* FFilter = nullptr;

    void ButtonOkClick();
};

// Shows the program's one find dialog for Filter without blocking; it stays until the program
// ends and is reused by later calls.
TfFindDialog* ShowFindDialog(TTextFilter& Filter);
// The find dialog while it exists, else null.
TfFindDialog* FindDialog();
// The owner of Filter is going away: a dialog bound to it lets go of it without touching it.
void ForgetFindDialogFilter(const TTextFilter* Filter);
