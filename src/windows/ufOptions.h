#pragma once
// The dialog built from an option table: one labelled row per option with the control of its
// kind, a "..." button that opens the option's editor and a "<<" button, shown while the
// value differs from its default, that puts the default back. Changed values are written
// into the caller's values and reported one by one.

#include "controls/uBaseForm.h"
#include "files/uOptions.h"

#include <QString>

#include <functional>
#include <span>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class TFlatButton;

// Told of every option whose value the dialog changed, and at once of a clicked vsButton.
using TOptionChanged = std::function<void(int OptionIndex)>;

// A named set of values, one for each option of the table.
struct TOptionTemplate {
    std::u16string Name;
    std::vector<TParam> Params;
};

// Where the rows go: the columns and rows of the grid of options and the client size.
struct TOptionsLayout {
    int Columns = 1;
    int Rows = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
};
inline constexpr int OptionRowHeight = 32;
inline constexpr int OptionColumnWidth = 318;
// Options is the table; WorkArea the size of the monitor's work area; Frame the form's size
// less its client size; Top the first row's y; ButtonHeight and ButtonsWidth the height of
// the bottom buttons and the sum of their widths.
TOptionsLayout LayOutOptions(std::span<const TOption> Options, QSize WorkArea, QSize Frame,
                             int Top, int ButtonHeight, int ButtonsWidth);
// "StartMenuIcon" gives "Start Menu Icon".
std::u16string SpacedName(std::u16string_view Name);

class TfOptions : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfOptions(QWidget* Owner = nullptr);
    ~TfOptions() override;

    void Setup(const QString& Caption, std::span<const TOption> Options, std::span<TParam> Params,
               TOptionChanged OptionChanged, std::vector<TOptionTemplate> Templates);

    QLabel* LabelTemplate;
    QComboBox* ComboBoxTemplate;
    QFrame* Bevel1;
    QFrame* Bevel2;
    TFlatButton* ButtonOk;
    TFlatButton* ButtonCancel;
    TFlatButton* ButtonApply;
    // One entry per option: its control (null for none), "..." and "<<" buttons and caption
    // (null when the kind has none).
    std::vector<QWidget*> Controls;
    std::vector<TFlatButton*> EditButtons;
    std::vector<TFlatButton*> DefaultButtons;
    std::vector<QLabel*> Labels;

    // Reads the control of option I into Param and refreshes its mark and hint; true when
    // Param changed.
    bool ReadOptionControl(int I, TParam& Param);
    void SetControl(int I, const TParam& Param);
    void Apply();
    void RefreshButtons();

  protected:
    void showEvent(QShowEvent* Event) override;

  private:
    void BuildRows();
    void ControlChange(int I);
    void EditOption(int I);
    void TemplateChosen(int Index);
    void SetErrorMark(QWidget* Control, bool Marked);
    void SetHint(int I, const QString& Hint);

    std::span<const TOption> FOptions;
    std::span<TParam> FParams;
    TOptionChanged FOptionChanged;
    std::vector<TOptionTemplate> FTemplates;
    QString FHintPrefix;
    // The rows are built and translated; a hint set from now on is translated as it is set.
    bool FTranslated = false;
    bool FDoOnChange = false;
};

// Shows the dialog for the table modally; true when it was closed with OK. Changed values are
// then in Params and have been reported through OptionChanged.
bool ShowOptionsDialog(const QString& Caption, std::span<const TOption> Options,
                       std::span<TParam> Params, TOptionChanged OptionChanged,
                       std::vector<TOptionTemplate> Templates = {});
