/*
 * Supplies the cells of the place-list grid and sorts its rows, computing sun figures for one
 * common day. Cell texts go through a small cache filled on demand, while sorting runs its own
 * passes because it needs numbers and not texts. SetDay must come before the sun columns are asked
 * for, as it fixes the day and zone and empties the cache.
 */
#include "model/uPlaceRows.h"

#include <limits>
#include <vector>

void TPlaceRows::SetDay(const TCalendarDate& Date, long double TimeZone, bool Autoupdate) {
    FDate = Date;
    FTimeZone = TimeZone;
    FAutoupdate = Autoupdate;
    Reset();
}

void TPlaceRows::Reset() {
    // No valid row is negative, so -1 never matches and the slot is computed afresh.
    for (TSunRow& Slot : FCache)
        Slot.Row = -1;
}

const TFloPoint& TPlaceRows::Place(int Row) const {
    return FDb.DbItems[std::size_t(Row) + 1].Data<TFloPoint>();
}

TCalculationState TPlaceRows::Pass(int Row) {
    const TFloPoint& P = Place(Row);
    TCalculationState State;
    State.Year = FDate.Year;
    State.TimeZone = FAutoupdate ? AutoTimeZone(P.X) : FTimeZone;
    SunPass(State, &P, FDate.Month, FDate.Day);
    ++FPasses;
    return State;
}

const TResultTexts& TPlaceRows::SunTexts(int Row) {
    // Rows that lie CacheSize apart share a slot and displace each other, so the returned
    // reference holds only until another row needs that slot.
    TSunRow& Slot = FCache[std::size_t(Row) % CacheSize];
    if (Slot.Row != Row) {
        Slot.Texts = ResultTexts(Pass(Row));
        // Marked after the texts are stored, so a pass that throws does not leave the slot
        // claiming this row.
        Slot.Row = Row;
    }
    return Slot.Texts;
}

std::u16string TPlaceRows::Text(int Column, int Row) {
    if (Row < 0 || Row >= RowCount()) return {};
    switch (Column) {
    case pcName:
        return FDb.DbItems[std::size_t(Row) + 1].Name;
    case pcLongitude:
        return CoordinateText(Place(Row).X);
    case pcLatitude:
        return CoordinateText(Place(Row).Y);
    case pcSunrise:
        return SunTexts(Row).SunriseTime;
    case pcSunset:
        return SunTexts(Row).SunsetTime;
    case pcDayLength:
        return SunTexts(Row).DayLength;
    default:
        return {};
    }
}

void TPlaceRows::Sort(std::span<TIndex> Order, int Column) {
    if (Order.size() < 2) return;
    if (Column == pcName) {
        // Indexed by row number, so it spans all rows even when Order holds fewer. Keys below runs
        // parallel to the positions in Order instead.
        std::vector<std::u16string> Names(static_cast<std::size_t>(RowCount()));
        for (TIndex R : Order)
            Names[std::size_t(R)] = FDb.DbItems[std::size_t(R) + 1].Name;
        SortStrings(Order, Names, false);
        return;
    }
    // A day without the event has no time; it sorts before the earliest one.
    constexpr double None = -std::numeric_limits<double>::infinity();
    std::vector<double> Keys(Order.size());
    for (std::size_t I = 0; I < Order.size(); ++I) {
        const int Row = Order[I];
        if (Column == pcLongitude || Column == pcLatitude) {
            Keys[I] = Column == pcLongitude ? Place(Row).X : Place(Row).Y;
            continue;
        }
        // One pass per row, made before the sort, so that comparisons cost no solar calculation.
        const TCalculationState S = Pass(Row);
        if (Column == pcSunrise)
            Keys[I] = HasSunrise(S.DayKind) ? double(S.RiseTime) : None;
        else if (Column == pcSunset)
            Keys[I] = HasSunset(S.DayKind) ? double(S.SetTime) : None;
        else
            Keys[I] = double(DayLengthHours(S.DayKind, S.RiseTime, S.SetTime));
    }
    SortDouble(true, false, Order, Keys);
}
