/*
 * Checks both directions of the C-style escaping: AddEscape's second argument decides whether
 * characters beyond the named escapes stay as they are, and RemoveEscape must undo the fuller
 * form.
 */
#include "files/uEscape.h"

#include <gtest/gtest.h>

namespace {

TEST(Escape, AddEscape) {
    struct Case {
        std::u16string Text;
        std::u16string KeepOthers, Escaped;
    };
    for (const Case& C : std::vector<Case>{
             {u"a\nb", u"a\\nb", u"a\\nb"},
             {u"\a\b\t\n\v\f\r\x1B", u"\\a\\b\\t\\n\\v\\f\\r\\e", u"\\a\\b\\t\\n\\v\\f\\r\\e"},
             {u"C:\\x", u"C:\\\\x", u"C:\\\\x"},
             {u"~\x7F", u"~\x7F", u"~\x7F"},
             {u"\x01\u00E9\u0159", u"\x01\u00E9\u0159", u"\\001\\351\\u0159"},
         }) {
        EXPECT_EQ(AddEscape(C.Text, true), C.KeepOthers);
        EXPECT_EQ(AddEscape(C.Text, false), C.Escaped);
        EXPECT_EQ(RemoveEscape(C.Escaped), C.Text);
    }
}

TEST(Escape, RemoveEscape) {
    struct Case {
        std::u16string Escaped, Text;
    };
    // \x stops after two digits, so \x4142 is "A42". An unknown escape or a final backslash loses
    // just the backslash.
    for (const Case& C : std::vector<Case>{
             {u"\\E\\\"\\'\\?", u"\x1B\"'?"},
             {u"\\101\\0618", u"A18"}, // at most three octal digits
             {u"\\x41g\\x4142", u"Ag"
                                u"A42"},
             {u"\\u0159\\U00e9x", u"\u0159\u00E9x"},
             {u"\\q", u"q"},
             {u"end\\", u"end"},
             {u"\\8", u"8"},
         })
        EXPECT_EQ(RemoveEscape(C.Escaped), C.Text);
}

} // namespace
