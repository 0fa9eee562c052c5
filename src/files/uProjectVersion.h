#pragma once
// Version numbers of the program: up to four decimal components separated by full stops
// (major, minor, release, build), optionally followed by "+". "N/A" stands for a version
// not given. Reading never fails: a component that does not read, and every component after
// it, counts as 0.

#include <cstdint>
#include <string_view>

struct TProjectVersion {
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
    std::int32_t Release = 0;
    std::int32_t Build = 0;
};

// Reads each component as an integer of 0..2147483647 in the file form; white space around
// the whole text (the line end of a version file) is not part of it.
TProjectVersion ReadProjectVersion(std::u16string_view Text);

// 1 when A is the newer version, -1 when B is, 0 when they are equal: Major, then Minor,
// then Release, then Build compared as numbers, the first difference deciding.
int CompareVersion(std::u16string_view A, std::u16string_view B);
