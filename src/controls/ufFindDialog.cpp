/*
 * Edits a bound TTextFilter through one shared, non-blocking window. ShowFindDialog makes the
 * window when there is none, binds the filter and then shows it; showing sends the remembered
 * pattern, and later edits travel through lambdas that do nothing while FFilter is null. OK,
 * Cancel and the close box all end in done, which stores the settings and then clears the filter.
 * FFilter is a bare pointer that owns nothing, so a filter's owner has to call
 * ForgetFindDialogFilter before the filter dies.
 */
#include "controls/ufFindDialog.h"

#include "controls/uConfigControls.h"
#include "controls/uFlatButton.h"
#include "files/uConfigFile.h"
#include "text/uTextFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// The main form owns the dialog and may delete it first. The QPointer then turns null by itself,
// so FreeFindDialog deletes nothing a second time.
QPointer<TfFindDialog> TheFindDialog;

// The dialog is a top-level window of the program; it goes before the application does.
void FreeFindDialog() {
    delete TheFindDialog.data();
}

constexpr std::u16string_view OptionsSection = u"Options";

} // namespace

TfFindDialog::TfFindDialog(QWidget* Owner) : TBaseForm(Owner, "fFindDialog") {
    setWindowFlags(Qt::Tool);
    setWindowTitle(tr("Find Text"));
    resize(244, 196);
    LabelText = new QLabel(tr("&Text to find:"), this);
    LabelText->setObjectName("LabelText");
    LabelText->setToolTip(tr("Pattern"));
    LabelText->setGeometry(8, 8, 228, 14);
    cbPattern = new QComboBox(this);
    cbPattern->setObjectName("cbPattern");
    cbPattern->setEditable(true);
    cbPattern->setInsertPolicy(QComboBox::NoInsert);
    cbPattern->setGeometry(8, 24, 228, 21);
    LabelText->setBuddy(cbPattern);
    auto Check = [this](const char* Name, const QString& Caption, int Y) {
        auto* Box = new QCheckBox(Caption, this);
        Box->setObjectName(Name);
        Box->setGeometry(8, Y, 228, 20);
        return Box;
    };
    cbIgnoreCaseSensitive = Check("cbIgnoreCaseSensitive", tr("Ignore &Case Sensitive"), 54);
    cbIgnoreDiacriticMarks = Check("cbIgnoreDiacriticMarks", tr("Ignore &Diacritic Marks"), 76);
    cbWholeWordsOnly = Check("cbWholeWordsOnly", tr("&Whole Words Only"), 98);
    cbInteligentMode = Check("cbInteligentMode", tr("&Intelligent Mode"), 120);
    cbInteligentMode->setToolTip(tr("\"this is my pen\" can be found with pattern \"t i m p\""));
    // These defaults are set before RWOptions runs; without a MainIni it returns at once and they
    // stand.
    cbIgnoreCaseSensitive->setChecked(true);
    cbIgnoreDiacriticMarks->setChecked(true);
    cbWholeWordsOnly->setEnabled(false);
    cbInteligentMode->setChecked(true);
    ButtonOk = new TFlatButton(tr("&OK"), this);
    ButtonOk->setObjectName("ButtonOk");
    ButtonOk->setDefault(true);
    ButtonCancel = new TFlatButton(tr("&Cancel"), this);
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonCancel->SetCancel(true);
    ButtonOk->setGeometry(76, 160, 76, 24);
    ButtonCancel->setGeometry(160, 160, 76, 24);

    // FFilter is looked up when the text changes, not when the signal is connected, so SetFilter
    // can swap filters without connecting anything again.
    connect(cbPattern, &QComboBox::editTextChanged, this, [this](const QString& Text) {
        if (FFilter) FFilter->SetPattern(Text.toStdU16String());
    });
    // The signal is clicked, which Qt sends for the user's clicks but not for setChecked, so boxes
    // set by the program do not reach the filter.
    auto Option = [this](QCheckBox* Box, void (TTextFilter::*Set)(bool)) {
        connect(Box, &QCheckBox::clicked, this, [this, Set](bool Checked) {
            if (FFilter) (FFilter->*Set)(Checked);
        });
    };
    Option(cbIgnoreCaseSensitive, &TTextFilter::SetIgnoreCaseSensitive);
    Option(cbIgnoreDiacriticMarks, &TTextFilter::SetIgnoreDiacriticMarks);
    Option(cbWholeWordsOnly, &TTextFilter::SetWholeWords);
    Option(cbInteligentMode, &TTextFilter::SetIntelligentMode);
    connect(ButtonOk, &QPushButton::clicked, this, &TfFindDialog::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The settings come last because they fill the controls made above. FFilter is still null
    // here, so the loaded pattern changes no filter.
    RWOptions(false);
    RWFormPos(false);
}

TfFindDialog::~TfFindDialog() = default;

void TfFindDialog::SetFilter(TTextFilter* Filter) {
    if (Filter == FFilter) return;
    // Closing leads to done, which clears whatever FFilter points to, so this has to run before
    // the new pointer is stored.
    if (FFilter && isVisible()) close();
    FFilter = Filter;
}

void TfFindDialog::RWOptions(bool Save) {
    if (!MainIni) return;
    RWComboBox(*MainIni, OptionsSection, *cbPattern, Save);
    for (QCheckBox* Box :
         {cbIgnoreCaseSensitive, cbIgnoreDiacriticMarks, cbWholeWordsOnly, cbInteligentMode})
        RWCheckBox(*MainIni, OptionsSection, *Box, Save);
}

void TfFindDialog::showEvent(QShowEvent* Event) {
    TBaseForm::showEvent(Event);
    // Only the pattern reaches the filter here; the options do when they are clicked.
    if (FFilter) FFilter->SetPattern(cbPattern->currentText().toStdU16String());
}

void TfFindDialog::resizeEvent(QResizeEvent* Event) {
    TBaseForm::resizeEvent(Event);
    AlignControlRight(cbPattern);
}

void TfFindDialog::ButtonOkClick() {
    const QString Pattern = cbPattern->currentText();
    // The comparison takes the whole text with its case, so "Abc" and "abc" become two entries
    // while a repeated "abc" is not added. The entry goes in before accept, because accept leads
    // to done, which saves the box.
    if (!Pattern.isEmpty() &&
        cbPattern->findText(Pattern, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        cbPattern->insertItem(0, Pattern);
    accept();
}

// The text stays in cbPattern, so the next showEvent can send the same pattern again.
void TfFindDialog::done(int Result) {
    RWOptions(true);
    RWFormPos(true);
    TBaseForm::done(Result);
    if (FFilter) FFilter->Clear();
}

TfFindDialog* ShowFindDialog(TTextFilter& Filter) {
    if (!TheFindDialog) {
        TheFindDialog = new TfFindDialog(MainForm());
        qAddPostRoutine(FreeFindDialog);
    }
    // Binding comes before show, since showEvent sends the pattern to the bound filter.
    TheFindDialog->SetFilter(&Filter);
    TheFindDialog->show();
    TheFindDialog->raise();
    return TheFindDialog;
}

TfFindDialog* FindDialog() {
    return TheFindDialog;
}

void ForgetFindDialogFilter(const TTextFilter* Filter) {
    if (!TheFindDialog || TheFindDialog->Filter() != Filter) return;
    // The filter is being destroyed with its owner: close without clearing it.
    TheFindDialog->SetFilter(nullptr);
    TheFindDialog->hide();
}
