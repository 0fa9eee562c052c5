#pragma once
// Escaped text: control characters and backslashes written as backslash sequences, so that a
// multi-line text fits on one line of the configuration file or the log.

#include <string>
#include <string_view>

// Codes 7..13 and 27 become "\a" "\b" "\t" "\n" "\v" "\f" "\r" "\e", a backslash becomes two.
// Codes 32..127 other than the backslash stay. Any other character stays when KeepOthers is
// true; otherwise it becomes "\u" and four hexadecimal digits from code 256 on, else a
// backslash and three octal digits.
std::u16string AddEscape(std::u16string_view Text, bool KeepOthers);
// The inverse: besides the sequences above, "\E" is code 27, a quote or question mark after a
// backslash stands for itself, "\" with up to three octal digits, "\x" with up to two and "\u"
// or "\U" with up to four hexadecimal digits give that code, any other character after a
// backslash stands for itself, and a backslash at the very end is dropped.
std::u16string RemoveEscape(std::u16string_view Text);
