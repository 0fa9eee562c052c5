#pragma once
// The Memory Status window: twelve memory figures of the running program, sampled once a
// second while "Run" is down. Three columns show the newest sample and the two before it; a
// value that changed since the sample before it is highlighted.

#include "controls/uBaseForm.h"

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QTimer;
class TFlatButton;

constexpr int MemStatusRows = 12;
using TMemSample = std::array<std::int64_t, MemStatusRows>;

// The names of the rows and the hints that explain them.
struct TMemStatusRow {
    const char16_t* Name;
    const char16_t* Hint;
};
extern const std::array<TMemStatusRow, MemStatusRows> MemStatusRowNames;

// One sample of the twelve figures; an unknown one is -1.
TMemSample TakeMemSample();

class TfMemStatus : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfMemStatus(QWidget* Owner);

    TFlatButton* ButtonRun;
    TFlatButton* ButtonOK;
    // Value labels: [row][column], column 0 the newest sample.
    std::array<std::array<QLabel*, 3>, MemStatusRows> Values{};
    // Shifts the columns and shows a new sample.
    void Sample();
    bool Running() const;

  protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

  private:
    void Show();
    void RunChanged();

    QTimer* FTimer;
    std::array<TMemSample, 3> FSamples{};
    int FSampleCount = 0;
};

// The one Memory Status window of the run over Owner, modeless and above the other windows.
void ShowMemStatus(QWidget* Owner);
TfMemStatus* MemStatusForm();
