#pragma once
// Sunrise and sunset, twilight and solar noon of the Sun for one date, one place and one
// time zone.

#include <array>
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

// The three twilights, by how far the Sun's centre is below the horizon.
enum TTwilightKind : std::uint8_t { tkCivil = 0, tkNautical = 1, tkAstronomical = 2 };
inline constexpr std::array<long double, 3> TwilightDepression = {6, 12, 18}; // degrees

// One twilight of a date. Dawn is when the Sun's centre climbs through the twilight's
// depression below the horizon, Dusk when it sinks through it; both in hours after the
// zone's midnight. DayKind uses the codes of the day kinds with that depression as the
// horizon: dkSunDownAllDay means the Sun stays deeper all day (no such twilight: darker all
// the time), dkSunUpAllDay that it never gets that deep (twilight or day all night). Dawn is
// valid for kinds 0 and 2, Dusk for kinds 0 and 1; otherwise they are 0.
struct TTwilight {
    long double Dawn = 0;
    long double Dusk = 0;
    std::uint8_t DayKind = dkRiseAndSet;
};

// The Sun's transit of the meridian: Time in hours after the zone's midnight, Altitude of
// the centre in degrees (geometric, without refraction; negative in a polar night). A date
// that the transit skips (it lies just before the zone's midnight on the date and just after
// it on the next) has Found false and zeros.
struct TSolarNoon {
    long double Time = 0;
    long double Altitude = 0;
    bool Found = false;
};

struct TSunTwilight {
    std::array<TTwilight, 3> Twilight; // indexed by TTwilightKind
    TSolarNoon Noon;
};

// Given the same inputs as SunRiseSet (latitude NORTH-positive), returns the civil, nautical
// and astronomical dawn and dusk and the solar noon of the date. The method is SunRiseSet's:
// the same solar series, the same interpolation and the same hourly parabola, with the
// horizon lowered to 96, 102 and 108 degrees of zenith distance and without the 30 seconds
// that SunRiseSet adds. When a date has two crossings of one kind, the last on the clock
// counts, as for sunrise and sunset.
TSunTwilight SunTwilight(std::int32_t Year, std::uint8_t Month, std::uint8_t Day,
                         long double Longitude, long double Latitude, long double TimeZone);
