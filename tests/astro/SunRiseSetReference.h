#pragma once
// The sunrise and sunset routine written out step by step, one horizon evaluation per
// formula and no shortcuts. The program's routine is the fast form of the same arithmetic;
// the tests hold it against this one.

#include <cstdint>

void SunRiseSetReference(std::int32_t Year, std::uint8_t Month, std::uint8_t Day,
                         long double Longitude, long double Latitude, long double TimeZone,
                         long double& RiseTime, long double& SetTime, long double& RiseAzimuth,
                         long double& SetAzimuth, std::uint8_t& DayKind);

// The same hourly test against any altitude: ZenithDistance in radians (90.833 degrees for
// sunrise and sunset), Delay in hours added to each event (1/120 for sunrise and sunset).
void HorizonEventsReference(std::int32_t Year, std::uint8_t Month, std::uint8_t Day,
                            long double Longitude, long double Latitude, long double TimeZone,
                            long double ZenithDistance, long double Delay, long double& RiseTime,
                            long double& SetTime, long double& RiseAzimuth, long double& SetAzimuth,
                            std::uint8_t& DayKind);
