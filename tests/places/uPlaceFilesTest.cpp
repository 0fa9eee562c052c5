/*
 * Drives loading, saving and sorting of place lists against real files in a temporary folder and
 * checks the resulting entries, file bytes and messages. Tests of the fixture share one database
 * and one recording presenter, so a message count covers everything shown since the test began or
 * since it last cleared the list. Round trips save from the fixture's database and load into a
 * second one, then compare coordinates as raw bytes. The last test needs neither files nor
 * fixture: it holds the quick decimal reader against the full expression reader.
 */
#include "places/uPlaceFiles.h"

#include "TestFolders.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "text/uTypes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives a writable view of an entry's data as a coordinate pair, X holding longitude and Y
// latitude. Places count from 1; entry 0 is a working entry outside the list.
TFloPoint& Place(TDb& Db, int Entry) {
    return Db.DbItems[std::size_t(Entry)].Data<TFloPoint>();
}

// Grows the list first, so DbItemCount already is the index of the new last entry when its name
// and coordinates are filled in.
void AddPlace(TDb& Db, const std::u16string& Name, double X, double Y) {
    Db.SetItems(Db.DbItemCount + 1);
    Db.DbItems[std::size_t(Db.DbItemCount)].Name = Name;
    Place(Db, Db.DbItemCount) = {X, Y};
}

// Starts at 1 to leave out the working entry, so an empty list gives an empty vector.
std::vector<std::u16string> Names(const TDb& Db) {
    std::vector<std::u16string> Result;
    for (int I = 1; I <= Db.DbItemCount; ++I)
        Result.push_back(Db.DbItems[std::size_t(I)].Name);
    return Result;
}

class PlaceFilesTest : public ::testing::Test {
  protected:
    // A second database that loads a saved list is created with these same arguments, so both hold
    // entries of the same layout.
    PlaceFilesTest() { Db.New(16, "QDlp", 0); }

    TTempFolder Folder;
    TRecordingPresenter Presenter;
    // Must stay declared after Presenter: it is built from it, and members are destroyed in
    // reverse order, so the scope ends while the presenter still exists.
    TScopedPresenter Scope{Presenter};
    TDb Db;
};

TEST_F(PlaceFilesTest, LoadsTextWithQuotesSeparatorsExpressionsAndCollectedComplaints) {
    // One line per rule: a quoted name keeps its comma, a doubled quote becomes one, comma,
    // semicolon and tab all separate fields, and a fourth field is ignored. "Short" has only one
    // coordinate and yields no place, while "Bad" stays in the list despite its unreadable
    // longitude. Blank lines and lines starting with # add nothing.
    WriteBytes(Folder.Path + "/list.csv", "\xEF\xBB\xBF#Place,Longitude,Latitude\r\n"
                                          "\"Name, with comma\",14+25/60,-50.5\r\n"
                                          "\"A \"\"quoted\"\" one\";-0.25;51.5;extra\r\n"
                                          "Tabbed\t1e2\t-3\r\n"
                                          "Short,1\r\n"
                                          "Bad,abc,2000\r\n"
                                          "\r\n#end\r\n\r\n");
    // Must be gone after loading, which shows that a load replaces the list instead of appending
    // to it.
    AddPlace(Db, u"old", 1, 1);
    ASSERT_TRUE(LoadPlaceList(Db, Folder.Name("list.csv")));
    EXPECT_EQ(Names(Db), (std::vector<std::u16string>{u"Name, with comma", u"A \"quoted\" one",
                                                      u"Tabbed", u"Bad"}));
    // The expression is worked out in long double and rounded to double once at the end; dividing
    // in double here could differ in the last bit.
    EXPECT_EQ(Place(Db, 1).X, double(14 + 25 / 60.0L));
    EXPECT_EQ(Place(Db, 1).Y, -50.5);
    EXPECT_EQ(Place(Db, 2).X, -0.25);
    EXPECT_EQ(Place(Db, 3).X, 100);
    // A coordinate that cannot be read becomes 0, and the other one on the line is still taken.
    EXPECT_EQ(Place(Db, 4).X, 0);
    // Text loading does not hold coordinates to geographic limits.
    EXPECT_EQ(Place(Db, 4).Y, 2000);
    ASSERT_EQ(Presenter.Messages.size(), 1u); // all complaints in one message
    const TMessage& Shown = Presenter.Messages[0];
    EXPECT_NE(ReplaceParams(Shown.Text, Shown.Param).find(u"Undeclared identifier 'abc'"),
              std::u16string::npos);

    // A file with only the heading is a valid empty list, so the four places loaded before must
    // disappear. The capital extension also shows that its case does not matter.
    WriteBytes(Folder.Path + "/empty.CSV", "#Place,Longitude,Latitude\r\n");
    ASSERT_TRUE(LoadPlaceList(Db, Folder.Name("empty.CSV")));
    EXPECT_EQ(Db.DbItemCount, 0);
}

TEST_F(PlaceFilesTest, ComplaintsNameTheLineOfTheFile) {
    WriteBytes(Folder.Path + "/list.csv", "#Place,Longitude,Latitude\r\n"
                                          "\r\n"
                                          "Good,1,2\r\n"
                                          "#remark\r\n"
                                          "Bad,abc,2\r\n"
                                          "Odd,1,@5\r\n");
    ASSERT_TRUE(LoadPlaceList(Db, Folder.Name("list.csv")));
    ASSERT_EQ(Presenter.Messages.size(), 1u);
    const TMessage& Shown = Presenter.Messages[0];
    ASSERT_EQ(Shown.Param.size(), 1u);
    // Columns count within the coordinate's own text, not the whole line, and the end is
    // exclusive: "abc" covers 1..4 although it starts at the fifth character of its line.
    EXPECT_EQ(Shown.Param[0], Folder.Name("list.csv") +
                                  u"\n[Error] (5, 1..4): Undeclared identifier 'abc'\r\n"
                                  u"[Error] (6, 1..2): Illegal character in input file: '@' ($40)");
}

TEST_F(PlaceFilesTest, AListBrokenInEveryLineShowsABoundedMessage) {
    // The hundredth line still shows; every line after it counts once.
    const std::u16string Hundredth =
        u"[Error] (100, 1..2): Illegal character in input file: '?' ($3F)";
    struct Case {
        int BadLines;
        std::u16string Last; // the last line of the message
    } Cases[] = {
        {100, Hundredth},
        {101, u"and 1 more"},
        {300000, u"and " + NumToText(std::int64_t(299900), ofDisplay) + u" more"},
    };
    for (const Case& C : Cases) {
        std::string Text;
        for (int I = 0; I < C.BadLines; ++I)
            Text += "P,?,0\n";
        WriteBytes(Folder.Path + "/broken.csv", Text);
        Presenter.Messages.clear();
        ASSERT_TRUE(LoadPlaceList(Db, Folder.Name("broken.csv")));
        // Broken lines still become places; only the complaints are cut short, never the list.
        EXPECT_EQ(Db.DbItemCount, C.BadLines);
        ASSERT_EQ(Presenter.Messages.size(), 1u);
        ASSERT_EQ(Presenter.Messages[0].Param.size(), 1u);
        const std::u16string& Shown = Presenter.Messages[0].Param[0];
        // A hundred complaints of about 65 characters come to some 6500, which leaves room for the
        // file name and the closing count.
        EXPECT_LT(Shown.size(), 10000u);
        // Takes what follows the last line feed, so the message must not end in a line break.
        EXPECT_EQ(Shown.substr(Shown.rfind(u'\n') + 1), C.Last) << C.BadLines;
    }
}

TEST_F(PlaceFilesTest, MissingFileLeavesTheListAlone) {
    // A failed open must be noticed before the old list is cleared, or this entry would be lost.
    AddPlace(Db, u"kept", 1, 2);
    Presenter.Answers = {1}; // Ignore the retry offer
    EXPECT_FALSE(LoadPlaceList(Db, Folder.Name("none.csv")));
    EXPECT_EQ(Names(Db), std::vector<std::u16string>{u"kept"});
}

TEST_F(PlaceFilesTest, TextRoundTripKeepsEveryBit) {
    // The fixed seed makes every run use the same coordinates, so a failure can be repeated.
    std::mt19937_64 Random(17);
    std::uniform_real_distribution<double> Longitude(-180, 180), Latitude(-90, 90);
    // The name contains each separator and the quote itself, and -0.0 loses its sign unless the
    // writer keeps it.
    AddPlace(Db, u"Quote \"and\" comma, semicolon; tab\t", 1.0 / 3, -0.0);
    // 5e-324 is the smallest positive double, so its text needs hundreds of decimals or an
    // exponent to survive.
    AddPlace(Db, u"Tiny", 1e-300, 5e-324);
    // Written without quotes, this name would start the line with # and be skipped as a remark on
    // loading.
    AddPlace(Db, u"#1 \"Base\"", 2, 3);
    for (int I = 0; I < 2000; ++I)
        AddPlace(Db, u"P" + UTF8ToText(std::to_string(I)), Longitude(Random), Latitude(Random));
    ASSERT_TRUE(SavePlaceList(Db, Folder.Name("round.Csv")));
    const std::string Text = ReadBytes(Folder.Path + "/round.Csv");
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // byte order mark, the heading and the first quoted name together.
    EXPECT_EQ(Text.rfind("\xEF\xBB\xBF#Place,Longitude,Latitude\r\n"
                         "\"Quote \"\"and\"\" comma, semicolon; tab\t\",",
                         0),
              0u);

    TDb Again;
    Again.New(16, "QDlp", 0);
    ASSERT_TRUE(LoadPlaceList(Again, Folder.Name("round.Csv")));
    ASSERT_EQ(Names(Again), Names(Db));
    // Comparing bytes is stricter than ==, which treats -0.0 and 0.0 as equal.
    for (int I = 1; I <= Db.DbItemCount; ++I)
        EXPECT_EQ(std::memcmp(&Place(Again, I), &Place(Db, I), sizeof(TFloPoint)), 0) << I;
    EXPECT_TRUE(Presenter.Messages.empty());
}

// Coordinates are written as the shortest text that reads back to the stored value: as the
// user typed them, not with the digits of their binary value.
TEST_F(PlaceFilesTest, TextFileWritesNumbersAsTyped) {
    // Whole numbers get no decimal point, small ones are written out without an exponent, and a
    // third stops at the sixteen digits needed to read back the same double.
    const std::pair<double, const char*> Cases[] = {
        {14.4333, "14.4333"}, {-74.006, "-74.006"},
        {0.1, "0.1"},         {50.08, "50.08"},
        {-0.5, "-0.5"},       {180, "180"},
        {1e-7, "0.0000001"},  {1.0 / 3, "0.3333333333333333"}};
    // The number's text also serves as the name, so each expected line is the same text three
    // times.
    for (auto [Value, Text] : Cases)
        AddPlace(Db, UTF8ToText(Text), Value, Value);
    ASSERT_TRUE(SavePlaceList(Db, Folder.Name("typed.csv")));
    const std::string Written = ReadBytes(Folder.Path + "/typed.csv");
    for (auto [Value, Text] : Cases) {
        // The closing line break is part of the search, so extra digits after the latitude would
        // fail the test.
        const std::string Line = std::string(Text) + "," + Text + "," + Text + "\r\n";
        EXPECT_NE(Written.find(Line), std::string::npos) << Text << " in\n" << Written;
    }
}

// A list written with the long digits of the earlier writer reads the same values as its
// shortest text does.
TEST_F(PlaceFilesTest, LongDigitsOfEarlierFilesReadTheSame) {
    // Both spellings of each coordinate lie nearest to the same double, so the two places must
    // come out with identical bytes.
    WriteBytes(Folder.Path + "/old.csv", "#Place,Longitude,Latitude\r\n"
                                         "Old,14.43329999999999913,-50.0799999999999983\r\n"
                                         "New,14.4333,-50.08\r\n");
    ASSERT_TRUE(LoadPlaceList(Db, Folder.Name("old.csv")));
    ASSERT_EQ(Db.DbItemCount, 2);
    EXPECT_EQ(std::memcmp(&Place(Db, 1), &Place(Db, 2), sizeof(TFloPoint)), 0);
    EXPECT_EQ(Place(Db, 2).X, 14.4333);
}

TEST_F(PlaceFilesTest, BinaryFileHoldsWhatItCanLoad) {
    for (int I = 0; I < 256; ++I)
        AddPlace(Db, u"P" + UTF8ToText(std::to_string(I)), I, -I);
    ASSERT_TRUE(SavePlaceList(Db, Folder.Name("list.dlp")));
    TDb Again;
    Again.New(16, "QDlp", 0);
    ASSERT_TRUE(LoadPlaceList(Again, Folder.Name("list.dlp")));
    EXPECT_EQ(Names(Again), Names(Db));
    EXPECT_EQ(Place(Again, 256).Y, -255);

    // The 257th place makes the whole save fail; the list is not silently cut to 256.
    AddPlace(Db, u"One too many", 0, 0);
    EXPECT_FALSE(SavePlaceList(Db, Folder.Name("list.dlp")));
    ASSERT_EQ(Presenter.Messages.size(), 1u);
    EXPECT_NE(Presenter.Messages[0].Text.find(
                  u"A binary place file holds at most 256 places, this list has 257."),
              std::u16string::npos);
    EXPECT_EQ(ReadBytes(Folder.Path + "/list.dlp").size(),
              std::filesystem::file_size(Folder.Path + "/list.dlp"));

    // A file from elsewhere declaring more places than are read is reported.
    std::string Bytes = ReadBytes(Folder.Path + "/list.dlp");
    // The count is stored low byte first: 0x2C + 0x01 * 256 = 300. The file still holds the 256
    // places of the first save, so it now declares 44 more than can be read.
    Bytes[12] = 0x2C, Bytes[13] = 0x01; // 300
    WriteBytes(Folder.Path + "/more.dlp", Bytes);
    // Too large a count is a warning, not a failure: the load succeeds and keeps what it read.
    ASSERT_TRUE(LoadPlaceList(Again, Folder.Name("more.dlp")));
    EXPECT_EQ(Again.DbItemCount, 256);
    ASSERT_EQ(Presenter.Messages.size(), 2u);
    EXPECT_NE(Presenter.Messages[1].Text.find(u"Only the first 256 of 300 places were read."),
              std::u16string::npos);
}

// A place a text file cannot give back as it is keeps the whole list out of the text file,
// with a message naming the place; the list can still go to a binary file. The bounds of
// the text reader themselves, and a negative zero, do go through.
TEST_F(PlaceFilesTest, TextFileRefusesPlacesItCannotGiveBack) {
    // Every ordered comparison with NaN is false, so a check that only asks whether a value is too
    // small or too large would let it through.
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    // Both bounds are themselves allowed, as the case "the bounds" shows by saving and reading
    // back.
    const std::u16string Range = u" is not a finite number from -2147483648 to 2147483647";
    struct Case {
        const char* What;
        std::u16string Name;
        double X, Y;
        // The two lone surrogates in the table are the halves of the pair that encodes U+1D11E,
        // which passes as a whole in "the bounds".
        std::u16string Problem; // empty: saved and read back bit for bit
    } Cases[] = {
        {"not a number", u"Nowhere", NaN, 50, u"its longitude" + Range},
        {"not a number with a payload", u"Nowhere", 10, std::bit_cast<double>(0xFFF8000000000123),
         u"its latitude" + Range},
        {"infinite", u"Far", -Inf, 1, u"its longitude" + Range},
        {"beyond the reader's bounds", u"Far", 1, 1e300, u"its latitude" + Range},
        {"a line feed in the name", u"Two\nlines", 1, 2, u"its name holds a line break"},
        {"a carriage return in the name", u"Two\rlines", 1, 2, u"its name holds a line break"},
        {"a lone high surrogate", u"Broken \xD834", 1, 2,
         u"its name holds a broken UTF-16 character"},
        {"a lone low surrogate", u"\xDD1E broken", 1, 2,
         u"its name holds a broken UTF-16 character"},
        {"the bounds", u"Edge \U0001D11E", -2147483648.0, 2147483647.0, u""},
        {"negative zero", u"Zero", -0.0, 0.0, u""},
    };
    const std::string Path = Folder.Path + "/list.csv";
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // Known content lets a refused save prove that it never opened the file for writing or
        // emptied it.
        WriteBytes(Path, "before");
        Db.SetItems(0);
        // A sound place comes first, so the message must say place 2, and one bad entry is seen to
        // hold back the good one too.
        AddPlace(Db, u"Fine", 1, 2);
        AddPlace(Db, C.Name, C.X, C.Y);
        Presenter.Messages.clear();
        if (!C.Problem.empty()) {
            EXPECT_FALSE(SavePlaceList(Db, Folder.Name("list.csv")));
            EXPECT_EQ(ReadBytes(Path), "before");
            ASSERT_EQ(Presenter.Messages.size(), 1u);
            const TMessage& M = Presenter.Messages[0];
            EXPECT_EQ(ReplaceParams(M.Text, M.Param),
                      u"Place 2 \"" + C.Name + u"\" cannot be saved in a text file: " + C.Problem +
                          u". The list was not saved; save it as a binary place file or correct "
                          u"the place.\n'" +
                          Folder.Name("list.csv") + u"'");
            // The same list goes through in binary form, so the refusal belongs to the text format
            // alone.
            EXPECT_TRUE(SavePlaceList(Db, Folder.Name("list.dlp")));
            continue;
        }
        ASSERT_TRUE(SavePlaceList(Db, Folder.Name("list.csv")));
        TDb Again;
        Again.New(16, "QDlp", 0);
        ASSERT_TRUE(LoadPlaceList(Again, Folder.Name("list.csv")));
        EXPECT_EQ(Names(Again), Names(Db));
        EXPECT_EQ(std::memcmp(&Place(Again, 2), &Place(Db, 2), sizeof(TFloPoint)), 0);
        EXPECT_TRUE(Presenter.Messages.empty());
    }
}

// A write-protected list stays as it is, whichever format it is saved in. Root may write
// any file, so the saves are made by an ordinary user then.
TEST_F(PlaceFilesTest, WriteProtectedListsStayInBothFormats) {
    ::chmod(Folder.Path.c_str(), 0777);
    // The folder was opened to everyone above, so the ordinary user could replace files in it; the
    // refusal has to come from the protection of the file itself.
    AddPlace(Db, u"Praha", 14.42, -50.09);
    for (const char* File : {"list.csv", "list.dlp"}) {
        SCOPED_TRACE(File);
        const std::string Path = Folder.Path + "/" + File;
        WriteBytes(Path, "protected");
        ::chmod(Path.c_str(), 0444);
        // Giving up root cannot be undone, so it happens in a child process and the remaining
        // tests keep their rights. The child reports only through its exit status and leaves by
        // _exit, which skips the destructors of objects copied from the parent.
        const pid_t Child = ::fork();
        if (Child == 0) {
            // The group must change first, because after setuid the process no longer has the
            // right to change it. Status 3 tells a failed switch apart from a save that was not
            // refused, which gives 1.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
            // Messages recorded in the child never reach the parent's presenter, so they are
            // collected and checked here.
            TRecordingPresenter Quiet;
            TScopedPresenter QuietScope{Quiet};
            // Code 13 is the system's "permission denied"; exactly one message must appear for the
            // failed save.
            const bool Refused = !SavePlaceList(Db, Folder.Name(File)) &&
                                 Quiet.Messages.size() == 1 &&
                                 Quiet.Messages[0].Text.starts_with(u"Error Code 13 - ");
            ::_exit(Refused ? 0 : 1);
        }
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
        EXPECT_EQ(ReadBytes(Path), "protected");
    }
}

// The name box as a plain list.
class TListBox : public TDbComboBox {
  public:
    std::vector<std::u16string> Items;
    // Counts from 0, with -1 for no selection, so it is one less than the matching database entry.
    int Index = -1;
    int ItemIndex() const override { return Index; }
    void SetItemIndex(int Position) override { Index = Position; }
    std::u16string Text() const override { return Index >= 0 ? Items[std::size_t(Index)] : u""; }
    // Clearing, adding and deleting leave Index as it is, so whoever refills the box must set the
    // selection again.
    void ItemsClear() override { Items.clear(); }
    void ItemsAdd(const std::u16string& Name) override { Items.push_back(Name); }
    void ItemsDelete(int Position) override { Items.erase(Items.begin() + Position); }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void SetOnChange(std::function<void()>) override {}
};

TEST_F(PlaceFilesTest, SortsAreStableAndTheCurrentEntryFollows) {
    TListBox Box;
    Db.DbComboBoxItems = &Box;
    AddPlace(Db, u"Oslo", 10.75, -59.91);
    AddPlace(Db, u"Cairo", 31.25, -30.05);
    AddPlace(Db, u"Lome", 1.22, -6.13);
    AddPlace(Db, u"Accra", -0.2, -5.55);
    AddPlace(Db, u"Bern", 7.45, -46.95);
    AddPlace(Db, u"Greenwich", 0.0, -51.48);
    AddPlace(Db, u"Null Island", 0.0, 0);
    // Makes a three-way tie, which shows whether equal keys keep their order.
    Place(Db, 4).X = 0.0; // Accra, Greenwich and Null Island share a longitude
    Db.DbItemIndex = 2;   // Cairo
    // Cleared after the list is built, so the check at the end sees only what sorting does to it.
    Db.DbItemsChanged = false;
    Db.DbItems[0].Name = u"working";

    // The cases build on each other. Latitudes are negative in the north, so ascending order
    // starts with Oslo and puts Greenwich before Accra; the longitude sort must keep that order
    // for the three places at 0, although Accra was entered first.
    struct Case {
        TPlaceSort Sort;
        std::vector<std::u16string> Expected;
    } Cases[] = {
        {psLatitude, {u"Oslo", u"Greenwich", u"Bern", u"Cairo", u"Lome", u"Accra", u"Null Island"}},
        {psLongitude,
         {u"Greenwich", u"Accra", u"Null Island", u"Lome", u"Bern", u"Oslo", u"Cairo"}},
        {psName, {u"Accra", u"Bern", u"Cairo", u"Greenwich", u"Lome", u"Null Island", u"Oslo"}},
    };
    for (const Case& C : Cases) {
        SortPlaces(Db, C.Sort);
        EXPECT_EQ(Names(Db), C.Expected);
        // The index follows the place, not the position: Cairo moves from 2 to 4, then 7, then 3.
        EXPECT_EQ(Db.DbItems[std::size_t(Db.DbItemIndex)].Name, u"Cairo");
        EXPECT_EQ(Box.Items, C.Expected);
        EXPECT_EQ(Box.Index, Db.DbItemIndex - 1);
    }
    EXPECT_EQ(Db.DbItems[0].Name, u"working");
    // Reordering alone does not mark the list as changed.
    EXPECT_FALSE(Db.DbItemsChanged);

    // With the working entry current there is no place to follow, so the index must stay 0.
    Db.DbItemIndex = 0;
    SortPlaces(Db, psLatitude);
    EXPECT_EQ(Db.DbItemIndex, 0);
}

// The fast path must give what the expression reader gives, bit for bit, for every text it
// takes, and must leave every other text to the reader.
TEST(PlainDecimal, AgreesWithTheExpressionReader) {
    std::mt19937_64 Random(20110117);
    // Whole parts get 1 to 12 digits and fractions up to 25, so many texts carry more digits than
    // a long double can hold and rounding is really tested. One text in four is negative and three
    // in four have a fraction.
    std::uniform_int_distribution<int> Digits(1, 25), Digit(0, 9), Coin(0, 3);
    // Fixed texts for what chance may miss: signed zeros, leading zeros, values around the 32-bit
    // limits, and a whole number too large for 64 bits.
    std::vector<std::u16string> Texts{u"0",
                                      u"-0",
                                      u"0.0",
                                      u"-0.0",
                                      u"007.50",
                                      u"2147483647",
                                      u"2147483648.5",
                                      u"-2147483648",
                                      u"99999999999999999999",
                                      u"0.000000000000000000000000000001"};
    for (int I = 0; I < 200000; ++I) {
        std::u16string Text = Coin(Random) == 0 ? u"-" : u"";
        for (int N = Digits(Random) % 12 + 1; N > 0; --N)
            Text += char16_t(u'0' + Digit(Random));
        if (Coin(Random) != 0) {
            Text += u'.';
            for (int N = Digits(Random); N > 0; --N)
                Text += char16_t(u'0' + Digit(Random));
        }
        Texts.push_back(Text);
    }
    for (const std::u16string& Text : Texts) {
        long double Fast;
        ASSERT_TRUE(PlainDecimalToReal(Text, Fast)) << TextToUTF8(Text);
        TParserMessages Messages;
        // The outer values lie close to the limits of long double, far beyond any text tried here,
        // so range limits do not disturb the comparison.
        const long double Parsed = TextToReal(Text, ifIO, &Messages, -1.1e4932L, 0, 1.1e4932L);
        ASSERT_EQ(Messages.Count(), 0);
        // An x87 long double has 10 meaningful bytes; the rest of its storage is padding with
        // arbitrary content and must stay out of the comparison.
        ASSERT_EQ(std::memcmp(&Fast, &Parsed, 10), 0)
            << TextToUTF8(Text) << ": " << double(Fast) << " " << double(Parsed);
    }
    // The fast path takes only an optional minus, digits, and a point with digits on both sides.
    // Some of these texts, such as "1e2", are valid for the expression reader, which is why they
    // must be declined and not turned into a value.
    for (const std::u16string Text : {u"", u"-", u".5", u"5.", u"+5", u"1e2", u"1,5", u" 5", u"5 ",
                                      u"1.2.3", u"--5", u"$1F", u"1:30", u"5%"}) {
        long double Value;
        EXPECT_FALSE(PlainDecimalToReal(Text, Value)) << TextToUTF8(Text);
    }
}

} // namespace
