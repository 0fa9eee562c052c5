#include "places/uDb.h"

#include "files/uFiles.h"
#include "services/uMsg.h"
#include "text/uStrings.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>
#include <utility>

// Data blocks go to the file as they are held in memory, while the file is little-endian.
static_assert(std::endian::native == std::endian::little,
              "the database file layout assumes a little-endian machine");

namespace {

// The header as written; files may declare from MinHeadSize to MaxHeadSize bytes.
constexpr std::uint32_t WrittenHeadSize = 32;
constexpr std::uint32_t MinHeadSize = 12;
constexpr std::uint32_t MaxHeadSize = 65536;
// At most this many entries are taken from one file; further records are ignored.
constexpr std::uint32_t MaxLoadedItems = 256;
// A file this large is no place list: 256 records of names with tens of thousands of
// characters fit with room to spare, and the whole content is read into memory.
constexpr std::uint32_t MaxFileSize = 64 << 20;

const std::u16string UnexpectedEnd = u"Unexpected end of file.";

// Now as days since 30 December 1899 local time, the fraction being the time of day.
double CurrentDateTime() {
    // 1 January 1970 on that scale.
    constexpr double UnixEpochDays = 25569;
    timespec Now{};
    ::clock_gettime(CLOCK_REALTIME, &Now);
    tm Local{};
    ::localtime_r(&Now.tv_sec, &Local);
    const double LocalSeconds = double(Now.tv_sec + Local.tm_gmtoff) + Now.tv_nsec / 1e9;
    return UnixEpochDays + LocalSeconds / 86400;
}

std::uint32_t GetLE32(const std::uint8_t* P) {
    return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16 |
           std::uint32_t(P[3]) << 24;
}

std::uint64_t GetLE64(const std::uint8_t* P) {
    return std::uint64_t(GetLE32(P)) | std::uint64_t(GetLE32(P + 4)) << 32;
}

void PutLE32(std::string& Out, std::uint32_t V) {
    for (int i = 0; i < 4; ++i)
        Out += static_cast<char>(V >> (8 * i));
}

void PutLE64(std::string& Out, std::uint64_t V) {
    PutLE32(Out, static_cast<std::uint32_t>(V));
    PutLE32(Out, static_cast<std::uint32_t>(V >> 32));
}

// Sequential reading of a file's content that knows how much is left, so that a count read
// from a damaged file can never make it allocate more than the content holds.
class TByteReader {
  public:
    explicit TByteReader(std::string_view Bytes) : Rest(Bytes) {}

    // Takes exactly Size bytes; false, taking nothing, when fewer are left.
    bool Read(void* Buffer, std::size_t Size) {
        if (Size > Rest.size()) return false;
        std::memcpy(Buffer, Rest.data(), Size);
        Rest.remove_prefix(Size);
        return true;
    }

    bool Skip(std::uint64_t Size) {
        if (Size > Rest.size()) return false;
        Rest.remove_prefix(std::size_t(Size));
        return true;
    }

    // A name record: the count of UTF-16 code units, then the code units, little-endian.
    bool ReadName(std::u16string& Name) {
        std::uint8_t Count[4];
        if (!Read(Count, sizeof Count)) return false;
        const std::uint64_t Bytes = 2 * std::uint64_t(GetLE32(Count));
        if (Bytes > Rest.size()) return false;
        Name.resize(std::size_t(Bytes / 2));
        for (std::size_t i = 0; i < Name.size(); ++i)
            Name[i] = static_cast<char16_t>(std::uint8_t(Rest[2 * i]) |
                                            std::uint8_t(Rest[2 * i + 1]) << 8);
        Rest.remove_prefix(std::size_t(Bytes));
        return true;
    }

  private:
    std::string_view Rest;
};

TDbHead DecodeHead(const std::uint8_t* Raw, std::uint32_t HeadSize) {
    TDbHead H;
    std::copy_n(Raw, H.Id.size(), H.Id.begin());
    H.Version = GetLE32(Raw + 4);
    H.HeadSize = HeadSize;
    H.ItemCount = GetLE32(Raw + 12);
    H.ItemSize = GetLE32(Raw + 16);
    H.SaveCount = GetLE32(Raw + 20);
    H.Modified = std::bit_cast<double>(GetLE64(Raw + 24));
    return H;
}

void EncodeHead(std::string& Out, const TDbHead& H) {
    Out.append(H.Id.data(), H.Id.size());
    PutLE32(Out, H.Version);
    PutLE32(Out, H.HeadSize);
    PutLE32(Out, H.ItemCount);
    PutLE32(Out, H.ItemSize);
    PutLE32(Out, H.SaveCount);
    PutLE64(Out, std::bit_cast<std::uint64_t>(H.Modified));
}

} // namespace

void TDb::New(std::uint32_t NewDbDataSize, std::string_view HeadId, std::uint32_t HeadVersion) {
    assert(HeadId.size() == Id.size());
    DbItemCount = -1;
    DbItemSize = NewDbDataSize;
    SetItems(0);
    std::copy_n(HeadId.begin(), Id.size(), Id.begin());
    Head.Id = Id;
    Version = HeadVersion;
    Head.Version = HeadVersion;
    Head.HeadSize = WrittenHeadSize;
    Head.ItemSize = NewDbDataSize + 4;
    Head.SaveCount = 0;
    Head.Modified = 0;
    IsNew = true;
}

void TDb::SetItems(int ItemsCount) {
    assert(ItemsCount >= -1);
    if (ItemsCount == DbItemCount) return;
    for (int i = ItemsCount + 1; i <= DbItemCount; ++i)
        FreeItem(i);
    const std::size_t OldSize = DbItems.size();
    DbItems.resize(std::size_t(ItemsCount + 1));
    for (std::size_t i = OldSize; i < DbItems.size(); ++i)
        DbItems[i].PData.assign(DbItemSize, 0);
    DbItemCount = ItemsCount;
    if (DbItemIndex > std::max(DbItemCount, 0)) DbItemIndex = 0;
}

void TDb::CopyItem(int Source, int Dest) {
    if (Source == Dest) return;
    const TDbItem& S = DbItems[std::size_t(Source)];
    TDbItem& D = DbItems[std::size_t(Dest)];
    D.Name = S.Name;
    std::copy_n(S.PData.begin(), std::min(S.PData.size(), D.PData.size()), D.PData.begin());
}

void TDb::FreeItem(int Item) {
    TDbItem& I = DbItems[std::size_t(Item)];
    I.PData = {};
    I.Name.clear();
}

void TDb::SwapDbItems(int Item1, int Item2) {
    std::swap(DbItems[std::size_t(Item1)], DbItems[std::size_t(Item2)]);
    if (DbItemIndex == Item1)
        DbItemIndex = Item2;
    else if (DbItemIndex == Item2)
        DbItemIndex = Item1;
}

void TDb::DbInitPanels() {
    if (DbPanelIndex) DbPanelIndex->SetText(Decimal(DbItemIndex));
    if (DbPanelCount) DbPanelCount->SetText(Decimal(DbItemCount));
}

void TDb::DbInitButtons() {
    const bool NameTyped = DbComboBoxItems && !DbComboBoxItems->Text().empty();
    const bool EntryCurrent = DbItemIndex >= 1 && DbItemCount > 0;
    if (DbButtonAdd) DbButtonAdd->SetEnabled(DbItemIndex == 0 && NameTyped);
    if (DbButtonRename) DbButtonRename->SetEnabled(EntryCurrent);
    if (DbButtonDelete) DbButtonDelete->SetEnabled(EntryCurrent);
}

namespace {

// Detaches the name box's change handler for one scope, so that the box does not report
// back what this class itself does to it.
class TDetachedBox {
  public:
    TDetachedBox(TDbComboBox& Box, const std::function<void()>& Handler)
        : Box(Box), Handler(Handler) {
        Box.SetOnChange(nullptr);
    }
    ~TDetachedBox() { Box.SetOnChange(Handler); }
    TDetachedBox(const TDetachedBox&) = delete;
    TDetachedBox& operator=(const TDetachedBox&) = delete;

  private:
    TDbComboBox& Box;
    const std::function<void()>& Handler;
};

// Batches the box's list changes for one scope.
class TBoxUpdate {
  public:
    explicit TBoxUpdate(TDbComboBox& Box) : Box(Box) { Box.BeginUpdate(); }
    ~TBoxUpdate() { Box.EndUpdate(); }
    TBoxUpdate(const TBoxUpdate&) = delete;
    TBoxUpdate& operator=(const TBoxUpdate&) = delete;

  private:
    TDbComboBox& Box;
};

} // namespace

bool TDb::DbComboBoxItemsChanging() {
    const int Position = DbComboBoxItems ? DbComboBoxItems->ItemIndex() : -1;
    const bool Picked = Position >= 0;
    if (Picked) {
        assert(Position < DbItemCount);
        MakeCurrent(Position + 1);
    } else {
        DbItemIndex = 0;
        DbInitPanels();
        DbInitButtons();
    }
    return Picked;
}

void TDb::DbPick(int Entry) {
    assert(Entry >= 1 && Entry <= DbItemCount);
    if (DbComboBoxItems) {
        TDetachedBox Detached(*DbComboBoxItems, DbComboBoxItemsChange);
        DbComboBoxItems->SetItemIndex(Entry - 1);
    }
    MakeCurrent(Entry);
}

void TDb::MakeCurrent(int Entry) {
    DbItemIndex = Entry;
    CopyItem(DbItemIndex, 0);
    DbInitPanels();
    DbInitButtons();
}

void TDb::DbNew() {
    if (DbComboBoxItems) {
        TDetachedBox Detached(*DbComboBoxItems, DbComboBoxItemsChange);
        DbComboBoxItems->SetItemIndex(-1);
    }
    if (DbItemIndex > 0) CopyItem(DbItemIndex, 0);
    DbItemIndex = 0;
    DbInitPanels();
    DbInitButtons();
}

void TDb::DbAdd() {
    SetItems(DbItemCount + 1);
    CopyItem(0, DbItemCount);
    TDbItem& Added = DbItems[std::size_t(DbItemCount)];
    Added.Name = DbComboBoxItems ? DbComboBoxItems->Text() : std::u16string();
    DbItemIndex = DbItemCount;
    if (DbComboBoxItems) {
        TDetachedBox Detached(*DbComboBoxItems, DbComboBoxItemsChange);
        TBoxUpdate Update(*DbComboBoxItems);
        DbComboBoxItems->ItemsAdd(Added.Name);
    }
    DbInitButtons();
    DbInitPanels();
    MarkChanged();
}

bool TDb::DbRename() {
    TDbItem& Current = DbItems[std::size_t(DbItemIndex)];
    std::u16string NewName = Current.Name;
    if (!DbGetString || !DbGetString(u"Rename item " + Current.Name, NewName)) return false;
    Current.Name = NewName;
    DbInitComboBoxItems();
    MarkChanged();
    return true;
}

bool TDb::DbDelete() {
    // The Delete button is off while the working item is current; it is never deleted.
    if (DbItemIndex < 1 || DbItemIndex > DbItemCount) return false;
    if (Confirmation(u"Delete item?\n" + DbItems[std::size_t(DbItemIndex)].Name,
                     DlgButtons({mbYes, mbNo})) != mbYes)
        return false;
    const int Deleted = DbItemIndex;
    CopyItem(Deleted, 0);
    if (DbComboBoxItems) {
        TDetachedBox Detached(*DbComboBoxItems, DbComboBoxItemsChange);
        DbComboBoxItems->ItemsDelete(Deleted - 1);
        DbComboBoxItems->SetItemIndex(-1);
    }
    DbItems.erase(DbItems.begin() + Deleted);
    --DbItemCount;
    DbItemIndex = 0;
    DbInitPanels();
    DbInitButtons();
    MarkChanged();
    return true;
}

void TDb::DbInitComboBoxItems() {
    if (!DbComboBoxItems) return;
    TDetachedBox Detached(*DbComboBoxItems, DbComboBoxItemsChange);
    TBoxUpdate Update(*DbComboBoxItems);
    DbComboBoxItems->ItemsClear();
    for (int i = 1; i <= DbItemCount; ++i)
        DbComboBoxItems->ItemsAdd(DbItems[std::size_t(i)].Name);
    DbComboBoxItems->SetItemIndex(DbItemIndex - 1);
}

void TDb::MarkChanged() {
    if (DbItemsChanged) return;
    DbItemsChanged = true;
    if (OnDbItemsChanged) OnDbItemsChanged();
}

bool TDb::LoadFromFile(const std::u16string& FName) {
    TFile File;
    // The identifier comes first; no byte-order mark is looked for.
    if (!File.Open(FName, fmReadOnly, ffSequentialScan | ffNoByteOrderMark)) return false;
    if (File.FileSize() > std::int64_t(MaxFileSize)) {
        File.Close(false);
        IOErrorMessage(FName, u"Maximum size of file is " + Decimal(MaxFileSize) + u" bytes.");
        return false;
    }
    std::string Bytes(std::size_t(File.FileSize()), '\0');
    const bool Read = File.BlockRead(Bytes.data(), Bytes.size());
    File.Close(false);
    return Read && LoadFromBytes(Bytes, FName);
}

// Up to the point where the list is emptied, a failed load leaves the list as it was and
// gives false. From then on the old list is gone, every complete record stays, and the
// result is true even when the content ends early. A record is complete when its name and
// the part of its block the list keeps are there; the entries a cut file declares but does
// not hold are not made up as empty places.
bool TDb::LoadFromBytes(std::string_view Bytes, const std::u16string& FName) {
    if (Bytes.size() < MinHeadSize) {
        IOErrorMessage(FName, u"Minimum size of file is " + Decimal(MinHeadSize) + u" bytes.");
        return false;
    }
    TByteReader Reader(Bytes);
    // Header fields beyond the declared header size count as 0.
    std::uint8_t Raw[WrittenHeadSize] = {};
    Reader.Read(Raw, MinHeadSize);
    if (!std::equal(Id.begin(), Id.end(), Raw)) {
        IOErrorMessage(FName, u"Is not Db file.");
        return false;
    }
    const std::uint32_t HeadSize = std::clamp(GetLE32(Raw + 8), MinHeadSize, MaxHeadSize);
    const std::uint32_t KnownSize = std::min(HeadSize, WrittenHeadSize);
    if (!Reader.Read(Raw + MinHeadSize, KnownSize - MinHeadSize) ||
        !Reader.Skip(HeadSize - KnownSize)) {
        IOErrorMessage(FName, UnexpectedEnd);
        return false;
    }
    const TDbHead FileHead = DecodeHead(Raw, HeadSize);
    if (FileHead.Version != Version) {
        std::u16string ReportName = FName;
        IOErrorMessageRetry(ReportName, u"File version " + Decimal(FileHead.Version) + u", \n" +
                                            u"required version " + Decimal(Version) + u".");
        return false;
    }

    SetItems(0);
    Head = FileHead;
    IsNew = false;
    DbItemsChanged = false;
    FileName = FName;
    // Of a longer stored block only the part this list holds is kept; the rest of each
    // record is passed over so that the next record is read from its true start.
    const std::uint32_t StoredItemSize = Head.ItemSize;
    Head.ItemSize = std::min(Head.ItemSize, DbItemSize);
    const std::uint32_t Wanted = std::min(Head.ItemCount, MaxLoadedItems);
    while (std::uint32_t(DbItemCount) < Wanted) {
        TDbItem Item;
        Item.PData.assign(DbItemSize, 0);
        const bool Complete =
            Reader.ReadName(Item.Name) && Reader.Read(Item.PData.data(), Head.ItemSize);
        if (Complete) {
            DbItems.push_back(std::move(Item));
            ++DbItemCount;
        }
        if (!Complete || !Reader.Skip(StoredItemSize - Head.ItemSize)) {
            std::u16string ReportName = FName;
            IOErrorMessageRetry(ReportName, u"Unexpected end of file after " +
                                                Decimal(DbItemCount) + u" of " +
                                                Decimal(FileHead.ItemCount) + u" places.");
            break;
        }
    }
    Head.ItemCount = std::uint32_t(DbItemCount);
    return true;
}

TDbHead TDb::SavedHead() const {
    TDbHead Saved = Head;
    Saved.Id = Id;
    Saved.Version = Version;
    Saved.HeadSize = WrittenHeadSize;
    Saved.ItemCount = std::uint32_t(DbItemCount);
    Saved.ItemSize = DbItemSize;
    Saved.SaveCount = Head.SaveCount + 1;
    Saved.Modified = CurrentDateTime();
    return Saved;
}

std::string TDb::SaveToBytes(const TDbHead& Saved) const {
    assert(Saved.ItemCount == std::uint32_t(DbItemCount) && Saved.ItemSize == DbItemSize);
    std::string Content;
    EncodeHead(Content, Saved);
    for (int i = 1; i <= DbItemCount; ++i) {
        const TDbItem& Item = DbItems[std::size_t(i)];
        PutLE32(Content, std::uint32_t(Item.Name.size()));
        for (char16_t C : Item.Name) {
            Content += static_cast<char>(C & 0xFF);
            Content += static_cast<char>(C >> 8);
        }
        assert(Item.PData.size() == DbItemSize);
        Content.append(reinterpret_cast<const char*>(Item.PData.data()), Item.PData.size());
    }
    return Content;
}

// The file is written anew through the file layer's protected rewrite, so a save that fails
// midway leaves the old file whole. Such a save has been reported, gives false, and changes
// nothing in the list's state: it stays marked as changed, and its file name, header and
// save count stay as they were.
bool TDb::SaveToFile(const std::u16string& FName) {
    const TDbHead Saved = SavedHead();
    if (!WriteBufferToFile(FName, SaveToBytes(Saved))) return false;
    FileName = FName;
    IsNew = false;
    DbItemsChanged = false;
    Head = Saved;
    return true;
}
