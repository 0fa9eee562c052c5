#pragma once
// The settings of the program windows as stored in the configuration file: the main window's
// table of keys in one read-or-write routine.

#include "files/uConfigFile.h"
#include "text/uTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Everything of the main window's settings table but the map view's own keys.
struct TMainSettings {
    bool HasPlaces = false; // the coordinates are stored only for a non-empty list
    TFloPoint Place{0, 0};  // the working item; latitude SOUTH-positive
    long double TimeZone = 0;
    bool AutoupdateTimeZone = true;
    std::int32_t Year = 0;
    std::int32_t Month = 1;
    std::int32_t Day = 1;
    bool FormDate = true;
    bool FormMap = true;
    bool FormResults = true;
    // MapName is read and written only when the maps folder holds a picture.
    bool HasMaps = false;
    std::u16string MapName = u"Basic.jpg";
    bool Cross = true;
    bool TimeZoneBand = true;
    bool Azimuth = true;
    bool DayLine = true;
    bool Twilight = true; // the twilight rows of the results window
};

// The stored name of the map picture, Default when none is stored.
std::u16string StoredMapName(TConfigFile& Ini, const std::u16string& Default);

// The main window's read-or-write routine in the order of its keys; MapView reads or writes
// the map view's own section at its place in the order (after "MapName"). Reading keeps the
// current values as defaults.
void RWMainSettings(TConfigFile& Ini, TMainSettings& S,
                    const std::function<void(TConfigFile&, bool Save)>& MapView, bool Save);
