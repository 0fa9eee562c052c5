/*
 * Exercises TDb, a list of named places, through its links to on-screen controls and through its
 * binary file format. Element 0 of DbItems is a working item that holds the values being edited,
 * and the stored entries start at 1, so position 0 in the combo box is entry 1. The fixture
 * attaches in-memory controls, which record what the list does to them, and a recording presenter,
 * which collects messages and supplies answers. File tests build their input byte by byte with
 * TBytes, so the reader is checked against a layout written down independently of the writer.
 */
#include "places/uDb.h"
#include "services/uMsg.h"
#include "text/uCharset.h"
#include "text/uTypes.h"

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An editable combo box in memory. Like a real one it reports every change of its text or
// selection, also those made by the program, to its change handler.
class TMemoryComboBox : public TDbComboBox {
  public:
    std::vector<std::u16string> Items;
    int Index = -1;
    std::u16string EditText;
    int UpdateDepth = 0;
    int ListChangesOutsideUpdate = 0;

    int ItemIndex() const override { return Index; }
    // Position -1 means no selection and empties the text. Any other position outside the list
    // makes at() throw, so a wrong index fails the test instead of passing unnoticed.
    void SetItemIndex(int Position) override {
        Index = Position;
        EditText = Position >= 0 ? Items.at(std::size_t(Position)) : u"";
        Changed();
    }
    std::u16string Text() const override { return EditText; }
    void ItemsClear() override {
        ListChanged([&] { Items.clear(); });
    }
    void ItemsAdd(const std::u16string& Name) override {
        ListChanged([&] { Items.push_back(Name); });
    }
    // Index and EditText stay as they were when the list changes, so the code under test has to
    // put the selection right itself.
    void ItemsDelete(int Position) override {
        ListChanged([&] { Items.erase(Items.begin() + Position); });
    }
    void BeginUpdate() override { ++UpdateDepth; }
    void EndUpdate() override { --UpdateDepth; }
    // An empty function is allowed and silences the box. Changed tests for it, because calling an
    // empty std::function throws.
    void SetOnChange(std::function<void()> Handler) override { OnChange = std::move(Handler); }

    // What the user does.
    void Type(const std::u16string& Text) {
        Index = -1;
        EditText = Text;
        Changed();
    }
    void Pick(int Position) { SetItemIndex(Position); }

  private:
    // Counts the changes made outside a BeginUpdate and EndUpdate pair, so a test can demand that
    // the list is rebuilt within one. The change comes before the report, so the handler sees the
    // new list.
    template <class F> void ListChanged(F Change) {
        if (UpdateDepth == 0) ++ListChangesOutsideUpdate;
        Change();
        Changed();
    }
    void Changed() {
        if (OnChange) OnChange();
    }
    std::function<void()> OnChange;
};

struct TMemoryLabel : TDbLabel {
    std::u16string Text;
    void SetText(const std::u16string& NewText) override { Text = NewText; }
};

struct TMemoryButton : TDbButton {
    bool Enabled = true;
    void SetEnabled(bool NewEnabled) override { Enabled = NewEnabled; }
};

TFloPoint PointOf(const TDbItem& Item) {
    return Item.Data<TFloPoint>();
}

// Compares exactly, without a tolerance: the coordinates are copied and stored as doubles, never
// recomputed, so each bit has to survive. The name is narrowed only for the failure text.
void ExpectPoint(const TDbItem& Item, double X, double Y) {
    EXPECT_EQ(PointOf(Item).X, X) << "longitude of '"
                                  << std::string(Item.Name.begin(), Item.Name.end()) << "'";
    EXPECT_EQ(PointOf(Item).Y, Y) << "latitude of '"
                                  << std::string(Item.Name.begin(), Item.Name.end()) << "'";
}

std::u16string Text(const fs::path& P) {
    return UTF8ToText(P.string());
}

// A file that cannot be opened gives an empty string, so comparing with the expected bytes fails
// without a separate check.
std::string ReadFile(const fs::path& P) {
    std::ifstream In(P, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

void WriteFile(const fs::path& P, const std::string& Bytes) {
    // The temporary stream closes at the end of the statement, so the bytes have been handed to
    // the system before a test loads the file. Earlier content is cut off.
    std::ofstream(P, std::ios::binary) << Bytes;
}

// Database files assembled field by field.
struct TBytes {
    std::string S;
    // Text ends at its first zero byte, so zeros have to be added with Fill or U32.
    TBytes& Chars(const char* Text) {
        S += Text;
        return *this;
    }
    // Writes the lowest byte first whatever the byte order of the machine: 300 becomes 2C 01 00
    // 00.
    TBytes& U32(std::uint32_t V) {
        for (int i = 0; i < 4; ++i)
            S += char(V >> (8 * i));
        return *this;
    }
    // The low half of the bit pattern goes first, which gives the little-endian form of the
    // double.
    TBytes& F64(double V) {
        const auto Bits = std::bit_cast<std::uint64_t>(V);
        U32(std::uint32_t(Bits));
        return U32(std::uint32_t(Bits >> 32));
    }
    TBytes& Fill(std::size_t Count, char Byte = 0) {
        S.append(Count, Byte);
        return *this;
    }
    // The length counts UTF-16 code units, not bytes or characters: "Lima" gives 4 and then 8
    // bytes, and a character outside the basic plane counts as 2.
    TBytes& Name(const std::u16string& Text) {
        U32(std::uint32_t(Text.size()));
        for (char16_t C : Text)
            S += {char(C & 0xFF), char(C >> 8)};
        return *this;
    }
    TBytes& Place(const std::u16string& Text, double X, double Y) {
        return Name(Text).F64(X).F64(Y);
    }
    // A place-file header: "QDlp", version, header size, item count, item size, save count
    // and the date of saving.
    TBytes& Head(std::uint32_t Count, std::uint32_t SaveCount = 0, std::uint32_t HeadSize = 32,
                 std::uint32_t ItemSize = 16, std::uint32_t Version = 0) {
        return Chars("QDlp").U32(Version).U32(HeadSize).U32(Count).U32(ItemSize).U32(SaveCount).F64(
            45000.5);
    }
};

class DbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string Template = (fs::path(::testing::TempDir()) / "uDbTest-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so Template holds the real folder name only
        // after the call. A fresh folder for each test lets tests count the files in it.
        ASSERT_NE(::mkdtemp(Template.data()), nullptr);
        Folder = Template;
        Db.New(16, "QDlp", 0);
        Db.DbPanelIndex = &PanelIndex;
        Db.DbPanelCount = &PanelCount;
        Db.DbComboBoxItems = &Box;
        Db.DbButtonAdd = &Add;
        Db.DbButtonRename = &Rename;
        Db.DbButtonDelete = &Delete;
        Db.OnDbItemsChanged = [this] { ++ChangeMarks; };
        Db.DbComboBoxItemsChange = [this] { ++BoxChanges; };
        // The box and the list get the same counting handler. The box calls it on every change, so
        // BoxChanges staying at 0 shows that the list kept its own changes from reaching the
        // handler. The handler does nothing else, so tests have to call DbComboBoxItemsChanging
        // themselves after a pick.
        Box.SetOnChange(Db.DbComboBoxItemsChange);
    }
    void TearDown() override { fs::remove_all(Folder); }

    // The user edits the current place and adds it under a name.
    void AddPlace(const std::u16string& Name, double X, double Y) {
        Db.DbNew();
        Db.DbItems[0].Data<TFloPoint>() = {X, Y};
        Box.Type(Name);
        // Typing has just been counted. Starting again from 0 leaves only what DbAdd itself
        // causes.
        BoxChanges = 0;
        Db.DbAdd();
    }

    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> Result;
        for (int i = 1; i <= Db.DbItemCount; ++i)
            Result.push_back(Db.DbItems[std::size_t(i)].Name);
        return Result;
    }

    void ExpectButtons(bool AddOn, bool RenameOn, bool DeleteOn) {
        EXPECT_EQ(Add.Enabled, AddOn);
        EXPECT_EQ(Rename.Enabled, RenameOn);
        EXPECT_EQ(Delete.Enabled, DeleteOn);
    }

    // The single message shown since the last call, as text with its parameters filled in.
    std::u16string TakeMessage() {
        EXPECT_EQ(Recorder.Messages.size(), 1u);
        if (Recorder.Messages.empty()) return u"";
        const TMessage M = Recorder.Messages.front();
        Recorder.Messages.clear();
        return ReplaceParams(M.Text, M.Param);
    }

    fs::path Folder;
    TRecordingPresenter Recorder;
    // Members are built in the order of their declaration, so Recorder has to stand before the
    // scope that takes it. On destruction the scope goes first.
    TScopedPresenter Scope{Recorder};
    TDb Db;
    TMemoryComboBox Box;
    TMemoryLabel PanelIndex, PanelCount;
    TMemoryButton Add, Rename, Delete;
    int ChangeMarks = 0;
    int BoxChanges = 0;
};

TEST_F(DbTest, NewListHasOnlyTheZeroedWorkingItem) {
    EXPECT_EQ(Db.DbItemCount, 0);
    ASSERT_EQ(Db.DbItems.size(), 1u);
    EXPECT_EQ(Db.DbItems[0].PData, std::vector<std::uint8_t>(16, 0));
    EXPECT_TRUE(Db.IsNew);
    EXPECT_EQ(std::string(Db.Head.Id.begin(), Db.Head.Id.end()), "QDlp");
    EXPECT_EQ(Db.Head.HeadSize, 32u);
    EXPECT_EQ(Db.Head.ItemSize, 20u);
    EXPECT_EQ(Db.Head.SaveCount, 0u);

    // The count leaves out the working item, so 3 entries need 4 elements. A count of 0 still
    // keeps the working item; -1 removes that too.
    Db.SetItems(3);
    EXPECT_EQ(Db.DbItems.size(), 4u);
    EXPECT_EQ(Db.DbItems[3].PData, std::vector<std::uint8_t>(16, 0));
    Db.SetItems(-1);
    EXPECT_TRUE(Db.DbItems.empty());
}

TEST_F(DbTest, AddTurnsTheWorkingItemIntoANewEntry) {
    AddPlace(u"Praha", 14.42, -50.08);
    AddPlace(u"Wien", 16.37, -48.21);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Praha", u"Wien"}));
    ExpectPoint(Db.DbItems[1], 14.42, -50.08);
    ExpectPoint(Db.DbItems[2], 16.37, -48.21);
    EXPECT_EQ(Db.DbItemIndex, 2);
    EXPECT_EQ(Box.Items, Names());
    EXPECT_EQ(Box.ListChangesOutsideUpdate, 0);
    EXPECT_EQ(BoxChanges, 0) << "the box must not report the program's own changes";
    EXPECT_EQ(PanelIndex.Text, u"2");
    EXPECT_EQ(PanelCount.Text, u"2");
    ExpectButtons(false, true, true);
    EXPECT_TRUE(Db.DbItemsChanged);
    // OnDbItemsChanged runs when DbItemsChanged goes from false to true. The second place finds
    // the flag already set, so tests that count marks later reset the flag first.
    EXPECT_EQ(ChangeMarks, 1) << "only the first change is announced";
}

TEST_F(DbTest, ButtonsFollowTheCurrentItemAndTheTypedName) {
    struct Case {
        // Adding needs the working item to be current and a name to be typed; renaming and
        // deleting need a stored entry. The typed text does not matter once an entry is current,
        // as the last two rows show.
        int Count, Index;
        std::u16string Typed;
        bool AddOn, RenameOn, DeleteOn;
    };
    for (const Case& C : std::vector<Case>{{0, 0, u"", false, false, false},
                                           {0, 0, u"Lima", true, false, false},
                                           {2, 0, u"", false, false, false},
                                           {2, 0, u"Lima", true, false, false},
                                           {2, 1, u"Lima", false, true, true},
                                           {2, 2, u"", false, true, true}}) {
        Db.SetItems(C.Count);
        Db.DbItemIndex = C.Index;
        Box.Type(C.Typed);
        Db.DbInitButtons();
        SCOPED_TRACE(testing::Message() << "count " << C.Count << ", index " << C.Index);
        ExpectButtons(C.AddOn, C.RenameOn, C.DeleteOn);
    }
}

TEST_F(DbTest, PickingAnEntryCopiesItIntoTheWorkingItem) {
    AddPlace(u"Praha", 14.42, -50.08);
    AddPlace(u"Wien", 16.37, -48.21);
    // Box position 0 is entry 1, because the box does not list the working item.
    Box.Pick(0);
    EXPECT_TRUE(Db.DbComboBoxItemsChanging());
    EXPECT_EQ(Db.DbItemIndex, 1);
    EXPECT_EQ(Db.DbItems[0].Name, u"Praha");
    ExpectPoint(Db.DbItems[0], 14.42, -50.08);
    EXPECT_EQ(PanelIndex.Text, u"1");
    ExpectButtons(false, true, true);

    // "Pr" is only the beginning of "Praha" and selects nothing: the call returns false, the
    // working item becomes current, and the text can be added as a new name.
    Box.Type(u"Pr");
    EXPECT_FALSE(Db.DbComboBoxItemsChanging());
    EXPECT_EQ(Db.DbItemIndex, 0);
    EXPECT_EQ(PanelIndex.Text, u"0");
    ExpectButtons(true, false, false);
}

// A pick made elsewhere (the place-list grid) shows in the box without the box's handler
// running, and leaves the list as a pick in the box would.
TEST_F(DbTest, PickOutsideTheBoxSelectsItQuietly) {
    AddPlace(u"Praha", 14.42, -50.08);
    AddPlace(u"Wien", 16.37, -48.21);
    Db.DbNew();
    BoxChanges = 0;
    Db.DbPick(2);
    EXPECT_EQ(BoxChanges, 0);
    EXPECT_EQ(Box.Index, 1);
    EXPECT_EQ(Box.EditText, u"Wien");
    EXPECT_EQ(Db.DbItemIndex, 2);
    ExpectPoint(Db.DbItems[0], 16.37, -48.21);
    EXPECT_EQ(PanelIndex.Text, u"2");
    ExpectButtons(false, true, true);
}

TEST_F(DbTest, EditingAnEntryKeepsItsValuesInTheWorkingItem) {
    AddPlace(u"Praha", 14.42, -50.08);
    AddPlace(u"Wien", 16.37, -48.21);
    Box.Pick(0);
    Db.DbComboBoxItemsChanging();
    // Changes the stored entry after the pick has copied it. The working item still has 14.42
    // then, so finding 15 in it later shows that DbNew copies the current entry afresh before it
    // lets go of it.
    Db.DbItems[1].Data<TFloPoint>().X = 15;
    BoxChanges = 0;
    Db.DbNew();
    EXPECT_EQ(Db.DbItemIndex, 0);
    ExpectPoint(Db.DbItems[0], 15, -50.08);
    EXPECT_EQ(Box.Index, -1);
    EXPECT_EQ(Box.EditText, u"");
    EXPECT_EQ(BoxChanges, 0);
    ExpectButtons(false, false, false);
}

TEST_F(DbTest, DeleteAsksAndKeepsTheCoordinatesCurrent) {
    struct Case {
        int Answer;
        bool Deleted;
    };
    // The answer is a position in the button list: 0 is Yes and 1 is No. -1 names no button and
    // must not delete either.
    for (Case C : {Case{1, false}, {-1, false}, {0, true}}) {
        SCOPED_TRACE(C.Answer);
        // Each round starts from an empty list. Box.Items is cleared directly, past the counter
        // for changes outside an update, so preparing the round does not disturb it.
        Db.SetItems(0);
        Box.Items.clear();
        AddPlace(u"Praha", 14.42, -50.08);
        AddPlace(u"Wien", 16.37, -48.21);
        AddPlace(u"Bern", 7.45, -46.95);
        Box.Pick(1);
        Db.DbComboBoxItemsChanging();
        Db.DbItemsChanged = false;
        ChangeMarks = BoxChanges = 0;
        Recorder.Answers = {C.Answer};

        EXPECT_EQ(Db.DbDelete(), C.Deleted);
        ASSERT_EQ(Recorder.Messages.size(), 1u);
        EXPECT_EQ(Recorder.Messages[0].MsgType, mlConfirmation);
        EXPECT_EQ(Recorder.Messages[0].Text, u"Delete item?\nWien");
        EXPECT_EQ(Recorder.Messages[0].Buttons, (std::vector<std::u16string>{u"&Yes", u"&No"}));
        // Has to come before the continue below, or the next round would find two messages.
        Recorder.Messages.clear();
        if (!C.Deleted) {
            EXPECT_EQ(Db.DbItemCount, 3);
            EXPECT_EQ(Db.DbItemIndex, 2);
            EXPECT_EQ(ChangeMarks, 0);
            continue;
        }
        EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Praha", u"Bern"}));
        EXPECT_EQ(Db.DbItems.size(), 3u);
        // Bern has moved up from entry 3 to entry 2, while the deleted Wien lives on in the
        // working item. The user keeps the coordinates and could add them again under another
        // name.
        ExpectPoint(Db.DbItems[2], 7.45, -46.95);
        EXPECT_EQ(Db.DbItemIndex, 0);
        ExpectPoint(Db.DbItems[0], 16.37, -48.21);
        EXPECT_EQ(Box.Items, Names());
        EXPECT_EQ(Box.Index, -1);
        EXPECT_EQ(Box.EditText, u"");
        EXPECT_EQ(BoxChanges, 0);
        EXPECT_EQ(PanelIndex.Text, u"0");
        EXPECT_EQ(PanelCount.Text, u"2");
        ExpectButtons(false, false, false);
        EXPECT_EQ(ChangeMarks, 1);
    }
}

TEST_F(DbTest, TheWorkingItemIsNeverDeleted) {
    AddPlace(u"Praha", 14.42, -50.08);
    // Makes the working item current. DbDelete then has nothing to remove and returns false
    // without asking.
    Db.DbNew();
    EXPECT_FALSE(Db.DbDelete());
    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_EQ(Db.DbItemCount, 1);
}

TEST_F(DbTest, RenameAsksForTheNewName) {
    AddPlace(u"Praha", 14.42, -50.08);
    AddPlace(u"Wien", 16.37, -48.21);
    Box.Pick(0);
    Db.DbComboBoxItemsChanging();
    Db.DbItemsChanged = false;
    ChangeMarks = BoxChanges = 0;
    std::u16string Caption, Initial;
    bool Confirm = false;
    // S brings in the old name and takes back the new one. The callback changes it even when it
    // returns false, so the first call shows that a cancelled dialog leaves the entry alone
    // whatever is in S.
    Db.DbGetString = [&](const std::u16string& C, std::u16string& S) {
        Caption = C;
        Initial = S;
        S = u"Prague";
        return Confirm;
    };

    EXPECT_FALSE(Db.DbRename());
    EXPECT_EQ(Caption, u"Rename item Praha");
    EXPECT_EQ(Initial, u"Praha");
    EXPECT_EQ(Db.DbItems[1].Name, u"Praha");
    EXPECT_EQ(ChangeMarks, 0);

    Confirm = true;
    EXPECT_TRUE(Db.DbRename());
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Prague", u"Wien"}));
    EXPECT_EQ(Box.Items, Names());
    EXPECT_EQ(Box.Index, 0);
    EXPECT_EQ(Box.ListChangesOutsideUpdate, 0);
    EXPECT_EQ(BoxChanges, 0);
    EXPECT_EQ(ChangeMarks, 1);
}

TEST_F(DbTest, CurrentItemFollowsSwapsAndShrinking) {
    Db.SetItems(3);
    Db.DbItems[1].Name = u"A";
    Db.DbItems[3].Name = u"C";
    Db.DbItemIndex = 1;
    // The current index follows the entry, not the place in the list: A was current at 1 and stays
    // current at 3. The next swap does not touch entry 3, so the index stays.
    Db.SwapDbItems(1, 3);
    EXPECT_EQ(Db.DbItemIndex, 3);
    EXPECT_EQ(Db.DbItems[3].Name, u"A");
    EXPECT_EQ(Db.DbItems[1].Name, u"C");
    Db.SwapDbItems(2, 1);
    EXPECT_EQ(Db.DbItemIndex, 3);
    Db.SetItems(2);
    EXPECT_EQ(Db.DbItemIndex, 0) << "an entry that no longer exists cannot stay current";
}

// Days from 30 December 1899 to the given date of the proleptic Gregorian calendar.
double DaysSince1899(int Year, int Month, int Day) {
    const int Y = Year - (Month <= 2);
    const int Era = (Y >= 0 ? Y : Y - 399) / 400;
    const int YearOfEra = Y - Era * 400;
    const int DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    const int DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return Era * 146097.0 + DayOfEra - 693899;
}

// Whole days plus the fraction of the day, in local time and to the second. tm counts years from
// 1900 and months from 0, hence the two additions.
double LocalDateTime(std::time_t T) {
    std::tm L{};
    ::localtime_r(&T, &L);
    return DaysSince1899(L.tm_year + 1900, L.tm_mon + 1, L.tm_mday) +
           (L.tm_hour * 3600 + L.tm_min * 60 + L.tm_sec) / 86400.0;
}

TEST_F(DbTest, SaveWritesTheExactLayout) {
    EXPECT_EQ(DaysSince1899(1899, 12, 30), 0);
    EXPECT_EQ(DaysSince1899(1970, 1, 1), 25569);

    AddPlace(u"Praha", 14.5, -50.25);
    AddPlace(u"Z\u00fcrich\U0001D11E", -0.5, 0);
    const fs::path File = Folder / "places.dlp";
    const std::time_t Before = std::time(nullptr);
    ASSERT_TRUE(Db.SaveToFile(Text(File)));
    const std::time_t After = std::time(nullptr);

    const std::string Bytes = ReadFile(File);
    // The header, then for each place the length, two bytes per code unit and 16 bytes of
    // coordinates. The second name has 6 letters and a surrogate pair, so 8 units.
    ASSERT_EQ(Bytes.size(), 32u + (4 + 10 + 16) + (4 + 16 + 16));
    const unsigned char Expected[] = {
        'Q', 'D', 'l', 'p', 0, 0, 0, 0, 32, 0, 0, 0, 2, 0, 0, 0, 16, 0, 0, 0, 1, 0, 0, 0,
        // Modified, checked below
        0, 0, 0, 0, 0, 0, 0, 0,
        // "Praha", 14.5, -50.25
        5, 0, 0, 0, 'P', 0, 'r', 0, 'a', 0, 'h', 0, 'a', 0, 0, 0, 0, 0, 0, 0, 0x2D, 0x40, 0, 0, 0,
        0, 0, 0x20, 0x49, 0xC0,
        // "Zürich" and U+1D11E as a surrogate pair, -0.5, 0
        8, 0, 0, 0, 'Z', 0, 0xFC, 0, 'r', 0, 'i', 0, 'c', 0, 'h', 0, 0x34, 0xD8, 0x1E, 0xDD, 0, 0,
        0, 0, 0, 0, 0xE0, 0xBF, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string Masked = Bytes;
    // The time of saving cannot be known beforehand, so its 8 bytes are blanked for the comparison
    // and checked separately against the clock.
    std::fill_n(Masked.begin() + 24, 8, '\0');
    EXPECT_EQ(Masked, std::string(std::begin(Expected), std::end(Expected)));

    // Db.Head has taken over the time and count of the save, so building the bytes from it again
    // gives the same file.
    EXPECT_EQ(Db.SaveToBytes(Db.Head), Bytes);

    double Modified;
    std::memcpy(&Modified, Bytes.data() + 24, 8);
    EXPECT_EQ(Modified, Db.Head.Modified);
    EXPECT_GE(Modified, LocalDateTime(Before));
    // time() drops the fraction of a second, so a save within the last second may lie up to one
    // second after the value of After.
    EXPECT_LT(Modified, LocalDateTime(After) + 1.0 / 86400);

    EXPECT_EQ(Db.FileName, Text(File));
    EXPECT_FALSE(Db.IsNew);
    EXPECT_FALSE(Db.DbItemsChanged);
    EXPECT_TRUE(Recorder.Messages.empty());

    TDb Loaded;
    // No controls are attached to this list, so loading also has to work without them.
    Loaded.New(16, "QDlp", 0);
    ASSERT_TRUE(Loaded.LoadFromFile(Text(File)));
    EXPECT_EQ(Loaded.DbItemCount, 2);
    EXPECT_EQ(Loaded.DbItems[2].Name, u"Z\u00fcrich\U0001D11E");
    ExpectPoint(Loaded.DbItems[1], 14.5, -50.25);
    ExpectPoint(Loaded.DbItems[2], -0.5, 0);
    EXPECT_EQ(Loaded.Head.SaveCount, 1u);
    EXPECT_EQ(Loaded.Head.Modified, Modified);
    EXPECT_FALSE(Loaded.IsNew);
}

TEST_F(DbTest, SaveReplacesALongerFileKeepingItsModeAndLinks) {
    const fs::path Real = Folder / "real.dlp";
    const fs::path Link = Folder / "link.dlp";
    WriteFile(Real, std::string(1000, 'x'));
    ::chmod(Real.c_str(), 0640);
    // The link target is a bare file name, which is resolved from the folder of the link.
    fs::create_symlink(Real.filename(), Link);
    AddPlace(u"Praha", 14.5, -50.25);
    ASSERT_TRUE(Db.SaveToFile(Text(Link)));

    EXPECT_TRUE(fs::is_symlink(Link));
    // 62 bytes and no more: nothing of the 1000 old bytes may remain behind the new content.
    // Saving through the link has to reach the real file and leave the link a link.
    EXPECT_EQ(fs::file_size(Real), 32u + 4 + 10 + 16);
    struct stat Info {};
    ::stat(Real.c_str(), &Info);
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), {}), 2) << "no temporary file stays";
}

TEST_F(DbTest, SaveCountGoesOnFromTheLoadedFile) {
    const fs::path File = Folder / "seven.dlp";
    WriteFile(File, TBytes().Head(1, 7).Place(u"Lima", -77.04, 12.05).S);
    ASSERT_TRUE(Db.LoadFromFile(Text(File)));
    EXPECT_EQ(Db.Head.SaveCount, 7u);
    ASSERT_TRUE(Db.SaveToFile(Text(File)));
    ASSERT_TRUE(Db.SaveToFile(Text(File)));
    const std::string Bytes = ReadFile(File);
    // The save count is at offset 20, and 7 plus two saves gives 9. The explicit length 4 is
    // needed because the string would otherwise end at its first zero.
    EXPECT_EQ(Bytes.substr(20, 4), std::string("\x09\0\0\0", 4));
    EXPECT_EQ(Db.Head.SaveCount, 9u);
}

TEST_F(DbTest, FailedSaveLeavesTheOldFileAndTheListState) {
    const fs::path File = Folder / "full.dlp";
    const std::string Old = TBytes().Head(1, 3).Place(u"Lima", -77.04, 12.05).S;
    WriteFile(File, Old);
    ASSERT_TRUE(Db.LoadFromFile(Text(File)));
    // Each of these names has 18 letters, so a place takes 4 + 36 + 16 = 56 bytes. With the header
    // and Lima the list needs 340 bytes, well over the limit of 100 set below.
    for (int i = 0; i < 5; ++i)
        AddPlace(u"Somewhere far away", i, i);

    // A file size limit makes the write stop midway, as a full disk would.
    rlimit Limit{};
    ::getrlimit(RLIMIT_FSIZE, &Limit);
    rlimit Small = Limit;
    Small.rlim_cur = 100;
    // Exceeding the limit sends SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with error 27 instead. Only the soft limit is lowered, so it can be raised again,
    // and both are restored before the checks, which may write output themselves.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &Small);
    const bool Saved = Db.SaveToFile(Text(File));
    ::setrlimit(RLIMIT_FSIZE, &Limit);
    std::signal(SIGXFSZ, OldHandler);

    EXPECT_FALSE(Saved);
    EXPECT_EQ(ReadFile(File), Old);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), {}), 1) << "no temporary file stays";
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_TRUE(Recorder.Messages[0].Retry);
    EXPECT_EQ(TakeMessage(), u"Error Code 27 - File too large\n'" + Text(File) + u"'");
    // A failed save must not look like a finished one: the list still counts as changed, and the
    // save count stays at the loaded 3.
    EXPECT_TRUE(Db.DbItemsChanged);
    EXPECT_EQ(Db.Head.SaveCount, 3u);

    const fs::path Missing = Folder / "no folder" / "x.dlp";
    EXPECT_FALSE(Db.SaveToFile(Text(Missing)));
    EXPECT_EQ(TakeMessage(), u"Error Code 2 - No such file or directory\n'" + Text(Missing) + u"'");
    EXPECT_EQ(Db.FileName, Text(File));

    // The superuser may write to a file without write permission, so this part would not fail
    // there. For others the save has to be refused although the folder is writable and a
    // replacement file could be put there.
    if (::geteuid() != 0) {
        ::chmod(File.c_str(), 0444);
        EXPECT_FALSE(Db.SaveToFile(Text(File)));
        EXPECT_EQ(TakeMessage(), u"Error Code 13 - Permission denied\n'" + Text(File) + u"'");
        EXPECT_EQ(ReadFile(File), Old);
    }
}

TEST_F(DbTest, LoadTakesWhatTheHeaderDeclares) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::vector<std::u16string> Names;
        std::vector<TFloPoint> Points;
        std::uint32_t HeadSize, ItemSize;
    };
    TBytes Many = TBytes().Head(300);
    for (int i = 0; i < 300; ++i)
        Many.Place(u"P" + std::u16string(1, char16_t(u'a' + i % 26)), i, -i);
    std::vector<std::u16string> ManyNames;
    std::vector<TFloPoint> ManyPoints;
    // Only the first 256 of the 300 places are expected; the rest are dropped without a message.
    for (int i = 0; i < 256; ++i) {
        ManyNames.push_back(u"P" + std::u16string(1, char16_t(u'a' + i % 26)));
        ManyPoints.push_back({double(i), -double(i)});
    }
    // Header fields beyond the declared size read as 0. Size 14 leaves two bytes of the count, 01
    // 00, so there is one place with a block size of 0: its name is read, its point stays zero and
    // the bytes behind it are ignored. Of a 24-byte block the first 16 are kept and 8 skipped; an
    // 8-byte block fills X and leaves Y at 0. Head.ItemSize then holds the smaller of the stored
    // and the own size.
    const std::vector<Case> Cases = {
        {"header size 0 counts as 12", TBytes().Chars("QDlp").U32(0).U32(0).S, {}, {}, 12, 0},
        {"header size 14 holds part of the count",
         TBytes().Chars("QDlp").U32(0).U32(14).Chars("\x01").Fill(1).Place(u"A", 1, 2).S,
         {u"A"},
         {{0, 0}},
         14,
         0},
        {"header size 40",
         TBytes().Head(1, 0, 40).Fill(8, '\xFF').Place(u"Lima", -77.04, 12.05).S,
         {u"Lima"},
         {{-77.04, 12.05}},
         40,
         16},
        {"300 items", Many.S, ManyNames, ManyPoints, 32, 16},
        {"longer stored blocks",
         TBytes().Head(2, 0, 32, 24).Place(u"A", 1, 2).Fill(8, '\x7F').Place(u"B", 3, 4).Fill(8).S,
         {u"A", u"B"},
         {{1, 2}, {3, 4}},
         32,
         16},
        {"shorter stored blocks",
         TBytes().Head(2, 0, 32, 8).Name(u"A").F64(1).Name(u"B").F64(3).S,
         {u"A", u"B"},
         {{1, 0}, {3, 0}},
         32,
         8},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const fs::path File = Folder / "in.dlp";
        WriteFile(File, C.Bytes);
        // Both flags start with the opposite of the expected value, so the checks below show that
        // loading sets them.
        Db.IsNew = true;
        Db.DbItemsChanged = true;
        ASSERT_TRUE(Db.LoadFromFile(Text(File)));
        EXPECT_TRUE(Recorder.Messages.empty());
        EXPECT_EQ(Names(), C.Names);
        for (std::size_t i = 0; i < C.Points.size(); ++i)
            ExpectPoint(Db.DbItems[i + 1], C.Points[i].X, C.Points[i].Y);
        EXPECT_EQ(Db.Head.HeadSize, C.HeadSize);
        EXPECT_EQ(Db.Head.ItemSize, C.ItemSize);
        EXPECT_EQ(Db.Head.ItemCount, C.Names.size());
        EXPECT_FALSE(Db.IsNew);
        EXPECT_FALSE(Db.DbItemsChanged);
        EXPECT_EQ(Db.FileName, Text(File));
    }
}

TEST_F(DbTest, TwelveByteFileHasAnEmptyHeader) {
    const fs::path File = Folder / "twelve.dlp";
    // The file ends where its header does, so count, block size, save count and date are absent
    // and have to read as 0.
    WriteFile(File, TBytes().Chars("QDlp").U32(0).U32(12).S);
    ASSERT_TRUE(Db.LoadFromFile(Text(File)));
    EXPECT_EQ(Db.DbItemCount, 0);
    EXPECT_EQ(Db.Head.ItemCount, 0u);
    EXPECT_EQ(Db.Head.ItemSize, 0u);
    EXPECT_EQ(Db.Head.SaveCount, 0u);
    EXPECT_EQ(Db.Head.Modified, 0);
}

TEST_F(DbTest, BrokenFilesAreReported) {
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Result;
        std::u16string Message; // before the line feed and the quoted file name
        bool Retry;
        std::vector<std::u16string> Names;
    };
    const std::vector<std::u16string> Kept = {u"Old"};
    // A false result leaves the old list and file name in place; true takes over the complete
    // records with a warning. B is dropped because 8 of its 16 declared bytes are missing, while a
    // block of 0xFFFFFFFF bytes still counts since the 16 bytes used are there. A name of
    // 0xFFFFFFFF units is twice as many bytes, more than 32 bits can hold. The last file is 54 +
    // 67108864 - 37 bytes, 17 over the maximum.
    const std::vector<Case> Cases = {
        {"11 bytes", TBytes().Chars("QDlp").U32(0).Fill(3).S, false,
         u"Minimum size of file is 12 bytes.", false, Kept},
        {"empty", "", false, u"Minimum size of file is 12 bytes.", false, Kept},
        {"other identifier", TBytes().Chars("QDLP").U32(0).U32(32).Fill(20).S, false,
         u"Is not Db file.", false, Kept},
        {"other version", TBytes().Head(0, 0, 32, 16, 3).S, false,
         u"File version 3, \nrequired version 0.", true, Kept},
        {"header cut short", TBytes().Head(0).S.substr(0, 20), false, u"Unexpected end of file.",
         false, Kept},
        {"header size beyond the file", TBytes().Head(0, 0, 65536).S, false,
         u"Unexpected end of file.", false, Kept},
        // A cut file keeps its complete records; the ones it declares but does not hold are
        // not made up as empty places.
        {"record cut short",
         TBytes().Head(2).Place(u"A", 1, 2).Name(u"B").F64(3).S,
         true,
         u"Unexpected end of file after 1 of 2 places.",
         true,
         {u"A"}},
        {"huge name",
         TBytes().Head(1).U32(0xFFFFFFFF).Fill(40).S,
         true,
         u"Unexpected end of file after 0 of 1 places.",
         true,
         {}},
        {"huge block, the kept part complete",
         TBytes().Head(1, 0, 32, 0xFFFFFFFF).Place(u"A", 1, 2).S,
         true,
         u"Unexpected end of file after 1 of 1 places.",
         true,
         {u"A"}},
        {"huge count",
         TBytes().Head(0xFFFFFFFF).Place(u"A", 1, 2).S,
         true,
         u"Unexpected end of file after 1 of 4294967295 places.",
         true,
         {u"A"}},
        {"more than 64 MiB", TBytes().Head(1).Place(u"A", 1, 2).Fill((64 << 20) - 37).S, false,
         u"Maximum size of file is 67108864 bytes.", false, Kept},
    };
    const fs::path File = Folder / "broken.dlp";
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Puts the single place "Old" and a known file name in position before each load, because
        // an earlier case may have replaced both.
        Db.SetItems(0);
        Box.Type(u"Old");
        Db.DbAdd();
        Db.FileName = u"before";
        WriteFile(File, C.Bytes);
        EXPECT_EQ(Db.LoadFromFile(Text(File)), C.Result);
        ASSERT_EQ(Recorder.Messages.size(), 1u);
        EXPECT_EQ(Recorder.Messages[0].Retry, C.Retry);
        EXPECT_EQ(Recorder.Messages[0].MsgType, mlError);
        EXPECT_EQ(TakeMessage(), C.Message + u"\n'" + Text(File) + u"'");
        EXPECT_EQ(Names(), C.Names);
        EXPECT_EQ(Db.FileName, C.Result ? Text(File) : u"before");
    }

    const fs::path Missing = Folder / "missing.dlp";
    EXPECT_FALSE(Db.LoadFromFile(Text(Missing)));
    EXPECT_EQ(TakeMessage(), u"Error Code 2 - No such file or directory\n'" + Text(Missing) + u"'");
    // A folder can be opened for reading on Linux, but reading from it fails with error 21, which
    // has to be reported like a failed open.
    EXPECT_FALSE(Db.LoadFromFile(Text(Folder)));
    EXPECT_EQ(TakeMessage(), u"Error Code 21 - Is a directory\n'" + Text(Folder) + u"'");
}

TEST_F(DbTest, RandomContentNeverBreaksTheReader) {
    // A fixed seed makes each run use the same files, so a failing round can be repeated.
    std::mt19937 Random(20240611);
    const fs::path File = Folder / "random.dlp";
    for (int Round = 0; Round < 400; ++Round) {
        TBytes Bytes;
        const std::uint32_t Count = Random() % 300;
        const std::uint32_t ItemSize = Random() % 40;
        // Odd rounds have a well-formed start with a header size from 12 to 51, so that the
        // records are reached. Even rounds stop after the version and leave the header size and
        // what follows to chance; with a short tail the file is below the 12-byte minimum.
        if (Round % 2)
            Bytes.Head(Count, 0, 12 + Random() % 40, ItemSize);
        else
            Bytes.Chars("QDlp").U32(0);
        const std::size_t Tail = Random() % 2000;
        // About one byte in eight is 0, 1 or 2, which makes small lengths and counts likelier than
        // evenly spread bytes would.
        for (std::size_t i = 0; i < Tail; ++i)
            Bytes.S += char(Random() % 8 == 0 ? Random() % 3 : Random());
        WriteFile(File, Bytes.S);
        Recorder.Messages.clear();
        // Either result is fine. What has to hold after a successful load is the limit of 256
        // entries and a block of 16 bytes in each item, whatever size the file declared.
        if (Db.LoadFromFile(Text(File))) {
            EXPECT_LE(Db.DbItemCount, 256);
            for (const TDbItem& Item : Db.DbItems)
                EXPECT_EQ(Item.PData.size(), 16u);
        }
        EXPECT_LE(Recorder.Messages.size(), 1u);
    }
}

} // namespace
