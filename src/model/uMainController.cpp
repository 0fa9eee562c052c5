/*
 * Holds the inputs of the calculation and drives the view from them. A handler reads or steps a
 * value, stores it in the database, State, Month or Day, then runs the pass and tells the view
 * what to redraw. The order matters: the zone and the date must be settled before Calculate, since
 * the sun times depend on them. Date changes mostly go through SetCalendar, which keeps the day
 * within its month. Handlers for typed text leave the box being typed in alone, while commands and
 * picks rewrite the boxes.
 */
#include "model/uMainController.h"

#include "model/uDateSteps.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "numbers/uParserMsg.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// A coordinate or time-zone box: an expression of the display form within -1000..1000.
long double ReadBox(const std::u16string& Text, TParserMessages& Messages) {
    return TextToReal(Text, ifDisplay, &Messages, -1000, 0, 1000);
}

std::u16string Ascii(const std::string& S) {
    return std::u16string(S.begin(), S.end());
}

} // namespace

TMainController::TMainController(TMainView& MainView, std::function<TCalendarDate()> Today)
    : View(MainView), FToday(std::move(Today)) {
    Db.New(16, "QDlp", 0);
    // The parameter has been moved from by now, so the date comes from the member.
    const TCalendarDate Now = FToday();
    State.Year = Now.Year;
    Month = Now.Month;
    Day = Now.Day;
}

// The reference leads into the current item itself, so writing through it changes that item. Fetch
// it again after any call that makes another item current.
TFloPoint& TMainController::Place() {
    return Db.DbItems[std::size_t(Db.DbItemIndex)].Data<TFloPoint>();
}

void TMainController::Start() {
    // Begins on item 0, the working item, which is also the one that GetSettings and PutSettings
    // exchange.
    if (Db.DbItemIndex > 0) Db.DbItemIndex = 0;
    if (Autoupdate) State.TimeZone = AutoTimeZone(Place().X);
    DrawEdits();
    // DrawEdits shows the zone only with Autoupdate on and a place in the list; this call covers
    // the other cases.
    ShowZone();
    // The first map stays chosen when the configured name is not among the pictures.
    MapIndex = 0;
    for (std::size_t I = 0; I < MapNames.size(); ++I)
        if (MapNames[I] == MapName) {
            MapIndex = int(I);
            break;
        }
    SetCalendar(Date());
    DrawEditYear();
    Calculate();
    DrawEditDate();
    DrawEdits();
    InitEnabled();
}

void TMainController::Calculate() {
    View.RepaintYear();
    // Without a results window no pass runs, so what State holds of earlier results is not
    // renewed. The year chart has been told already, because it does not depend on that window.
    if (!View.HasResults()) return;
    TResultTexts Texts;
    // A null place tells both passes that there is none, and the polar search below is skipped for
    // the same reason.
    const TFloPoint* Current = PlaceListEmpty() ? nullptr : &Place();
    ::Calculate(State, Current, Month, Day, Texts);
    View.ShowResults(Texts);
    TTwilightTexts Twilight;
    CalculateTwilight(State, Current, Month, Day, Twilight);
    std::optional<TPolarPeriod> Polar;
    if (Current) Polar = FindPolarPeriod(*Current, State.TimeZone, Date());
    View.ShowTwilight(Twilight, Polar ? PolarPeriodText(*Polar) : u"");
}

void TMainController::DrawEdits() {
    if (PlaceListEmpty()) return;
    ClearUnread(nbLongitude);
    ClearUnread(nbLatitude);
    View.ShowCoordinates(CoordinateText(Place().X), CoordinateText(Place().Y));
    if (Autoupdate) ShowZone();
}

void TMainController::ShowZone() {
    ClearUnread(nbTimeZone);
    View.ShowTimeZone(RealToText(State.TimeZone, ofDisplay));
}

void TMainController::ClearUnread(TNumberBox Box) {
    // The view is told only when a message is actually showing, so the drawing routines can call
    // this freely.
    if (!FUnread[Box]) return;
    FUnread[Box] = false;
    View.ShowBoxMessage(Box, {});
}

template <class TRead> bool TMainController::ReadNumberBox(TNumberBox Box, TRead Read) {
    // With a collector the reader also names text after the value ("3q"), which it otherwise
    // passes over; every complaint leaves the value as it was.
    TParserMessages Messages;
    std::u16string Problem;
    // Complaints arrive in two ways, gathered in the collector or thrown as a conversion error,
    // and both end up in Problem. The callers read into a local variable and store it only on
    // true, so a value read along with a complaint is dropped.
    try {
        Read(Messages);
        Problem = Messages.ToString();
    } catch (const EConvertError& E) {
        Problem = E.Text();
    }
    if (!Problem.empty()) {
        FUnread[Box] = true;
        View.ShowBoxMessage(Box, Problem);
        return false;
    }
    ClearUnread(Box);
    return true;
}

void TMainController::NumberBoxDone(TNumberBox Box) {
    if (!FUnread[Box]) return;
    switch (Box) {
    case nbLongitude:
    case nbLatitude:
        // DrawEdits returns at once for an empty list and would leave the mark and the message
        // standing, so they are cleared here.
        if (PlaceListEmpty()) {
            ClearUnread(Box);
            return;
        }
        DrawEdits();
        break;
    case nbTimeZone:
        ShowZone();
        break;
    case nbYear:
        DrawEditYear();
        break;
    }
}

void TMainController::DrawEditDate() {
    const TCalendarDate D = Date();
    if (D.Year >= 1 && D.Year <= 9999) {
        View.ShowDateText(CalendarDateToText(D));
        return;
    }
    // The short date form has no room for such a year: year, month and day as numbers.
    View.ShowDateText(Ascii(std::to_string(D.Year)) + u"-" + MaskToText(u"00", D.Month) + u"-" +
                      MaskToText(u"00", D.Day));
}

void TMainController::DrawEditYear() {
    ClearUnread(nbYear);
    View.ShowYear(Ascii(std::to_string(State.Year)));
}

void TMainController::InitEnabled() {
    View.ShowEnabled(!(CalendarDate() == FToday()), MapIndex);
}

void TMainController::DateRefresh() {
    DrawEditDate();
    Calculate();
    View.RepaintDayLine();
    View.RepaintAzimuth();
    InitEnabled();
}

// Leaves the number boxes alone. It runs while the user types, and rewriting the box would replace
// a half-typed text with its formatted value.
void TMainController::PlaceRefresh() {
    Calculate();
    View.RepaintMap();
    View.RepaintDayLine();
    View.RepaintAzimuth();
}

void TMainController::AutoupdateZone() {
    if (Autoupdate) State.TimeZone = AutoTimeZone(Place().X);
}

void TMainController::NewPlaceRefresh() {
    // The zone follows the new longitude before the pass uses it; DrawEdits then shows the new
    // zone along with the coordinates.
    AutoupdateZone();
    Calculate();
    DrawEdits();
    View.RepaintMap();
    View.RepaintDayLine();
    View.RepaintAzimuth();
}

void TMainController::ComboBoxItemsChange() {
    if (!Db.DbComboBoxItemsChanging()) return;
    NewPlaceRefresh();
}

void TMainController::PlaceRowsToday() {
    PlaceRows.SetDay(FToday(), State.TimeZone, Autoupdate);
}

void TMainController::PlaceRowPick(int Row) {
    if (Row < 0 || Row >= Db.DbItemCount) return;
    // Item 0 is the working item, so grid rows are shifted by one: with 5 entries, rows 0 to 4
    // pick items 1 to 5.
    Db.DbPick(Row + 1);
    NewPlaceRefresh();
}

void TMainController::EditCXChange(const std::u16string& Text) {
    long double X = 0;
    if (!ReadNumberBox(nbLongitude, [&](TParserMessages& M) { X = ReadBox(Text, M); })) return;
    // Comes after the read, so that a rejected text changes nothing, and before Place(), so that
    // the typed value goes to the working item and not into a stored entry of the list.
    Db.DbNew();
    Place().X = double(X);
    if (Autoupdate) {
        AutoupdateZone();
        ShowZone();
    }
    PlaceRefresh();
}

void TMainController::EditCYChange(const std::u16string& Text) {
    long double Y = 0;
    if (!ReadNumberBox(nbLatitude, [&](TParserMessages& M) { Y = ReadBox(Text, M); })) return;
    Db.DbNew();
    Place().Y = double(Y);
    PlaceRefresh();
}

void TMainController::EditTZChange(const std::u16string& Text) {
    long double Zone = 0;
    if (!ReadNumberBox(nbTimeZone, [&](TParserMessages& M) { Zone = ReadBox(Text, M); })) return;
    // While Autoupdate is on, the next change of longitude or place overwrites a zone set here.
    State.TimeZone = Zone;
    PlaceRefresh();
}

void TMainController::StepNumberBox(TNumberBox Box, int Delta) {
    switch (Box) {
    case nbLongitude:
    case nbLatitude: {
        if (PlaceListEmpty()) return;
        Db.DbNew();
        double& Value = Box == nbLongitude ? Place().X : Place().Y;
        // Keeps to the range that ReadBox accepts: 999.5 stepped by 1 becomes 1000. Value must be
        // bound after DbNew, which can change the current item.
        Value = std::clamp(Value + Delta, -1000.0, 1000.0);
        NewPlaceRefresh();
        break;
    }
    case nbYear:
        YearClick(Delta);
        break;
    case nbTimeZone:
        break;
    }
}

void TMainController::MapMovePlace(const TFloPoint* P, bool Click) {
    // Only the press that starts a move switches to the working item; the moves that follow keep
    // writing to whatever item is current. With a null P the place stays, but everything is still
    // refreshed.
    if (Click) Db.DbNew();
    if (!PlaceListEmpty() && P) Place() = *P;
    NewPlaceRefresh();
}

void TMainController::SetCalendar(const TCalendarDate& D) {
    Month = D.Month;
    // Only month and day are taken from D. The month's length comes from State.Year, so a handler
    // that changes the year must store it first: 29 Feb 2024 stepped to 2025 becomes 28 Feb.
    Day = std::min(D.Day, DaysInMonth(State.Year, D.Month));
    View.ShowCalendar(CalendarDate(), State.Year < FirstGregorianYear);
    View.ShowMonth(Month);
}

void TMainController::DateAndYearRefresh() {
    DrawEditDate();
    DrawEditYear();
    Calculate();
    View.RepaintDayLine();
    View.RepaintAzimuth();
    InitEnabled();
}

void TMainController::Today1Click() {
    const TCalendarDate Today = FToday();
    State.Year = Today.Year;
    SetCalendar(Today);
    DateAndYearRefresh();
}

void TMainController::YearClick(int Delta) {
    State.Year = StepYear(State.Year, Delta);
    SetCalendar(Date());
    DateAndYearRefresh();
}

void TMainController::MonthClick(int Delta) {
    const TCalendarDate D = StepMonth(Date(), Delta);
    // Compared before State.Year is overwritten. DateRefresh does not touch the year box, so a
    // step from December to January has to redraw it separately.
    const bool YearChanged = D.Year != State.Year;
    State.Year = D.Year;
    SetCalendar(D);
    if (YearChanged) DrawEditYear();
    DateRefresh();
}

void TMainController::DayClick(int Delta) {
    SetCalendar(StepDay(Date(), Delta));
    DateRefresh();
}

void TMainController::ShortestDay1Click(TExtremeKind Kind) {
    // The search never returns its start date, so repeating the command moves on to the next
    // extreme.
    GoToFound(FindDayLengthExtreme(Place(), State.TimeZone, CalendarDate(), Kind));
}

void TMainController::EventExtreme1Click(TEventExtremeKind Kind) {
    GoToFound(FindEventExtreme(Place(), State.TimeZone, CalendarDate(), Kind));
}

void TMainController::PolarEnd1Click() {
    GoToFound(FindPolarPeriodEnd(Place(), State.TimeZone, CalendarDate()));
}

void TMainController::PickDate(const TCalendarDate& Date) {
    GoToFound(Date);
}

void TMainController::GoToFound(const std::optional<TCalendarDate>& Found) {
    if (!Found) return;
    State.Year = Found->Year;
    SetCalendar(*Found);
    DateAndYearRefresh();
}

void TMainController::EditYearChange(const std::u16string& Text) {
    int Year = 0;
    const auto Read = [&](TParserMessages& M) {
        Year = TextToInt(Text, ifDisplay, INT_MIN, FToday().Year, INT_MAX, 1, &M);
    };
    if (!ReadNumberBox(nbYear, Read)) return;
    State.Year = Year;
    SetCalendar(Date());
    // DateRefresh and not DateAndYearRefresh, which would rewrite the year box under the user's
    // typing.
    DateRefresh();
}

void TMainController::Calendar1Change(const TCalendarDate& Picked) {
    // A day picked from the neighbouring month's rows moves the month, and over the turn of
    // the year the year too: the month box and Year go with it.
    const int YearStep = Picked.Year - CalendarYear(State.Year);
    if (YearStep == 1 || YearStep == -1) {
        State.Year = StepYear(State.Year, YearStep);
        DrawEditYear();
    }
    // Stored directly, without SetCalendar: the pick came from the calendar, so only the month box
    // has to follow.
    Month = Picked.Month;
    Day = Picked.Day;
    View.ShowMonth(Month);
    DateRefresh();
}

void TMainController::ComboBoxMChange(std::uint8_t NewMonth) {
    SetCalendar({State.Year, NewMonth, MonthBoxDay(State.Year, NewMonth, Day)});
    DateRefresh();
}

void TMainController::MapClick(int Tag) {
    MapIndex = Tag;
    InitEnabled();
}

void TMainController::GetSettings(TMainSettings& S, bool Save) const {
    S.HasPlaces = !PlaceListEmpty();
    // Takes item 0 and not Place(), so the working item is stored even while an entry of the list
    // is current.
    if (S.HasPlaces) S.Place = Db.DbItems[0].Data<TFloPoint>();
    S.TimeZone = State.TimeZone;
    S.AutoupdateTimeZone = Autoupdate;
    // Reading defaults to the calendar's year.
    S.Year = Save ? State.Year : CalendarYear(State.Year);
    S.Month = Month;
    S.Day = Day;
    S.HasMaps = MapIndex >= 0 && std::size_t(MapIndex) < MapNames.size();
    // Saving takes the name of the chosen map. For reading, or with no map to choose, the
    // configured name is passed on unchanged.
    S.MapName = Save && S.HasMaps ? MapNames[std::size_t(MapIndex)] : MapName;
}

void TMainController::PutSettings(const TMainSettings& S) {
    if (S.HasPlaces) Db.DbItems[0].Data<TFloPoint>() = S.Place;
    State.TimeZone = S.TimeZone;
    Autoupdate = S.AutoupdateTimeZone;
    State.Year = S.Year;
    // Month and day go to the calendar one after the other, as the control takes them.
    if (S.Month >= 1 && S.Month <= 12) {
        Month = std::uint8_t(S.Month);
        // The day is first fitted to the new month, then replaced by the stored day if that
        // exists. With day 31 current and 30 February 2023 stored, Day becomes 28 and the 30 is
        // passed over.
        Day = std::min(Day, DaysInMonth(State.Year, Month));
    }
    if (S.Day >= 1 && S.Day <= DaysInMonth(State.Year, Month)) Day = std::uint8_t(S.Day);
    SetCalendar(Date());
    // Only the name is set here; Start turns it into MapIndex, so the settings must be in place
    // before Start runs.
    MapName = S.MapName;
}
