/*
 * Turns text into numbers, durations and dates. Numbers go through TExprParser in TextToReal, and
 * the integer readers wrap it by scaling the limits down and the result back up. Displayed dates
 * and times are matched against strptime patterns under the user's locale, while the ifIO forms
 * are split by hand. Dates are whole days and times are fractions of a day, so TextToDateTime can
 * simply add them.
 */
#include "numbers/uInputFormat.h"

#include "astro/uCalendar.h"
#include "numbers/uExprParser.h"
#include "services/uMsg.h"
#include "text/uCharset.h"
#include "text/uStrings.h"

#include <cassert>
#include <cmath>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>

namespace {

void SetSeparators(TExprParser& Parser, TInputFormat Format) {
    if (Format == ifDisplay) {
        Parser.DecimalSep = DisplaySettings.DecimalSeparator;
        Parser.ThousandSep = DisplaySettings.ThousandSeparator;
    } else {
        Parser.DecimalSep = u".";
        Parser.ThousandSep = u",";
    }
}

// X rounded to the nearest integer (halves to even) and held within the range of T; a NaN
// gives the lowest value.
template <class T> T RoundSaturated(long double X) {
    // nearbyint rounds without raising the inexact flag; 2.5 gives 2 and 3.5 gives 4.
    const long double R = std::nearbyint(X);
    // Written as a negated comparison because every comparison with a NaN is false; "R <= min"
    // would let a NaN through to the cast, which is undefined for it.
    if (!(R > static_cast<long double>(std::numeric_limits<T>::min())))
        return std::numeric_limits<T>::min();
    // Where long double cannot hold the largest 64-bit integer, the limit converts to 2^63, one
    // too many for the type. Testing with >= keeps that value from the cast.
    if (R >= static_cast<long double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(R);
}

// The reading of the integer readers: the limits scaled down by Denominator, the value scaled
// back up.
template <class T>
T TextToScaled(std::u16string_view Line, TInputFormat Format, TParserMessages* Messages, T MinVal,
               T DefVal, T MaxVal, T Denominator) {
    assert(Denominator != 0);
    const long double D = static_cast<long double>(Denominator);
    // With limits 0 and 60000 and a Denominator of 1000, the parser sees the range 0..60; "1.5"
    // reads as 1.5 and comes back as 1500. The default is divided too, so it survives the
    // multiplication below unchanged.
    const long double Value =
        TextToReal(Line, Format, Messages, static_cast<long double>(MinVal) / D,
                   static_cast<long double>(DefVal) / D, static_cast<long double>(MaxVal) / D);
    return RoundSaturated<T>(Value * D);
}

// The month is tested before the day because the cast to eight bits would otherwise turn month 257
// into 1.
bool IsValidDate(int Year, int Month, int Day) {
    return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 &&
           Day <= GregorianDaysInMonth(Year, std::uint8_t(Month));
}

// Days of a valid date since 30 December 1899, in the Gregorian calendar.
TDateTime EncodeDate(int Year, int Month, int Day) {
    // 30 December 1899 is day 0, so 1 January 1900 is 2 and earlier dates are negative.
    return TDateTime(GregorianDayNumber(Year, unsigned(Month), unsigned(Day)) -
                     DateTimeEpochJulianDay);
}

// The C library's locale of the display settings' patterns and names.
locale_t TimeLocale() {
    if (DisplaySettings.TimeLocale) return DisplaySettings.TimeLocale.get();
    // Created once and kept for the life of the process; callers borrow the handle and must not
    // free it.
    static const locale_t C = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return C;
}

// Line read by the first of Patterns (strptime patterns of the user's locale) that takes all
// of it but trailing blanks.
std::optional<std::tm> ReadDisplayText(std::u16string_view Line,
                                       std::initializer_list<std::string> Patterns) {
    const std::string Text = TextToUTF8(Line);
    // strptime takes month and day names from the current locale. uselocale changes it for this
    // thread only, and the previous one must be put back before returning.
    const locale_t Previous = uselocale(TimeLocale());
    std::optional<std::tm> Result;
    for (const std::string& Pattern : Patterns) {
        // Fresh zeroes for each pattern: a failed attempt may have filled some fields, and
        // TextToDateTime recognises a missing date by a day of 0.
        std::tm Fields{};
        const char* Rest = strptime(Text.c_str(), Pattern.c_str(), &Fields);
        if (!Rest) continue;
        while (*Rest == ' ' || *Rest == '\t')
            ++Rest;
        // A partial match is no match: "%H:%M" takes "12:30" out of "12:30:15" and leaves ":15",
        // so the next pattern is tried.
        if (*Rest != '\0') continue;
        Result = Fields;
        break;
    }
    uselocale(Previous);
    return Result;
}

TDateTime DateOf(const std::tm& Fields, std::u16string_view Line) {
    // tm counts years from 1900 and months from 0.
    const int Year = Fields.tm_year + 1900, Month = Fields.tm_mon + 1, Day = Fields.tm_mday;
    if (!IsValidDate(Year, Month, Day))
        throw EConvertError(u"'" + std::u16string(Line) + u"' is not a valid date");
    return EncodeDate(Year, Month, Day);
}

TDateTime TimeOf(const std::tm& Fields) {
    // The floating-point divisor keeps the fraction: 18:00:00 is 64800 / 86400.0 = 0.75.
    return (Fields.tm_hour * 3600 + Fields.tm_min * 60 + Fields.tm_sec) / 86400.0;
}

TDateTime DisplayTextToTime(std::u16string_view Line) {
    const std::optional<std::tm> Fields =
        ReadDisplayText(Line, {DisplaySettings.LongTimeFormat, "%H:%M:%S", "%H:%M"});
    if (!Fields) throw EConvertError(u"'" + std::u16string(Line) + u"' is not a valid time");
    return TimeOf(*Fields);
}

} // namespace

long double TextToReal(std::u16string_view Line, TInputFormat Format, TParserMessages* Messages,
                       long double MinVal, long double DefVal, long double MaxVal) {
    // Stays empty when the caller supplies a collector, so the throw below concerns only callers
    // that gave none.
    TParserMessages Own;
    long double Value;
    {
        // The parser lives in a block of its own so that it is gone, its end checks included,
        // before Own is examined.
        TExprParser Parser(Line);
        Parser.Messages = Messages ? Messages : &Own;
        SetSeparators(Parser, Format);
        Value = Parser.ReadFA(MinVal, DefVal, MaxVal);
        // The reader's own collector takes no end-of-text complaints: text after the value is
        // ignored when nobody asked to hear about it ("14abc" is 14).
        if (!Messages) Parser.Messages = nullptr;
    }
    if (Own.Count() > 0) throw EConvertError(Own.ToString());
    return Value;
}

std::int32_t TextToInt(std::u16string_view Line, TInputFormat Format, std::int32_t MinVal,
                       std::int32_t DefVal, std::int32_t MaxVal, std::int32_t Denominator,
                       TParserMessages* Messages) {
    return TextToScaled(Line, Format, Messages, MinVal, DefVal, MaxVal, Denominator);
}

std::uint32_t TextToCardinal(std::u16string_view Line, TInputFormat Format, std::uint32_t MinVal,
                             std::uint32_t DefVal, std::uint32_t MaxVal, std::uint32_t Denominator,
                             TParserMessages* Messages) {
    return TextToScaled(Line, Format, Messages, MinVal, DefVal, MaxVal, Denominator);
}

std::int64_t TextToInt64(std::u16string_view Line, TInputFormat Format, TParserMessages* Messages,
                         std::int64_t MinVal, std::int64_t DefVal, std::int64_t MaxVal,
                         std::int64_t Denominator) {
    // The value passes through long double; where that type is no wider than double, integers
    // beyond 2^53 can lose their last digits.
    return TextToScaled(Line, Format, Messages, MinVal, DefVal, MaxVal, Denominator);
}

std::uint8_t TextToByte(std::u16string_view Line, TInputFormat Format, std::uint8_t DefVal,
                        TParserMessages* Messages) {
    // The limits 0 and 255 make the narrowing cast lossless.
    return std::uint8_t(TextToCardinal(Line, Format, 0, DefVal, 255, 1, Messages));
}

// Text after the duration is reported by the parser's end checks, once.
std::uint32_t TextToMs(std::u16string_view Line, std::uint32_t MinVal, std::uint32_t DefVal,
                       std::uint32_t MaxVal, TInputFormat Format, TParserMessages* Messages) {
    TExprParser Parser(Line);
    // A null collector goes to the parser as it is, so unlike in TextToReal, collected complaints
    // do not become an exception.
    Parser.Messages = Messages;
    SetSeparators(Parser, Format);
    return Parser.ReadMs(MinVal, DefVal, MaxVal);
}

TDateTime TextToDate(std::u16string_view Line, TInputFormat Format, TLogger* Logger) {
    if (Line.empty()) return 0;
    if (Format == ifDisplay) {
        const std::optional<std::tm> Fields =
            ReadDisplayText(Line, {DisplaySettings.ShortDateFormat});
        if (!Fields) throw EConvertError(u"'" + std::u16string(Line) + u"' is not a valid date");
        return DateOf(*Fields, Line);
    }
    // The first of these separators that occurs at all decides the order of the fields.
    char16_t Sep = 0;
    // The order of this list counts, not the position in the text: a text with both "-" and "." is
    // split at "-".
    for (char16_t C : std::u16string_view(u"/-:."))
        if (Line.find(C) != std::u16string_view::npos) {
            Sep = C;
            break;
        }
    int Year, Month, Day;
    if (Sep != 0) {
        // Index carries the reading position from one field to the next, so the three reads must
        // stay separate statements in this order.
        int Index = 1;
        const std::int32_t A = ReadIntFast(ReadToSeparator(Line, Index, Sep));
        const std::int32_t B = ReadIntFast(ReadToSeparator(Line, Index, Sep));
        const std::int32_t C = ReadIntFast(ReadToSeparator(Line, Index, Sep));
        switch (Sep) {
        case u'/':
            Month = A, Day = B, Year = C;
            break;
        case u'.':
            Day = A, Month = B, Year = C;
            break;
        default:
            Year = A, Month = B, Day = C;
            break;
        }
    } else if (Line.size() == 6) {
        Year = ReadIntFast(Line.substr(0, 2));
        // 29 becomes 2029 and 30 becomes 1930.
        Year += Year < 30 ? 2000 : 1900;
        Month = ReadIntFast(Line.substr(2, 2));
        Day = ReadIntFast(Line.substr(4, 2));
    } else if (Line.size() == 8) {
        Year = ReadIntFast(Line.substr(0, 4));
        Month = ReadIntFast(Line.substr(4, 2));
        Day = ReadIntFast(Line.substr(6, 2));
    } else {
        return 0;
    }
    if (Month > 50) Month -= 50; // "2011-53-07" is 7 March 2011
    if (IsValidDate(Year, Month, Day)) return EncodeDate(Year, Month, Day);
    const std::u16string Text = u"Invalid date %1.";
    if (Logger)
        Logger->Add(ReplaceParams(Text, {std::u16string(Line)}), mlWarning);
    else
        ErrorMsg(Text, {std::u16string(Line)});
    // The same 0 stands for an empty text and for 30 December 1899; only the message tells them
    // apart.
    return 0;
}

TDateTime TextToDateTime(std::u16string_view Line, TInputFormat Format, TLogger* Logger) {
    if (Format == ifDisplay) {
        if (Line.empty()) return 0;
        const std::string& Date = DisplaySettings.ShortDateFormat;
        const std::string& Time = DisplaySettings.LongTimeFormat;
        // Longer patterns come first, and the time-only ones serve a text without a date.
        const std::optional<std::tm> Fields =
            ReadDisplayText(Line, {Date + " " + Time, Date + " %H:%M", Date, Time, "%H:%M"});
        if (!Fields)
            throw EConvertError(u"'" + std::u16string(Line) + u"' is not a valid date and time");
        // A time alone has the day 0, as strptime leaves the date fields at zero.
        const bool HasDate = Fields->tm_mday != 0;
        // DateOf would reject day 0, so a time alone skips it.
        return (HasDate ? DateOf(*Fields, Line) : 0) + TimeOf(*Fields);
    }
    const std::size_t Space = Line.find(u' ');
    const std::u16string_view DatePart = Line.substr(0, Space);
    // Without a space, Space + 1 would wrap to 0 and the whole text would be read a second time as
    // the time.
    std::u16string_view TimePart =
        Space == std::u16string_view::npos ? std::u16string_view() : Line.substr(Space + 1);
    // Drops a carriage return and what follows it, whose digits would otherwise count as part of
    // the time.
    TimePart = TimePart.substr(0, TimePart.find(u'\r'));
    return TextToDate(DatePart, ifIO, Logger) + TextToTime(TimePart, ifIO);
}

TDateTime TextToTime(std::u16string_view Line, TInputFormat Format) {
    if (Format == ifDisplay) return Line.empty() ? 0 : DisplayTextToTime(Line);
    return TextToTimeMs(Line, ifIO) / 86400000.0;
}

std::int32_t TextToTimeMs(std::u16string_view Line, TInputFormat Format) {
    // Rounded rather than truncated, since a fraction of a day seldom holds whole milliseconds
    // exactly.
    if (Format == ifDisplay)
        return Line.empty() ? 0
                            : RoundSaturated<std::int32_t>(DisplayTextToTime(Line) * 86400000.0L);
    auto IsDigit = [](char16_t C) { return C >= u'0' && C <= u'9'; };
    std::int32_t Sum = 0;
    // The fraction of a second follows the last "." or "," that is not the last character.
    std::size_t End = Line.size();
    // The decrement in the condition makes the first index examined the last but one, so the "."
    // of "5." starts no fraction.
    for (std::size_t I = Line.size() > 0 ? Line.size() - 1 : 0; I-- > 0;)
        if (Line[I] == u'.' || Line[I] == u',') {
            // The weights 100, 10 and 1 take three digits; further ones are dropped, so "0.1239"
            // adds 123.
            std::int32_t Weight = 100;
            for (std::size_t J = I + 1; J < Line.size() && Weight > 0; ++J)
                if (IsDigit(Line[J])) {
                    Sum += (Line[J] - u'0') * Weight;
                    Weight /= 10;
                }
            End = I;
            break;
        }
    // From the right: seconds, then minutes after the first colon, hours after the second.
    // A weight grows to 100000000 at most, so that the sum stays within 32 bits.
    constexpr std::int32_t MaxWeight = 100000000;
    std::int32_t Weight = 1000;
    int Colons = 0;
    // For "1:02:03.5" the sum starts at 500, then gains 3000, 120000 and 3600000, which makes
    // 3723500. Characters other than digits and colons are skipped, a minus sign included, so the
    // result is never negative.
    for (std::size_t I = End; I-- > 0;) {
        const char16_t C = Line[I];
        if (IsDigit(C)) {
            Sum += (C - u'0') * Weight;
            // Before each addition the sum is at most 100000000 and a digit adds at most
            // 900000000, which fits 32 bits. The sum is returned as it stands, not cut to the
            // limit.
            if (Sum > MaxWeight) return Sum;
            Weight = Weight < MaxWeight / 10 ? Weight * 10 : MaxWeight;
        } else if (C == u':') {
            // A third colon sets the hour weight again, so "1:0:0:0" is also one hour; later
            // colons leave the weight as it is.
            ++Colons;
            if (Colons == 1)
                Weight = 60000;
            else if (Colons <= 3)
                Weight = 3600000;
        }
    }
    return Sum;
}
