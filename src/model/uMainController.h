#pragma once
// The main window's state and the order in which it refreshes what shows it: the place
// database, the calculation state, the date of the calendar, the Autoupdate switch and the
// choice of map. The window is a view of it; every input of the program windows ends in one
// of its handlers, which compute and then tell the view what to show, in the refresh order.

#include "astro/uCalendar.h"
#include "model/uCalculation.h"
#include "model/uExtremes.h"
#include "model/uMainSettings.h"
#include "model/uPlaceRows.h"
#include "places/uDb.h"
#include "text/uTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The number boxes of the program windows, read on every keystroke.
enum TNumberBox : std::uint8_t { nbLongitude, nbLatitude, nbTimeZone, nbYear };

// What the controller asks of the windows. The view sets its controls with their change
// handlers detached, so that nothing it is told comes back as an input.
class TMainView {
  public:
    virtual ~TMainView() = default;
    // False until the results window exists; the calculation pass needs it.
    virtual bool HasResults() const = 0;
    virtual void ShowResults(const TResultTexts& Texts) = 0;
    // The twilight rows under them, and the polar period's line (empty on other days).
    virtual void ShowTwilight(const TTwilightTexts& Texts, const std::u16string& PolarText) = 0;
    virtual void ShowCoordinates(const std::u16string& Longitude,
                                 const std::u16string& Latitude) = 0;
    virtual void ShowTimeZone(const std::u16string& Text) = 0;
    virtual void ShowDateText(const std::u16string& Text) = 0;
    virtual void ShowYear(const std::u16string& Text) = 0;
    // The calendar on Date, whose year is already the substitute year; Julian when the
    // program's year counts in the Julian calendar.
    virtual void ShowCalendar(const TCalendarDate& Date, bool Julian) = 0;
    // The month box on Month (1..12).
    virtual void ShowMonth(std::uint8_t Month) = 0;
    // "Today" enabled exactly when the date is not today's; the map item MapIndex checked.
    virtual void ShowEnabled(bool NotToday, int MapIndex) = 0;
    virtual void RepaintMap() = 0;
    virtual void RepaintDayLine() = 0;
    virtual void RepaintAzimuth() = 0;
    // The year chart follows the place, the zone, the year and the date; it is told after
    // every calculation pass, the drag on the map included, and remakes its table only when
    // the place, the zone or the year changed.
    virtual void RepaintYear() = 0;
    // The reader's message for a box whose text does not read yet, shown beside the box
    // without taking the focus; an empty message clears it.
    virtual void ShowBoxMessage(TNumberBox Box, const std::u16string& Message) = 0;
};

class TMainController {
  public:
    // Today gives the current date of the program's calendar; the calendar starts on it.
    TMainController(TMainView& View, std::function<TCalendarDate()> Today);
    TMainController(const TMainController&) = delete;
    TMainController& operator=(const TMainController&) = delete;

    TDb Db;
    TCalculationState State;
    // The Autoupdate switch: the time zone follows the longitude.
    bool Autoupdate = true;
    // The map pictures of the Map menu, the chosen one and the configured name.
    std::vector<std::u16string> MapNames;
    int MapIndex = 0;
    std::u16string MapName = u"Basic.jpg";

    // The rows of the place-list grid; PlaceRowsToday sets their day.
    TPlaceRows PlaceRows{Db};

    bool PlaceListEmpty() const { return Db.DbItemCount < 1; }
    // The current place: the database's current item (latitude SOUTH-positive).
    TFloPoint& Place();
    // The date of the calculation: the program's Year with the calendar's month and day.
    TCalendarDate Date() const { return {State.Year, Month, Day}; }
    // The date the calendar shows: the substitute year with the month and day.
    TCalendarDate CalendarDate() const { return {CalendarYear(State.Year), Month, Day}; }
    // Today's date, as the program's calendar counts it.
    TCalendarDate Today() const { return FToday(); }

    // The end of the start: the working item current, the time zone, the boxes, the map
    // choice by name, the calendar and the first pass.
    void Start();

    // The pass and the texts; see the main window's refresh orders below.
    void Calculate();
    void DrawEdits();
    void DrawEditDate();
    void DrawEditYear();
    void InitEnabled();
    // Date text, pass, day bar, azimuth diagram, enabled states.
    void DateRefresh();
    // Pass, map, day bar, azimuth diagram.
    void PlaceRefresh();

    // The main window's boxes, read as the user types. A text the reader rejects (a half-typed
    // "-" or "14+") keeps the last good value and the box shows the reader's message; the value
    // is applied as soon as the text reads.
    void ComboBoxItemsChange();
    void EditCXChange(const std::u16string& Text);
    void EditCYChange(const std::u16string& Text);
    void EditTZChange(const std::u16string& Text);
    // The place-list grid shows today's figures in the zone the results would use.
    void PlaceRowsToday();
    // A row of the place-list grid chosen: list entry Row + 1 becomes current as a pick in
    // the name box makes it.
    void PlaceRowPick(int Row);
    // The map moved the place to P (null: the map has no picture); Click marks the press
    // that starts a move, which first makes the working item current.
    void MapMovePlace(const TFloPoint* P, bool Click);

    // The Date menu.
    void Today1Click();
    void YearClick(int Delta);
    void MonthClick(int Delta);
    void DayClick(int Delta);
    void ShortestDay1Click(TExtremeKind Kind);
    void EventExtreme1Click(TEventExtremeKind Kind);
    void PolarEnd1Click();
    // A day picked on the year chart becomes the date, with the year box and calendar.
    void PickDate(const TCalendarDate& Date);

    // The date window: the year box's text, a day picked in the calendar (its year the
    // substitute year), a month chosen in the month box.
    void EditYearChange(const std::u16string& Text);
    // The user left Box or pressed Enter in it: a text that does not read gives way to the
    // text of the last good value.
    void NumberBoxDone(TNumberBox Box);
    bool NumberBoxUnread(TNumberBox Box) const { return FUnread[Box]; }
    // Up and Down in a coordinate box or the year box: the value steps by Delta units
    // (degrees, years) from the last good value, and the box shows it.
    void StepNumberBox(TNumberBox Box, int Delta);
    void Calendar1Change(const TCalendarDate& Picked);
    void ComboBoxMChange(std::uint8_t Month);

    // The Map menu: the chosen map; the view loads its picture.
    void MapClick(int Tag);

    // The settings of the state held here; the view adds its own and stores them.
    void GetSettings(TMainSettings& S, bool Save) const;
    void PutSettings(const TMainSettings& S);

  private:
    // The calendar on Date: a day the month lacks becomes its last; the month box follows.
    void SetCalendar(const TCalendarDate& Date);
    void AutoupdateZone();
    // A place picked or set on the map: the zone, the pass, the boxes, map and drawings.
    void NewPlaceRefresh();
    // The steps shared by the commands that set Year and the calendar together.
    void DateAndYearRefresh();
    // A date found by a search becomes the date; nothing changes when none was found.
    void GoToFound(const std::optional<TCalendarDate>& Found);

    // Reads Box's text with Read, which hands its reader the collector it is given; what the
    // reader complains of becomes the box's message, and the result false.
    template <class TRead> bool ReadNumberBox(TNumberBox Box, TRead Read);
    // The box shows the value again: its message, if any, goes.
    void ClearUnread(TNumberBox Box);
    void ShowZone();

    TMainView& View;
    std::array<bool, 4> FUnread{};
    std::function<TCalendarDate()> FToday;
    std::uint8_t Month = 1;
    std::uint8_t Day = 1;
};
