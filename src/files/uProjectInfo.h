#pragma once
// The program's version record: product, company, version and web address. The texts are
// fixed when the program is built, from the project version and the build settings.

#include <cstdint>
#include <string>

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
