/*
 * Checks the splitting of single CSV lines first, then the reading of whole files whose exact
 * bytes are written into a temporary folder. The file tests construct a reader with a column
 * count, open it and read records until its end.
 */
#include "files/uCSVFile.h"

#include "TestFolders.h"
#include "services/uMsg.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::u16string>;

// With 0 columns the line decides the count; with 3, a short line is filled with empty fields and
// a fourth field is dropped.
TEST(CSVFile, SplitsFieldsByTheQuotingRules) {
    struct Case {
        std::u16string Line;
        std::int32_t Columns;
        Fields Expected;
    } Cases[] = {
        {u"a,\"b,c\",d", 0, {u"a", u"b,c", u"d"}},
        {u"\"x\"\"y\"", 0, {u"x\"y"}},
        {u"ab\"c,d\"e", 0, {u"abc,de"}},
        {u"one;two\tthree", 0, {u"one", u"two", u"three"}},
        {u" a , b ", 0, {u" a ", u" b "}},
        {u"a,,", 0, {u"a", u"", u""}},
        {u"\"open, never closed", 0, {u"open, never closed"}},
        {u"a", 3, {u"a", u"", u""}},
        {u"a,b,c,d", 3, {u"a", u"b", u"c"}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(SplitCSVLine(C.Line, C.Columns), C.Expected) << TextToUTF8(C.Line);
}

TEST(CSVFile, ReadsRecordsSkippingBlankAndRemarkLines) {
    TTempFolder Folder;
    WriteBytes(
        Folder.Path + "/list.csv",
        "\xEF\xBB\xBF#Place,Longitude,Latitude\r\n\r\nPraha,14.4,-50.1\r\n#x\nBrno;16.6\n\n");
    TCSVFile File(3);
    ASSERT_TRUE(File.Open(Folder.Name("list.csv")));
    EXPECT_EQ(File.ReadLine(), (Fields{u"Praha", u"14.4", u"-50.1"}));
    EXPECT_EQ(File.ReadLine(), (Fields{u"Brno", u"16.6", u""}));
    // LineIndex counts records, not lines of the file: blank and remark lines leave it alone, as
    // does the read past the end.
    EXPECT_EQ(File.LineIndex(), 2);
    EXPECT_EQ(File.ReadLine(), (Fields{u"", u"", u""}));
    EXPECT_EQ(File.LineIndex(), 2);
    EXPECT_TRUE(File.Eof());

    TCSVFile Remarks(0);
    Remarks.AcceptRemark = true;
    ASSERT_TRUE(Remarks.Open(Folder.Name("list.csv")));
    EXPECT_EQ(Remarks.ReadLine(), (Fields{u"#Place", u"Longitude", u"Latitude"}));
    EXPECT_TRUE(Remarks.Close());
    // With 0 columns a closed reader gives no fields at all, and closing it again still succeeds.
    EXPECT_TRUE(Remarks.ReadLine().empty());
    EXPECT_TRUE(Remarks.Close());
}

TEST(CSVFile, AnsiFileIsReadInTheAnsiCodePage) {
    TTempFolder Folder;
    WriteBytes(Folder.Path + "/ansi.csv", "Plze\xF2,13.4,-49.7\n"); // windows-1250 n with caron
    TCSVFile File(0);
    ASSERT_TRUE(File.Open(Folder.Name("ansi.csv")));
    EXPECT_EQ(File.ReadLine()[0], u"Plze\u0148");
}

TEST(CSVFile, MissingFileIsRefused) {
    TTempFolder Folder;
    TRecordingPresenter Presenter;
    // The failed Open shows one message. Afterwards ReadLine gives an empty list, not three empty
    // fields.
    Presenter.Answers = {1}; // Ignore
    TScopedPresenter Scope(Presenter);
    TCSVFile File(3);
    EXPECT_FALSE(File.Open(Folder.Name("none.csv")));
    EXPECT_TRUE(File.Eof());
    EXPECT_TRUE(File.ReadLine().empty());
    ASSERT_EQ(Presenter.Messages.size(), 1u);
}

} // namespace
