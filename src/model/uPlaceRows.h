#pragma once
// The rows of the place-list grid: one row per list entry with its name, longitude and
// latitude and the day's sunrise, sunset and day length there. The sun figures are computed
// when a row is asked for, once for the whole row, and kept for the rows last asked for, so
// that a grid drawing a page computes only the rows it shows.

#include "astro/uCalendar.h"
#include "model/uCalculation.h"
#include "places/uDb.h"
#include "text/uSorts.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

enum TPlaceColumn : int {
    pcName,
    pcLongitude,
    pcLatitude, // south positive, as typed and stored
    pcSunrise,
    pcSunset,
    pcDayLength,
    pcColumnCount
};

class TPlaceRows {
  public:
    // Row r is list entry r + 1 of Db.
    explicit TPlaceRows(const TDb& Db) : FDb(Db) {}

    // The day of the sun figures and the zone they are shown in: with Autoupdate each
    // place's own zone derived from its longitude, otherwise TimeZone (hours, west
    // positive) for every place, as the results window would show them once the place is
    // picked. Forgets the figures kept so far.
    void SetDay(const TCalendarDate& Date, long double TimeZone, bool Autoupdate);
    // The list changed: forgets the figures kept so far.
    void Reset();

    int RowCount() const { return FDb.DbItemCount < 0 ? 0 : FDb.DbItemCount; }
    // The cell's text; empty outside the list, and in a sun column of a day without that
    // event.
    std::u16string Text(int Column, int Row);
    // Sorts Order (rows) stably ascending by Column: names by the user's collation,
    // coordinates and figures by value, a day without the event before every time.
    void Sort(std::span<TIndex> Order, int Column);
    // The sun passes run so far.
    std::int64_t Passes() const { return FPasses; }

  private:
    struct TSunRow {
        int Row = -1;
        TResultTexts Texts;
    };
    // Enough for the rows of a page of a tall grid at its smallest zoom; a row's place
    // is its number modulo the size, so a page of consecutive rows never evicts itself.
    static constexpr std::size_t CacheSize = 512;

    TCalculationState Pass(int Row);
    const TResultTexts& SunTexts(int Row);
    const TFloPoint& Place(int Row) const;

    const TDb& FDb;
    TCalendarDate FDate{2000, 1, 1};
    long double FTimeZone = 0;
    bool FAutoupdate = true;
    std::array<TSunRow, CacheSize> FCache;
    std::int64_t FPasses = 0;
};
