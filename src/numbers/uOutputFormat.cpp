#include "numbers/uOutputFormat.h"

#include "astro/uCalendar.h"

#include "text/uStrings.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <langinfo.h>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// Reached only through the two functions below: a thread-local variable named in other units
// is reached through a wrapper that the undefined-behaviour checks take for a null pointer.
thread_local std::uint8_t ThreadNumericBase = 10;

} // namespace

std::uint8_t NumericBase() {
    return ThreadNumericBase;
}

void SetNumericBase(std::uint8_t Base) {
    ThreadNumericBase = Base;
}

bool UseThousandSeparator = true;
TDisplaySettings DisplaySettings = EnglishDisplaySettings();

namespace {

constexpr std::u16string_view OutOfRangeText = u"Out of 64-bit range";
constexpr std::u16string_view UnknownText = u"unknown";
constexpr std::u16string_view DigitAlphabet = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

constexpr std::int64_t MsPerSecond = 1000;
constexpr std::int64_t MsPerMinute = 60 * MsPerSecond;
constexpr std::int64_t MsPerHour = 60 * MsPerMinute;
constexpr std::int64_t MsPerDay = 24 * MsPerHour;
// 1000 * (2^32 - 1): from here on SplitMs gives its largest parts, 999:59:59.999.
constexpr std::int64_t LongestSplitMs = 4294967295000;

// Magnitude of Value; the unsigned type holds that of the smallest 64-bit value too.
std::uint64_t Magnitude(std::int64_t Value) {
    return Value < 0 ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
}

std::u16string DecimalText(std::uint64_t Value) {
    std::u16string Text;
    do {
        Text.push_back(static_cast<char16_t>(u'0' + Value % 10));
        Value /= 10;
    } while (Value != 0);
    std::reverse(Text.begin(), Text.end());
    return Text;
}

// Separators and group sizes of an output form.
struct TFormLayout {
    std::u16string DecimalSeparator;
    std::u16string GroupSeparator;
    int GroupSize;         // left of the decimal separator
    int FractionGroupSize; // right of the decimal separator
};

TFormLayout LayoutOf(TOutputFormat Format) {
    TFormLayout Layout;
    if (Format == ofDisplay) {
        Layout = {DisplaySettings.DecimalSeparator, DisplaySettings.ThousandSeparator,
                  DisplaySettings.GroupSize, DisplaySettings.FractionGroupSize};
    } else if (Format == ofGrouped) {
        Layout = {u".", u",", 3, 3};
    } else {
        // The fraction group size has no visible effect, the separator being empty.
        Layout = {u".", u"", 3, 3};
    }
    if (!UseThousandSeparator) Layout.GroupSeparator.clear();
    return Layout;
}

std::u16string DecimalSeparatorOf(TOutputFormat Format) {
    return Format == ofDisplay ? DisplaySettings.DecimalSeparator : u".";
}

// Appends Text to a text that is being built back to front.
void PutReversed(std::u16string& Reversed, std::u16string_view Text) {
    Reversed.append(Text.rbegin(), Text.rend());
}

void TrimTrailing(std::u16string& Text, char16_t Character) {
    const std::size_t Last = Text.find_last_not_of(Character);
    Text.erase(Last == std::u16string::npos ? 0 : Last + 1);
}

// Makes a locale the calling thread's locale for the lifetime of the scope. Reading the
// user's settings this way leaves the process's locale, and with it the parsing of numbers
// elsewhere in the program, untouched.
class TLocaleScope {
  public:
    explicit TLocaleScope(locale_t Locale) : Previous(uselocale(Locale)) {}
    ~TLocaleScope() { uselocale(Previous); }
    TLocaleScope(const TLocaleScope&) = delete;
    TLocaleScope& operator=(const TLocaleScope&) = delete;

  private:
    locale_t Previous;
};

// A text in the character set of the calling thread's locale as wide characters (UTF-32 with
// the GNU C library); nothing when the bytes are not valid in that character set.
std::optional<std::wstring> DecodeLocaleText(const char* Bytes) {
    std::wstring Wide;
    std::mbstate_t State{};
    std::size_t Left = std::strlen(Bytes);
    while (Left > 0) {
        wchar_t Character;
        const std::size_t Used = std::mbrtowc(&Character, Bytes, Left, &State);
        if (Used == static_cast<std::size_t>(-1) || Used == static_cast<std::size_t>(-2))
            return std::nullopt;
        if (Used == 0) break;
        Wide.push_back(Character);
        Bytes += Used;
        Left -= Used;
    }
    return Wide;
}

std::u16string WideToUtf16(const std::wstring& Wide) {
    std::u16string Text;
    for (const wchar_t Character : Wide) {
        const auto Code = static_cast<std::uint32_t>(Character);
        if (Code >= 0x10000) {
            Text.push_back(static_cast<char16_t>(0xD800 + ((Code - 0x10000) >> 10)));
            Text.push_back(static_cast<char16_t>(0xDC00 + ((Code - 0x10000) & 0x3FF)));
        } else {
            Text.push_back(static_cast<char16_t>(Code));
        }
    }
    return Text;
}

// A setting text of the current locale; nothing when it is empty (the locale does not say)
// or does not decode.
std::optional<std::u16string> ReadSettingText(const char* Bytes) {
    if (*Bytes == '\0') return std::nullopt;
    const std::optional<std::wstring> Wide = DecodeLocaleText(Bytes);
    if (!Wide) return std::nullopt;
    return WideToUtf16(*Wide);
}

// Group sizes from a POSIX grouping string: each byte is the size of one group counted from
// the decimal separator leftwards, the last size repeats, CHAR_MAX ends the grouping. The
// sizes are those of the equivalent regional list in its shortest form ("3;0" for "\3" and
// "\3\3", "3;2;0" for "\3\2"): GroupSize is its first number, FractionGroupSize its second,
// which is 0 unless the second group differs from the first. An empty string or CHAR_MAX at
// the start means no grouping.
void ReadGrouping(const char* Grouping, TDisplaySettings& Settings) {
    const auto Usable = [](char Size) { return Size > 0 && Size != CHAR_MAX; };
    if (!Usable(Grouping[0])) {
        Settings.GroupSize = 0;
        Settings.FractionGroupSize = 0;
        return;
    }
    Settings.GroupSize = Grouping[0];
    Settings.FractionGroupSize =
        Usable(Grouping[1]) && Grouping[1] != Grouping[0] ? Grouping[1] : 0;
}

// Index of the conversion character of a strftime conversion whose text after the "%"
// starts at Index: flags, a field width and an E or O modifier come first.
std::size_t ConversionCharacterAt(std::string_view Pattern, std::size_t Index) {
    Index = std::min(Pattern.find_first_not_of("_-0^#", Index), Pattern.size());
    Index = std::min(Pattern.find_first_not_of("0123456789", Index), Pattern.size());
    if (Index < Pattern.size() && (Pattern[Index] == 'E' || Pattern[Index] == 'O')) ++Index;
    return Index;
}

// The literal text between the hour and the minutes of a strftime time pattern: ":" of
// "%H:%M:%S", "." of "%H.%M.%S". %T and %R stand for "%H:%M:%S" and "%H:%M", %r for the
// locale's AM/PM pattern. Empty when the pattern has no hour followed by minutes.
std::string HourMinuteSeparator(std::string_view Pattern, std::string_view AmPmPattern) {
    std::size_t Index = 0;
    while ((Index = Pattern.find('%', Index)) != std::string_view::npos) {
        Index = ConversionCharacterAt(Pattern, Index + 1);
        if (Index >= Pattern.size()) break;
        switch (Pattern[Index++]) {
        case 'T':
        case 'R':
            return ":";
        case 'r':
            // The AM/PM pattern itself has nothing further to stand for.
            return HourMinuteSeparator(AmPmPattern, {});
        case 'H':
        case 'I':
        case 'k':
        case 'l': {
            const std::size_t Next = Pattern.find('%', Index);
            if (Next == std::string_view::npos) return {};
            const std::size_t Minutes = ConversionCharacterAt(Pattern, Next + 1);
            if (Minutes < Pattern.size() && Pattern[Minutes] == 'M')
                return std::string(Pattern.substr(Index, Next - Index));
            return {};
        }
        default:
            break;
        }
    }
    return {};
}

// The time separator of the current locale's time pattern. Patterns that write words between
// the hour and the minutes (such as "%H시 %M분") have no separator that fits a duration.
std::optional<std::u16string> ReadTimeSeparator() {
    const std::string Separator = HourMinuteSeparator(nl_langinfo(T_FMT), nl_langinfo(T_FMT_AMPM));
    if (Separator.empty()) return std::nullopt;
    const std::optional<std::wstring> Wide = DecodeLocaleText(Separator.c_str());
    if (!Wide || std::any_of(Wide->begin(), Wide->end(),
                             [](wchar_t Character) { return std::iswalnum(Character) != 0; }))
        return std::nullopt;
    return WideToUtf16(*Wide);
}

// The calendar fields of a TDateTime as strftime reads them. The value is rounded to the
// millisecond first, so a time a hair before midnight belongs to the next day; the seconds
// shown are whole. As with every TDateTime, the date is the whole-day part and the time of
// day the magnitude of the fraction: -1.25 is 29 December 1899, 6:00. False outside the
// years 1 to 9999.
bool BreakDown(TDateTime Value, std::tm& Fields) {
    // Beyond a few million days the year is out of range anyway; the test keeps the
    // conversions below within their types and turns NaN away.
    if (!(std::fabs(Value) < 1e7)) return false;
    const std::int64_t TotalMs = std::llrint(static_cast<long double>(Value) * MsPerDay);
    const std::int64_t SerialDay = TotalMs / MsPerDay;
    const std::int64_t MsOfDay = Magnitude(TotalMs) % MsPerDay;
    std::int64_t Year;
    unsigned Month, Day;
    GregorianDate(SerialDay + DateTimeEpochJulianDay, Year, Month, Day);
    if (Year < 1 || Year > 9999) return false;

    static constexpr int DaysBeforeMonth[] = {0,   31,  59,  90,  120, 151,
                                              181, 212, 243, 273, 304, 334};
    Fields = std::tm{};
    Fields.tm_year = static_cast<int>(Year - 1900);
    Fields.tm_mon = static_cast<int>(Month - 1);
    Fields.tm_mday = static_cast<int>(Day);
    Fields.tm_yday = DaysBeforeMonth[Month - 1] + static_cast<int>(Day) - 1 +
                     (Month > 2 && IsGregorianLeapYear(Year) ? 1 : 0);
    // Day 0, 30 December 1899, was a Saturday.
    Fields.tm_wday = static_cast<int>(((SerialDay + 6) % 7 + 7) % 7);
    Fields.tm_hour = static_cast<int>(MsOfDay / MsPerHour);
    Fields.tm_min = static_cast<int>(MsOfDay / MsPerMinute % 60);
    Fields.tm_sec = static_cast<int>(MsOfDay / MsPerSecond % 60);
    return true;
}

// Fields under a strftime pattern in the display locale; nothing when that fails.
std::optional<std::u16string> FormatDisplay(const std::tm& Fields, const std::string& Pattern) {
    static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const TLocaleScope Scope(DisplaySettings.TimeLocale ? DisplaySettings.TimeLocale.get()
                                                        : CLocale);
    char Buffer[256];
    if (std::strftime(Buffer, sizeof Buffer, Pattern.c_str(), &Fields) == 0) return std::nullopt;
    const std::optional<std::wstring> Wide = DecodeLocaleText(Buffer);
    if (!Wide) return std::nullopt;
    return WideToUtf16(*Wide);
}

// Rounds a count of milliseconds. Counts beyond the longest duration that SplitMs tells apart
// come back as that duration: they print the same and cannot overflow.
std::int64_t RoundMs(long double Ms) {
    if (!(std::fabs(Ms) < LongestSplitMs)) return Ms < 0 ? -LongestSplitMs : LongestSplitMs;
    return std::llrint(Ms);
}

} // namespace

TDisplaySettings EnglishDisplaySettings() {
    TDisplaySettings Settings;
    Settings.LeadingZero = 1;
    return Settings;
}

// How the POSIX locale maps onto the settings:
// - DecimalSeparator: decimal_point of LC_NUMERIC.
// - ThousandSeparator: thousands_sep of LC_NUMERIC; it is empty only in locales that do not
//   group, where the default has no effect.
// - GroupSize, FractionGroupSize: grouping of LC_NUMERIC, see ReadGrouping.
// - NegativeSign: negative_sign of LC_MONETARY, the only sign text a POSIX locale holds.
// - NegativeFormat: the default 1, sign before the digits. POSIX numbers are always written
//   that way; the n_sign_posn of LC_MONETARY describes currency amounts, not numbers.
// - LeadingZero: 1, since POSIX locales always write the zero before the decimal separator.
// - ListSeparator: POSIX locales have none; the default ";".
// - TimeSeparator: the text between hour and minutes in the T_FMT pattern of LC_TIME.
// - ShortDateFormat, LongTimeFormat: D_FMT and T_FMT of LC_TIME; TimeLocale the whole locale,
//   for the names these patterns refer to and for the character set of the texts.
// A locale that cannot be opened (LANG naming a locale that is not installed, for instance)
// leaves every field at its default.
TDisplaySettings ReadDisplaySettings() {
    TDisplaySettings Settings;
    Settings.LeadingZero = 1;
    const locale_t User = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (User == static_cast<locale_t>(0)) return Settings;
    Settings.TimeLocale = TLocaleHandle(User, freelocale);
    const TLocaleScope Scope(User);

    const lconv* Conventions = localeconv();
    if (auto Text = ReadSettingText(Conventions->decimal_point)) Settings.DecimalSeparator = *Text;
    if (auto Text = ReadSettingText(Conventions->thousands_sep)) Settings.ThousandSeparator = *Text;
    ReadGrouping(Conventions->grouping, Settings);
    if (auto Text = ReadSettingText(Conventions->negative_sign)) Settings.NegativeSign = *Text;
    if (auto Separator = ReadTimeSeparator()) Settings.TimeSeparator = *Separator;
    if (const char* Pattern = nl_langinfo(D_FMT); *Pattern != '\0')
        Settings.ShortDateFormat = Pattern;
    if (const char* Pattern = nl_langinfo(T_FMT); *Pattern != '\0')
        Settings.LongTimeFormat = Pattern;
    return Settings;
}

void InitDisplaySettings() {
    DisplaySettings = ReadDisplaySettings();
}

std::u16string NumberToBase(int Base, std::int64_t Value) {
    assert(Base >= 2 && Base <= 36);
    std::uint64_t Rest = Magnitude(Value);
    std::u16string Digits;
    do {
        Digits.push_back(DigitAlphabet[Rest % static_cast<std::uint64_t>(Base)]);
        Rest /= static_cast<std::uint64_t>(Base);
    } while (Rest != 0);
    std::reverse(Digits.begin(), Digits.end());
    return Digits;
}

void AddNegativeSign(std::u16string& Text, TOutputFormat Format) {
    if (Format != ofDisplay) {
        Text.insert(0, u"-");
        return;
    }
    const std::u16string& Sign = DisplaySettings.NegativeSign;
    switch (DisplaySettings.NegativeFormat) {
    case 0:
        Text = u"(" + Text + u")";
        break;
    case 2:
        Text = Sign + u" " + Text;
        break;
    case 3:
        Text += Sign;
        break;
    case 4:
        Text += u" " + Sign;
        break;
    default: // 1 and any value the layouts do not know
        Text = Sign + Text;
        break;
    }
}

// The digits are placed from the last to the first. A position counter p starts at
// -|Decimals| and reaches 0 at the decimal point; while the fraction has shown nothing but
// zeros ("started" false, only with Decimals < 0) the zeros are dropped.
std::u16string NumToText(std::int64_t Value, int Decimals, TOutputFormat Format) {
    // The largest value is refused too, so that the range is symmetric.
    if (Value == Int64Min || Value == Int64Max) return std::u16string(OutOfRangeText);
    const TFormLayout Layout = LayoutOf(Format);
    const bool LeadingZero = Format != ofDisplay || DisplaySettings.LeadingZero == 1;

    const std::u16string Digits = Value == 0 ? u"" : NumberToBase(NumericBase(), Value);
    std::size_t Remaining = Digits.size();
    std::int64_t Position = -std::llabs(static_cast<long long>(Decimals));
    bool Started = Decimals >= 0;
    std::u16string Reversed;
    for (;;) {
        const char16_t Digit = Remaining > 0 ? Digits[--Remaining] : u'0';
        if (Digit != u'0' || Started) {
            Reversed.push_back(Digit);
            Started = true;
        }
        ++Position;
        if (Remaining == 0 && Position > 0) break;
        if (Position == 0) {
            if (Started) PutReversed(Reversed, Layout.DecimalSeparator);
            Started = true;
            if (Remaining > 0) continue;
            if (LeadingZero) Reversed.push_back(u'0');
            break;
        }
        if (Position < 0) {
            if (Layout.FractionGroupSize > 0 && Started &&
                -Position % Layout.FractionGroupSize == 0)
                PutReversed(Reversed, Layout.GroupSeparator);
        } else if (Layout.GroupSize > 0 && Position % Layout.GroupSize == 0) {
            PutReversed(Reversed, Layout.GroupSeparator);
        }
    }
    std::u16string Text(Reversed.rbegin(), Reversed.rend());
    if (Value < 0) AddNegativeSign(Text, Format);
    return Text;
}

std::u16string NumToText(std::int64_t Value, TOutputFormat Format) {
    return NumToText(Value, 0, Format);
}

// The value is scaled by the base until its fraction drops below a bound that scales with
// it, so the digits stop where the extended type's precision does; a value with a short
// exact form ends early (14.5), one that came from a double shows its full error
// (14.4167 gives 14.41670000000000051).
std::u16string RealToText(long double Value, TOutputFormat Format) {
    // About 5.6e-18: the extended number with mantissa 0xCE9A812DFFC2B571 and biased exponent
    // 0x3FC5, written bit for bit so that the digits shown never depend on how a decimal
    // constant would be rounded.
    long double Eps = 0xCE9A812DFFC2B571p-121L;
    const long double Base = NumericBase();
    const auto Limit = static_cast<long double>(Int64Max / NumericBase());
    long double X = Value;
    int Count = 0;
    while (Eps < std::fabs(X - std::trunc(X)) && std::fabs(X) < Limit) {
        X *= Base;
        Eps *= Base;
        ++Count;
    }
    // Huge values, infinities and NaN have no 64-bit integer to round to.
    const long double Rounded = std::rint(X);
    if (!(std::fabs(Rounded) < 0x1p63L)) return std::u16string(OutOfRangeText);

    std::u16string Text = NumToText(static_cast<std::int64_t>(Rounded), Count, Format);
    const std::u16string Separator = DecimalSeparatorOf(Format);
    if (!Separator.empty() && Text.find(Separator) != std::u16string::npos) {
        TrimTrailing(Text, u'0');
        TrimTrailing(Text, Separator[0]);
    }
    return Text;
}

std::u16string MaskToText(const std::u16string& Mask, std::int64_t Value) {
    if (Value == Int64Min || Value == Int64Max) return std::u16string(OutOfRangeText);
    const std::u16string Digits = NumberToBase(NumericBase(), Value);
    std::size_t Remaining = Digits.size(); // digits not yet placed, taken from the right
    // Without a "." every mask position counts as left of it.
    const std::size_t DotPos = Mask.find(u'.');
    bool Started = false;
    std::u16string Reversed;
    for (std::size_t Index = Mask.size(); Index-- > 0;) {
        switch (const char16_t Character = Mask[Index]) {
        case u'0':
        case u'#': {
            const bool Optional = Character == u'#';
            if (Remaining > 0) {
                const char16_t Digit = Digits[--Remaining];
                if (Digit == u'0' && Optional && Index > DotPos && !Started) {
                    Reversed.push_back(u' ');
                } else {
                    Reversed.push_back(Digit);
                    Started = true;
                }
            } else if (Optional && (Index < DotPos || !Started)) {
                Reversed.push_back(u' ');
            } else {
                Reversed.push_back(u'0');
                Started = true;
            }
            break;
        }
        case u'.':
            Reversed.push_back(Started ? u'.' : u' ');
            break;
        case u',':
            Reversed.push_back(Remaining > 0 ? u',' : u' ');
            break;
        case u' ':
            Reversed.push_back(u' ');
            break;
        case u'+':
            Reversed.push_back(Value < 0 ? u'-' : u'+');
            break;
        case u'-':
            Reversed.push_back(Value < 0 ? u'-' : u' ');
            break;
        default:
            break;
        }
    }
    return std::u16string(Reversed.rbegin(), Reversed.rend());
}

std::u16string BytesToText(std::int64_t Bytes, TOutputFormat Format) {
    assert(Bytes != Int64Min);
    const std::int64_t Count = Bytes < 0 ? -Bytes : Bytes;
    std::u16string Text;
    if (Count < 1024) {
        Text = NumToText(Count, 0, Format) + u" byte" + PluralSuffix(Count);
    } else {
        static constexpr std::u16string_view Prefixes = u"KMGTPE";
        std::size_t Unit = 0; // index into Prefixes
        std::int64_t UnitBytes = 1024;
        while (Unit < 5 && Count >= 1024 * UnitBytes) {
            UnitBytes *= 1024;
            ++Unit;
        }
        if (Unit == 5) {
            // Exbibytes in hundredths, scaled down first so that nothing overflows.
            constexpr std::int64_t HalfUnit = std::int64_t{1} << 52;
            Text = NumToText(((Count / 128) * 100 + HalfUnit) / (HalfUnit * 2), -2, Format);
        } else if (Count < 10 * UnitBytes) {
            Text = NumToText((Count * 100 + UnitBytes / 2) / UnitBytes, -2, Format);
        } else if (Count < 100 * UnitBytes) {
            Text = NumToText((Count * 10 + UnitBytes / 2) / UnitBytes, -1, Format);
        } else {
            Text = NumToText((Count + UnitBytes / 2) / UnitBytes, 0, Format);
        }
        Text += u" ";
        Text += Prefixes[Unit];
        Text += u"iB";
    }
    if (Bytes < 0) Text.insert(0, u"-");
    return Text;
}

void SplitMs(std::int64_t Ms, std::uint32_t& Hours, std::uint32_t& Minutes, std::uint32_t& Seconds,
             std::uint32_t& Milliseconds) {
    const std::uint64_t Length = Magnitude(Ms);
    if (Length >= static_cast<std::uint64_t>(LongestSplitMs)) {
        Hours = 999;
        Minutes = 59;
        Seconds = 59;
        Milliseconds = 999;
        return;
    }
    Milliseconds = static_cast<std::uint32_t>(Length % 1000);
    Seconds = static_cast<std::uint32_t>(Length / MsPerSecond % 60);
    Minutes = static_cast<std::uint32_t>(Length / MsPerMinute % 60);
    Hours = static_cast<std::uint32_t>(Length / MsPerHour);
}

std::u16string MsToText(std::int64_t Ms, TTimeDisplay Display, int Decimals, bool Fixed,
                        TOutputFormat Format) {
    assert(Ms != Int64Min);
    const bool Regional = Format == ofDisplay;
    const std::u16string TimeSeparator = Regional ? DisplaySettings.TimeSeparator : u":";
    const std::u16string DecimalSeparator = Regional ? DisplaySettings.DecimalSeparator : u".";
    const std::u16string ListSeparator = Regional ? DisplaySettings.ListSeparator : u"; ";

    // The sign goes first in every form, before any padding.
    std::u16string Text;
    if (Ms < 0) {
        Text = u"-";
        Ms = -Ms;
    }
    if (Display == tdSeconds && Ms >= MsPerMinute) Display = tdMinSec;

    if (Display == tdDayHourMinSec) {
        // A year is 365 days here. The unit words are English until the program has its
        // translation dictionary.
        static constexpr struct {
            std::int64_t Ms;
            std::u16string_view Word;
        } Units[] = {{365 * MsPerDay, u"year"}, {7 * MsPerDay, u"week"}, {MsPerDay, u"day"}};
        for (const auto& Unit : Units) {
            if (Ms < Unit.Ms) continue;
            const std::int64_t Count = Ms / Unit.Ms;
            Text += DecimalText(static_cast<std::uint64_t>(Count)) + u" ";
            Text += Unit.Word;
            Text += PluralSuffix(Count) + ListSeparator;
            Ms %= Unit.Ms;
        }
    }

    std::uint32_t Hours, Minutes, Seconds, Milliseconds;
    SplitMs(Ms, Hours, Minutes, Seconds, Milliseconds);
    if (Display == tdDayHourMinSec) Hours %= 24;

    switch (Display) {
    case tdSeconds:
        break;
    case tdMinSec:
        if (Hours == 0) {
            if (Fixed) Text += u"   ";
            break;
        }
        [[fallthrough]];
    case tdHourMinSec:
    case tdDayHourMinSec:
        if (Hours <= 9 && Fixed) Text += u' ';
        Text += DecimalText(Hours) + TimeSeparator;
        break;
    case tdHour2MinSec:
        if (Hours <= 9) Text += u'0';
        Text += DecimalText(Hours) + TimeSeparator;
        break;
    }

    if (Display != tdSeconds) {
        if (Minutes <= 9) {
            // Minutes lead only in tdMinSec without hours, and are padded like hours there.
            if (Hours != 0 || Display != tdMinSec)
                Text += u'0';
            else if (Fixed)
                Text += u' ';
        }
        Text += DecimalText(Minutes) + TimeSeparator;
    }

    if (Display == tdSeconds) {
        Text += DecimalText(Hours * 3600ULL + Minutes * 60ULL + Seconds);
    } else {
        if (Seconds <= 9) Text += u'0';
        Text += DecimalText(Seconds);
    }

    if (Milliseconds == 0 && Decimals <= 0) return Text;
    switch (Decimals) {
    case 1:
    case -1: {
        const std::uint32_t Tenths = Milliseconds / 100;
        if (Decimals > 0 || Tenths != 0) Text += DecimalSeparator + DecimalText(Tenths);
        break;
    }
    case 2:
    case -2:
    case 3:
    case -3: {
        std::u16string Fraction = Decimals == 2 || Decimals == -2
                                      ? MaskToText(u"00", Milliseconds / 10)
                                      : MaskToText(u"000", Milliseconds);
        if (Decimals < 0 && !Fixed) TrimTrailing(Fraction, u'0');
        if (!Fraction.empty()) Text += DecimalSeparator + Fraction;
        break;
    }
    default:
        break;
    }
    return Text;
}

std::u16string YMDToText(std::uint16_t Year, std::uint16_t Month, std::uint16_t Day) {
    return MaskToText(u"0000", Year) + u"-" + MaskToText(u"00", Month) + u"-" +
           MaskToText(u"00", Day);
}

std::u16string DateToText(TDateTime Date, TOutputFormat Format) {
    if (Date == 0) return {};
    std::tm Fields;
    if (!BreakDown(Date, Fields)) return std::u16string(UnknownText);
    if (Format == ofDisplay)
        return FormatDisplay(Fields, DisplaySettings.ShortDateFormat)
            .value_or(std::u16string(UnknownText));
    return YMDToText(static_cast<std::uint16_t>(Fields.tm_year + 1900),
                     static_cast<std::uint16_t>(Fields.tm_mon + 1),
                     static_cast<std::uint16_t>(Fields.tm_mday));
}

std::u16string CalendarDateToText(const TCalendarDate& Date) {
    if (Date.Year < 1 || Date.Year > 9999) return std::u16string(UnknownText);
    std::tm Fields{};
    Fields.tm_year = Date.Year - 1900;
    Fields.tm_mon = Date.Month - 1;
    Fields.tm_mday = Date.Day;
    const std::int64_t Number = JulianDayNumber(Date);
    Fields.tm_yday = int(Number - JulianDayNumber({Date.Year, 1, 1}));
    Fields.tm_wday = WeekDay(Number);
    return FormatDisplay(Fields, DisplaySettings.ShortDateFormat)
        .value_or(std::u16string(UnknownText));
}

std::u16string TimeToText(TDateTime Time, int Decimals, TOutputFormat Format) {
    if (Format == ofDisplay) {
        std::tm Fields;
        if (!BreakDown(Time, Fields)) return std::u16string(UnknownText);
        return FormatDisplay(Fields, DisplaySettings.LongTimeFormat)
            .value_or(std::u16string(UnknownText));
    }
    if (std::isnan(Time)) return std::u16string(UnknownText);
    return MsToText(RoundMs(static_cast<long double>(Time) * MsPerDay), tdHour2MinSec, Decimals,
                    false, Format);
}

std::u16string DateTimeToText(TDateTime Value, int Decimals, TOutputFormat Format) {
    if (Value == 0) return {};
    if (Format == ofDisplay) {
        std::tm Fields;
        if (!BreakDown(Value, Fields)) return std::u16string(UnknownText);
        const std::optional<std::u16string> Date =
            FormatDisplay(Fields, DisplaySettings.ShortDateFormat);
        if (!Date) return std::u16string(UnknownText);
        // Midnight shows the date alone.
        if (Fields.tm_hour == 0 && Fields.tm_min == 0 && Fields.tm_sec == 0) return *Date;
        const std::optional<std::u16string> Time =
            FormatDisplay(Fields, DisplaySettings.LongTimeFormat);
        if (!Time) return std::u16string(UnknownText);
        return *Date + u" " + *Time;
    }
    const double WholeDays = std::trunc(Value);
    return DateToText(WholeDays, Format) + u" " + TimeToText(Value - WholeDays, Decimals, Format);
}
