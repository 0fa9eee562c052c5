#pragma once
// Numbers, byte counts, durations and dates as text.
//
// Three output forms: ofIO is the same on every machine and is what files hold; ofGrouped is a
// fixed form with "," groups; ofDisplay follows the user's regional settings, taken once at
// start-up into DisplaySettings. Non-integer arithmetic is done in the 80-bit extended type
// (long double on x86-64) and rounds to nearest with halves to even.

#include "astro/uCalendar.h"
#include "text/uTypes.h"

#include <cstdint>
#include <locale.h>
#include <memory>
#include <string>
#include <type_traits>

// The numbering is fixed, so that a form kept as a number keeps its meaning.
enum TOutputFormat : std::uint8_t { ofIO, ofGrouped, ofDisplay };

// Layouts of a duration, in this order.
enum TTimeDisplay : std::uint8_t {
    tdSeconds,       // total seconds while under one minute, from then on as tdMinSec
    tdMinSec,        // hours only when not zero, then minutes and seconds
    tdHourMinSec,    // hours always, one digit below 10
    tdHour2MinSec,   // hours always, at least two digits
    tdDayHourMinSec, // years, weeks and days, then the hours of the day as tdHourMinSec
};

// A locale object of the C library, shared by the copies of one settings snapshot.
using TLocaleHandle = std::shared_ptr<std::remove_pointer_t<locale_t>>;

// The user's regional settings as the display form uses them. The member defaults are the
// values taken when a setting cannot be read.
struct TDisplaySettings {
    std::u16string DecimalSeparator = u".";
    std::u16string ThousandSeparator = u",";
    int GroupSize = 3;         // digits per group left of the decimal separator; 0: no groups
    int FractionGroupSize = 0; // digits per group right of the decimal separator; 0: no groups
    std::u16string NegativeSign = u"-";
    int NegativeFormat = 1; // layout of a negative number, 0..4, see AddNegativeSign
    int LeadingZero = 2;    // 1: "0" before the decimal separator of a number below one
    std::u16string ListSeparator = u";";
    std::u16string TimeSeparator = u":";
    // strftime patterns of the short date and the long time, in the character set of
    // TimeLocale, which also supplies the month and day names and the AM/PM texts. An empty
    // TimeLocale stands for the C locale.
    std::string ShortDateFormat = "%m/%d/%y";
    std::string LongTimeFormat = "%H:%M:%S";
    TLocaleHandle TimeLocale;
};

// Radix of the digits that NumToText, RealToText and MaskToText produce, 2..36. Callers that
// change it restore 10 before they return. Each thread has its own, so that a message shown
// in hexadecimal never changes the digits of a table written on a worker meanwhile.
std::uint8_t NumericBase();
void SetNumericBase(std::uint8_t Base);
// When false no form writes a group separator. Callers that clear it set it again.
extern bool UseThousandSeparator;
// The snapshot the display form uses; the English preset until InitDisplaySettings runs.
extern TDisplaySettings DisplaySettings;

// "." "," groups of 3, no fraction groups, "-" before the digits, leading zero, ";" and ":".
TDisplaySettings EnglishDisplaySettings();
// The settings of the user's locale (LC_ALL, LC_* and LANG of the environment), each one
// that cannot be read left at its default. Does not change the process's locale.
TDisplaySettings ReadDisplaySettings();
// Takes the snapshot of the user's settings; the programs call it once at start-up.
void InitDisplaySettings();

// Value is a fixed-point number whose last |Decimals| digits are the fraction. Decimals > 0:
// exactly that many fraction digits; Decimals < 0: at most |Decimals|, trailing zeros and a
// bare decimal separator dropped; 0: an integer.
std::u16string NumToText(std::int64_t Value, int Decimals, TOutputFormat Format);
std::u16string NumToText(std::int64_t Value, TOutputFormat Format);
// As many decimals as the value needs, up to the precision of the extended type.
std::u16string RealToText(long double Value, TOutputFormat Format);
// Digits of Value under a mask of "0", "#", ".", ",", " ", "+" and "-": "##0.00" of 1234 is
// " 12.34".
std::u16string MaskToText(const std::u16string& Mask, std::int64_t Value);
// A byte count with binary units: "1 byte", "1.5 KiB", "1,024 KiB".
std::u16string BytesToText(std::int64_t Bytes, TOutputFormat Format);
// A duration of Ms milliseconds. Decimals -3..3 is the number of fraction-of-second digits
// (negative: at most that many, trailing zeros dropped). Fixed pads to a constant width.
std::u16string MsToText(std::int64_t Ms, TTimeDisplay Display, int Decimals, bool Fixed,
                        TOutputFormat Format);
// Hours, minutes, seconds and milliseconds of |Ms|; from 1000 * (2^32 - 1) ms on the parts
// stay at 999, 59, 59 and 999.
void SplitMs(std::int64_t Ms, std::uint32_t& Hours, std::uint32_t& Minutes, std::uint32_t& Seconds,
             std::uint32_t& Milliseconds);

// A TDateTime of 0 gives the empty text from DateToText and DateTimeToText. The file forms
// write dates as "2011-01-17" and times as MsToText in tdHour2MinSec ("18:00:00", the value
// not limited to one day); DateTimeToText joins the two with a space. The display form uses
// the patterns of DisplaySettings and leaves the time out of a date and time at midnight.
// A date outside the years 1 to 9999, a NaN, or a display pattern that gives no text, is
// "unknown".
std::u16string DateToText(TDateTime Date, TOutputFormat Format);
std::u16string TimeToText(TDateTime Time, int Decimals, TOutputFormat Format);
std::u16string DateTimeToText(TDateTime Value, int Decimals, TOutputFormat Format);
// A date of the program's calendar (Julian up to 1582, see uCalendar.h) in the display form's
// short date pattern; "unknown" outside the years 1 to 9999.
std::u16string CalendarDateToText(const TCalendarDate& Date);
// "2011-01-17".
std::u16string YMDToText(std::uint16_t Year, std::uint16_t Month, std::uint16_t Day);

// The digits of |Value| in Base (2..36), most significant first; no sign.
std::u16string NumberToBase(int Base, std::int64_t Value);
// Puts the negative sign of the form around Text.
void AddNegativeSign(std::u16string& Text, TOutputFormat Format);
