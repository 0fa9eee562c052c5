/*
 * Holds the program's descriptive data in fixed tables indexed by TProjectInfoName and builds a
 * plain-text version report from them. VersionText walks the enumerators from 0 to piWeb, taking
 * each value from ProjectInfo and its label from ProjectInfoDisplayName, so both tables must
 * follow the order of the enumeration. The values are UTF-16 and are converted to UTF-8 only for
 * the report.
 */
#include "files/uProjectInfo.h"

#include "files/uProjectInfoData.h"

#include "text/uCharset.h"

#include <algorithm>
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
        DAYLARK_RELEASE_DATE,             // piRelease
        DAYLARK_WEB_ADDRESS,              // piWeb
    };
    // A value beyond piWeb throws std::out_of_range here. The reference stays valid until the
    // program ends, as the table is static.
    return Items.at(Name);
}

const std::u16string& ApplicationId() {
    static const std::u16string Id = DAYLARK_APP_ID;
    return Id;
}

std::u16string ProjectInfoDisplayName(TProjectInfoName Name) {
    static const std::array<std::u16string_view, piWeb + 1> Keys = {u"FileVersion",
                                                                    u"FileDescription",
                                                                    u"LegalCopyright",
                                                                    u"CompanyName",
                                                                    u"InternalName",
                                                                    u"LegalTrademarks",
                                                                    u"OriginalFilename",
                                                                    u"ProductName",
                                                                    u"ProductVersion",
                                                                    u"Author",
                                                                    u"EMail",
                                                                    u"Release",
                                                                    u"Web"};
    const std::u16string_view Key = Keys.at(Name);
    std::u16string Shown;
    for (std::size_t I = 0; I < Key.size(); ++I) {
        // A blank goes only between a small letter and a capital: "FileVersion" becomes "File
        // Version", while "EMail" stays whole because its "M" follows a capital.
        const bool AfterSmall = I > 0 && Key[I - 1] >= u'a' && Key[I - 1] <= u'z';
        if (AfterSmall && Key[I] >= u'A' && Key[I] <= u'Z') Shown += u' ';
        Shown += Key[I];
    }
    return Shown;
}

std::string VersionText(std::string_view ProgramName) {
    std::string Text(ProgramName);
    Text += ' ' + TextToUTF8(ProjectInfo(piProductVersion)) + '\n';
    for (int I = 0; I <= piWeb; ++I) {
        const auto Name = TProjectInfoName(I);
        // Fields without a text get no line, so the report has no labels with nothing behind them.
        if (ProjectInfo(Name).empty()) continue;
        std::string Line = TextToUTF8(ProjectInfoDisplayName(Name));
        // Values line up at column 20: "File Version" has 12 characters and gets 8 blanks. A label
        // of 20 or more would still get one blank, and the max keeps resize from cutting it.
        // Resize counts bytes, which equal characters here because the labels are ASCII.
        Line.resize(std::max<std::size_t>(Line.size() + 1, 20), ' ');
        Text += Line + TextToUTF8(ProjectInfo(Name)) + '\n';
    }
    return Text;
}
