#pragma once
// Sunrise and sunset of the Sun for one date, one place and one time zone.

#include <cstdint>

// Day kinds: what the Sun does on the date, as stored and compared.
enum TDayKind : std::uint8_t {
    dkRiseAndSet = 0,    // a sunrise and a sunset (also: no event, Sun exactly on the horizon)
    dkNoSunrise = 1,     // a sunset only: the Sun was up when the day began
    dkNoSunset = 2,      // a sunrise only: the Sun is still up when the day ends
    dkSunDownAllDay = 3, // polar night
    dkSunUpAllDay = 4    // midnight sun
};

// Given: Year (astronomical numbering; magnitudes beyond 900000 are clamped), Month and Day
// (not validated: an impossible date runs on into the next month), Longitude in degrees
// east-positive, Latitude in degrees NORTH-positive (the place list stores south-positive
// latitudes; callers negate them), TimeZone in hours to add to the zone's clock time to get
// Universal Time (west-positive: one hour ahead of UT is -1).
// Returned: DayKind always; RiseTime and RiseAzimuth only when a sunrise is found, SetTime
// and SetAzimuth only when a sunset is found (otherwise they keep what the caller put there).
// Times are hours after the zone's midnight of the date and include 30 seconds (1/120 h)
// added to the interpolated crossing; azimuths are degrees from north through east, 0..360.
// When a date has several sunrises (or sunsets), the last one on the clock is returned.
// Method: a low-precision solar series at the zone's midnight and 24 hours later, linear
// interpolation of the Sun's position, and an hourly test of the Sun's centre against the
// horizon at a zenith distance of 90.833 degrees with a parabola through each hour's start,
// middle and end.
void SunRiseSet(std::int32_t Year, std::uint8_t Month, std::uint8_t Day, long double Longitude,
                long double Latitude, long double TimeZone, long double& RiseTime,
                long double& SetTime, long double& RiseAzimuth, long double& SetAzimuth,
                std::uint8_t& DayKind);
