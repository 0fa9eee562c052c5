#include "files/uProjectInfo.h"

#include "files/uProjectInfoData.h"

#include <array>

const std::u16string& ProjectInfo(TProjectInfoName Name) {
    static const std::array<std::u16string, piWeb + 1> Items = {
        DAYLARK_PROJECT_VERSION,          // piFileVersion
        u"Sunrise and sunset of the Sun", // piFileDescription
        u"Copyright Morvex",              // piLegalCopyright
        u"Morvex",                        // piCompanyName
        u"Daylark",                       // piInternalName
        u"",                              // piLegalTrademarks
        u"daylark",                       // piOriginalFilename
        u"Daylark",                       // piProductName
        DAYLARK_PROJECT_VERSION,          // piProductVersion
        u"",                              // piAuthor
        u"",                              // piEMail
        u"",                              // piRelease
        DAYLARK_WEB_ADDRESS,              // piWeb
    };
    return Items.at(Name);
}
