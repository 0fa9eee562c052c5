#pragma once
// The date window: month box, year box, a month calendar and the chosen date's text. The
// calendar holds month and day; the year is the program's Year, which may lie outside the
// calendar's 1..9999, so the calendar shows the substitute year (CalendarYear).

#include "astro/uCalendar.h"
#include "controls/uBaseForm.h"

#include <QCalendar>

class QCalendarWidget;
class QComboBox;
class TEditBox;
class TfMain;
class TFlatButton;

class TfDate : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfDate(TfMain* Main);

    // Selects the month (1..12) in the month box without running its handler.
    void SelectMonth(int Month);
    // Shows Date (its year a substitute year) in the calendar without running its handler,
    // counted in the Julian calendar when Julian.
    void ShowDate(const TCalendarDate& Date, bool Julian);

    void EditYearChange();
    void Calendar1Change();
    void ComboBoxMChange();

    QComboBox* ComboBoxM;
    TEditBox* EditYear;
    QCalendarWidget* Calendar1;
    TEditBox* EditDate;
    TFlatButton* ButtonToday;

  protected:
    void resizeEvent(QResizeEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

  private:
    TfMain* Main;
    // The calendar the control counts in: the program's calendar for the year shown.
    QCalendar FCalendar;
};
