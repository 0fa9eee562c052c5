/*
 * Turns text into a form with backslash escapes and back. AddEscape and RemoveEscape share
 * ControlLetters, where a letter's position plus 7 is its character code, so changing that string
 * changes both directions. The reader accepts more than the writer produces, such as "\x" and
 * shorter numbers.
 */
#include "files/uEscape.h"

namespace {

// The letter after the backslash for codes 7..13; 0 where there is none.
constexpr char16_t ControlLetters[] = u"abtnvfr";

constexpr char16_t HexDigits[] = u"0123456789ABCDEF";

int DigitIn(char16_t C, int Base) {
    int Value = -1;
    if (C >= u'0' && C <= u'9')
        Value = C - u'0';
    else if (C >= u'a' && C <= u'f')
        Value = C - u'a' + 10;
    else if (C >= u'A' && C <= u'F')
        Value = C - u'A' + 10;
    // The base is checked last, so "9" is rejected in octal although it is a decimal digit.
    return Value < Base ? Value : -1;
}

// A number of at most MaxDigits digits of Base from position I on; I is left after it.
char16_t ReadNumber(std::u16string_view Text, std::size_t& I, int Base, int MaxDigits) {
    unsigned Value = 0;
    for (int N = 0; N < MaxDigits && I < Text.size(); ++N) {
        const int Digit = DigitIn(Text[I], Base);
        if (Digit < 0) break;
        Value = Value * Base + Digit;
        ++I;
    }
    return static_cast<char16_t>(Value);
}

} // namespace

std::u16string AddEscape(std::u16string_view Text, bool KeepOthers) {
    std::u16string Result;
    Result.reserve(Text.size());
    for (char16_t C : Text) {
        if (C >= 7 && C <= 13) {
            Result += u'\\';
            Result += ControlLetters[C - 7];
        } else if (C == 27) {
            Result += u"\\e";
        } else if (C == u'\\') {
            // Doubled even with KeepOthers, since a single backslash would start an escape when
            // read back.
            Result += u"\\\\";
        } else if ((C >= 32 && C <= 127) || KeepOthers) {
            Result += C;
        } else if (C >= 256) {
            // Four digits are always written, so a hex digit following in the text is not taken
            // into the number. A surrogate pair becomes two such escapes.
            Result += u"\\u";
            for (int Shift = 12; Shift >= 0; Shift -= 4)
                Result += HexDigits[(C >> Shift) & 15];
        } else {
            // Three octal digits cover the codes left here, all below 256: 233 becomes "\351".
            Result += u'\\';
            for (int Shift = 6; Shift >= 0; Shift -= 3)
                Result += static_cast<char16_t>(u'0' + ((C >> Shift) & 7));
        }
    }
    return Result;
}

std::u16string RemoveEscape(std::u16string_view Text) {
    std::u16string Result;
    Result.reserve(Text.size());
    std::size_t I = 0;
    while (I < Text.size()) {
        const char16_t C = Text[I++];
        if (C != u'\\') {
            Result += C;
            continue;
        }
        // A lone backslash at the end is dropped.
        if (I == Text.size()) break;
        const char16_t Next = Text[I];
        // The view ends before the terminating null, so a null after a backslash is not taken for
        // a letter.
        const std::u16string_view Letters(ControlLetters);
        if (const std::size_t Letter = Letters.find(Next); Letter != Letters.npos) {
            Result += static_cast<char16_t>(7 + Letter);
            ++I;
        } else if (Next == u'e' || Next == u'E') {
            Result += char16_t(27);
            ++I;
        } else if (Next >= u'0' && Next <= u'7') {
            Result += ReadNumber(Text, I, 8, 3);
        } else if (Next == u'x') {
            ++I;
            Result += ReadNumber(Text, I, 16, 2);
        } else if (Next == u'u' || Next == u'U') {
            ++I;
            Result += ReadNumber(Text, I, 16, 4);
        } else {
            // A backslash, quote, question mark or any other character stands for itself.
            Result += Next;
            ++I;
        }
    }
    return Result;
}
