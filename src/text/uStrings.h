#pragma once
// Shared text routines. Texts are 16-bit character strings with 1-based positions; the end of a
// text of length L is position L + 1.
//
// Several routines come in two forms under one name: given a std::u16string variable they change
// it in place, given anything else (a view, a literal, a temporary) they return the new text and
// leave the argument alone. Positions passed by reference move as the routine reads; a position
// below 1 counts as 1.

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A set of character codes 0..255. A character with a code of 256 or more is never a member, so
// that a wide character never matches a set member through its low byte.
class TCharSet {
  public:
    constexpr TCharSet(std::initializer_list<char16_t> Members) {
        for (char16_t C : Members)
            if (C < 256) Bits[C / 64] |= std::uint64_t{1} << (C % 64);
    }
    constexpr bool Contains(char16_t C) const {
        return C < 256 && ((Bits[C / 64] >> (C % 64)) & 1) != 0;
    }

  private:
    std::array<std::uint64_t, 4> Bits{};
};

// NUL, tab, line feed, vertical tab, carriage return and space. Form feed is deliberately not
// part of it: trimming keeps it.
inline constexpr TCharSet SpaceSet{0, 9, 10, 11, 13, 32};
// Tab and space.
inline constexpr TCharSet BlankSet{9, 32};

// The value of a digit in any base up to 36: "0".."9" are 0..9, "A".."Z" and "a".."z" are
// 10..35, every other code is 0.
extern const std::array<std::uint8_t, 256> DigitValue;

// The first position >= From (below 1 counts as 1) at which Sub occurs in S, case-sensitive;
// 0 when Sub is empty, longer than S, or not found from there on.
int PosFrom(std::u16string_view Sub, std::u16string_view S, int From);

// Every occurrence of C removed.
void DelChars(std::u16string& S, char16_t C);
[[nodiscard]] std::u16string DelChars(std::u16string_view S, char16_t C);

// S in double quotes; quotes inside are not doubled.
std::u16string QuoteText(std::u16string_view S);
// S as a comma-separated field: quoted, with inner quotes doubled, when it holds a double quote,
// a semicolon, a comma or a tab; otherwise unchanged.
std::u16string CSVField(std::u16string_view S);
// A leading double quote removed, then a trailing one; each end is handled on its own.
void RemoveQuotes(std::u16string& S);

// Leading (trailing) members of Set removed.
void DelBeginChars(std::u16string& S, const TCharSet& Set);
void DelEndChars(std::u16string& S, const TCharSet& Set);
// Every trailing C removed.
void DelEndChar(std::u16string& S, char16_t C);
// Leading, trailing, or both kinds of SpaceSet members removed.
void DelBeginSpace(std::u16string& S);
void DelEndSpace(std::u16string& S);
void DelBESpace(std::u16string& S);
[[nodiscard]] std::u16string DelBESpace(std::u16string_view S);

// S without its first (last) N characters; the empty text when S is not longer than N, S itself
// when N is not positive.
std::u16string DropFirst(std::u16string_view S, int N);
std::u16string DropLast(std::u16string_view S, int N);

// The first or last character, code 0 for an empty text.
char16_t FirstChar(std::u16string_view S);
char16_t LastChar(std::u16string_view S);
// The character at position I, code 0 outside 1..length.
char16_t CharAt(std::u16string_view S, int I);

// The text from Index up to the next C or the end. Index is left just after the separator, or
// at length + 2 when there was none, so that repeated calls split a line into fields and an
// empty field between two separators reads as an empty text.
std::u16string ReadToSeparator(std::u16string_view S, int& Index, char16_t C);
// The text from Index up to the next line end. CR LF, a lone CR and a lone LF each end a line
// and Index is left after it; at the end of the text Index stays at length + 1.
std::u16string ReadToLineEnd(std::u16string_view S, int& Index);
// Index moved forward over tabs and spaces.
void SkipBlanksAt(std::u16string_view S, int& Index);

// A decimal integer read fast: blanks skipped, then any run of "+" and "-" (each "-" flips the
// sign), then digits while they last, wrapping around without any overflow check. Index is left
// on the first character that is not a digit; an empty S gives 0 and leaves Index alone. A text
// without digits gives 0. The forms without Index read from position 1.
std::int32_t ReadIntFast(std::u16string_view S, int& Index);
std::int32_t ReadIntFast(std::u16string_view S);
std::int64_t ReadInt64Fast(std::u16string_view S, int& Index);
std::int64_t ReadInt64Fast(std::u16string_view S);

// N in plain decimal digits, with a leading "-" when negative and no grouping: the form of
// counts and codes in messages, file keys and log lines on every machine.
template <std::integral T> std::u16string Decimal(T N) {
    const std::string Digits = std::to_string(N);
    return std::u16string(Digits.begin(), Digits.end());
}

// True when S begins with Prefix, case-sensitive; an empty Prefix always matches.
bool StartsWith(std::u16string_view Prefix, std::u16string_view S);

// The first character upper-cased and the rest lower-cased, touching only "a".."z" and "A".."Z":
// "hELLO" -> "Hello". A one-character text is simply upper-cased.
std::u16string FirstUpper(std::u16string_view S);

// Every occurrence of Find replaced by Repl, left to right; the search goes on after the inserted
// text, which is never searched again. An empty Find changes nothing.
void ReplaceAll(std::u16string& S, std::u16string_view Find, std::u16string_view Repl);
[[nodiscard]] std::u16string ReplaceAll(std::u16string_view S, std::u16string_view Find,
                                        std::u16string_view Repl);

// Finds[i] replaced by Repls[i] in one left-to-right pass with no backtracking. Each pattern keeps
// its own progress; a character that breaks a partial match is not tried again as the start of
// the pattern, so "aab" does not yield "ab". When several patterns complete at one position the
// first in the list wins, and every pattern starts afresh after the inserted text, which is never
// searched. The patterns must not be empty and the lists must be equally long.
void ReplaceMulti(std::u16string& S, const std::vector<std::u16string>& Finds,
                  const std::vector<std::u16string>& Repls);

// A caption without its accelerator marks: "&File" -> "File", "A&&B" -> "A&B".
std::u16string RemoveAccelerators(std::u16string_view S);

// A space before every "A".."Z" that directly follows an "a".."z": "SortByName" -> "Sort By Name".
std::u16string AddSpace(std::u16string_view S);

// "s", or the empty text when N is 1 or -1.
std::u16string PluralSuffix(std::int64_t N);

// The path separator "/" appended unless S is empty or already ends with it.
void AddBackslash(std::u16string& S);
[[nodiscard]] std::u16string AddBackslash(std::u16string_view S);

// Display forms of an enumeration, indexed by value, from its declared names in order: the name
// without its two-letter prefix, spaced by AddSpace unless Spaced is false ("mlFatalError" ->
// "Fatal Error", or "FatalError").
std::vector<std::u16string> EnumToStrings(std::span<const std::string_view> Names,
                                          bool Spaced = true);
std::vector<std::u16string> EnumToStrings(std::initializer_list<std::string_view> Names,
                                          bool Spaced = true);

// S reduced to the letters and digits of the standard character table, with "N" in front when
// it would otherwise be empty or start with a digit: "3 Mile-Road" -> "N3MileRoad".
std::u16string MakeIdentifier(std::u16string_view S);

// h = h * 31 + code for each character from the first, starting from 0, in 32-bit arithmetic
// that wraps around.
std::uint32_t StringHash(std::u16string_view S);
