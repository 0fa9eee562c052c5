#pragma once
// The item database behind the place list: named records of one fixed byte size, a binary
// file format of its own, and the wiring that keeps the name box, the two counter labels
// and the Add, Rename and Delete buttons in step with the list.
//
// Entry 0 is the working item: it holds the values being edited or picked on the map that
// are not (or no longer) a list entry. Entries 1..DbItemCount are the list. Whatever is
// current, the program reads the place from DbItems[DbItemIndex].
//
// The widgets are reached through the small interfaces below, so that this code needs no
// user-interface library; the main window implements them, tests use memory versions.
// Every widget pointer may be null, which leaves that widget out.

#include <array>
#include <cassert>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The name box: an editable combo box. Its list shows entries 1..DbItemCount (list position
// p is entry p + 1); its edit text is the name typed for the working item.
class TDbComboBox {
  public:
    virtual ~TDbComboBox() = default;
    // The selected list position, -1 when none is.
    virtual int ItemIndex() const = 0;
    // Selects a list position, which shows its name as the edit text; -1 clears both the
    // selection and the edit text.
    virtual void SetItemIndex(int Position) = 0;
    virtual std::u16string Text() const = 0;
    virtual void ItemsClear() = 0;
    virtual void ItemsAdd(const std::u16string& Name) = 0;
    virtual void ItemsDelete(int Position) = 0;
    // Changes of the list between these two are shown at once at the end.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // The routine the box runs when its text or selection changes; an empty one detaches it.
    virtual void SetOnChange(std::function<void()> Handler) = 0;
};

class TDbLabel {
  public:
    virtual ~TDbLabel() = default;
    virtual void SetText(const std::u16string& Text) = 0;
};

class TDbButton {
  public:
    virtual ~TDbButton() = default;
    virtual void SetEnabled(bool Enabled) = 0;
};

// The one-line text input dialog: shows Caption with S as the initial text; true and S
// changed when the user confirms, false and S unchanged when he cancels.
using TDbGetString = std::function<bool(const std::u16string& Caption, std::u16string& S)>;

// Header of a database file as last loaded or saved.
struct TDbHead {
    std::array<char, 4> Id{};
    std::uint32_t Version = 0;
    std::uint32_t HeadSize = 0;
    std::uint32_t ItemCount = 0;
    std::uint32_t ItemSize = 0;
    // How many times the list has been saved, carried on from the file last loaded.
    std::uint32_t SaveCount = 0;
    // Local date-time of the last save: days since 30 December 1899, the fraction being the
    // time of day.
    double Modified = 0;
};

struct TDbItem {
    std::u16string Name;
    // DbItemSize bytes, zero when the item is created.
    std::vector<std::uint8_t> PData;

    // The data block seen as a T; for places T is TFloPoint.
    template <class T> T& Data() {
        assert(sizeof(T) <= PData.size());
        return *reinterpret_cast<T*>(PData.data());
    }
    template <class T> const T& Data() const {
        assert(sizeof(T) <= PData.size());
        return *reinterpret_cast<const T*>(PData.data());
    }
};

class TDb {
  public:
    TDb() = default;
    TDb(const TDb&) = delete;
    TDb& operator=(const TDb&) = delete;

    std::uint32_t DbItemSize = 0;
    std::array<char, 4> Id{};
    std::uint32_t Version = 0;
    std::u16string FileName;
    // True from New until the first successful load or save.
    bool IsNew = false;
    TDbHead Head;
    // Entries 0..DbItemCount; see the top of this file.
    std::vector<TDbItem> DbItems;
    // 0: the working item; k >= 1: list entry k.
    std::int32_t DbItemIndex = 0;
    // Number of list entries; -1 before New.
    std::int32_t DbItemCount = -1;
    // The list changed since the last load or save.
    bool DbItemsChanged = false;

    TDbLabel* DbPanelIndex = nullptr;
    TDbLabel* DbPanelCount = nullptr;
    TDbComboBox* DbComboBoxItems = nullptr;
    TDbButton* DbButtonAdd = nullptr;
    TDbButton* DbButtonRename = nullptr;
    TDbButton* DbButtonDelete = nullptr;
    // Called when DbItemsChanged turns from false to true.
    std::function<void()> OnDbItemsChanged;
    // The name box's change handler, detached while this class changes the box itself.
    std::function<void()> DbComboBoxItemsChange;
    // The text input dialog of the Rename command.
    TDbGetString DbGetString;

    // An empty list with items of NewDbDataSize bytes and the given file identifier (four
    // characters) and version. The place list is New(16, "QDlp", 0).
    void New(std::uint32_t NewDbDataSize, std::string_view HeadId, std::uint32_t HeadVersion);

    // Resizes the list to ItemsCount entries (-1 frees the working item too). New entries
    // have an empty name and a zeroed block. A current entry that no longer exists gives
    // way to the working item.
    void SetItems(int ItemsCount);
    void CopyItem(int Source, int Dest);
    void FreeItem(int Item);
    // Exchanges two entries; the current item moves with its entry.
    void SwapDbItems(int Item1, int Item2);

    void DbInitPanels();
    void DbInitButtons();
    // The user picked from the name box: the picked entry (or the working item when none is
    // selected) becomes current, and a picked entry is copied into the working item. True
    // when an entry was picked.
    bool DbComboBoxItemsChanging();
    // List entry Entry (1..DbItemCount) picked outside the name box: the box selects it
    // without running its handler, and the entry becomes current as a pick in the box makes
    // it.
    void DbPick(int Entry);
    // Called before the user edits a value of the current place: the place stops being a
    // list entry and keeps its values as the working item.
    void DbNew();
    // The working item becomes a new list entry named by the box's edit text.
    void DbAdd();
    // Asks for a new name of the current entry; false when the user cancels.
    bool DbRename();
    // Asks and deletes the current entry, whose values stay current as the working item;
    // false when the user does not confirm or no entry is current.
    bool DbDelete();
    // Refills the box's list and selects the current entry in it.
    void DbInitComboBoxItems();

    // The binary database file: a 32-byte header, then per entry the name's UTF-16 code
    // unit count, the code units and the data block, all little-endian. The file is read
    // whole and decoded by LoadFromBytes; SaveToFile writes SaveToBytes(SavedHead()) through
    // the file layer's protected rewrite.
    bool LoadFromFile(const std::u16string& FName);
    bool SaveToFile(const std::u16string& FName);
    // Replaces the list with the content of a database file that FName names in messages;
    // results and reports as LoadFromFile.
    bool LoadFromBytes(std::string_view Bytes, const std::u16string& FName);
    // The header a save made now writes: this list's identifier, version and sizes, the save
    // count one up and the current local date-time.
    TDbHead SavedHead() const;
    // The content of a database file of the list under the header Saved (from SavedHead).
    std::string SaveToBytes(const TDbHead& Saved) const;

  private:
    void MarkChanged();
    // List entry Entry becomes current, its values copied into the working item.
    void MakeCurrent(int Entry);
};
