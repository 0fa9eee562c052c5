#pragma once
// The recently used files behind the "Reopen" submenu of the File menu: the most recent
// first, how many open documents use each file right now, whether each still exists, and the
// commands Open All, Clear If Not Exists and Reopen Limit. The opened-files manager owns one,
// feeds it every load, save-as and close, and gives it the two routines it opens files with.

#include "files/uFile.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;

// The file is missing, cannot be tested without risking a wait (a network file system), or
// exists.
enum TReopenExists : std::uint8_t { reNo, reUnknown, reYes };

struct TReopenItem {
    TFileName FileName;
    // The entry in the submenu; null when the entry is beyond the shown limit.
    QAction* MenuItem = nullptr;
    // How many open documents use the file now.
    std::uint16_t OpenedCount = 0;
    TReopenExists Exists = reUnknown;
    std::uint8_t Reserved = 0;
};

// One line of the system's mount table, as much as the existence test needs.
struct TMountPoint {
    std::u16string Dir; // with a final "/"
    std::string Type;   // file-system type, such as "ext4" or "nfs4"
};

// The mounted file systems now, from /proc/self/mounts.
std::vector<TMountPoint> ReadMountPoints();
// Whether the file exists, tested only where that costs nothing: a name of at most two
// characters is missing; a name on a network file system is unknown (a dead server would
// block the menu); anything else is looked up.
TReopenExists ReopenFileExists(std::u16string_view FileName,
                               const std::vector<TMountPoint>& Mounts);

class TReopen : public QObject {
    Q_OBJECT

  public:
    // At most this many entries are kept; the shown limit is 0..MaxReopenCount.
    static constexpr int MaxReopenCount = 50;
    static constexpr int DefaultReopenLimit = 10;

    explicit TReopen(QObject* Owner = nullptr);
    // Empties the list and frees the command items.
    ~TReopen() override;

    QMenu* Reopen1() const { return FReopen1; }
    // A different submenu is filled: the entries up to the limit, a separator and the three
    // commands.
    void SetReopen1(QMenu* Menu);
    bool MultiFiles() const { return FMultiFiles; }
    void SetMultiFiles(bool Value) { FMultiFiles = Value; }
    int ReopenLimit() const { return FReopenLimit; }
    // Cut into 0..MaxReopenCount; the submenu gets entries up to the new limit and is redrawn.
    void SetReopenLimit(int Limit);

    const std::vector<TReopenItem>& Items() const { return FReopenItems; }
    int ReopenCount() const { return int(FReopenItems.size()); }
    // The sum of the open counts.
    int OpenedFiles() const { return FOpenedFiles; }

    // Opens a file writable (the flag is the read-only flag); true on success.
    std::function<bool(const std::u16string& FileName, bool ReadOnly)> LoadFromFile;
    // Runs once after files were opened from the submenu.
    std::function<void()> ChangeFile;

    // The section's "Count", "Limit" and "0", "1", ...; reading starts from an empty list.
    void RWReopenNames(std::u16string_view Section, bool Save);
    // A file was opened or saved under FileName: it goes to the top with one more user.
    void AddReopenCaption(const std::u16string& FileName);
    // A document of FileName was closed or renamed: one user less.
    void CloseFile(const std::u16string& FileName);
    void Clear();
    // Open entries first, then every entry's existence, caption, picture and check mark and
    // the captions and states of the commands.
    void DrawReopenCaption();

    // The commands of the submenu.
    void ReopenItemClick(int Position);
    void OpenAll1Click();
    void ClearIfNotExists1Click();
    void ReopenLimit1Click();

    // The mount table the existence test uses; read when the list is redrawn unless set.
    std::function<std::vector<TMountPoint>()> MountPoints = ReadMountPoints;

    QAction* OpenAll1() const { return FMenuAll; }
    QAction* ClearIfNotExists1() const { return FMenuClear; }
    QAction* ReopenLimit1() const { return FMenuLimit; }

  private:
    std::vector<TReopenItem> FReopenItems;
    int FOpenedFiles = 0;
    // Guarded: the File menu may go before the list when the window is destroyed.
    QPointer<QMenu> FReopen1;
    QAction* FMenuN = nullptr;
    QAction* FMenuAll = nullptr;
    QAction* FMenuClear = nullptr;
    QAction* FMenuLimit = nullptr;
    bool FMultiFiles = false;
    int FReopenLimit = DefaultReopenLimit;
    // The pictures of reNo, reUnknown and reYes.
    QIcon FPictures[3];

    int IndexOf(std::u16string_view FileName) const;
    // Each entry below the limit gets a submenu entry, each one at or beyond it loses its own.
    void SyncMenuItems();
    void RemoveMenuItem(TReopenItem& Item);
    // The shown entries that are not open.
    int ClosedShownCount() const;
};
