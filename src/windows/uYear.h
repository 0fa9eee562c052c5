#pragma once
// The year chart window: the current place's year at a glance (see uYearChart.h). It follows
// every change of place, zone and year; moving the pointer over a day shows that day's
// figures, a click makes it the date of the program. The chart can be saved as a picture or
// copied to the clipboard.

#include "controls/uBaseForm.h"
#include "controls/uBaseWinControl.h"
#include "model/uYearTable.h"

#include <functional>
#include <string>

class QLabel;
class TFlatButton;
class TfMain;

// The chart's face: draws through OnFill and reports the pointer's moves and left clicks.
class TYearChartView : public TBaseWinControl {
    Q_OBJECT

  public:
    explicit TYearChartView(QWidget* Parent);
    void FillBitmap() override;

    std::function<void(TRasterBitmap& Bmp)> OnFill;
    std::function<void(int X, int Y)> OnHover;
    std::function<void(int X, int Y)> OnClick;

  protected:
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
};

class TfYear : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfYear(TfMain* Main);

    // The place, zone, year or date changed: the table is made again when it no longer fits,
    // and the chart is drawn anew.
    void Refresh();
    // The table the chart shows (made at the last drawing).
    const TYearTable& Table() const { return FTable; }

    TYearChartView* Chart;
    QLabel* LabelDay;
    TFlatButton *ButtonSave, *ButtonCopy;

  protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

  private:
    void Draw(TRasterBitmap& Bmp);
    // The figures of the day under the pointer, or of the program's date when none.
    void ShowDay(int Day);
    void SavePicture();

    TfMain* Main;
    TYearTable FTable;
    std::u16string FileName;
};
