#pragma once
// The document manager of a main window. It owns the list of open documents, builds the
// document commands into the File menu, asks before changes are lost, writes a backup of a
// long-changed document to the temporary folder, remembers the recent files (TReopen) and the
// documents open at shutdown, reloads a document that another program changed on disk, and
// keeps the window caption and the commands' enabled states current.
//
// It knows nothing of a document's content: the program loads, saves and sets up documents
// in the events below. Every file a document is saved to is written by the program through
// the protected rewrite of TFile, so an interrupted save leaves the old file.

#include "documents/uReopen.h"
#include "files/uFile.h"
#include "services/uLogger.h"

#include "controls/uAPI.h"

#include <QFileDialog>
#include <QObject>
#include <QStringList>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class TOpenedFiles;
class TfOpenedFiles;

// One open document.
class TOpenedFileItem {
  public:
    // The file's last write time when it was last loaded or saved.
    std::timespec LastWriteTime{};
    // Full name of the file; a new document is named "NoName" n in the documents folder.
    TFileName FileName;
    // The document's entry in the Window menu, if there is one.
    QAction* MenuItem = nullptr;
    // The document's own data block of ItemSize bytes, while it is not current.
    std::vector<std::uint8_t> PData;
    // Saves during this run.
    std::uint32_t SaveCount = 0;
    // Never set; shown as 0.
    TDateTime Created = 0;
    // Time of the last save in this run.
    TDateTime Modified = 0;
    // Milliseconds spent changed: each save adds the time since the first unsaved change.
    std::int64_t WorkTime = 0;
    // Millisecond tick of the first unsaved change.
    std::uint32_t ModificationTime = 0;
    // Millisecond tick of the last load or backup.
    std::uint32_t SaveTime = 0;
    // 0 for a document from a file, else the n of its name "NoName" n; NewInSetup while a
    // new item is being set up.
    std::uint16_t New = 0;
    bool FChanged = false;
    bool ReadOnly = false;
    bool FLocked = false;

    static constexpr std::uint16_t NewInSetup = 65535;

    bool Changed() const { return FChanged; }
    // A locked document cannot be closed.
    bool Locked() const { return FLocked; }
    void SetLocked(bool Value) { FLocked = Value; }
};

// The main window's caption: the product name, a dash, then the document's position among
// several (Index counts from 0), a star when it has unsaved changes, its name and the
// read-only mark; only the product name when nothing is open.
std::u16string DocumentCaption(const std::u16string& Product, const TOpenedFileItem* Item,
                               int Index, int Count);

using TOpenedFileEvent = std::function<bool(TOpenedFiles& Sender, TOpenedFileItem& Item)>;
using TOpenedFileNameEvent = std::function<bool(TOpenedFiles& Sender, std::u16string& FileName)>;
using TGetFilePosEvent = std::function<std::u16string(TOpenedFiles& Sender, void* Data)>;
using TSetFilePosEvent = std::function<void(TOpenedFiles& Sender, const std::u16string& FilePos)>;
using TChangeFileEvent = std::function<void(QObject* Sender)>;

class TOpenedFiles : public QObject {
    Q_OBJECT

  public:
    // Owner is the window whose caption shows the current document and that takes dropped
    // files. The first manager made is the program's: it registers the parameters "--file"
    // and "NoOpen".
    explicit TOpenedFiles(QWidget* Owner);
    // Writes the settings, then closes every document without questions.
    ~TOpenedFiles() override;

    // The shared data buffer: the data block of the current document.
    std::uint8_t* ItemAddr() { return FItemAddr.data(); }
    std::uint32_t ItemSize() const { return FItemSize; }
    void SetItemSize(std::uint32_t Size);
    bool MultiFiles() const { return FMultiFiles; }
    void SetMultiFiles(bool Value);
    int Index() const { return FIndex; }
    // Makes the document at Index current (-1: none), carrying the data blocks.
    void SetIndex(int Index);
    int Count() const { return int(Items.size()); }
    bool SkipStartup() const { return FSkipStartup; }
    void SetSkipStartup(bool Value) { FSkipStartup = Value; }
    TOpenedFileItem* ActualItem() const;

    // Builds the commands at the top of File1 (and the Window menu when Window1 is set),
    // then reads the recent files and, unless SkipStartup, reopens the documents of the last
    // run. MenuNewSuffix makes "New" read "New...".
    void CreateMenuFile(bool MenuNewSuffix);

    // A new document named FileName, or "NoName" n; with CallNewFile OnNewFile sets it up.
    // True when it was made.
    bool OpenedFileNewFile(QObject* Sender, const std::u16string& FileName, bool CallNewFile);
    // Loads a file as a document; the change notification is left to the caller. False when
    // the load failed, and also when the file was already open (it becomes current).
    bool OpenedFileLoadFromFile(const std::u16string& FileName, bool ReadOnly);
    bool OpenedFileOpenFiles(const TFileNames& Files, bool ReadOnly);
    // Saves a document, through the save dialog when SaveDialog; SaveCopy writes a copy and
    // leaves the document alone; RenameFile moves the file instead of writing it. False when
    // nothing was saved: the document then keeps its changes and its name.
    bool OpenedFileSave(TOpenedFileItem* OpenedFile, bool SaveDialog, bool SaveCopy,
                        bool RenameFile);
    // Closes the document at Index, asking first about its changes when Ask. False when it
    // stays open (locked, cancelled, or the save failed).
    bool Close(int Index, bool Ask = true);
    // Asks about every changed document; false as soon as one is to stay.
    bool CanClose();
    // Opens dropped files and folders writable; one change notification.
    void DropFiles(const TFileNames& FileNames);
    // The program calls Change at every change of the current document's content.
    void Change();
    void Unchange();
    // After the current document changed: recent files, caption, commands, OnChangeFile.
    void OpenedFileChangeFile(QObject* Sender);
    // The caption and the enabled states of the commands.
    void InitCaption();

    TOpenedFileItem* GetItem(int Index) const;
    int GetItemIndexByName(const std::u16string& FileName) const;
    TOpenedFileItem* GetItemByName(const std::u16string& FileName) const;
    // The shared buffer for the current document, the item's own block otherwise.
    std::uint8_t* GetItemData(int Index);

    // For an end the user did not ask for (a logout, a signal), when nobody can be asked about
    // changes: each changed document is written as a kept copy to the folder "Kept" of the
    // per-user folder, listed in the section "Kept Files", and the configuration is saved.
    void KeepChanges();
    // Offers each kept copy of an earlier run back: Yes takes its places into the document
    // (opened, or made new when its file is gone) as unsaved changes, No drops the copy, and
    // Cancel keeps it for the next start. Run after the documents of the last run reopen.
    void OfferKeptChanges();

    // The watch reports that FileName was changed by another program.
    void FileChangedOutside(const std::u16string& FileName);

    // The section "Opened Files" (and the recent files in "Reopen").
    void RWOpenedFiles(bool Save);

    TReopen* Reopen;

    QAction *New1 = nullptr, *Open1 = nullptr, *OpenDirectory1 = nullptr, *Revert1 = nullptr,
            *Reopen1 = nullptr, *Save1 = nullptr, *SaveAs1 = nullptr, *SaveCopyAs1 = nullptr,
            *SaveAll1 = nullptr, *MoveAs1 = nullptr, *Close1 = nullptr, *CloseAll1 = nullptr,
            *Delete1 = nullptr, *Properties1 = nullptr, *PreviousWindow1 = nullptr,
            *NextWindow1 = nullptr, *OpenedFiles1 = nullptr;

    TOpenedFileEvent OnNewFile;
    TOpenedFileEvent OnFreeFile;
    TOpenedFileNameEvent OnLoadFromFile;
    TOpenedFileNameEvent OnSaveToFile;
    TGetFilePosEvent OnGetFilePos;
    TSetFilePosEvent OnSetFilePos;
    TChangeFileEvent OnChangeFile;

    // Set by the owner before CreateMenuFile.
    QMenu* File1 = nullptr;
    QMenu* Window1 = nullptr;
    // The "|"-separated filter of the open and save dialogs; set before their first use.
    std::u16string DialogFilter;
    // The open dialog (existing files) and the save dialog (asks before replacing a file),
    // made on first use: a file dialog costs more to make than a whole window.
    QFileDialog& OpenDialog();
    QFileDialog& SaveDialog();
    // How the file dialogs are shown: modal by default; tests answer them.
    TRunFileDialog RunFileDialog;

    // The commands.
    void New1Click();
    void Open1Click();
    void OpenDirectory1Click();
    void Close1Click();
    void CloseAll1Click();
    void Revert1Click();
    void Save1Click();
    void SaveAs1Click();
    void SaveCopyAs1Click();
    void SaveAll1Click();
    void MoveAs1Click();
    void Delete1Click();
    void Properties1Click();
    void WindowStep(int Step);
    void OpenedFiles1Click();
    // The opened-files window, made on first use, with the document Step places after the
    // current one highlighted.
    void ShowOpenedFilesWindow(int Step);
    TfOpenedFiles* OpenedFilesWindow = nullptr;

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    QWidget* FOwner;
    std::vector<std::uint8_t> FItemAddr;
    std::uint32_t FItemSize = 0;
    std::vector<std::unique_ptr<TOpenedFileItem>> Items;
    bool FMultiFiles = true;
    int FNewCount = 0;
    int FIndex = -1;
    bool FSkipStartup = false;
    QAction* WindowNone1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    QActionGroup* WindowGroup = nullptr;

    // A new item at the end, zero-filled data and New = NewInSetup; in single-document mode
    // the current document is closed first, and null when that is refused.
    TOpenedFileItem* AddItem();
    // Drops an item that never became a document (a failed load or set-up).
    void DiscardItem(int Index, int PreviousIndex);
    void WatchItem(TOpenedFileItem& Item);
    void MakeWindowEntry(TOpenedFileItem& Item);
    void CheckWindowEntry();
    // A file dialog of the owner with the dialog filter.
    QFileDialog* MakeFileDialog(QFileDialog::AcceptMode Mode, QFileDialog::FileMode Files) const;
    // The save question; Yes, No or Cancel.
    int AskSave(const TOpenedFileItem& Item);
    bool RunSaveDialog(std::u16string& FileName);
    // A handler of the program raised E: logged as a fatal error of this class.
    void Report(const std::exception& E);
    int IndexOfItem(const TOpenedFileItem* Item) const;
    // Loads the kept copy Copy into the document of File (a new one when File is empty or
    // cannot be opened) and marks it changed. False when nothing could be loaded.
    bool TakeBack(const std::u16string& File, const std::u16string& Copy);
};

// The program's manager while it exists, else null.
TOpenedFiles* ProgramOpenedFiles();

// The text of a file's position side file: the document's name with ".metadata" appended.
std::u16string FilePosFileName(std::u16string_view FileName);
