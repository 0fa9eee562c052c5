/*
 * Moves the settings between the structure and the configuration file, one key at a time, with
 * Save choosing the direction. A single list of keys serves both ways, so reading and writing
 * cannot drift apart.
 */
#include "model/uMainSettings.h"

#include "files/uConfigFile.h"

#include <array>
#include <utility>

std::u16string StoredMapName(TConfigFile& Ini, const std::u16string& Default) {
    return Ini.ReadString(u"View", u"MapName", Default);
}

void RWMainSettings(TConfigFile& Ini, TMainSettings& S,
                    const std::function<void(TConfigFile&, bool Save)>& MapView, bool Save) {
    // HasPlaces and HasMaps are not stored; the caller must set them before reading as well as
    // before writing.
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
        S.MapName = StoredMapName(Ini, S.MapName);
    }
    // An empty function is allowed and skips the map view's keys.
    if (MapView) MapView(Ini, Save);
    Ini.RWBool(u"View", u"Cross", S.Cross, Save);
    // This switch shares its key name with the numeric zone above; only the section keeps them
    // apart.
    Ini.RWBool(u"View", u"TimeZone", S.TimeZoneBand, Save);
    Ini.RWBool(u"View", u"Azimuth", S.Azimuth, Save);
    Ini.RWBool(u"View", u"DayLine", S.DayLine, Save);
    Ini.RWBool(u"View", u"Twilight", S.Twilight, Save);
}
