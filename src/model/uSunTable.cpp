/*
 * Streams sun tables as text: for each place in turn, and each day of the range, it computes the
 * figures and appends a CSV row or calendar events to one buffer. The buffer goes to the caller's
 * function whenever a finished day leaves it at 64 KiB or more, and once more at the end; a false
 * answer stops the run. CSV rows reuse fields prepared before the place's first day, while
 * calendar events turn raw local hours into UTC seconds. Days are stepped as Julian day numbers.
 */
#include "model/uSunTable.h"

#include "astro/uSunInfo.h"
#include "model/uCalculation.h"
#include "numbers/uOutputFormat.h"
#include "text/uCharset.h"

#include <cmath>
#include <cstdio>

namespace {

// The text pieces handed on at once: big enough that writing costs little, small enough that
// a cancel is seen soon.
constexpr std::size_t ChunkSize = 1 << 16;

std::string Utf8(std::u16string_view Text) {
    return TextToUTF8(std::u16string(Text));
}

std::string DateText(const TCalendarDate& D) {
    char Text[32];
    // The sign is printed apart from the digits because a width of 4 would count it: year -5 gives
    // -0005, not -005.
    std::snprintf(Text, sizeof Text, "%s%04lld-%02d-%02d", D.Year < 0 ? "-" : "",
                  std::llabs(D.Year), D.Month, D.Day);
    return Text;
}

// A CSV field, quoted when it holds a separator, a quote or a line end (quotes doubled).
std::string CSVField(const std::string& Text) {
    if (Text.find_first_of(",\"\r\n") == std::string::npos) return Text;
    std::string Quoted = "\"";
    for (char C : Text) {
        if (C == '"') Quoted += '"';
        Quoted += C;
    }
    return Quoted + "\"";
}

// An iCalendar TEXT value: backslash, semicolon and comma escaped, line ends as \n.
std::string ICSText(const std::string& Text) {
    std::string Escaped;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        char C = Text[I];
        if (C == '\\' || C == ';' || C == ',') {
            Escaped += '\\';
            Escaped += C;
        } else if (C == '\r' || C == '\n') {
            // CR LF is one line end, so its LF is skipped; otherwise it would come out as two
            // breaks.
            if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
            Escaped += "\\n";
        } else {
            Escaped += C;
        }
    }
    return Escaped;
}

// A UTC moment as iCalendar writes it, in the Gregorian calendar: 20110621T015301Z. Seconds
// counts from the start of the day whose Julian day number is 0.
std::string UTCText(std::int64_t Seconds) {
    // Integer division rounds toward zero, so negative seconds are rounded down by hand: -1 gives
    // day -1 and a rest of 86399, which keeps the time of day in 0..86399.
    std::int64_t Days = Seconds >= 0 ? Seconds / 86400 : -((-Seconds + 86399) / 86400);
    std::int64_t Rest = Seconds - Days * 86400;
    std::int64_t Year;
    unsigned Month, Day;
    GregorianDate(Days, Year, Month, Day);
    char Text[48];
    std::snprintf(Text, sizeof Text, "%04lld%02u%02uT%02d%02d%02dZ", static_cast<long long>(Year),
                  Month, Day, int(Rest / 3600), int(Rest / 60 % 60), int(Rest % 60));
    return Text;
}

// The columns stand in the order in which CSVRow appends its fields; a change in one needs the
// same change in the other.
const char* const CSVHeader = "Place,Date,Longitude,Latitude,TimeZone,DayKind,Sunrise,"
                              "SunriseAzimuth,Sunset,SunsetAzimuth,DayLength,NightLength";
const char* const CSVTwilightHeader = ",CivilDawn,CivilDusk,NauticalDawn,NauticalDusk,"
                                      "AstronomicalDawn,AstronomicalDusk,SolarNoon,"
                                      "NoonAltitude,DayLengthChange";

class TTableWriter {
  public:
    TTableWriter(const TTableRequest& Request,
                 const std::function<bool(std::string_view, double)>& Write)
        : R(Request), Write(Write) {}

    bool Run() {
        const std::int64_t First = JulianDayNumber(R.From), Last = JulianDayNumber(R.To);
        const double Total = double(R.Places.size()) * double(Last - First + 1);
        Begin();
        double Done = 0;
        for (std::size_t P = 0; P < R.Places.size(); ++P) {
            // Must come before the place's first row: CSVRow reads the Zone, Name and Tail set
            // here.
            if (R.Format == tfCSV) PlaceFields(R.Places[P]);
            for (std::int64_t N = First; N <= Last; ++N) {
                if (R.Format == tfCSV)
                    CSVRow(R.Places[P], N);
                else
                    Events(R.Places[P], P + 1, N);
                ++Done;
                // Checked only after a whole day, so a piece never ends inside a row or an event
                // and may exceed ChunkSize.
                if (Buffer.size() >= ChunkSize && !Flush(Done / Total)) return false;
            }
        }
        if (R.Format == tfICS) Line("END:VCALENDAR");
        // Hands on the remainder with the share 1; the piece may be empty when the last CSV row
        // has just been flushed.
        return Flush(1);
    }

  private:
    void Begin() {
        if (R.Format == tfCSV) {
            // The header bypasses Line, which would fold it at 75 octets and break the CSV.
            Buffer += CSVHeader;
            if (R.Twilight) Buffer += CSVTwilightHeader;
            Buffer += "\r\n";
            return;
        }
        Line("BEGIN:VCALENDAR");
        Line("VERSION:2.0");
        Line("PRODID:-//Daylark//daylark-cli table//EN");
        Line("CALSCALE:GREGORIAN");
        Line("METHOD:PUBLISH");
    }

    // The fields of a place that stay from day to day, worked out once per place.
    void PlaceFields(const TTablePlace& Place) {
        Zone = PlaceZone(Place);
        const std::string Fields[] = {
            CSVField(Utf8(Place.Name)), Utf8(CoordinateText(Place.Point.X, ofIO)),
            Utf8(CoordinateText(-Place.Point.Y, ofIO)), Utf8(RealToText(Zone, ofIO))};
        Name = Fields[0];
        Tail = "," + Fields[1] + "," + Fields[2] + "," + Fields[3] + ",";
    }

    void CSVRow(const TTablePlace& Place, std::int64_t Number) {
        const TCalendarDate D = DateOfJulianDayNumber(Number);
        TCalculationState State;
        State.Year = D.Year;
        State.TimeZone = Zone;
        SunPass(State, &Place.Point, D.Month, D.Day);
        const TResultTexts T = ResultTexts(State, ofIO);
        Buffer += Name;
        Buffer += ',';
        Buffer += DateText(D);
        Buffer += Tail;
        Buffer += char('0' + State.DayKind);
        for (const std::u16string* S : {&T.SunriseTime, &T.SunriseAzimuth, &T.SunsetTime,
                                        &T.SunsetAzimuth, &T.DayLength, &T.NightLength})
            AppendTrimmed(*S);
        if (R.Twilight) {
            TTwilightTexts W;
            CalculateTwilight(State, &Place.Point, D.Month, D.Day, W, ofIO);
            // Dawn and dusk alternate as in CSVTwilightHeader, which names three pairs, so the
            // arrays must keep three entries.
            for (std::size_t K = 0; K < W.Dawn.size(); ++K) {
                AppendTrimmed(W.Dawn[K]);
                AppendTrimmed(W.Dusk[K]);
            }
            for (const std::u16string* S : {&W.SolarNoon, &W.NoonAltitude, &W.DayLengthChange})
                AppendTrimmed(*S);
        }
        Buffer += "\r\n";
    }

    // A field of the results window after a separator: the file form's texts are plain ASCII;
    // a time of day loses the blank that pads a one-digit hour.
    void AppendTrimmed(const std::u16string& Text) {
        // The comma goes in even for an empty text, so a day without an event keeps its columns
        // aligned.
        Buffer += ',';
        std::size_t I = 0;
        while (I < Text.size() && Text[I] == u' ')
            ++I;
        for (; I < Text.size(); ++I)
            Buffer += char(Text[I]);
    }

    // The events of one place and day: sunrise and sunset, and with the twilights the dawns,
    // the dusks and the noon, each at the time the results window shows.
    void Events(const TTablePlace& Place, std::size_t Index, std::int64_t Number) {
        const TCalendarDate D = DateOfJulianDayNumber(Number);
        const long double Zone = PlaceZone(Place);
        const long double LatNorth = -Place.Point.Y;
        long double Rise = 0, Set = 0, RiseAz = 0, SetAz = 0;
        std::uint8_t Kind;
        SunRiseSet(D.Year, D.Month, D.Day, Place.Point.X, LatNorth, Zone, Rise, Set, RiseAz, SetAz,
                   Kind);
        const std::string Name = Utf8(Place.Name);
        char Id[64];
        std::snprintf(Id, sizeof Id, "%s%04lld%02d%02d-", D.Year < 0 ? "-" : "", std::llabs(D.Year),
                      D.Month, D.Day);
        // A UID joins the local date, the event and the place's position in the list, as in
        // 20110621-sunrise-2. It is therefore unique within the file, even for a place listed
        // twice, and stays the same in a later export while the place keeps its position.
        const std::string Uid = Id, Suffix = "-" + std::to_string(Index) + "@daylark";
        const auto Event = [&](const char* Slug, const char* What, long double Hours,
                               const std::string& Description) {
            // Zone is west-positive, so adding it turns local hours into UT: sunrise at 5.5 in
            // zone -2 is 3.5 hours, or 12600 seconds, into the day. A sum below 0 or beyond 24
            // simply falls on the neighbouring UTC day.
            const std::int64_t Seconds = Number * 86400 + std::llrint((Hours + Zone) * 3600);
            Line("BEGIN:VEVENT");
            Line("UID:" + Uid + Slug + Suffix);
            Line("DTSTAMP:" + Stamp());
            Line("DTSTART:" + UTCText(Seconds));
            Line(std::string("SUMMARY:") + What + " in " + ICSText(Name));
            Line("DESCRIPTION:" + ICSText(Description));
            Line("TRANSP:TRANSPARENT");
            Line("END:VEVENT");
        };
        const auto Azimuth = [](long double Degrees) {
            return "Azimuth " + Utf8(NumToText(std::llrint(Degrees * 100), 2, ofIO)) + " degrees";
        };
        // Rise and Set are used only where Kind says that the event occurs; days with the Sun up
        // or down throughout yield neither event.
        if (Kind == dkRiseAndSet || Kind == dkNoSunset)
            Event("sunrise", "Sunrise", Rise, Azimuth(RiseAz));
        if (Kind == dkRiseAndSet || Kind == dkNoSunrise)
            Event("sunset", "Sunset", Set, Azimuth(SetAz));
        if (!R.Twilight) return;
        const TSunTwilight Sun = SunTwilight(D.Year, D.Month, D.Day, Place.Point.X, LatNorth, Zone);
        static const char* const Slugs[3][2] = {{"civil-dawn", "civil-dusk"},
                                                {"nautical-dawn", "nautical-dusk"},
                                                {"astronomical-dawn", "astronomical-dusk"}};
        static const char* const Names[3][2] = {{"Civil dawn", "Civil dusk"},
                                                {"Nautical dawn", "Nautical dusk"},
                                                {"Astronomical dawn", "Astronomical dusk"}};
        static const char* const Depths[3] = {"6", "12", "18"};
        for (std::size_t K = 0; K < 3; ++K) {
            const TTwilight& T = Sun.Twilight[K];
            const std::string Why =
                std::string("The Sun's centre ") + Depths[K] + " degrees below the horizon";
            // Each twilight has its own kind: in a light summer night the civil pair can be
            // present while the astronomical one is missing.
            if (T.DayKind == dkRiseAndSet || T.DayKind == dkNoSunset)
                Event(Slugs[K][0], Names[K][0], T.Dawn, Why);
            if (T.DayKind == dkRiseAndSet || T.DayKind == dkNoSunrise)
                Event(Slugs[K][1], Names[K][1], T.Dusk, Why);
        }
        if (Sun.Noon.Found)
            Event("noon", "Solar noon", Sun.Noon.Time,
                  "Altitude " + Utf8(NumToText(std::llrint(Sun.Noon.Altitude * 100), 2, ofIO)) +
                      " degrees");
    }

    long double PlaceZone(const TTablePlace& Place) const {
        // The test is for presence, so a requested zone of 0 applies to every place and is not
        // taken as none.
        return R.TimeZone ? *R.TimeZone : AutoTimeZone(Place.Point.X);
    }

    const std::string& Stamp() {
        // Worked out at the first event and reused, so all events of the run bear the same stamp.
        // The request counts from 1970 but UTCText from day number 0, hence the shift by the days
        // up to 1970.
        if (StampText.empty()) {
            const std::int64_t Epoch = GregorianDayNumber(1970, 1, 1);
            StampText = UTCText(Epoch * 86400 + R.Stamp);
        }
        return StampText;
    }

    void Line(const std::string& Text) { Buffer += FoldedLine(Text); }

    bool Flush(double Done) {
        // Write gets a view of Buffer, which is emptied right afterwards, so it must use or copy
        // the text before it returns.
        const bool Go = Write(Buffer, Done);
        Buffer.clear();
        return Go;
    }

    const TTableRequest& R;
    const std::function<bool(std::string_view, double)>& Write;
    std::string Buffer;
    std::string StampText;
    std::string Name, Tail; // a CSV row's place name, and its fields from longitude to zone
    long double Zone = 0;
};

} // namespace

std::string FoldedLine(std::string_view Line) {
    std::string Folded;
    std::size_t Room = 75; // octets on the first line; continuations spend one on the blank
    while (Line.size() > Room) {
        std::size_t Cut = Room;
        // Line[Cut] would open the next piece; the mask recognises UTF-8 continuation octets, of
        // which a valid sequence has at most three, so Cut moves back little.
        while (Cut > 0 && (static_cast<unsigned char>(Line[Cut]) & 0xC0) == 0x80)
            --Cut; // back to the start of a UTF-8 sequence
        Folded.append(Line.substr(0, Cut));
        Folded += "\r\n ";
        Line.remove_prefix(Cut);
        Room = 74;
    }
    Folded.append(Line);
    Folded += "\r\n";
    return Folded;
}

TTableRangeProblem CheckTableRange(const TCalendarDate& From, const TCalendarDate& To,
                                   TTableFormat Format) {
    const std::int64_t Days = TableDays(From, To);
    // The order matters: once reversed ranges are out, testing From against the first year and To
    // against the last covers the years between. A calendar range both too long and outside the
    // years reports trICSYears.
    if (Days < 1) return trReversed;
    if (Format == tfICS && (From.Year < ICSFirstYear || To.Year > ICSLastYear)) return trICSYears;
    if (Days > MaxTableDays) return trTooLong;
    return trNone;
}

std::int64_t TableDays(const TCalendarDate& From, const TCalendarDate& To) {
    return JulianDayNumber(To) - JulianDayNumber(From) + 1;
}

bool WriteSunTable(const TTableRequest& Request,
                   const std::function<bool(std::string_view Text, double Done)>& Write) {
    // The range is not checked here: a reversed one yields only the CSV header or an empty
    // calendar frame. Each call has its own writer, so nothing carries over between calls.
    return TTableWriter(Request, Write).Run();
}
