#pragma once
// The program's version record: product, company, version and web address. The texts are
// fixed when the program is built, from the project version and the build settings.

#include <cstdint>
#include <string>
#include <string_view>

enum TProjectInfoName : std::uint8_t {
    piFileVersion,
    piFileDescription,
    piLegalCopyright,
    piCompanyName,
    piInternalName,
    piLegalTrademarks,
    piOriginalFilename,
    piProductName,
    piProductVersion,
    piAuthor,
    piEMail,
    piRelease,
    piWeb
};

// One item of the record; empty when the record has none.
const std::u16string& ProjectInfo(TProjectInfoName Name);

// The desktop's name for the program: its entry is the file ApplicationId() + ".desktop", and
// its metadata carries the same name.
const std::u16string& ApplicationId();

// The name an item is shown under: its enumerator name without "pi", with a space before
// every capital that follows a small letter ("File Version", "EMail").
std::u16string ProjectInfoDisplayName(TProjectInfoName Name);

// What "--version" prints, as UTF-8 text: the program's name and product version on the
// first line, then every non-empty item of the record, one a line, under its display name.
std::string VersionText(std::string_view ProgramName);
