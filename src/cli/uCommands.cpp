#include "cli/uCommands.h"

#include "model/uCalculation.h"
#include "text/uCharset.h"
#include "cli/uExtendedText.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "cli/uPictureCommand.h"
#include "places/uPlaceFiles.h"
#include "astro/uSunInfo.h"
#include "text/uTypes.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwctype>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const ToolHelp =
    "Usage: daylark-cli COMMAND [OPTIONS]\n"
    "       daylark-cli --help | --version\n"
    "\n"
    "Sunrise and sunset for scripts.\n"
    "\n"
    "Commands:\n"
    "  sun     sunrise, sunset, day and night length for one place and date\n"
    "  batch   the same for many lines read from standard input\n"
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
    "or written, an expression or batch line in error), 2 when the command line is not\n"
    "understood.\n";

const char* const SunHelp =
    "Usage: daylark-cli sun --lon X --lat Y [--date YYYY-MM-DD] [--tz Z]\n"
    "       daylark-cli sun --place NAME [--list FILE] [--date YYYY-MM-DD] [--tz Z]\n"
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
    "Usage: daylark-cli batch [--text]\n"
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
    "\n"
    "Blank lines are skipped. A malformed line is reported on standard error with its line\n"
    "number and writes nothing; the other lines are still processed, and the exit code is 1.\n";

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

bool IsHelp(std::string_view A) {
    return A == "--help" || A == "-h";
}

// Options of the form "--name value" or "--name=value".
class TOptions {
  public:
    TOptions(std::string_view Command, std::ostream& Err) : Command(Command), Err(Err) {}

    // Takes the value of option Name at Args[I] (moving I past it); nullopt when Args[I] is
    // another option. Reports a missing value.
    std::optional<std::string_view> Take(int ArgCount, const char* const* Args, int& I,
                                         std::string_view Name, bool& Failed) {
        std::string_view A = Args[I];
        if (A == Name) {
            if (I + 1 >= ArgCount) {
                Err << "daylark-cli " << Command << ": " << Name << " needs a value\n";
                Failed = true;
                return std::nullopt;
            }
            I += 2;
            return std::string_view(Args[I - 1]);
        }
        if (A.size() > Name.size() && A.substr(0, Name.size()) == Name && A[Name.size()] == '=') {
            ++I;
            return A.substr(Name.size() + 1);
        }
        return std::nullopt;
    }

  private:
    std::string_view Command;
    std::ostream& Err;
};

// A number option is read as the program's boxes read a number: an expression in the file
// form within -1000..1000, the program's message when it cannot be read.
std::optional<long double> ReadNumberOption(std::string_view Command, std::string_view Name,
                                            std::string_view Text, std::ostream& Err) {
    try {
        return TextToReal(UTF8ToText(Text), ifIO, nullptr, -1000, 0, 1000);
    } catch (const EConvertError& E) {
        Err << "daylark-cli " << Command << ": " << Name << " needs a number, not \"" << Text
            << "\": " << E.what() << "\n";
        return std::nullopt;
    }
}

// Days of a month in the calendar the solar routine uses for the year: Julian up to 1582,
// Gregorian from 1583.
int DaysInMonth(std::int32_t Year, int Month) {
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month != 2) return Days[Month - 1];
    bool Leap = Year % 4 == 0 && (Year < 1583 || Year % 100 != 0 || Year % 400 == 0);
    return Leap ? 29 : 28;
}

struct TDate {
    std::int32_t Year;
    int Month, Day;
};

template <class T> bool ReadWhole(std::string_view Text, T& Value) {
    if (!Text.empty() && Text[0] == '+') Text.remove_prefix(1);
    auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return Error == std::errc() && End == Text.data() + Text.size() && !Text.empty();
}

std::optional<TDate> ReadDate(std::string_view Text) {
    // YYYY-MM-DD, the year possibly negative (astronomical numbering).
    std::size_t Start = !Text.empty() && Text[0] == '-' ? 1 : 0;
    std::size_t A = Text.find('-', Start);
    if (A == std::string_view::npos) return std::nullopt;
    std::size_t B = Text.find('-', A + 1);
    if (B == std::string_view::npos) return std::nullopt;
    TDate D;
    if (!ReadWhole(Text.substr(0, A), D.Year) ||
        !ReadWhole(Text.substr(A + 1, B - A - 1), D.Month) || !ReadWhole(Text.substr(B + 1), D.Day))
        return std::nullopt;
    if (D.Month < 1 || D.Month > 12 || D.Day < 1 || D.Day > DaysInMonth(D.Year, D.Month))
        return std::nullopt;
    return D;
}

TDate Today() {
    std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    return {Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday};
}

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

std::string Padded(std::string Text, std::size_t Width) {
    // Width in characters of the UTF-8 text (continuation bytes do not count).
    std::size_t Chars = 0;
    for (unsigned char C : Text)
        Chars += (C & 0xC0) != 0x80;
    if (Chars < Width) Text.append(Width - Chars, ' ');
    return Text;
}

// A file named on the command line: relative names are taken from the current folder, as
// a shell user expects (the file layer would take them from the program's folder).
std::u16string CommandLineFile(std::string_view Name) {
    std::error_code Ignored;
    return UTF8ToText(std::filesystem::absolute(std::filesystem::path(Name), Ignored).string());
}

// Loads the list named by --list, or the sample list beside the program. The file layer
// prints its own messages; this adds which command gave up.
bool LoadList(std::string_view Command, std::optional<std::string_view> ListName, TDb& Db,
              std::ostream& Err) {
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
    char Text[32];
    for (int Digits = 1; Digits <= 17; ++Digits) {
        std::snprintf(Text, sizeof Text, "%.*g", Digits, Value);
        if (std::strtod(Text, nullptr) == Value) break;
    }
    return Text;
}

std::u16string UpperCase(std::u16string_view Text) {
    std::u16string Upper(Text);
    for (char16_t& C : Upper)
        C = char16_t(std::towupper(wint_t(C)));
    return Upper;
}

// The entry of the place named Name, compared in upper case by the user's locale: an exact
// name first (the first of several equal ones), else the one name that begins with it. 0
// after a message when none or several fit.
int FindPlace(const TDb& Db, std::string_view Name, std::ostream& Err) {
    const std::u16string Wanted = UpperCase(UTF8ToText(Name));
    std::vector<int> Prefixed;
    for (int I = 1; I <= Db.DbItemCount; ++I) {
        const std::u16string Upper = UpperCase(Db.DbItems[std::size_t(I)].Name);
        if (Upper == Wanted) return I;
        if (Upper.starts_with(Wanted)) Prefixed.push_back(I);
    }
    if (Prefixed.size() == 1) return Prefixed[0];
    if (Prefixed.empty()) {
        Err << "daylark-cli sun: no place named \"" << Name << "\" in the list\n";
        return 0;
    }
    Err << "daylark-cli sun: \"" << Name << "\" fits " << Prefixed.size() << " places:";
    for (std::size_t I = 0; I < Prefixed.size() && I < 10; ++I)
        Err << (I ? ", " : " ") << Utf8(Db.DbItems[std::size_t(Prefixed[I])].Name);
    Err << (Prefixed.size() > 10 ? ", ...\n" : "\n");
    return 0;
}

int RunSun(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    std::optional<long double> Lon, Lat, Zone;
    std::optional<TDate> Date;
    std::optional<std::string_view> PlaceName, ListName;
    TOptions Options("sun", Err);
    bool Failed = false;
    for (int I = 0; I < ArgCount && !Failed;) {
        if (IsHelp(Args[I])) {
            Out << SunHelp;
            return 0;
        }
        if (auto V = Options.Take(ArgCount, Args, I, "--lon", Failed)) {
            if (!(Lon = ReadNumberOption("sun", "--lon", *V, Err))) return 2;
        } else if (auto V = Options.Take(ArgCount, Args, I, "--lat", Failed)) {
            if (!(Lat = ReadNumberOption("sun", "--lat", *V, Err))) return 2;
        } else if (auto V = Options.Take(ArgCount, Args, I, "--tz", Failed)) {
            if (!(Zone = ReadNumberOption("sun", "--tz", *V, Err))) return 2;
        } else if (auto V = Options.Take(ArgCount, Args, I, "--place", Failed)) {
            PlaceName = V;
        } else if (auto V = Options.Take(ArgCount, Args, I, "--list", Failed)) {
            ListName = V;
        } else if (auto V = Options.Take(ArgCount, Args, I, "--date", Failed)) {
            if (!(Date = ReadDate(*V))) {
                Err << "daylark-cli sun: --date needs a date YYYY-MM-DD that exists, not \"" << *V
                    << "\"\n";
                return 2;
            }
        } else if (!Failed) {
            Err << "daylark-cli sun: unknown argument \"" << Args[I]
                << "\" (see daylark-cli sun --help)\n";
            return 2;
        }
    }
    if (Failed) return 2;
    std::u16string Found;
    if (PlaceName) {
        if (Lon || Lat) {
            Err << "daylark-cli sun: --place cannot be combined with --lon or --lat\n";
            return 2;
        }
        TDb Db;
        if (!LoadList("sun", ListName, Db, Err)) return 1;
        const int Entry = FindPlace(Db, *PlaceName, Err);
        if (Entry < 1) return 1;
        const TDbItem& Item = Db.DbItems[std::size_t(Entry)];
        Found = Item.Name;
        Lon = Item.Data<TFloPoint>().X;
        Lat = -Item.Data<TFloPoint>().Y; // the list holds south-positive latitudes
    } else if (ListName) {
        Err << "daylark-cli sun: --list needs --place (see daylark-cli sun --help)\n";
        return 2;
    }
    if (!Lon || !Lat) {
        Err << "daylark-cli sun: --lon and --lat are required (see daylark-cli sun --help)\n";
        return 2;
    }
    if (!Date) Date = Today();
    if (!Zone) Zone = AutoTimeZone(*Lon);

    TCalculationState State;
    State.Year = Date->Year;
    State.TimeZone = *Zone;
    TFloPoint Place{double(*Lon), double(-*Lat)}; // places hold south-positive latitudes
    TResultTexts Texts;
    Calculate(State, &Place, std::uint8_t(Date->Month), std::uint8_t(Date->Day), Texts);

    const std::size_t W = 14;
    // A coordinate of a list is a 64-bit value: it is shown by the shortest decimal that
    // stands for it, not by the extended type's rendering of its binary value.
    const auto Shown = [&](long double Value) {
        return Utf8(RealToText(
            PlaceName ? std::strtold(ShortestText(double(Value)).c_str(), nullptr) : Value,
            ofDisplay));
    };
    if (PlaceName) Out << Padded("Place", W) << Utf8(Found) << "\n";
    Out << Padded("Longitude", W) << Shown(*Lon) << " (east positive)\n";
    Out << Padded("Latitude", W) << Shown(*Lat) << " (north positive)\n";
    char DateText[32];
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
    return 0;
}

// One line of a batch: fields split at blanks and tabs.
class TBatch {
  public:
    TBatch(bool TextMode, std::ostream& Out, std::ostream& Err)
        : TextMode(TextMode), Out(Out), Err(Err) {
        Buffer.reserve(1 << 17);
    }

    void Line(std::string_view L, std::int64_t Number) {
        std::string_view F[7];
        int Count = 0;
        std::size_t I = 0;
        while (I < L.size()) {
            while (I < L.size() && (L[I] == ' ' || L[I] == '\t' || L[I] == '\r'))
                ++I;
            if (I == L.size()) break;
            std::size_t Start = I;
            while (I < L.size() && L[I] != ' ' && L[I] != '\t' && L[I] != '\r')
                ++I;
            if (Count < 7) F[Count] = L.substr(Start, I - Start);
            ++Count;
        }
        if (Count == 0) return;
        if (Count != 6) {
            Fail(Number, "expected 6 fields 'year month day longitude latitude timezone', found " +
                             std::to_string(Count));
            return;
        }
        std::int32_t Year;
        int Month, Day;
        long double Lon, Lat, Zone;
        if (!ReadWhole(F[0], Year))
            return Fail(Number, "the year \"" + std::string(F[0]) +
                                    "\" is not a whole number from -2147483648 to 2147483647");
        if (!ReadWhole(F[1], Month) || Month < 0 || Month > 255)
            return Fail(Number, "the month \"" + std::string(F[1]) +
                                    "\" is not a whole number from 0 to 255");
        if (!ReadWhole(F[2], Day) || Day < 0 || Day > 255)
            return Fail(Number, "the day \"" + std::string(F[2]) +
                                    "\" is not a whole number from 0 to 255");
        if (!ReadExtended(F[3], Lon))
            return Fail(Number, "the longitude \"" + std::string(F[3]) + "\" is not a number");
        if (!ReadExtended(F[4], Lat))
            return Fail(Number, "the latitude \"" + std::string(F[4]) + "\" is not a number");
        if (!ReadExtended(F[5], Zone))
            return Fail(Number, "the time zone \"" + std::string(F[5]) + "\" is not a number");

        if (TextMode) {
            TCalculationState State;
            State.Year = Year;
            State.TimeZone = Zone;
            TFloPoint Place{double(Lon), double(-Lat)};
            TResultTexts T;
            Calculate(State, &Place, std::uint8_t(Month), std::uint8_t(Day), T);
            for (const std::u16string* S : {&T.SunriseTime, &T.SunriseAzimuth, &T.SunsetTime,
                                            &T.SunsetAzimuth, &T.DayLength, &T.NightLength}) {
                if (S != &T.SunriseTime) Buffer += '\t';
                for (char16_t C : *S)
                    Buffer += char(C); // the English texts are plain ASCII
            }
        } else {
            long double Rise = 0, Set = 0, RiseAz = 0, SetAz = 0;
            std::uint8_t Kind;
            SunRiseSet(Year, std::uint8_t(Month), std::uint8_t(Day), Lon, Lat, Zone, Rise, Set,
                       RiseAz, SetAz, Kind);
            Buffer += char('0' + Kind);
            for (long double V : {Rise, Set, RiseAz, SetAz}) {
                char Number[64];
                Buffer += ' ';
                Buffer.append(Number, std::size_t(FormatExtendedG21(V, Number)));
            }
        }
        Buffer += '\n';
        if (Buffer.size() >= (1 << 16)) Flush();
    }

    void Flush() {
        Out.write(Buffer.data(), std::streamsize(Buffer.size()));
        Buffer.clear();
    }

    bool AnyFailed = false;

  private:
    void Fail(std::int64_t Number, const std::string& Why) {
        Flush(); // keep the order of results and messages when both go to one terminal
        Err << "daylark-cli batch: line " << Number << ": " << Why << "\n";
        AnyFailed = true;
    }

    bool TextMode;
    std::ostream& Out;
    std::ostream& Err;
    std::string Buffer;
};

int RunBatch(int ArgCount, const char* const* Args, std::istream& In, std::ostream& Out,
             std::ostream& Err) {
    bool TextMode = false;
    for (int I = 0; I < ArgCount; ++I) {
        std::string_view A = Args[I];
        if (IsHelp(A)) {
            Out << BatchHelp;
            return 0;
        }
        if (A == "--text") {
            TextMode = true;
            continue;
        }
        Err << "daylark-cli batch: unknown argument \"" << A
            << "\" (see daylark-cli batch --help)\n";
        return 2;
    }
    TDisplaySettings Saved = DisplaySettings;
    if (TextMode) DisplaySettings = EnglishDisplaySettings();

    TBatch Batch(TextMode, Out, Err);
    std::vector<char> Chunk(1 << 16);
    std::string Pending; // a line cut by the end of a chunk
    std::int64_t Number = 0;
    while (In) {
        In.read(Chunk.data(), std::streamsize(Chunk.size()));
        std::string_view Data(Chunk.data(), std::size_t(In.gcount()));
        while (!Data.empty()) {
            std::size_t End = Data.find('\n');
            if (End == std::string_view::npos) {
                Pending.append(Data);
                break;
            }
            if (Pending.empty()) {
                Batch.Line(Data.substr(0, End), ++Number);
            } else {
                Pending.append(Data.substr(0, End));
                Batch.Line(Pending, ++Number);
                Pending.clear();
            }
            Data.remove_prefix(End + 1);
        }
    }
    if (!Pending.empty()) Batch.Line(Pending, ++Number);
    Batch.Flush();
    Out.flush();
    DisplaySettings = Saved;
    return Batch.AnyFailed ? 1 : 0;
}

// Each expression is read with a collector and the widest bounds, so that every complaint
// of the program is shown rather than only the first.
int RunEval(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    if (ArgCount >= 1 && IsHelp(Args[0])) {
        Out << EvalHelp;
        return 0;
    }
    if (ArgCount < 1) {
        Err << "daylark-cli eval: no expression given (see daylark-cli eval --help)\n";
        return 2;
    }
    bool AnyFailed = false;
    for (int I = 0; I < ArgCount; ++I) {
        const std::string_view Text = Args[I];
        TParserMessages Messages;
        try {
            const long double Value =
                TextToReal(UTF8ToText(Text), ifIO, &Messages, -1.1e4932L, 0, 1.1e4932L);
            if (Messages.Count() == 0) {
                Out << Utf8(RealToText(Value, ofIO)) << "\n";
                continue;
            }
            for (const TParserMessage& Message : Messages.Messages())
                Err << "daylark-cli eval: \"" << Text << "\": " << Utf8(MessageLine(Message))
                    << "\n";
        } catch (const EConvertError& E) {
            Err << "daylark-cli eval: \"" << Text << "\": " << E.what() << "\n";
        }
        AnyFailed = true;
    }
    return AnyFailed ? 1 : 0;
}

int RunPlaces(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    std::optional<std::string_view> ListName;
    std::optional<TPlaceSort> Sort;
    TOptions Options("places", Err);
    bool Failed = false;
    for (int I = 0; I < ArgCount && !Failed;) {
        if (IsHelp(Args[I])) {
            Out << PlacesHelp;
            return 0;
        }
        if (auto V = Options.Take(ArgCount, Args, I, "--list", Failed)) {
            ListName = V;
        } else if (auto V = Options.Take(ArgCount, Args, I, "--sort", Failed)) {
            if (*V == "name")
                Sort = psName;
            else if (*V == "longitude")
                Sort = psLongitude;
            else if (*V == "latitude")
                Sort = psLatitude;
            else {
                Err << "daylark-cli places: --sort needs name, longitude or latitude, not \"" << *V
                    << "\"\n";
                return 2;
            }
        } else if (!Failed) {
            Err << "daylark-cli places: unknown argument \"" << Args[I]
                << "\" (see daylark-cli places --help)\n";
            return 2;
        }
    }
    if (Failed) return 2;
    TDb Db;
    if (!LoadList("places", ListName, Db, Err)) return 1;
    if (Sort) SortPlaces(Db, *Sort);
    Out << "#Place\tLongitude (east)\tLatitude (north)\n";
    for (int I = 1; I <= Db.DbItemCount; ++I) {
        const TDbItem& Item = Db.DbItems[std::size_t(I)];
        const TFloPoint& Place = Item.Data<TFloPoint>();
        Out << Utf8(Item.Name) << "\t" << ShortestText(Place.X) << "\t" << ShortestText(-Place.Y)
            << "\n";
    }
    return 0;
}

int RunConvert(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    if (ArgCount >= 1 && IsHelp(Args[0])) {
        Out << ConvertHelp;
        return 0;
    }
    if (ArgCount != 2) {
        Err << "daylark-cli convert: needs an input and an output file (see daylark-cli convert "
               "--help)\n";
        return 2;
    }
    TDb Db;
    if (!LoadList("convert", std::string_view(Args[0]), Db, Err)) return 1;
    const std::u16string Output = CommandLineFile(Args[1]);
    if (!SavePlaceList(Db, Output)) {
        Err << "daylark-cli convert: cannot write " << Utf8(Output) << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int RunCli(int ArgCount, const char* const* Args, std::istream& In, std::ostream& Out,
           std::ostream& Err) {
    if (ArgCount < 1) {
        Err << ToolHelp;
        return 2;
    }
    std::string_view Command = Args[0];
    if (IsHelp(Command) || Command == "help") {
        std::string_view Topic = ArgCount > 1 ? Args[1] : "";
        if (Topic == "sun")
            Out << SunHelp;
        else if (Topic == "batch")
            Out << BatchHelp;
        else if (Topic == "eval")
            Out << EvalHelp;
        else if (Topic == "places")
            Out << PlacesHelp;
        else if (Topic == "convert")
            Out << ConvertHelp;
        else if (Topic == "picture")
            Out << PictureHelp;
        else if (Topic.empty())
            Out << ToolHelp;
        else {
            Err << "daylark-cli help: unknown command \"" << Topic
                << "\" (see daylark-cli --help)\n";
            return 2;
        }
        return 0;
    }
    if (Command == "--version") {
        Out << VersionText("daylark-cli");
        return 0;
    }
    if (Command == "sun") return RunSun(ArgCount - 1, Args + 1, Out, Err);
    if (Command == "batch") return RunBatch(ArgCount - 1, Args + 1, In, Out, Err);
    if (Command == "eval") return RunEval(ArgCount - 1, Args + 1, Out, Err);
    if (Command == "places") return RunPlaces(ArgCount - 1, Args + 1, Out, Err);
    if (Command == "convert") return RunConvert(ArgCount - 1, Args + 1, Out, Err);
    if (Command == "picture") return RunPicture(ArgCount - 1, Args + 1, Out, Err);
    Err << "daylark-cli: unknown command \"" << Command << "\"\n\n" << ToolHelp;
    return 2;
}
