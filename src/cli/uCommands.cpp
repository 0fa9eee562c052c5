/*
 * Runs one command of the command-line tool and turns its outcome into an exit code: 0 for done, 1
 * for failed work, 2 for a command line that is not understood. RunCli hands the first word to
 * RunCommand, which passes the remaining words to the function of that command. Such a function
 * reads its options, checks them as a whole, loads a place list if it needs one, and then
 * calculates and writes. Results go to Out and complaints to Err, so a script can separate them.
 * Latitudes change sign on the way, because place lists count south as positive while the options
 * and the output count north as positive.
 */
#include "cli/uCommands.h"

#include "astro/uSunInfo.h"
#include "cli/uExtendedText.h"
#include "cli/uOptions.h"
#include "cli/uOutputChannel.h"
#include "cli/uPictureCommand.h"
#include "cli/uYearPicture.h"
#include "files/uFile.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "model/uCalculation.h"
#include "model/uExtremes.h"
#include "model/uSunTable.h"
#include "model/uYearTable.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "places/uPlaceFiles.h"
#include "text/uCharset.h"
#include "text/uTypes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwctype>
#include <filesystem>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Serves two purposes: the answer to a plain help request, on Out with exit code 0, and the
// reminder after a missing or unknown command, on Err with exit code 2.
const char* const ToolHelp =
    "Usage: daylark-cli COMMAND [OPTIONS]\n"
    "       daylark-cli --help | --version\n"
    "\n"
    "Sunrise and sunset for scripts.\n"
    "\n"
    "Commands:\n"
    "  sun     sunrise, sunset, day and night length for one place and date\n"
    "  batch   the same for many lines read from standard input\n"
    "  table   a table of every place of a list for a range of days, CSV or iCalendar\n"
    "  year    the chart of a place's year as a picture, or its table\n"
    "  eval    the value of expressions, as the program's number boxes read them\n"
    "  places  the places of a place list\n"
    "  convert a place list from one file format to the other\n"
    "  picture convert a picture file, optionally scaled\n"
    "  help    this text; 'daylark-cli help COMMAND' or 'COMMAND --help' for a command\n"
    "\n"
    "Options:\n"
    "  -h, --help  this text\n"
    "  --version   the program's version record\n"
    "\n"
    "Exit status: 0 when the work is done, 1 when it failed (a file that cannot be read\n"
    "or written, an expression or batch line in error, standard output that cannot be\n"
    "written, such as a full disk or a pipe whose reader has gone), 2 when the command\n"
    "line is not understood.\n";

const char* const SunHelp =
    "Usage: daylark-cli sun --lon X --lat Y [--date YYYY-MM-DD] [--tz Z] [--twilight]\n"
    "       daylark-cli sun --place NAME [--list FILE] [--date YYYY-MM-DD] [--tz Z]\n"
    "                   [--twilight]\n"
    "\n"
    "Prints the sunrise and sunset times and azimuths, the day and night length and what\n"
    "the Sun does on the date, in your regional number format.\n"
    "\n"
    "  --lon X    longitude in degrees, east positive (west negative)\n"
    "  --lat Y    latitude in degrees, NORTH positive (south negative); note that place\n"
    "             lists and the program's latitude box count south as positive\n"
    "  --place N  the place named N in a place list instead of --lon and --lat: the name\n"
    "             compared without regard to case, a unique beginning of a name is enough\n"
    "  --list F   the place list (.csv text or .dlp binary; default: the sample list\n"
    "             Places/World.csv beside the program)\n"
    "  --date D   the date as YYYY-MM-DD (default: today)\n"
    "  --tz Z     hours to add to the clock time to get Universal Time, west positive:\n"
    "             -1 for a zone one hour ahead of UT (default: the zone of the longitude,\n"
    "             floor((7.5 - X) / 15), as the program's Autoupdate derives it)\n"
    "  --twilight also the civil, nautical and astronomical dawn and dusk (the Sun's centre\n"
    "             6, 12 and 18 degrees below the horizon), the solar noon with the Sun's\n"
    "             altitude, the day length's change since the day before, and in a polar\n"
    "             night or day since when it lasts and when the Sun rises or sets again\n"
    "\n"
    "The numbers are read as the program's boxes read them: each may be an expression\n"
    "such as 14+25/60 or 50+4/60+50/3600, with \".\" as decimal separator, and must lie\n"
    "within -1000..1000. See 'daylark-cli help eval'.\n";

const char* const EvalHelp =
    "Usage: daylark-cli eval EXPRESSION...\n"
    "\n"
    "Prints the value of each expression on a line of its own, read as the program reads a\n"
    "number: \".\" is the decimal separator and \",\" a group separator that is skipped\n"
    "(1,5 is 15); 14+25/60, 2*PI, sin(PI/2), 0+max(3; 7), 5!, 2^10, $1F, 0x1F, 50% and\n"
    "1:30 (base 60: 90) are all numbers. Function arguments are separated by \";\", or by\n"
    "\",\" followed by a space: 0+max(3,7) is 37. A leading word min or max is the bound\n"
    "itself, as in the program's boxes. Values are written in the file form, which shows\n"
    "magnitudes from 2^63 on as \"Out of 64-bit range\".\n"
    "\n"
    "An expression the program would complain about is not printed: its messages go to\n"
    "standard error, with line and columns counted from 1, and the exit code is 1.\n";

const char* const BatchHelp =
    "Usage: daylark-cli batch [--text] [--twilight]\n"
    "\n"
    "Reads lines 'year month day longitude latitude timezone' from standard input\n"
    "(longitude east positive, latitude NORTH positive, the time zone in hours to add for\n"
    "Universal Time) and writes for each line\n"
    "  daykind risetime settime riseazimuth setazimuth\n"
    "with 21 significant digits. The date is passed on unchecked: an impossible date such as\n"
    "February 30 runs on into the next month; the month and day must fit 0..255. Values of an\n"
    "event that did not happen are 0. Day kinds: 0 sunrise and sunset, 1 no sunrise, 2 no\n"
    "sunset, 3 Sun down all day, 4 Sun up all day.\n"
    "\n"
    "  --text   write instead the six result texts, tab-separated: sunrise time and azimuth,\n"
    "           sunset time and azimuth, day length, night length (English number format;\n"
    "           empty where the day has no such event)\n"
    "  --twilight add to each line the twilights and the solar noon: in numbers,\n"
    "           for civil, nautical and astronomical twilight in turn 'kind dawn dusk' (the\n"
    "           day kinds with the Sun's centre 6, 12 and 18 degrees below the horizon: 3\n"
    "           no twilight, 4 all night twilight), then 'noon altitude' (0 0 on a date\n"
    "           that the transit skips); with --text the dawn and dusk texts, the noon\n"
    "           and its altitude, and the day length's change since the day before\n"
    "\n"
    "Each input line gives one output line, so that results line up with their inputs: a\n"
    "blank line gives an empty line, and a malformed line gives the line \"malformed\": a field\n"
    "missing or not a number, NaN, an infinity or a number beyond the extended range (for\n"
    "the longitude and latitude: beyond the 64-bit range of a place coordinate), a line\n"
    "longer than 4096 characters. Its reason goes to standard error with the line number;\n"
    "the other lines are still processed, and the exit code is 1.\n";

const char* const TableHelp =
    "Usage: daylark-cli table --list FILE --from DATE --to DATE [--twilight]\n"
    "                         [--format csv|ics]\n"
    "\n"
    "Writes for every place of the list and every day from --from to --to (YYYY-MM-DD,\n"
    "both included, at most 36525 days) the sunrise and sunset, each place on the time\n"
    "zone of its longitude as the program's Autoupdate derives it.\n"
    "\n"
    "  --list F     the place list (.csv text or .dlp binary)\n"
    "  --twilight   also the civil, nautical and astronomical dawn and dusk and the solar\n"
    "               noon (and in CSV its altitude and the day length's change)\n"
    "  --format csv one row per place and day with a header line (the default): place,\n"
    "               date, longitude (east positive), latitude (NORTH positive), time zone,\n"
    "               day kind, then the results window's fields in the English number\n"
    "               format, empty where the day has no such event\n"
    "  --format ics an iCalendar file with one event per sunrise and sunset (and twilight\n"
    "               and noon) of each place, at its time in UTC; the years 1583 to 9998\n";

const char* const YearHelp =
    "Usage: daylark-cli year --place NAME [--list FILE] [--year Y] [--tz ZONE]\n"
    "                        [--png FILE] [--csv FILE]\n"
    "\n"
    "The Sun over one year at a place of a list, as the program's year chart shows it:\n"
    "--png writes the chart as a picture (the format by the file's extension), --csv the\n"
    "table behind it, one row a day with the columns of 'daylark-cli table --twilight'.\n"
    "At least one of them is required.\n"
    "\n"
    "  --place N  the place: its name, or the start of one name (case ignored)\n"
    "  --list F   the place list (default: the sample list Places/World.csv)\n"
    "  --year Y   the year (default: this year)\n"
    "  --tz Z     hours to add to the clock time to get UT, west positive (default: the\n"
    "             zone of the place's longitude, as the program's Autoupdate derives it)\n";

const char* const PlacesHelp =
    "Usage: daylark-cli places [--list FILE] [--sort name|longitude|latitude]\n"
    "\n"
    "Prints the places of a place list, one a line: name, longitude (east positive) and\n"
    "latitude (NORTH positive), separated by tabs, the numbers with \".\" as decimal separator.\n"
    "\n"
    "  --list F   the place list (.csv text or .dlp binary; default: the sample list\n"
    "             Places/World.csv beside the program)\n"
    "  --sort K   sorted by name (your locale's collation), longitude (west first) or\n"
    "             latitude (north first); places with equal keys keep their order\n";

const char* const ConvertHelp =
    "Usage: daylark-cli convert IN OUT\n"
    "\n"
    "Reads the place list IN and writes it as OUT, each in the format of its extension:\n"
    "\".csv\" (any case) is the text format, anything else the binary place file (.dlp).\n"
    "A binary file holds at most 256 places. OUT is replaced only when written completely.\n";

std::string Utf8(const std::u16string& Text) {
    return TextToUTF8(Text);
}

// Tests a bare word, for the places that look at arguments without a TOptions: the command word
// itself and the first argument of eval.
bool IsHelp(std::string_view A) {
    return A == "--help" || A == "-h";
}

// The date by the local clock, not by Universal Time. The C library counts years from 1900 and
// months from 0, hence the two corrections: tm_year 124 and tm_mon 5 give June 2024.
TDate Today() {
    std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    return {Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday};
}

// The default branch stands for dkSunUpAllDay, the one kind without a case of its own, and also
// gives the compiler a return on every path.
const char* DayKindWords(std::uint8_t Kind) {
    switch (Kind) {
    case dkRiseAndSet:
        return "sunrise and sunset";
    case dkNoSunrise:
        return "no sunrise (the Sun is up when the day begins)";
    case dkNoSunset:
        return "no sunset (the Sun is still up when the day ends)";
    case dkSunDownAllDay:
        return "Sun down all day";
    default:
        return "Sun up all day";
    }
}

// Fills up with blanks on the right to make the columns of RunSun line up. A text that already has
// Width characters or more comes back unchanged: it is not cut, and no blank separates it from
// what follows.
std::string Padded(std::string Text, std::size_t Width) {
    // Width in characters of the UTF-8 text (continuation bytes do not count).
    std::size_t Chars = 0;
    // A byte of the form 10xxxxxx continues a character, so "Zürich" with its 7 bytes counts as 6
    // characters and gets 8 blanks at width 14, not 7.
    for (unsigned char C : Text)
        Chars += (C & 0xC0) != 0x80;
    if (Chars < Width) Text.append(Width - Chars, ' ');
    return Text;
}

// Loads the list named by --list, or the sample list beside the program. The file layer
// prints its own messages; this adds which command gave up.
bool LoadList(std::string_view Command, std::optional<std::string_view> ListName, TDb& Db,
              std::ostream& Err) {
    // The sample path is appended to ExeDir without a separator, so ExeDir must be set, with its
    // trailing slash, before any command runs; main does that.
    const std::u16string FileName =
        ListName ? CommandLineFile(*ListName) : ExeDir + u"Places/World.csv";
    Db.New(16, "QDlp", 0);
    if (LoadPlaceList(Db, FileName)) return true;
    Err << "daylark-cli " << Command << ": cannot read the place list " << Utf8(FileName) << "\n";
    return false;
}

// The shortest decimal text that reads back as Value (the C form: the tool runs with the C
// numeric locale).
std::string ShortestText(double Value) {
    // Room for the longest result: sign, 17 digits, decimal point and an exponent such as e+308
    // make 24 characters, plus the terminating zero.
    char Text[32];
    // Tries one significant digit, then two, and so on until the text reads back as the same
    // value: 0.1 stops at the first try, 52.52 at the fourth. Seventeen digits are enough for
    // every finite 64-bit value, so the loop needs no further fallback.
    for (int Digits = 1; Digits <= 17; ++Digits) {
        std::snprintf(Text, sizeof Text, "%.*g", Digits, Value);
        if (std::strtod(Text, nullptr) == Value) break;
    }
    return Text;
}

// Converts one 16-bit unit at a time, so the text keeps its length and a comparison of beginnings
// stays meaningful. The mapping is that of the C library's current locale, which main sets at the
// start.
std::u16string UpperCase(std::u16string_view Text) {
    std::u16string Upper(Text);
    for (char16_t& C : Upper)
        C = char16_t(std::towupper(wint_t(C)));
    return Upper;
}

// The entry of the place named Name, compared in upper case by the user's locale: an exact
// name first (the first of several equal ones), else the one name that begins with it. 0
// after a message when none or several fit.
int FindPlace(const TDb& Db, std::string_view Command, std::string_view Name, std::ostream& Err) {
    // Both sides of the comparison go through UpperCase, so the name typed and the names in the
    // list are folded by the same rule.
    const std::u16string Wanted = UpperCase(UTF8ToText(Name));
    std::vector<int> Prefixed;
    // Entries count from 1, which leaves 0 free as the answer for "not found" that callers test
    // with Entry < 1.
    for (int I = 1; I <= Db.DbItemCount; ++I) {
        const std::u16string Upper = UpperCase(Db.DbItems[std::size_t(I)].Name);
        // An exact name ends the search at once, even if longer names were collected before it. In
        // a list with "Bernau" ahead of "Bern", the name "bern" first notes Bernau as a candidate
        // and then returns Bern, without complaining about two fits.
        if (Upper == Wanted) return I;
        if (Upper.starts_with(Wanted)) Prefixed.push_back(I);
    }
    // Reached only when no name was equal. One candidate is taken as meant; an empty Name fits the
    // beginning of every entry and so is ambiguous as soon as the list has two places.
    if (Prefixed.size() == 1) return Prefixed[0];
    if (Prefixed.empty()) {
        Err << "daylark-cli " << Command << ": no place named " << Quoted(Name) << " in the list\n";
        return 0;
    }
    Err << "daylark-cli " << Command << ": " << Quoted(Name) << " fits " << Prefixed.size()
        << " places:";
    // Names at most ten candidates to keep the message short; the count before them is the full
    // number, and the dots appear from the eleventh on.
    for (std::size_t I = 0; I < Prefixed.size() && I < 10; ++I)
        Err << (I ? ", " : " ") << Utf8(Db.DbItems[std::size_t(Prefixed[I])].Name);
    Err << (Prefixed.size() > 10 ? ", ...\n" : "\n");
    return 0;
}

// Works in two forms, by coordinates or by the name of a place, which both end in Lon, Lat and
// Zone so that the calculation and the printing below are shared. The options are read completely
// before they are checked against each other, so their order on the command line does not matter.
int RunSun(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    // Left empty until given, so that the checks below can tell a missing value from a 0 that the
    // user typed.
    std::optional<long double> Lon, Lat, Zone;
    std::optional<TDate> Date;
    std::optional<std::string_view> PlaceName, ListName;
    bool Twilight = false;
    TOptions Options("sun", ArgCount, Args, Err);
    while (Options.More()) {
        // Help ends the command as soon as it is reached, before the missing-option checks, so
        // "sun --help" works without coordinates.
        if (Options.IsHelp()) {
            Out << SunHelp;
            return 0;
        }
        // The inner test asks whether a number came back, not whether it differs from zero, so
        // "--lon 0" is accepted. An empty result is a usage error and leaves the command at once
        // with code 2.
        if (auto V = Options.Take("--lon")) {
            if (!(Lon = ReadNumberOption(Options, "--lon", *V))) return 2;
        } else if (auto V = Options.Take("--lat")) {
            if (!(Lat = ReadNumberOption(Options, "--lat", *V))) return 2;
        } else if (auto V = Options.Take("--tz")) {
            if (!(Zone = ReadNumberOption(Options, "--tz", *V))) return 2;
        } else if (auto V = Options.Take("--place")) {
            PlaceName = V;
        } else if (auto V = Options.Take("--list")) {
            ListName = V;
        } else if (auto V = Options.Take("--date")) {
            // A date that cannot be read marks the options as failed; the test after the loop
            // turns that into exit code 2.
            if (!(Date = ReadDate(*V)))
                Options.Fail("--date needs a date YYYY-MM-DD that exists, not " + Quoted(*V));
        } else if (Options.TakeFlag("--twilight")) {
            Twilight = true;
        } else if (!Options.Failed) {
            // Reached only while nothing has failed, so that an argument whose option has already
            // recorded a failure is not reported a second time as unknown.
            Options.Unknown();
        }
    }
    if (Options.Failed) return 2;
    std::u16string Found;
    if (PlaceName) {
        // One coordinate is enough for the conflict: the place supplies both, and mixing them
        // would describe a point the user did not name.
        if (Lon || Lat) {
            Err << "daylark-cli sun: --place cannot be combined with --lon or --lat\n";
            return 2;
        }
        TDb Db;
        if (!LoadList("sun", ListName, Db, Err)) return 1;
        const int Entry = FindPlace(Db, "sun", *PlaceName, Err);
        if (Entry < 1) return 1;
        // Item refers into Db, which ends with this block, so the name and the coordinates are
        // copied out to the variables declared outside it.
        const TDbItem& Item = Db.DbItems[std::size_t(Entry)];
        Found = Item.Name;
        Lon = Item.Data<TFloPoint>().X;
        Lat = -Item.Data<TFloPoint>().Y; // the list holds south-positive latitudes
    } else if (ListName) {
        // Without a place name the list would be read for nothing, so this is treated as a mistake
        // in the command line rather than ignored.
        Err << "daylark-cli sun: --list needs --place (see daylark-cli sun --help)\n";
        return 2;
    }
    // With --place both values are set by now, so this concerns the coordinate form alone.
    if (!Lon || !Lat) {
        Err << "daylark-cli sun: --lon and --lat are required (see daylark-cli sun --help)\n";
        return 2;
    }
    if (!Date) Date = Today();
    // Must follow the place lookup, because the default zone depends on the longitude found there.
    // By the formula in the help text, 13.4 degrees east gives floor((7.5 - 13.4) / 15) =
    // floor(-0.39) = -1, one hour ahead of Universal Time.
    if (!Zone) Zone = AutoTimeZone(*Lon);

    // State carries the year and the zone into Calculate and brings DayKind back, so the line with
    // the day's description may only be printed after that call. The same State is used again for
    // the twilights.
    TCalculationState State;
    State.Year = Date->Year;
    State.TimeZone = *Zone;
    // The coordinates are narrowed to 64 bits here, as a place stores them. For a place from the
    // list this undoes the earlier negation exactly: a stored -52.52 became 52.52 in Lat and is
    // -52.52 again.
    TFloPoint Place{double(*Lon), double(-*Lat)}; // places hold south-positive latitudes
    TResultTexts Texts;
    Calculate(State, &Place, std::uint8_t(Date->Month), std::uint8_t(Date->Day), Texts);

    const std::size_t W = 14;
    // A coordinate of a list is a 64-bit value: it is shown by the shortest decimal that
    // stands for it, not by the extended type's rendering of its binary value.
    const auto Shown = [&](long double Value) {
        // Widening a stored 0.1 would yield about 0.10000000000000000555 in the extended type.
        // Going through the text "0.1" gives the extended value nearest to one tenth instead,
        // which the display form can show without stray digits. Coordinates typed as options are
        // already extended values and are shown as they are.
        return Utf8(RealToText(
            PlaceName ? std::strtold(ShortestText(double(Value)).c_str(), nullptr) : Value,
            ofDisplay));
    };
    if (PlaceName) Out << Padded("Place", W) << Utf8(Found) << "\n";
    Out << Padded("Longitude", W) << Shown(*Lon) << " (east positive)\n";
    Out << Padded("Latitude", W) << Shown(*Lat) << " (north positive)\n";
    char DateText[32];
    // The sign is printed apart from the digits because a width of 4 would count it: the year -44
    // appears as -0044, where a signed number would give -044.
    std::snprintf(DateText, sizeof DateText, "%s%04lld-%02d-%02d", Date->Year < 0 ? "-" : "",
                  std::llabs(Date->Year), Date->Month, Date->Day);
    Out << Padded("Date", W) << DateText << "\n";
    Out << Padded("Time zone", W) << Utf8(RealToText(*Zone, ofDisplay))
        << " (hours to add for UT)\n";
    Out << Padded("Day", W) << DayKindWords(State.DayKind) << "\n\n";
    Out << Padded("", W) << Padded("Time", 14) << "Azimuth\n";
    Out << Padded("Sunrise", W) << Padded(Utf8(Texts.SunriseTime), 14) << Utf8(Texts.SunriseAzimuth)
        << "\n";
    Out << Padded("Sunset", W) << Padded(Utf8(Texts.SunsetTime), 14) << Utf8(Texts.SunsetAzimuth)
        << "\n";
    Out << Padded("Day Length", W) << Utf8(Texts.DayLength) << "\n";
    Out << Padded("Night Length", W) << Utf8(Texts.NightLength) << "\n";
    if (Twilight) {
        // Calculated only on request, after the main block has been written, so the lines above
        // are the same with and without --twilight.
        TTwilightTexts T;
        CalculateTwilight(State, &Place, std::uint8_t(Date->Month), std::uint8_t(Date->Day), T);
        Out << "\n" << Padded("", W) << Padded("Dawn", 14) << "Dusk\n";
        // The order must match the index of Dawn and Dusk, which is that of TTwilightKind: civil,
        // nautical, astronomical.
        const char* const Names[] = {"Civil", "Nautical", "Astronomical"};
        for (std::size_t K = 0; K < 3; ++K)
            Out << Padded(Names[K], W) << Padded(Utf8(T.Dawn[K]), 14) << Utf8(T.Dusk[K]) << "\n";
        // The word "(altitude)" depends on there being an altitude text, so that a date without a
        // solar noon does not show a label with nothing before it.
        Out << Padded("Solar Noon", W) << Padded(Utf8(T.SolarNoon), 14)
            << (T.NoonAltitude.empty() ? "" : Utf8(T.NoonAltitude) + " (altitude)") << "\n";
        Out << Padded("Day Change", W) << Utf8(T.DayLengthChange) << " (since the day before)\n";
        // The line appears only when FindPolarPeriod returns a period; for other dates it is left
        // out rather than printed empty.
        const TCalendarDate Day{Date->Year, std::uint8_t(Date->Month), std::uint8_t(Date->Day)};
        if (const std::optional<TPolarPeriod> Polar = FindPolarPeriod(Place, *Zone, Day))
            Out << Padded("Polar Period", W) << Utf8(PolarPeriodText(*Polar)) << "\n";
    }
    return 0;
}

// The longest batch line read: a line holds six numbers, and a number longer than the
// extended reader takes is malformed anyway. Longer lines are reported without being kept.
constexpr std::size_t MaxBatchLine = 4096;

// What a batch line asks for: the date as the routine takes it, the place with a
// north-positive latitude (degrees) and the time zone (hours to add for UT).
struct TBatchLine {
    std::int32_t Year;
    // Wider than the 8-bit parameters they are passed to, so that ReadBatchLine can see and refuse
    // a value such as 256 before the conversion would turn it into 0.
    int Month, Day;
    long double Lon, Lat, Zone;
};

// The fields of a batch line, split at blanks and tabs, into Line; the reason otherwise.
std::optional<std::string> ReadBatchLine(std::string_view L, TBatchLine& Line) {
    // Holds one field more than a correct line has. Count goes on past the array while the surplus
    // fields are not stored, so a line of nine fields is reported with "found 9" and nothing is
    // written beyond F[6].
    std::string_view F[7];
    int Count = 0;
    std::size_t I = 0;
    while (I < L.size()) {
        // The carriage return counts as a blank, which lets lines ending in CR LF pass as they
        // are.
        while (I < L.size() && (L[I] == ' ' || L[I] == '\t' || L[I] == '\r'))
            ++I;
        // Blanks at the end of the line would otherwise be counted as one more, empty field.
        if (I == L.size()) break;
        std::size_t Start = I;
        while (I < L.size() && L[I] != ' ' && L[I] != '\t' && L[I] != '\r')
            ++I;
        if (Count < 7) F[Count] = L.substr(Start, I - Start);
        ++Count;
    }
    // Has to come before the reading below, which uses F[0] to F[5] and relies on all six being
    // set.
    if (Count != 6)
        return "expected 6 fields 'year month day longitude latitude timezone', found " +
               std::to_string(Count);
    // Any 32-bit year is let through; SunRiseSet clamps magnitudes beyond 900000 itself.
    if (!ReadWholeNumber(F[0], Line.Year))
        return "the year " + Quoted(F[0]) + " is not a whole number from -2147483648 to 2147483647";
    // The limits are those of the 8-bit parameter, not of the calendar: month 13 passes and is
    // left to the routine, while 256 would silently become month 0.
    if (!ReadWholeNumber(F[1], Line.Month) || Line.Month < 0 || Line.Month > 255)
        return "the month " + Quoted(F[1]) + " is not a whole number from 0 to 255";
    if (!ReadWholeNumber(F[2], Line.Day) || Line.Day < 0 || Line.Day > 255)
        return "the day " + Quoted(F[2]) + " is not a whole number from 0 to 255";
    // NaN, infinities and values beyond the extended range (which read as infinite) are no
    // place and no zone; the routine would turn them into a day kind of its own choosing. The
    // text results take the place as the program stores one, in 64-bit coordinates, so a
    // coordinate must fit those in either output mode.
    constexpr long double CoordinateLimit = std::numeric_limits<double>::max();
    constexpr long double ZoneLimit = std::numeric_limits<long double>::max();
    // Pairs each number with its place in Line and its limit, so one loop reads, checks and stores
    // the three of them. When a check fails, Line stays partly filled, and the caller must not use
    // it.
    const struct {
        const char* Name;
        long double* Value;
        long double Limit;
    } Numbers[] = {{"longitude", &Line.Lon, CoordinateLimit},
                   {"latitude", &Line.Lat, CoordinateLimit},
                   {"time zone", &Line.Zone, ZoneLimit}};
    for (int N = 0; N < 3; ++N) {
        const std::string Field = std::string("the ") + Numbers[N].Name + " " + Quoted(F[3 + N]);
        // A text that reads as NaN is refused here under the same message as one that is no number
        // at all.
        if (!ReadExtended(F[3 + N], *Numbers[N].Value) || std::isnan(*Numbers[N].Value))
            return Field + " is not a number";
        // An infinity exceeds both limits. A longitude of 1e400 fits the extended type but not a
        // 64-bit coordinate and is refused, while the same figure passes as a time zone. The
        // message is chosen by the limit that applied.
        if (!(std::fabs(*Numbers[N].Value) <= Numbers[N].Limit))
            return Field + (Numbers[N].Limit == ZoneLimit ? " is not finite"
                                                          : " is beyond the 64-bit range");
    }
    return std::nullopt;
}

// The results of a batch, one output line for each input line.
class TBatch {
  public:
    // Keeps references to both streams, which therefore have to outlive the batch.
    TBatch(bool TextMode, bool Twilight, std::ostream& Out, std::ostream& Err)
        : TextMode(TextMode), Twilight(Twilight), Out(Out), Err(Err) {
        // Twice the size at which Line writes the buffer out, so that the lines added up to that
        // point normally need no reallocation.
        Buffer.reserve(1 << 17);
    }

    // Takes one input line without its line feed and adds exactly one output line. Number serves
    // the error message alone.
    void Line(std::string_view L, std::int64_t Number) {
        if (L.find_first_not_of(" \t\r") == std::string_view::npos) {
            Buffer += '\n';
        } else {
            TBatchLine Values;
            // Fail writes its own line end, so this path returns before the one added below;
            // falling through would put an extra empty line into the output and shift the results
            // against their inputs.
            if (const std::optional<std::string> Why = ReadBatchLine(L, Values))
                return Fail(Number, *Why);
            if (TextMode)
                WriteTexts(Values);
            else
                WriteNumbers(Values);
            Buffer += '\n';
        }
        // Writes in blocks of about 64 KB instead of line by line. The result can be ignored here
        // because a failed stream stays failed, and ReadBatch asks again after each chunk.
        if (Buffer.size() >= (1 << 16)) Flush();
    }

    void TooLong(std::int64_t Number) {
        Fail(Number, "the line is longer than " + std::to_string(MaxBatchLine) + " characters");
    }

    // False when the output failed; nothing more is then worth computing.
    bool Flush() {
        // The buffer is emptied whether or not the write worked; after a failure its contents are
        // lost, but it cannot grow while the rest of a chunk is still being processed.
        Out.write(Buffer.data(), std::streamsize(Buffer.size()));
        Buffer.clear();
        return bool(Out);
    }

    // Set by Fail and read by RunBatch at the end, so one malformed line makes the exit code 1
    // without stopping the others.
    bool AnyFailed = false;

  private:
    // Relies on RunBatch having switched DisplaySettings to the English ones, since Append keeps
    // just the low part of each character. The place is narrowed to 64 bits and its latitude
    // turned south-positive, as Calculate expects it.
    void WriteTexts(const TBatchLine& V) {
        TCalculationState State;
        State.Year = V.Year;
        State.TimeZone = V.Zone;
        TFloPoint Place{double(V.Lon), double(-V.Lat)};
        TResultTexts T;
        Calculate(State, &Place, std::uint8_t(V.Month), std::uint8_t(V.Day), T);
        for (const std::u16string* S : {&T.SunriseTime, &T.SunriseAzimuth, &T.SunsetTime,
                                        &T.SunsetAzimuth, &T.DayLength, &T.NightLength}) {
            // Comparing addresses finds the first column, the one that gets no tab before it. The
            // tabs are written for empty texts too, so a line has 6 columns, or 15 with the
            // twilights, on any kind of day.
            if (S != &T.SunriseTime) Buffer += '\t';
            Append(*S);
        }
        if (!Twilight) return;
        TTwilightTexts W;
        CalculateTwilight(State, &Place, std::uint8_t(V.Month), std::uint8_t(V.Day), W);
        // Dawn and dusk alternate, from civil to astronomical: civil dawn, civil dusk, nautical
        // dawn and so on.
        for (std::size_t K = 0; K < 3; ++K) {
            Buffer += '\t';
            Append(W.Dawn[K]);
            Buffer += '\t';
            Append(W.Dusk[K]);
        }
        for (const std::u16string* S : {&W.SolarNoon, &W.NoonAltitude, &W.DayLengthChange}) {
            Buffer += '\t';
            Append(*S);
        }
    }

    void Append(const std::u16string& Text) {
        for (char16_t C : Text)
            Buffer += char(C); // the English texts are plain ASCII
    }

    // Goes to the solar routines directly, so the inputs keep their extended precision and the
    // latitude stays north-positive, unlike in WriteTexts. A line has 5 fields, or 16 with the
    // twilights: three groups of kind, dawn and dusk, then noon and altitude.
    void WriteNumbers(const TBatchLine& V) {
        // The zeros matter: SunRiseSet leaves the variables of an event that does not happen
        // untouched, and the output promises 0 for them. Kind needs no start value because it is
        // set on any day.
        long double Rise = 0, Set = 0, RiseAz = 0, SetAz = 0;
        std::uint8_t Kind;
        SunRiseSet(V.Year, std::uint8_t(V.Month), std::uint8_t(V.Day), V.Lon, V.Lat, V.Zone, Rise,
                   Set, RiseAz, SetAz, Kind);
        // The kinds run from 0 to 4, so a single digit is enough.
        Buffer += char('0' + Kind);
        for (long double X : {Rise, Set, RiseAz, SetAz})
            AppendNumber(X);
        if (!Twilight) return;
        const TSunTwilight Sun =
            SunTwilight(V.Year, std::uint8_t(V.Month), std::uint8_t(V.Day), V.Lon, V.Lat, V.Zone);
        // No test of the kind is needed before printing, because dawns and dusks that do not apply
        // are 0 in the result, and so are the noon fields on a date without a transit.
        for (const TTwilight& T : Sun.Twilight) {
            Buffer += ' ';
            Buffer += char('0' + T.DayKind);
            AppendNumber(T.Dawn);
            AppendNumber(T.Dusk);
        }
        AppendNumber(Sun.Noon.Time);
        AppendNumber(Sun.Noon.Altitude);
    }

    // Puts the blank before the number, which leaves no blank at the end of a line; the day kind
    // written first needs none.
    void AppendNumber(long double X) {
        char Number[64];
        Buffer += ' ';
        Buffer.append(Number, std::size_t(FormatExtendedG21(X, Number)));
    }

    // The line keeps its place in the output as the word "malformed"; the reason goes to
    // standard error, after the results before it, so that both keep their order when they
    // share a terminal.
    void Fail(std::int64_t Number, const std::string& Why) {
        Buffer += "malformed\n";
        Flush();
        Err << "daylark-cli batch: line " << Number << ": " << Why << "\n";
        AnyFailed = true;
    }

    bool TextMode;
    bool Twilight; // the opt-in columns of the twilights and the solar noon
    std::ostream& Out;
    std::ostream& Err;
    // Finished output lines waiting for Flush. They leave when about 64 KB have gathered, at a
    // malformed line and at the end of each input chunk.
    std::string Buffer;
};

// Cuts the input into lines for Batch; a line longer than MaxBatchLine is not kept in
// memory but reported. False when the output failed on the way.
bool ReadBatch(std::istream& In, TBatch& Batch) {
    // Reads 64 KB at a time. A call to read returns when the chunk is full or the input ends, so
    // results come in blocks; they do not answer each line as it is typed.
    std::vector<char> Chunk(1 << 16);
    std::string Pending; // a line cut by the end of a chunk
    // Remembers that the current line has already passed the limit. Pending is cleared at that
    // moment, so without the flag the rest of the line would look like a new, short one.
    bool PendingTooLong = false;
    std::int64_t Number = 0;
    // Completes a line from what earlier chunks left in Pending and the piece Rest of the current
    // one. With "2024 6 2" pending and "1 13.4 52.5 -2" as the rest, Batch gets "2024 6 21 13.4
    // 52.5 -2".
    const auto EndLine = [&](std::string_view Rest) {
        // Counts blank, malformed and overlong lines as well, so the numbers in the messages are
        // those an editor shows.
        ++Number;
        // A line of exactly 4096 characters is still accepted; a carriage return before the line
        // feed counts as one of them.
        if (PendingTooLong || Pending.size() + Rest.size() > MaxBatchLine) {
            Batch.TooLong(Number);
        } else if (Pending.empty()) {
            // The usual case, a line that lies wholly within the chunk, is passed on without being
            // copied.
            Batch.Line(Rest, Number);
        } else {
            Pending.append(Rest);
            Batch.Line(Pending, Number);
        }
        Pending.clear();
        PendingTooLong = false;
    };
    // The last read usually comes up short and ends the loop through the stream's state, but
    // gcount still tells how much arrived, and that part is processed before the condition is
    // tested again.
    while (In) {
        In.read(Chunk.data(), std::streamsize(Chunk.size()));
        std::string_view Data(Chunk.data(), std::size_t(In.gcount()));
        while (!Data.empty()) {
            std::size_t End = Data.find('\n');
            if (End == std::string_view::npos) {
                // No line feed is left in this chunk, so the remainder is kept for the next one
                // unless it makes the line too long. An endless line therefore never takes more
                // than MaxBatchLine characters of Pending.
                if (PendingTooLong || Pending.size() + Data.size() > MaxBatchLine) {
                    PendingTooLong = true;
                    Pending.clear();
                } else {
                    Pending.append(Data);
                }
                break;
            }
            EndLine(Data.substr(0, End));
            // Drops the line and its line feed; two line feeds in a row thus give an empty line,
            // which is answered with an empty line.
            Data.remove_prefix(End + 1);
        }
        // Ends the work once the output is gone, instead of reading on through an input that may
        // have no end.
        if (!Batch.Flush()) return false;
    }
    // Handles a last line without a line feed. Input that ends with one leaves Pending empty, and
    // no additional line is counted.
    if (!Pending.empty() || PendingTooLong) EndLine({});
    return Batch.Flush();
}

int RunBatch(int ArgCount, const char* const* Args, std::istream& In, std::ostream& Out,
             std::ostream& Err) {
    bool TextMode = false, Twilight = false;
    TOptions Options("batch", ArgCount, Args, Err);
    while (Options.More()) {
        if (Options.IsHelp()) {
            Out << BatchHelp;
            return 0;
        }
        if (Options.TakeFlag("--text"))
            TextMode = true;
        else if (Options.TakeFlag("--twilight"))
            Twilight = true;
        else
            Options.Unknown();
    }
    if (Options.Failed) return 2;
    // DisplaySettings is shared by the whole program, so the user's settings are saved before the
    // English ones replace them for text output. They are put back as soon as the reading is over,
    // ahead of both returns.
    TDisplaySettings Saved = DisplaySettings;
    if (TextMode) DisplaySettings = EnglishDisplaySettings();
    TBatch Batch(TextMode, Twilight, Out, Err);
    const bool Written = ReadBatch(In, Batch);
    DisplaySettings = Saved;
    // The ordinary end of input sets other state flags than bad, so this singles out a real read
    // error. A failed output is not mentioned here: RunCli finds it when flushing and turns a code
    // of 0 into 1.
    if (Written && In.bad()) {
        Err << "daylark-cli batch: cannot read standard input\n";
        return 1;
    }
    return Batch.AnyFailed ? 1 : 0;
}

int RunTable(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    std::optional<std::string_view> ListName;
    std::optional<TDate> From, To;
    TTableRequest Request;
    TOptions Options("table", ArgCount, Args, Err);
    while (Options.More()) {
        if (Options.IsHelp()) {
            Out << TableHelp;
            return 0;
        }
        if (auto V = Options.Take("--list")) {
            ListName = V;
        } else if (auto V = Options.Take("--from")) {
            if (!(From = ReadDate(*V)))
                Options.Fail("--from needs a date YYYY-MM-DD that exists, not " + Quoted(*V));
        } else if (auto V = Options.Take("--to")) {
            if (!(To = ReadDate(*V)))
                Options.Fail("--to needs a date YYYY-MM-DD that exists, not " + Quoted(*V));
        } else if (auto V = Options.Take("--format")) {
            if (*V == "csv")
                Request.Format = tfCSV;
            else if (*V == "ics")
                Request.Format = tfICS;
            else
                Options.Fail("--format needs csv or ics, not " + Quoted(*V));
        } else if (Options.TakeFlag("--twilight")) {
            Request.Twilight = true;
        } else if (!Options.Failed) {
            Options.Unknown();
        }
    }
    if (Options.Failed) return 2;
    // The list has no default here, unlike in sun, year and places, so it is required together
    // with both dates.
    if (!ListName || !From || !To) {
        Err << "daylark-cli table: --list, --from and --to are required (see daylark-cli table "
               "--help)\n";
        return 2;
    }
    // The narrowing loses nothing, because ReadDate accepts just dates that exist.
    Request.From = {From->Year, std::uint8_t(From->Month), std::uint8_t(From->Day)};
    Request.To = {To->Year, std::uint8_t(To->Month), std::uint8_t(To->Day)};
    // Checked before the list is loaded, so that a wrong range is reported as a usage error with
    // code 2 even when the file cannot be read either.
    switch (CheckTableRange(Request.From, Request.To, Request.Format)) {
    case trReversed:
        Err << "daylark-cli table: --to lies before --from\n";
        return 2;
    case trICSYears:
        Err << "daylark-cli table: an iCalendar file holds the years " << ICSFirstYear << " to "
            << ICSLastYear << "\n";
        return 2;
    case trTooLong:
        Err << "daylark-cli table: from --from to --to are " << TableDays(Request.From, Request.To)
            << " days, more than " << MaxTableDays << "\n";
        return 2;
    case trNone:
        break;
    }
    TDb Db;
    if (!LoadList("table", ListName, Db, Err)) return 1;
    for (int I = 1; I <= Db.DbItemCount; ++I) {
        const TDbItem& Item = Db.DbItems[std::size_t(I)];
        // The name and the coordinates are copied into the request as stored, with the latitude
        // south-positive. No time zone is set in Request here, in contrast to WriteYearCSV.
        Request.Places.push_back({Item.Name, Item.Data<TFloPoint>()});
    }
    Request.Stamp = std::int64_t(std::time(nullptr));
    // The callback hands the text to Out and tells the writer whether that worked. The overall
    // result is not used, because a failed Out stays failed and RunCli reports it with its reason.
    WriteSunTable(Request, [&](std::string_view Text, double) {
        Out.write(Text.data(), std::streamsize(Text.size()));
        return bool(Out);
    });
    return 0;
}

// Writes the table of a year at one place to FileName; the file replaces an old one only
// when complete.
bool WriteYearCSV(const TTablePlace& Place, std::int32_t Year, long double Zone,
                  const std::u16string& FileName) {
    // The format is left at the request's default; the range, the twilight columns and the zone
    // are set explicitly.
    TTableRequest Request;
    Request.Places = {Place};
    Request.From = {Year, 1, 1};
    // A starting value that the loop below corrects where the calendar skips days. In 1582 it
    // steps down ten times, from 31 to 21 December; in a year without such a gap the first
    // comparison already matches and the day stays 31.
    Request.To = {Year, 12, 31};
    // The table counts days by their numbers, which jump from 21 December 1582 to 1 January
    // 1583: the year ends with the last day whose number is its own.
    while (Request.To.Day > 1 &&
           !(DateOfJulianDayNumber(JulianDayNumber(Request.To)) == Request.To))
        --Request.To.Day;
    Request.Twilight = true;
    // One fixed zone for the whole file: the one given by --tz, or the one RunYear derived from
    // the longitude.
    Request.TimeZone = Zone;
    TFile File;
    if (!File.Open(FileName, fmRewrite, ffSequentialScan | ffNoByteOrderMark)) return false;
    const bool Written = WriteSunTable(
        Request, [&](std::string_view Text, double) { return File.WriteNoConversion(Text); });
    // Has to be set before Close, which is when the incomplete file is dropped instead of taking
    // the old one's place.
    if (!Written) File.SetDeleteAfterClose(true);
    // Close stands first so that it runs even after a failed write; with the operands swapped it
    // would be skipped. Its own result counts too, since the last data may fail only then.
    return File.Close() && Written;
}

// Writes its results to files named by the options; Out receives nothing but the help text. Both
// files are made from the same place, year and zone, so the table matches the chart.
int RunYear(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    std::optional<std::string_view> PlaceName, ListName, Png, Csv;
    std::optional<long double> Zone;
    std::int32_t Year = Today().Year;
    TOptions Options("year", ArgCount, Args, Err);
    while (Options.More()) {
        if (Options.IsHelp()) {
            Out << YearHelp;
            return 0;
        }
        if (auto V = Options.Take("--place")) {
            PlaceName = V;
        } else if (auto V = Options.Take("--list")) {
            ListName = V;
        } else if (auto V = Options.Take("--year")) {
            // The number is read straight into Year, replacing the default of this year. The range
            // is tested only after a successful reading; it is the one within which SunRiseSet
            // does not clamp.
            if (!ReadWholeNumber(*V, Year) || Year < -900000 || Year > 900000)
                Options.Fail("--year needs a whole number -900000..900000, not " + Quoted(*V));
        } else if (auto V = Options.Take("--tz")) {
            if (!(Zone = ReadNumberOption(Options, "--tz", *V))) return 2;
        } else if (auto V = Options.Take("--png")) {
            Png = V;
        } else if (auto V = Options.Take("--csv")) {
            Csv = V;
        } else if (!Options.Failed) {
            Options.Unknown();
        }
    }
    if (Options.Failed) return 2;
    // Checked before any file is opened, so a missing output option costs no work and leaves
    // nothing behind.
    if (!PlaceName || (!Png && !Csv)) {
        Err << "daylark-cli year: --place and --png or --csv are required (see daylark-cli year "
               "--help)\n";
        return 2;
    }
    TDb Db;
    if (!LoadList("year", ListName, Db, Err)) return 1;
    const int Entry = FindPlace(Db, "year", *PlaceName, Err);
    if (Entry < 1) return 1;
    const TDbItem& Item = Db.DbItems[std::size_t(Entry)];
    const TFloPoint Place = Item.Data<TFloPoint>();
    if (!Zone) Zone = AutoTimeZone(Place.X);
    // The table comes first, and a failure there ends the command before the picture is begun. A
    // failure of the picture, in turn, leaves a finished table in place.
    if (Csv) {
        const std::u16string FileName = CommandLineFile(*Csv);
        if (!WriteYearCSV({Item.Name, Place}, Year, *Zone, FileName)) {
            Err << "daylark-cli year: cannot write " << Utf8(FileName) << "\n";
            return 1;
        }
    }
    if (Png) {
        const TYearTable Table = MakeYearTable(Place, *Zone, Year);
        const TDate Now = Today();
        const TCalendarDate TodayDate{Now.Year, std::uint8_t(Now.Month), std::uint8_t(Now.Day)};
        // Err is passed along for the reason of a failure, so that this function adds just the
        // exit code.
        if (!WriteYearPicture(Table, YearChartTitle(Item.Name, Table), TodayDate,
                              CommandLineFile(*Png), Err))
            return 1;
    }
    return 0;
}

// Each expression is read with a collector and the widest bounds, so that every complaint
// of the program is shown rather than only the first.
int RunEval(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    // Takes the arguments as they come, without a TOptions, so an expression such as -3+5 is not
    // mistaken for an option. The help words count in first position only.
    if (ArgCount >= 1 && IsHelp(Args[0])) {
        Out << EvalHelp;
        return 0;
    }
    if (ArgCount < 1) {
        Err << "daylark-cli eval: no expression given (see daylark-cli eval --help)\n";
        return 2;
    }
    bool AnyFailed = false;
    // Goes on after a failed expression, which gets no output line. The results therefore line up
    // with the arguments only when the exit code is 0.
    for (int I = 0; I < ArgCount; ++I) {
        const std::string_view Text = Args[I];
        // The bounds lie just inside the range of the 80-bit extended type, whose largest value is
        // about 1.19e4932. A value of 0 is printed like any other, because the test is for the
        // presence of a result.
        if (const std::optional<long double> Value =
                ReadExpression("eval", Quoted(Text), Text, -1.1e4932L, 1.1e4932L, Err))
            Out << Utf8(RealToText(*Value, ofIO)) << "\n";
        else
            AnyFailed = true;
    }
    return AnyFailed ? 1 : 0;
}

int RunPlaces(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    std::optional<std::string_view> ListName;
    // Stays empty without --sort, and the places are then printed in the order of the file.
    std::optional<TPlaceSort> Sort;
    TOptions Options("places", ArgCount, Args, Err);
    while (Options.More()) {
        if (Options.IsHelp()) {
            Out << PlacesHelp;
            return 0;
        }
        if (auto V = Options.Take("--list")) {
            ListName = V;
        } else if (auto V = Options.Take("--sort")) {
            if (*V == "name")
                Sort = psName;
            else if (*V == "longitude")
                Sort = psLongitude;
            else if (*V == "latitude")
                Sort = psLatitude;
            else
                Options.Fail("--sort needs name, longitude or latitude, not " + Quoted(*V));
        } else if (!Options.Failed) {
            Options.Unknown();
        }
    }
    if (Options.Failed) return 2;
    TDb Db;
    if (!LoadList("places", ListName, Db, Err)) return 1;
    // Sorts the copy in memory; the list file itself is not written.
    if (Sort) SortPlaces(Db, *Sort);
    Out << "#Place\tLongitude (east)\tLatitude (north)\n";
    // Also stops when Out has failed, as with a pipe whose reader has gone, rather than formatting
    // the rest of a long list for nothing.
    for (int I = 1; I <= Db.DbItemCount && Out; ++I) {
        const TDbItem& Item = Db.DbItems[std::size_t(I)];
        const TFloPoint& Place = Item.Data<TFloPoint>();
        // Written with the shortest exact decimals and a point, whatever the regional settings
        // are, so that other programs can read the columns. The minus turns the stored
        // south-positive latitude round: -52.52 is printed as 52.52.
        Out << Utf8(Item.Name) << "\t" << ShortestText(Place.X) << "\t" << ShortestText(-Place.Y)
            << "\n";
    }
    return 0;
}

int RunConvert(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    std::vector<std::string_view> Files;
    TOptions Options("convert", ArgCount, Args, Err);
    while (Options.More()) {
        if (Options.IsHelp()) {
            Out << ConvertHelp;
            return 0;
        }
        // Collects whatever is given and leaves the judgement to the count below, so one message
        // covers too few names and too many.
        Files.push_back(Options.TakePlain());
    }
    if (Files.size() != 2) {
        Err << "daylark-cli convert: needs an input and an output file (see daylark-cli convert "
               "--help)\n";
        return 2;
    }
    TDb Db;
    // The whole list is in memory before the output is touched. LoadList prints why the input
    // could not be read, so just the exit code is added here.
    if (!LoadList("convert", Files[0], Db, Err)) return 1;
    const std::u16string Output = CommandLineFile(Files[1]);
    if (!SavePlaceList(Db, Output)) {
        Err << "daylark-cli convert: cannot write " << Utf8(Output) << "\n";
        return 1;
    }
    return 0;
}

// Runs one command. The exit codes are those of RunCli.
int RunCommand(std::string_view Command, int ArgCount, const char* const* Args, std::istream& In,
               std::ostream& Out, std::ostream& Err) {
    // Accepts the help words in the command's place too, so "--help sun" gives the same text as
    // "help sun". Words after the topic are ignored.
    if (IsHelp(Command) || Command == "help") {
        // An empty topic stands for none and selects the general text at the end of the chain.
        std::string_view Topic = ArgCount > 0 ? Args[0] : "";
        if (Topic == "sun")
            Out << SunHelp;
        else if (Topic == "batch")
            Out << BatchHelp;
        else if (Topic == "eval")
            Out << EvalHelp;
        else if (Topic == "table")
            Out << TableHelp;
        else if (Topic == "places")
            Out << PlacesHelp;
        else if (Topic == "year")
            Out << YearHelp;
        else if (Topic == "convert")
            Out << ConvertHelp;
        else if (Topic == "picture")
            Out << PictureHelp;
        else if (Topic.empty())
            Out << ToolHelp;
        else {
            // A wrong topic is a usage error: it goes to Err with code 2, and Out stays empty.
            Err << "daylark-cli help: unknown command " << Quoted(Topic)
                << " (see daylark-cli --help)\n";
            return 2;
        }
        return 0;
    }
    if (Command == "--version") {
        Out << VersionText("daylark-cli");
        return 0;
    }
    // Out and Err go to each command, while the input stream goes to batch alone, the one command
    // that reads it.
    if (Command == "sun") return RunSun(ArgCount, Args, Out, Err);
    if (Command == "batch") return RunBatch(ArgCount, Args, In, Out, Err);
    if (Command == "table") return RunTable(ArgCount, Args, Out, Err);
    if (Command == "eval") return RunEval(ArgCount, Args, Out, Err);
    if (Command == "places") return RunPlaces(ArgCount, Args, Out, Err);
    if (Command == "convert") return RunConvert(ArgCount, Args, Out, Err);
    if (Command == "picture") return RunPicture(ArgCount, Args, Out, Err);
    if (Command == "year") return RunYear(ArgCount, Args, Out, Err);
    // The general help follows the message on Err, not on Out, so a script that captures the
    // output does not take it for a result.
    Err << "daylark-cli: unknown command " << Quoted(Command) << "\n\n" << ToolHelp;
    return 2;
}

} // namespace

// Expects the arguments without the program's name, as main passes them. The streams are
// parameters, so nothing in here is tied to the standard ones. It has the last word on the exit
// code, because only after the final flush is it known whether the output arrived.
int RunCli(int ArgCount, const char* const* Args, std::istream& In, std::ostream& Out,
           std::ostream& Err) {
    if (ArgCount < 1) {
        Err << ToolHelp;
        return 2;
    }
    const std::string_view Command = Args[0];
    const int Code = RunCommand(Command, ArgCount - 1, Args + 1, In, Out, Err);
    // What is written is only done once it has left the buffers: a full disk or a closed
    // pipe fails the command, whatever it found before.
    if (!Out.flush()) {
        Err << "daylark-cli: cannot write to standard output: " << OutputFault(Out) << "\n";
        // A failed output turns success into 1, but an earlier 1 or 2 is kept, since it says more
        // about what went wrong first.
        return Code == 0 ? 1 : Code;
    }
    return Code;
}
