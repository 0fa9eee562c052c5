/*
 * Checks how the record of program properties becomes text: the labels derived from item names,
 * and the version text with a heading line followed by one line for each filled item. The expected
 * lines are built from the record's own version, so a new version number needs no change here.
 */
#include "files/uProjectInfo.h"

#include "text/uCharset.h"

#include <gtest/gtest.h>

#include <string>

TEST(ProjectInfo, DisplayNamesSpaceOnlyBeforeACapitalAfterASmallLetter) {
    const struct {
        TProjectInfoName Name;
        const char16_t* Shown;
    } Cases[] = {
        {piFileVersion, u"File Version"},
        {piOriginalFilename, u"Original Filename"},
        {piEMail, u"EMail"},
        {piWeb, u"Web"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ProjectInfoDisplayName(Case.Name), Case.Shown);
}

TEST(ProjectInfo, VersionTextNamesTheProgramAndListsTheFilledItems) {
    const std::string Version = TextToUTF8(ProjectInfo(piProductVersion));
    ASSERT_FALSE(Version.empty());
    const std::string Text = VersionText("daylark-cli");
    EXPECT_EQ(Text.substr(0, Text.find('\n')), "daylark-cli " + Version);
    // Labels are padded to 20 columns: "Product Name" has 12 characters and gets 8 spaces. The
    // newline before it ties the match to the start of a line.
    EXPECT_NE(Text.find("\nProduct Name        Daylark\n"), std::string::npos);
    EXPECT_NE(Text.find("\nFile Version        " + Version + "\n"), std::string::npos);
    EXPECT_NE(Text.find("\nWeb                 " + TextToUTF8(ProjectInfo(piWeb)) + "\n"),
              std::string::npos);
    // The record has no author: an empty item gets no line.
    ASSERT_TRUE(ProjectInfo(piAuthor).empty());
    EXPECT_EQ(Text.find("Author"), std::string::npos);
    EXPECT_EQ(Text.back(), '\n');
}
