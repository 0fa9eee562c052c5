/*
 * Converts texts between UTF-16, UTF-8 and the single-byte charsets. Conversions between
 * single-byte charsets go through CharsetTable byte by byte; those from or to UTF-8 go through
 * UTF-16 and windows-1250, so characters outside that page are lost even if the target is another
 * charset. CodePointAt and AppendCodePoint join and split surrogate pairs for the functions that
 * work on whole characters.
 */
#include "text/uCharset.h"

#include "text/uCharsetTables.h"

#include <algorithm>
#include <cwctype>
#include <utility>

namespace {

constexpr char16_t ReplacementChar = u'\uFFFD';

bool IsHighSurrogate(char32_t C) {
    return C >= 0xD800 && C <= 0xDBFF;
}
bool IsLowSurrogate(char32_t C) {
    return C >= 0xDC00 && C <= 0xDFFF;
}

// The character starting at Text[I], a surrogate pair joined; I is left on its last unit. A lone
// surrogate comes back as it is.
char32_t CodePointAt(std::u16string_view Text, std::size_t& I) {
    const char32_t C = Text[I];
    if (IsHighSurrogate(C) && I + 1 < Text.size() && IsLowSurrogate(Text[I + 1])) {
        ++I;
        // For the pair D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((C - 0xD800) << 10) + (Text[I] - 0xDC00);
    }
    return C;
}

void AppendCodePoint(std::u16string& Text, char32_t C) {
    if (C < 0x10000) {
        Text += static_cast<char16_t>(C);
        return;
    }
    // The reverse of CodePointAt: 0x1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose
    // lower ten bits 0x200 give DE00.
    C -= 0x10000;
    Text += static_cast<char16_t>(0xD800 + (C >> 10));
    Text += static_cast<char16_t>(0xDC00 + (C & 0x3FF));
}

// The table conversion between the single-byte charsets.
void ConvertBytes(std::string& S, TTextCharset From, TTextCharset To) {
    // ASCII has no column in the table, which is why the column is From - 1 and windows-1250 has
    // column 0. Neither charset may be tcUTF8 here; ConvertCharset handles that before calling.
    if (From == To || From == tcASCII) return;
    const std::uint8_t* Upper = CharsetTable[To][From - 1];
    for (char& Ch : S) {
        const auto Byte = static_cast<unsigned char>(Ch);
        if (Byte >= 128) Ch = static_cast<char>(Upper[Byte - 128]);
    }
}

// The windows-1250 upper half ordered by character, for writing text in the code page.
using TAnsiEntry = std::pair<char16_t, std::uint8_t>;

const std::array<TAnsiEntry, 128>& AnsiEncodeTable() {
    static const std::array<TAnsiEntry, 128> Table = [] {
        std::array<TAnsiEntry, 128> Entries{};
        for (std::size_t I = 0; I < Entries.size(); ++I)
            Entries[I] = {Windows1250Chars[I], static_cast<std::uint8_t>(128 + I)};
        // Pairs compare by their first member, the character, which gives the order that the
        // binary search in TextToAnsi relies on.
        std::sort(Entries.begin(), Entries.end());
        return Entries;
    }();
    return Table;
}

} // namespace

void ConvertCharset(std::string& S, TTextCharset From, TTextCharset To) {
    // Equal charsets leave the bytes untouched, so ill-formed UTF-8 is not repaired by converting
    // it to UTF-8.
    if (From == To) return;
    if (From == tcUTF8) {
        S = TextToAnsi(UTF8ToText(S));
        ConvertBytes(S, tcWindows1250, To);
    } else if (To == tcUTF8) {
        // From tcASCII this changes nothing, so bytes above 127 are then read as windows-1250.
        ConvertBytes(S, From, tcWindows1250);
        S = TextToUTF8(AnsiToText(S));
    } else {
        ConvertBytes(S, From, To);
    }
}

std::string ConvertCharset(std::string_view S, TTextCharset From, TTextCharset To) {
    std::string Result(S);
    ConvertCharset(Result, From, To);
    return Result;
}

std::u16string UTF8ToText(std::string_view Bytes) {
    std::u16string Text;
    // Enough for the whole result: no byte gives more than one unit, and four bytes give at most a
    // surrogate pair.
    Text.reserve(Bytes.size());
    std::size_t I = 0;
    while (I < Bytes.size()) {
        const auto Lead = static_cast<unsigned char>(Bytes[I++]);
        if (Lead < 0x80) {
            Text += Lead;
            continue;
        }
        // The lead byte fixes the number of continuation bytes and, for the first of them, a
        // narrower range that shuts out overlong forms, surrogates and values beyond U+10FFFF.
        int Count = 0;
        char32_t C = 0;
        unsigned char Low = 0x80, High = 0xBF;
        if (Lead >= 0xC2 && Lead <= 0xDF) {
            Count = 1;
            C = Lead & 0x1F;
        } else if (Lead >= 0xE0 && Lead <= 0xEF) {
            Count = 2;
            C = Lead & 0x0F;
            if (Lead == 0xE0) Low = 0xA0;
            if (Lead == 0xED) High = 0x9F;
        } else if (Lead >= 0xF0 && Lead <= 0xF4) {
            Count = 3;
            C = Lead & 0x07;
            if (Lead == 0xF0) Low = 0x90;
            if (Lead == 0xF4) High = 0x8F;
        } else {
            // Reached by stray continuation bytes 80..BF and by C0, C1 and F5..FF, which start no
            // valid sequence.
            Text += ReplacementChar;
            continue;
        }
        for (; Count > 0; --Count) {
            // Past the end Next is 0, which lies below Low, so a sequence cut short ends like a
            // broken one. For C3 41 the 41 stops the loop unread, and the result is U+FFFD and
            // "A".
            const auto Next = I < Bytes.size() ? static_cast<unsigned char>(Bytes[I]) : 0;
            if (Next < Low || Next > High) break;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            C = (C << 6) | (Next & 0x3F);
            ++I;
            // The narrower range holds for the first continuation byte only.
            Low = 0x80;
            High = 0xBF;
        }
        // A broken sequence gives one replacement and the byte that broke it is read afresh.
        if (Count > 0)
            Text += ReplacementChar;
        else
            AppendCodePoint(Text, C);
    }
    return Text;
}

std::string TextToUTF8(std::u16string_view Text) {
    std::string Bytes;
    Bytes.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        char32_t C = CodePointAt(Text, I);
        // Pairs are already joined, so a surrogate seen here has no partner.
        if (IsHighSurrogate(C) || IsLowSurrogate(C)) C = ReplacementChar;
        if (C < 0x80) {
            Bytes += static_cast<char>(C);
        } else if (C < 0x800) {
            // Two bytes carry 5 and 6 bits: U+010D becomes C4 8D.
            Bytes += static_cast<char>(0xC0 | (C >> 6));
            Bytes += static_cast<char>(0x80 | (C & 0x3F));
        } else if (C < 0x10000) {
            Bytes += static_cast<char>(0xE0 | (C >> 12));
            Bytes += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
            Bytes += static_cast<char>(0x80 | (C & 0x3F));
        } else {
            Bytes += static_cast<char>(0xF0 | (C >> 18));
            Bytes += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
            Bytes += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
            Bytes += static_cast<char>(0x80 | (C & 0x3F));
        }
    }
    return Bytes;
}

std::string TextToAnsi(std::u16string_view Text) {
    const auto& Table = AnsiEncodeTable();
    std::string Bytes;
    Bytes.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char32_t C = CodePointAt(Text, I);
        if (C < 0x80) {
            Bytes += static_cast<char>(C);
            continue;
        }
        const auto Hit =
            std::lower_bound(Table.begin(), Table.end(), C,
                             [](const TAnsiEntry& E, char32_t Key) { return E.first < Key; });
        // lower_bound gives the first entry not below C, which may be a different character, so
        // equality is tested too. A joined pair is one C with no entry and gives a single "?".
        Bytes += Hit != Table.end() && Hit->first == C ? static_cast<char>(Hit->second) : '?';
    }
    return Bytes;
}

std::u16string AnsiToText(std::string_view Bytes) {
    std::u16string Text;
    Text.reserve(Bytes.size());
    for (char Ch : Bytes) {
        // char may be signed; without the cast, bytes from 128 on could turn negative and miss the
        // table.
        const auto Byte = static_cast<unsigned char>(Ch);
        Text += Byte < 128 ? static_cast<char16_t>(Byte) : Windows1250Chars[Byte - 128];
    }
    return Text;
}

std::u16string UpperCaseLocale(std::u16string_view S) {
    std::u16string Result;
    Result.reserve(S.size());
    for (std::size_t I = 0; I < S.size(); ++I) {
        // wchar_t holds a whole character on Linux, so letters outside the 16-bit range are
        // upper-cased too.
        const char32_t C = CodePointAt(S, I);
        // towupper gives one character for one, so a letter whose capital form takes several, such
        // as the German sharp s, is not expanded.
        AppendCodePoint(Result, static_cast<char32_t>(std::towupper(static_cast<wint_t>(C))));
    }
    return Result;
}
