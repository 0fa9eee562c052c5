#include "files/uProjectVersion.h"

#include "numbers/uInputFormat.h"

#include <array>

namespace {

bool IsBlank(char16_t C) {
    return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n';
}

std::u16string_view Trimmed(std::u16string_view Text) {
    while (!Text.empty() && IsBlank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsBlank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

} // namespace

TProjectVersion ReadProjectVersion(std::u16string_view Text) {
    Text = Trimmed(Text);
    // A trailing "+" marks a build past the numbered one; it does not change the order.
    if (!Text.empty() && Text.back() == u'+') Text.remove_suffix(1);
    // Zeros stand for whatever the loop does not fill: "N/A" skips it, "7" fills one place, and
    // "3.x.5" stops at the "x" and gives 3, 0, 0, 0. A fifth component is not looked at.
    std::array<std::int32_t, 4> Parts{};
    if (Text != u"N/A") {
        for (std::int32_t& Part : Parts) {
            const std::size_t Dot = Text.find(u'.');
            const std::u16string_view Component = Text.substr(0, Dot);
            try {
                Part = TextToInt(Component, ifIO, 0, 0, 2147483647, 1, nullptr);
            } catch (const EConvertError&) {
                break;
            }
            if (Dot == std::u16string_view::npos) break;
            Text.remove_prefix(Dot + 1);
        }
    }
    return {Parts[0], Parts[1], Parts[2], Parts[3]};
}

int CompareVersion(std::u16string_view A, std::u16string_view B) {
    const TProjectVersion VA = ReadProjectVersion(A);
    const TProjectVersion VB = ReadProjectVersion(B);
    const std::array<std::int32_t, 4> PA = {VA.Major, VA.Minor, VA.Release, VA.Build};
    const std::array<std::int32_t, 4> PB = {VB.Major, VB.Minor, VB.Release, VB.Build};
    // "1.10" is newer than "1.9" here, because 10 > 9; comparing the characters would order them
    // the other way.
    for (std::size_t I = 0; I < PA.size(); ++I)
        if (PA[I] != PB[I]) return PA[I] > PB[I] ? 1 : -1;
    return 0;
}
