#pragma once
// Numbers, durations and dates read from text typed by the user or held in a file. A number is
// never taken by a plain string-to-number conversion: the text goes through the expression
// parser, so every number box accepts a whole expression ("14+25/60", "2*PI", "max"), and the
// value is then held within a range, with a default for an empty text.
//
// Every reader takes an optional collector of messages. Given one, it adds its complaints
// there and goes on; given none, any complaint becomes an EConvertError whose text is the
// collected text. An arithmetic fault of the expression (ln 0, sqrt of a negative number,
// overflow) always ends the reading with an EConvertError naming the fault.

#include "numbers/uOutputFormat.h"
#include "numbers/uParserMsg.h"
#include "services/uLogger.h"

#include <cstdint>
#include <string>
#include <string_view>

// The numbering is fixed, so that a form kept as a number keeps its meaning. ifIO reads "."
// as decimal separator and "," as group separator on every machine; ifDisplay reads the
// user's regional separators. In both a full stop is a decimal separator too whenever the
// group separator is not one.
enum TInputFormat : std::uint8_t { ifIO, ifDisplay };

// The value of the expression in Line held within MinVal..MaxVal; DefVal for a text with no
// value. "min" and "max" as the first word give the bounds.
long double TextToReal(std::u16string_view Line, TInputFormat Format, TParserMessages* Messages,
                       long double MinVal, long double DefVal, long double MaxVal);
// TextToReal of the limits divided by Denominator, the value multiplied back and rounded to
// the nearest integer (halves to even): a Denominator of 1000 reads seconds into
// milliseconds. Denominator must not be 0.
std::int32_t TextToInt(std::u16string_view Line, TInputFormat Format, std::int32_t MinVal,
                       std::int32_t DefVal, std::int32_t MaxVal, std::int32_t Denominator,
                       TParserMessages* Messages);
std::uint32_t TextToCardinal(std::u16string_view Line, TInputFormat Format, std::uint32_t MinVal,
                             std::uint32_t DefVal, std::uint32_t MaxVal, std::uint32_t Denominator,
                             TParserMessages* Messages);
std::int64_t TextToInt64(std::u16string_view Line, TInputFormat Format, TParserMessages* Messages,
                         std::int64_t MinVal, std::int64_t DefVal, std::int64_t MaxVal,
                         std::int64_t Denominator);
// 0..255.
std::uint8_t TextToByte(std::u16string_view Line, TInputFormat Format, std::uint8_t DefVal,
                        TParserMessages* Messages);
// A duration in milliseconds: "1:30" and "90" are 90000, "2.5" is 2500. A text without
// numbers gives 0 (held within the range like any other value); DefVal is not used. Without
// a collector the messages are dropped.
std::uint32_t TextToMs(std::u16string_view Line, std::uint32_t MinVal, std::uint32_t DefVal,
                       std::uint32_t MaxVal, TInputFormat Format, TParserMessages* Messages);

// A date; 0 for an empty text. ifIO takes "M/D/Y", "Y-M-D", "Y:M:D", "D.M.Y", "YYMMDD" (years
// below 30 are 20YY) and "YYYYMMDD", a month above 50 counting 50 less; any other text is 0.
// A date that does not exist gives 0 and "Invalid date %1." to Logger at warning level, or to
// the user as an error without one. ifDisplay follows the user's short date pattern and
// raises EConvertError for a text that does not fit it.
TDateTime TextToDate(std::u16string_view Line, TInputFormat Format, TLogger* Logger);
// ifIO: a date, a space and a time, their sum; an invalid date goes to Logger as with
// TextToDate.
TDateTime TextToDateTime(std::u16string_view Line, TInputFormat Format, TLogger* Logger = nullptr);
TDateTime TextToTime(std::u16string_view Line, TInputFormat Format);
// ifIO: "1:02:03.5" is 3723500; the last field is seconds, so "12:30" is 750000; from the
// right the fields are seconds, minutes, hours. Sums beyond 100000000 stop the reading.
std::int32_t TextToTimeMs(std::u16string_view Line, TInputFormat Format);
