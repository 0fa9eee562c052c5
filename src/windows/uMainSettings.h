#pragma once
// The settings of the program windows as stored in the configuration file: the main window's
// table of keys in one read-or-write routine, and the windows' positions.

#include "uTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TConfigFile;

// A window's placement. WindowState: 0 normal, 1 minimized, 2 maximized.
struct TFormPos {
    std::uint8_t WindowState = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Reads (Save false; the current values are the defaults) or writes the placement in the
// section Section: "WindowState" (as "wsNormal", "wsMinimized", "wsMaximized"), "Width" and
// "Height" for a resizable window, "Left" and "Top" always. A minimized window is stored as
// normal; a maximized one keeps the bounds of the file.
void RWFormPos(TConfigFile& Ini, std::u16string_view Section, TFormPos& Pos, bool Sizeable,
               bool Save);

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
    TFormPos Pos;
};

// FIXME: uConfigFile.h and uRasterBitmap.h both define a global TPoint, so a unit that draws
// cannot include the configuration file's header. The windows reach the program's
// configuration (MainIni) through these three until the two names are told apart.
TConfigFile* ProgramConfig();
void RegisterProgramRW(const void* Owner, std::function<void(bool Save)> Routine);
void UnregisterProgramRW(const void* Owner, const std::function<void(bool Save)>& Routine);

// The main window's read-or-write routine in the order of its keys; MapView reads or writes
// the map view's own section at its place in the order (after "MapName"). Reading keeps the
// current values as defaults.
void RWMainSettings(TConfigFile& Ini, TMainSettings& S,
                    const std::function<void(TConfigFile&, bool Save)>& MapView, bool Save);
