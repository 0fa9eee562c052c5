#pragma once
// Conversion of 8-bit Central European text between code pages, to plain 7-bit text without
// diacritic marks, and to and from UTF-8; locale upper-casing of texts.
//
// 8-bit texts are std::string of bytes. Where a conversion passes through the system's 8-bit
// "ANSI" code page, Daylark uses windows-1250 on Linux: Linux has no such system setting, and
// windows-1250 is the home code page of the conversion tables, so nothing is lost on the way.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum TTextCharset : std::uint8_t { tcASCII, tcWindows1250, tcIBM852, tcISO88592, tcUTF8 };

inline constexpr std::array<std::u16string_view, 5> TextCharsetNames{
    u"ASCII", u"windows-1250", u"IBM852", u"ISO-8859-2", u"utf-8"};

// S converted from the charset From to the charset To. Bytes below 128 never change between the
// single-byte charsets; a character that To lacks becomes its 7-bit replacement, or "?" when it
// comes from UTF-8 and windows-1250 lacks it. Text declared as 7-bit ASCII has no upper half to
// look up: any byte above 127 in it is taken as it stands.
void ConvertCharset(std::string& S, TTextCharset From, TTextCharset To);
[[nodiscard]] std::string ConvertCharset(std::string_view S, TTextCharset From, TTextCharset To);

// Plain UTF-8 decoding: characters beyond the 16-bit range become surrogate pairs, and each
// maximal ill-formed byte sequence (stray continuation bytes, overlong forms, encoded
// surrogates, values beyond U+10FFFF, a sequence cut short) becomes one U+FFFD. A byte-order
// mark is an ordinary character here.
std::u16string UTF8ToText(std::string_view Bytes);
// Plain UTF-8 encoding; a surrogate without its partner is written as U+FFFD.
std::string TextToUTF8(std::u16string_view Text);

// Text in the 8-bit ANSI code page (windows-1250) and back. A character the page lacks becomes
// "?" (one "?" for a surrogate pair). The five bytes the page leaves undefined read as the C1
// controls of the same codes and are written back from them, so every byte survives a round trip.
std::string TextToAnsi(std::u16string_view Text);
std::u16string AnsiToText(std::string_view Bytes);

// S in upper case by the case rules of the user's locale, every letter included (towupper under
// the LC_CTYPE the program set with setlocale at start). Under the plain "C" locale only
// "a".."z" change.
std::u16string UpperCaseLocale(std::u16string_view S);
