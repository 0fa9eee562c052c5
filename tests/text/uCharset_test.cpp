/*
 * Checks the conversions between 7-bit ASCII, three Central European code pages, UTF-8 and UTF-16
 * text, and the upper-casing that follows the locale. The expected results come from the code page
 * tables written out below: a character's place in a table gives its byte, and the small helpers
 * translate in both directions. Tests between code pages walk the upper 128 bytes, while those for
 * UTF-8 concentrate on length boundaries, ill-formed input and surrogates. The case tests change
 * the process locale, so they run in a fixture that puts it back.
 */
#include "text/uCharset.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace {

// The upper halves (bytes 80..FF hexadecimal) of the three code pages, as published. The five
// bytes windows-1250 leaves undefined are written as the C1 control of the same code, as
// ISO-8859-2 itself does for 80..9F: such bytes pass through every conversion unchanged.
constexpr std::u16string_view Windows1250Upper = u"€\u0081‚\u0083„…†‡\u0088‰Š‹ŚŤŽŹ" // 80
                                                 u"\u0090‘’“”•–—\u0098™š›śťžź"      // 90
                                                 u"\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż"      // A0
                                                 u"°±˛ł´µ¶·¸ąş»Ľ˝ľż"                // B0
                                                 u"ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎ"                // C0
                                                 u"ĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"                // D0
                                                 u"ŕáâăäĺćçčéęëěíîď"                // E0
                                                 u"đńňóôőö÷řůúűüýţ˙";               // F0
// The place in the string is the byte minus 128: "Ç" at place 0 is byte 80 and "┼" at place 69 is
// byte C5 hexadecimal. The soft hyphen and the no-break space are written as escapes because they
// cannot be told apart by eye.
constexpr std::u16string_view IBM852Upper = u"ÇüéâäůćçłëŐőîŹÄĆ"                     // 80
                                            u"ÉĹĺôöĽľŚśÖÜŤťŁ×č"                     // 90
                                            u"áíóúĄąŽžĘę¬źČş«»"                     // A0
                                            u"░▒▓│┤ÁÂĚŞ╣║╗╝Żż┐"                     // B0
                                            u"└┴┬├─┼Ăă╚╔╩╦╠═╬¤"                     // C0
                                            u"đĐĎËďŇÍÎě┘┌█▄ŢŮ▀"                     // D0
                                            u"ÓßÔŃńňŠšŔÚŕŰýÝţ´"                     // E0
                                            u"\u00AD˝˛ˇ˘§÷¸°¨˙űŘř■\u00A0";          // F0
// The first 32 places hold the C1 controls, so here bytes 80..9F equal their own character codes.
constexpr std::u16string_view ISO88592Upper =
    u"\u0080\u0081\u0082\u0083\u0084\u0085\u0086\u0087"
    u"\u0088\u0089\u008A\u008B\u008C\u008D\u008E\u008F" // 80
    u"\u0090\u0091\u0092\u0093\u0094\u0095\u0096\u0097"
    u"\u0098\u0099\u009A\u009B\u009C\u009D\u009E\u009F" // 90
    u"\u00A0Ą˘Ł¤ĽŚ§¨ŠŞŤŹ\u00ADŽŻ"                       // A0
    u"°ą˛ł´ľśˇ¸šşťź˝žż"                                 // B0
    u"ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎ"                                 // C0
    u"ĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"                                 // D0
    u"ŕáâăäĺćçčéęëěíîď"                                 // E0
    u"đńňóôőö÷řůúűüýţ˙";                                // F0
// One character too many or too few would shift the bytes of all that follow it, so a slip in
// typing stops the build here.
static_assert(Windows1250Upper.size() == 128 && IBM852Upper.size() == 128 &&
              ISO88592Upper.size() == 128);

// Indexed by TTextCharset; 7-bit ASCII has no upper half.
constexpr std::array<std::u16string_view, 4> UpperHalf = {u"", Windows1250Upper, IBM852Upper,
                                                          ISO88592Upper};
// The charsets that have an upper half to walk through. ASCII and UTF-8 are left out because the
// loops index UpperHalf and expect 128 entries there.
constexpr std::array<TTextCharset, 3> CodePages = {tcWindows1250, tcIBM852, tcISO88592};

// Takes the character from the table, not the byte. Byte 80 is "€" in windows-1250 and does not
// pass, while byte 81 stands there as U+0081 and does.
bool PassesUnchanged(char16_t C) {
    return C >= 0x80 && C <= 0x9F;
}

// The byte of C in a code page, or -1 when the page lacks it.
int ByteOf(TTextCharset Page, char16_t C) {
    // Searches the upper half only, so a character below 128 also gives -1; Encode handles those
    // before it calls here. For example "š" is at place 103 of the IBM852 table, which gives 231,
    // or E7 hexadecimal.
    const std::size_t Pos = UpperHalf[Page].find(C);
    return Pos == std::u16string_view::npos ? -1 : 128 + static_cast<int>(Pos);
}

// A text of characters that all exist in the page, written in it.
std::string Encode(TTextCharset Page, std::u16string_view Text) {
    std::string Bytes;
    for (char16_t C : Text) {
        const int Byte = C < 128 ? C : ByteOf(Page, C);
        // A failed expectation does not stop the loop: the -1 would go into the text as byte FF,
        // and this message tells which character the page lacks.
        EXPECT_GE(Byte, 0) << "U+" << std::hex << static_cast<int>(C) << " in " << Page;
        Bytes += static_cast<char>(Byte);
    }
    return Bytes;
}

// Converts a one-byte string and takes the first byte of the result, so it suits only targets that
// write one byte per character. The cast to unsigned char gives 128..255 for the upper half even
// where char is signed, so the result can be compared with ByteOf.
int ConvertByte(int Byte, TTextCharset From, TTextCharset To) {
    return static_cast<unsigned char>(
        ConvertCharset(std::string(1, static_cast<char>(Byte)), From, To)[0]);
}

std::string AllBytes(int From, int To) {
    std::string Bytes;
    // The counter is an int because To may be 255; a counter of one byte would wrap around and
    // never pass it.
    for (int B = From; B <= To; ++B)
        Bytes += static_cast<char>(B);
    return Bytes;
}

std::u16string Units(std::initializer_list<char16_t> Codes) {
    return std::u16string(Codes);
}

TEST(ConvertCharset, CodePagesMapSharedCharactersExactly) {
    for (TTextCharset From : CodePages)
        for (TTextCharset To : CodePages) {
            if (From == To) continue;
            for (int Byte = 128; Byte < 256; ++Byte) {
                const char16_t C = UpperHalf[From][Byte - 128];
                const int Got = ConvertByte(Byte, From, To);
                SCOPED_TRACE(testing::Message()
                             << "byte " << std::hex << Byte << " from " << From << " to " << To);
                // The expectations go from special to general: controls keep their byte, the
                // daggers have a replacement of their own in IBM852, a shared character takes its
                // byte in the target page, and the remaining ones must give what a conversion to
                // ASCII gives. So windows-1250 "š" (9A) becomes E7 in IBM852, while "€" (80),
                // which that page lacks, becomes "E".
                if (PassesUnchanged(C))
                    EXPECT_EQ(Got, Byte);
                else if (From == tcWindows1250 && To == tcIBM852 && (C == u'†' || C == u'‡'))
                    EXPECT_EQ(Got, 0xC5); // the box-drawing cross
                else if (ByteOf(To, C) >= 0)
                    EXPECT_EQ(Got, ByteOf(To, C));
                else
                    EXPECT_EQ(Got, ConvertByte(Byte, From, tcASCII));
            }
        }
}

TEST(ConvertCharset, ToASCIIEveryCharacterBecomesSevenBit) {
    for (TTextCharset From : CodePages)
        for (int Byte = 128; Byte < 256; ++Byte) {
            const int Got = ConvertByte(Byte, From, tcASCII);
            // The controls are the exception to the seven bits: they keep a byte of 80..9F even in
            // ASCII.
            if (PassesUnchanged(UpperHalf[From][Byte - 128]))
                EXPECT_EQ(Got, Byte) << std::hex << Byte << " from " << From;
            else
                EXPECT_LT(Got, 128) << std::hex << Byte << " from " << From;
        }
}

TEST(ConvertCharset, LettersLoseTheirDiacriticMarks) {
    const std::vector<std::pair<std::u16string_view, std::string>> Rows = {
        {u"ÁÄĂĄĆČÇĎĐÉËĚĘÍÎĹĽŁŃŇÓÔÖŐŔŘŚŠŞŤŢÚŮÜŰÝŹŽŻ", "AAAACCCDDEEEEIILLLNNOOOORRSSSTTUUUUYZZZ"},
        {u"áäăąćčçďđéëěęíîĺľłńňóôöőŕřśšşťţúůüűýźžżß", "aaaacccddeeeeiilllnnoooorrsssttuuuuyzzzb"},
        {u"žluťoučký kůň", "zlutoucky kun"},
    };
    // The texts are first encoded in all three pages, so the rows may hold only letters that the
    // three have in common.
    for (TTextCharset From : CodePages)
        for (const auto& [Text, Expected] : Rows)
            EXPECT_EQ(ConvertCharset(Encode(From, Text), From, tcASCII), Expected) << From;
    // The same phrase with its windows-1250 bytes written by hand, so this check does not depend
    // on the tables or on Encode.
    EXPECT_EQ(ConvertCharset("\x9Elu\x9Dou\xE8k\xFD k\xF9\xF2"s, tcWindows1250, tcASCII),
              "zlutoucky kun");
}

TEST(ConvertCharset, SymbolsBecomeTheirSevenBitReplacement) {
    const std::vector<std::pair<std::u16string_view, char>> Rows = {
        {u"€", 'E'},
        {u"‚‘’´", '\''},
        {u"„“”", '"'},
        {u"…•·", '.'},
        {u"†‡±", '+'},
        {u"‰", '%'},
        {u"‹«", '<'},
        {u"›»", '>'},
        {u"–—¬\u00AD", '-'},
        {u"™", 't'},
        {u"\u00A0ˇ˘¨¸˛˝˙", ' '},
        {u"¤", 'o'},
        {u"¦", '|'},
        {u"§", '\x15'},
        {u"¶", '\x14'},
        {u"©", 'c'},
        {u"®", 'R'},
        {u"°", '~'},
        {u"µ", 'u'},
        {u"×", 'x'},
        {u"÷", '/'},
        {u"░▒▓█▄▀■", ' '},
        {u"│┤╣║├┼╠╬", '|'},
        {u"╗╝┐└┴┬╚╔┘┌", '+'},
        {u"─", '-'},
        {u"╩╦═", '='},
    };
    for (const auto& [Chars, Expected] : Rows)
        for (char16_t C : Chars) {
            // Counts the pages that have the character. Without the check after the loop, a
            // mistyped character found in no page would be skipped everywhere and the row would
            // pass untested.
            int Pages = 0;
            for (TTextCharset From : CodePages) {
                const int Byte = ByteOf(From, C);
                if (Byte < 0) continue;
                ++Pages;
                EXPECT_EQ(ConvertByte(Byte, From, tcASCII), static_cast<unsigned char>(Expected))
                    << "U+" << std::hex << static_cast<int>(C) << " from " << From;
            }
            EXPECT_GT(Pages, 0) << "U+" << std::hex << static_cast<int>(C);
        }
}

TEST(ConvertCharset, SevenBitTextNeverChanges) {
    // Byte 0 is among them, so a conversion that stopped at a terminating zero would return an
    // empty text and fail.
    const std::string Ascii = AllBytes(0, 127);
    // Both loops step through the enumeration by number and need its values from tcASCII to tcUTF8
    // to be consecutive.
    for (int From = tcASCII; From <= tcUTF8; ++From)
        for (int To = tcASCII; To <= tcUTF8; ++To)
            EXPECT_EQ(ConvertCharset(Ascii, static_cast<TTextCharset>(From),
                                     static_cast<TTextCharset>(To)),
                      Ascii)
                << From << " to " << To;
}

TEST(ConvertCharset, UTF8GoesThroughWindows1250) {
    const std::string Utf8 = "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88";
    for (TTextCharset Page : CodePages) {
        const std::string Bytes = Encode(Page, u"žluťoučký kůň");
        EXPECT_EQ(ConvertCharset(Utf8, tcUTF8, Page), Bytes) << Page;
        EXPECT_EQ(ConvertCharset(Bytes, Page, tcUTF8), Utf8) << Page;
    }
    EXPECT_EQ(ConvertCharset(Utf8, tcUTF8, tcASCII), "zlutoucky kun");

    // Characters windows-1250 lacks are already "?" before the table step.
    const std::string Mixed = "Sm\xC3\xB8rrebr\xC3\xB8"
                              "d \xE2\x82\xAC\xF0\x9F\x98\x80 \xFF";
    // "ø", the four-byte emoji and the stray byte FF give one "?" each. "€" exists in windows-1250
    // and stays as byte 80; the next two targets lack it, so there the table step turns it into
    // "E".
    EXPECT_EQ(ConvertCharset(Mixed, tcUTF8, tcWindows1250), "Sm?rrebr?d \x80? ?");
    EXPECT_EQ(ConvertCharset(Mixed, tcUTF8, tcISO88592), "Sm?rrebr?d E? ?");
    EXPECT_EQ(ConvertCharset(Mixed, tcUTF8, tcASCII), "Sm?rrebr?d E? ?");
    // With the same charset on both sides the text comes back as it was, even the ill-formed byte
    // FF.
    EXPECT_EQ(ConvertCharset(Mixed, tcUTF8, tcUTF8), Mixed);

    // From IBM852 the box drawing is replaced on the way, since windows-1250 has none.
    std::string Box = "\xC9\xCD\xBB";
    // This call changes the string it is given, and the result is read from Box. The three bytes
    // are "╔", "═" and "╗".
    ConvertCharset(Box, tcIBM852, tcUTF8);
    EXPECT_EQ(Box, "+=+");
}

TEST(UTF8, WellFormedTextBothWays) {
    // The rows stand on both sides of the points where the length changes: 7F and 80, 7FF and 800,
    // FFFF and 10000 hexadecimal. The s suffix keeps the zero character, and U+FEFF must survive
    // as text rather than be dropped as a byte order mark.
    const std::vector<std::pair<std::u16string, std::string>> Rows = {
        {u"A", "A"},
        {u"\0"s, "\0"s},
        {u"\u007F", "\x7F"},
        {u"\u0080", "\xC2\x80"},
        {u"é", "\xC3\xA9"},
        {u"\u07FF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80"},
        {u"€", "\xE2\x82\xAC"},
        {u"\uFEFFx", "\xEF\xBB\xBFx"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {u"\U00010000", "\xF0\x90\x80\x80"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [Text, Bytes] : Rows) {
        EXPECT_EQ(TextToUTF8(Text), Bytes);
        EXPECT_EQ(UTF8ToText(Bytes), Text);
    }
}

TEST(UTF8, EachMaximalIllFormedSequenceBecomesOneReplacement) {
    // Bytes that could begin a valid character count as one sequence up to where they break off:
    // E2 82 gives one replacement. In E0 80 80 the second byte is already impossible after E0, so
    // the three bytes give three. Some literals are split in two because a following "a" or "A"
    // would be read as part of the hexadecimal escape.
    const std::vector<std::pair<std::string, std::u16string>> Rows = {
        {"\x80", u"\uFFFD"},
        {"\xBF"
         "a",
         u"\uFFFDa"},
        {"\xC3", u"\uFFFD"},
        {"\xC3"
         "A",
         u"\uFFFDA"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xC1\xBF", u"\uFFFD\uFFFD"},
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF5\x80", u"\uFFFD\uFFFD"},
        {"\xFF\xFE", u"\uFFFD\uFFFD"},
        {"\xE2\x82", u"\uFFFD"},
        {"\xE2\x82"
         "A",
         u"\uFFFDA"},
        {"\xE2\xE2\x82\xAC", u"\uFFFD€"},
        {"a\xF0\x9F\x98\xC3\xA9", u"a\uFFFDé"},
    };
    for (const auto& [Bytes, Text] : Rows)
        EXPECT_EQ(UTF8ToText(Bytes), Text) << testing::PrintToString(Bytes);
}

TEST(UTF8, LoneSurrogatesAreWrittenAsReplacement) {
    const std::string Fffd = "\xEF\xBF\xBD";
    // In the last row the first high surrogate has no partner and is replaced, but the second must
    // still pair with DE00 to give U+1F600. A low surrogate before a high one is no pair and gives
    // two replacements.
    const std::vector<std::pair<std::u16string, std::string>> Rows = {
        {Units({0xD800}), Fffd},
        {Units({0xDC00, u'a'}), Fffd + "a"},
        {Units({u'a', 0xD83D}), "a" + Fffd},
        {Units({0xDE00, 0xD83D}), Fffd + Fffd},
        {Units({0xD83D, 0xD83D, 0xDE00}), Fffd + "\xF0\x9F\x98\x80"},
    };
    for (const auto& [Text, Bytes] : Rows)
        EXPECT_EQ(TextToUTF8(Text), Bytes) << testing::PrintToString(Text);
}

TEST(UTF8, EveryCharacterSurvivesTheRoundTrip) {
    std::u16string All;
    // Surrogate codes are left out, as they would come back as U+FFFD and not survive the trip.
    for (char32_t C = 0; C < 0x10000; ++C)
        if (C < 0xD800 || C > 0xDFFF) All += static_cast<char16_t>(C);
    // Above FFFF only every 255th character is taken. The odd step keeps the low ten bits
    // changing, so both halves of the pair vary: the second sample, 100FF, is written as D800
    // DCFF.
    for (char32_t C = 0x10000; C <= 0x10FFFF; C += 0xFF) {
        All += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
        All += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
    }
    EXPECT_EQ(UTF8ToText(TextToUTF8(All)), All);
}

TEST(Ansi, IsWindows1250AndKeepsEveryByte) {
    const std::string Upper = AllBytes(128, 255);
    EXPECT_EQ(AnsiToText(Upper), Windows1250Upper);
    EXPECT_EQ(TextToAnsi(Windows1250Upper), Upper);
    const std::string Every = AllBytes(0, 255);
    // Includes the five undefined bytes, which have to travel as controls of the same code and
    // back.
    EXPECT_EQ(TextToAnsi(AnsiToText(Every)), Every);

    // One "?" stands for one character, not for one UTF-16 unit, so the emoji gives a single mark.
    // U+0080 and U+009F are missing because windows-1250 uses those two bytes for "€" and "ź".
    const std::vector<std::pair<std::u16string, std::string>> Missing = {
        {u"ø", "?"},          {u"日本", "??"},
        {u"\U0001F600", "?"}, {u"\u0080\u009F", "??"},
        {u"\uFFFD", "?"},     {Units({0xD800, u'a'}), "?a"},
    };
    for (const auto& [Text, Bytes] : Missing)
        EXPECT_EQ(TextToAnsi(Text), Bytes) << testing::PrintToString(Text);
}

// Saves the name of the character-type locale and restores it after the test, because the locale
// belongs to the whole process and would otherwise leak into later tests.
class UpperCaseLocaleTest : public testing::Test {
  protected:
    // A null name only asks for the current locale. The answer is copied, since a later setlocale
    // call may overwrite the memory it points to.
    void SetUp() override { Saved = std::setlocale(LC_CTYPE, nullptr); }
    void TearDown() override { std::setlocale(LC_CTYPE, Saved.c_str()); }

    std::string Saved;
};

TEST_F(UpperCaseLocaleTest, FollowsTheLocaleCaseRules) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
        GTEST_SKIP() << "the C.UTF-8 locale is not available";
    // The Deseret letter takes two units and must be changed as one character. A lone surrogate is
    // kept as it is and must not disturb the letter after it.
    const std::vector<std::pair<std::u16string, std::u16string>> Rows = {
        {u"žluťoučký kůň", u"ŽLUŤOUČKÝ KŮŇ"},
        {u"abc123;", u"ABC123;"},
        {u"ÀÉ", u"ÀÉ"},
        {u"\U00010428", u"\U00010400"}, // Deseret, outside the 16-bit range
        {Units({0xD801, u'x'}), Units({0xD801, u'X'})},
        {u"", u""},
    };
    for (const auto& [S, Expected] : Rows)
        EXPECT_EQ(UpperCaseLocale(S), Expected);
}

TEST_F(UpperCaseLocaleTest, PlainCLocaleChangesOnlyAsciiLetters) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    // The "C" locale knows no case for "ž", so it stays small while the ASCII letters change.
    EXPECT_EQ(UpperCaseLocale(u"žabc"), u"žABC");
}

} // namespace
