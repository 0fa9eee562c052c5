#pragma once
// File > Export Table: the sunrise and sunset of every place of the open list over a range of
// days, written as comma-separated text or as an iCalendar file. The dialog asks for the
// range, the twilight columns, the format and the file; the table is computed on a worker
// thread while a progress dialog with Cancel keeps the program answering.

#include "controls/uBaseForm.h"
#include "model/uSunTable.h"

#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class TEditBox;
class TFlatButton;

class TfExportTable : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfExportTable(QWidget* Owner);

    // Shows the dialog until the user gives a range and a file that will do, or cancels.
    // From, To and Twilight start as given; true with the request's range, twilight and
    // format set and FileName chosen.
    bool Ask(TTableRequest& Request, std::u16string& FileName);

    QDateEdit *EditFrom, *EditTo;
    QCheckBox* CheckTwilight;
    QComboBox* ComboBoxFormat;
    TEditBox* EditFile;
    TFlatButton *ButtonBrowse, *ButtonOk, *ButtonCancel;

  private:
    void Browse();
    // The message for what is wrong with the dialog's values; empty when they will do.
    std::u16string Problem() const;
};

// Writes the table of Request to FileName with a progress dialog over Owner; the file
// replaces an old one only when complete, and a cancel or a failure leaves none. True when
// the file was written.
bool RunTableExport(QWidget* Owner, const TTableRequest& Request, const std::u16string& FileName);
