#include "model/uExtremes.h"

#include "model/uCalculation.h"
#include "astro/uSunInfo.h"

std::optional<TCalendarDate> FindDayLengthExtreme(const TFloPoint& Place, long double TimeZone,
                                                  const TCalendarDate& Start, TExtremeKind Kind) {
    std::int64_t D = JulianDayNumber(Start);
    long double Prev2 = 0, Prev1 = 0;
    for (int I = 0; I < ExtremeScanDays; ++I) {
        TCalendarDate Date = DateOfJulianDayNumber(D);
        long double RiseTime = 0, SetTime = 0, RiseAzimuth = 0, SetAzimuth = 0;
        std::uint8_t DayKind = 0;
        SunRiseSet(Date.Year, Date.Month, Date.Day, Place.X, -Place.Y, TimeZone, RiseTime, SetTime,
                   RiseAzimuth, SetAzimuth, DayKind);
        long double DL = DayLengthHours(DayKind, RiseTime, SetTime);
        if (Prev2 != 0 && Prev1 != 0) {
            bool Found =
                Kind == ekLongestDay ? Prev2 < Prev1 && Prev1 > DL : Prev2 > Prev1 && Prev1 < DL;
            if (Found) return DateOfJulianDayNumber(D - 1);
        }
        ++D;
        Prev2 = Prev1;
        Prev1 = DL;
    }
    return std::nullopt;
}
