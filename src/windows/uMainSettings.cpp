/*
 * Reads or writes window settings through one routine per table, with the Save flag choosing the
 * direction, so both directions share the same keys in the same order. RWMainSettings handles the
 * main window's keys and ends with RWFormPos for its position. The last three functions forward to
 * MainIni, which may be null.
 */
#include "uMainSettings.h"

#include "uConfigFile.h"

#include <array>
#include <utility>

void RWFormPos(TConfigFile& Ini, std::u16string_view Section, TFormPos& Pos, bool Sizeable,
               bool Save) {
    static constexpr std::array<std::u16string_view, 3> States = {u"wsNormal", u"wsMinimized",
                                                                  u"wsMaximized"};
    if (Sizeable) {
        std::uint8_t State = Pos.WindowState;
        // State is a copy, so storing a minimized window as normal leaves Pos.WindowState at 1.
        if (Save && State == 1) State = 0;
        Ini.RWEnum(Section, u"TWindowState", States, State, Save);
        // Anything beyond the three names falls back to normal before it reaches Pos.
        if (State > 2) State = 0;
        if (!Save) Pos.WindowState = State;
    }
    // The state is already written here, so the file gets wsMaximized beside its older bounds.
    // Reading has no such exit and takes both.
    if (Save && Sizeable && Pos.WindowState == 2) return;
    if (Sizeable) {
        Ini.RWNum(Section, u"Width", Pos.Width, Save);
        Ini.RWNum(Section, u"Height", Pos.Height, Save);
    }
    Ini.RWNum(Section, u"Left", Pos.Left, Save);
    Ini.RWNum(Section, u"Top", Pos.Top, Save);
}

void RWMainSettings(TConfigFile& Ini, TMainSettings& S,
                    const std::function<void(TConfigFile&, bool Save)>& MapView, bool Save) {
    // With an empty list the stored coordinates are neither overwritten nor read, and S.Place
    // stays as it was.
    if (S.HasPlaces) {
        Ini.RWNum(u"Options", u"Longitude", S.Place.X, Save);
        Ini.RWNum(u"Options", u"Latitude", S.Place.Y, Save);
    }
    Ini.RWNum(u"Options", u"TimeZone", S.TimeZone, Save);
    Ini.RWBool(u"Options", u"AutoupdateTimeZone", S.AutoupdateTimeZone, Save);
    Ini.RWNum(u"Options", u"Year", S.Year, Save);
    Ini.RWNum(u"Options", u"Month", S.Month, Save);
    Ini.RWNum(u"Options", u"Day", S.Day, Save);
    Ini.RWBool(u"Options", u"FormDate", S.FormDate, Save);
    Ini.RWBool(u"Options", u"FormMap", S.FormMap, Save);
    Ini.RWBool(u"Options", u"FormResults", S.FormResults, Save);
    if (Save) {
        if (S.HasMaps) Ini.WriteString(u"View", u"MapName", S.MapName);
    } else if (S.HasMaps) {
        S.MapName = Ini.ReadString(u"View", u"MapName", S.MapName);
    }
    if (MapView) MapView(Ini, Save);
    Ini.RWBool(u"View", u"Cross", S.Cross, Save);
    Ini.RWBool(u"View", u"TimeZone", S.TimeZoneBand, Save);
    Ini.RWBool(u"View", u"Azimuth", S.Azimuth, Save);
    Ini.RWBool(u"View", u"DayLine", S.DayLine, Save);
    // Passing false for Sizeable limits this to Left and Top.
    RWFormPos(Ini, u"fMain", S.Pos, false, Save);
}

TConfigFile* ProgramConfig() {
    return MainIni;
}

void RegisterProgramRW(const void* Owner, std::function<void(bool Save)> Routine) {
    if (MainIni) MainIni->RegisterRW(Owner, std::move(Routine));
}

void UnregisterProgramRW(const void* Owner, const std::function<void(bool Save)>& Routine) {
    if (MainIni) MainIni->UnregisterRW(Owner, Routine);
}
