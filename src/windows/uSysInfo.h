#pragma once
// The System Info window: the operating system, the processor (its name, usage and measured
// frequency), the display, and the use of memory and of the disks that hold the program and
// the user's settings. Its figures are measured afresh when it opens and the changing ones
// once a second while it is open.

#include "controls/uBaseForm.h"
#include "files/uSysInfoData.h"

#include <string>
#include <vector>

class QComboBox;
class QTimer;
class TFlatButton;
class TGridView;

class TfSysInfo : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfSysInfo(QWidget* Owner);

    TGridView* ViewInfo;
    TGridView* ViewMemory;
    QComboBox* ComboBoxSize;
    TFlatButton* ButtonOK;

    // The rows of the two lists: name and value; name, used, free and total.
    const std::vector<std::vector<std::u16string>>& InfoRows() const { return FInfoRows; }
    const std::vector<std::vector<std::u16string>>& MemoryRows() const { return FMemoryRows; }
    const TSysInfo& SysInfo() const { return FSysInfo; }

  private:
    void MeasureFrequency();
    void Refresh();

    TSysInfo FSysInfo;
    QTimer* FTimer;
    std::vector<std::vector<std::u16string>> FInfoRows;
    std::vector<std::vector<std::u16string>> FMemoryRows;
};

// Opens the System Info window over Owner, modally.
void ShowSysInfo(QWidget* Owner);
// The System Info window while it is open, else null.
TfSysInfo* SysInfoForm();
