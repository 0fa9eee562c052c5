/*
 * Keeps the list of open documents and carries out the File and Window commands on it. The program
 * supplies callbacks that load, save and free the current document, whose data block lies in the
 * shared buffer FItemAddr; SetIndex swaps the blocks, so a document is selected before such a
 * callback works on it. Opening adds an item, selects it, loads it, and discards it again on
 * failure. CreateMenuFile builds the menus from the callbacks already set and then restores the
 * last session. Whoever changes the current document finishes with OpenedFileChangeFile, which
 * refreshes captions and tells the program.
 */
#include "documents/uOpenedFiles.h"
#include "graphics/uQtText.h"

#include "documents/ufOpenedFiles.h"

#include "controls/uAPI.h"
#include "controls/uMsgDlg.h"
#include "files/uConfigFile.h"
#include "files/uFiles.h"
#include "files/uParams.h"
#include "files/uProjectInfo.h"
#include "files/uWatch.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "services/uStatistics.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {

// The first object constructed takes this place and keeps it until it is destroyed; later ones
// work without being registered here.
TOpenedFiles* TheOpenedFiles = nullptr;

std::u16string NameWithoutFolder(const std::u16string& FileName) {
    std::u16string Name = FileName;
    // A folder opened as a document ends in a slash, which is dropped first: "/a/b/" gives "b", as
    // "/a/b" would. A name without any slash is returned whole.
    if (!Name.empty() && Name.back() == u'/') Name.pop_back();
    const std::size_t Slash = Name.rfind(u'/');
    return Slash == std::u16string::npos ? Name : Name.substr(Slash + 1);
}

// The kept copies of changed documents, and where the configuration lists them: the names
// of their documents' files (empty for a new document) under "File" n, the copies under
// "Copy" n.
constexpr std::u16string_view KeptSection = u"Kept Files";

// The copies outlive the session, unlike the temporary folder, which a logout may empty.
std::u16string KeptDir() {
    return LocalAppDataDir + u"Kept/";
}

// A name the configuration gives as a kept copy is used, and deleted, only when it names a
// file right inside the folder of kept copies: an edited or damaged setting cannot make the
// program load or delete any other file.
bool IsKeptCopy(const std::u16string& Name) {
    const std::u16string Dir = KeptDir();
    // The name must be longer than the folder's own, so the bare folder is refused. With the
    // folder "/k/Kept/", "/k/Kept/1-a.txt" passes, while "/k/Kept/x/a.txt" and "/k/Kept/.." do
    // not.
    if (Name.size() <= Dir.size() || Name.compare(0, Dir.size(), Dir) != 0) return false;
    const std::u16string Rest = Name.substr(Dir.size());
    return Rest.find(u'/') == std::u16string::npos && Rest != u"." && Rest != u"..";
}

std::u16string Elapsed(std::uint32_t SinceTick) {
    // The subtraction is done in 32 unsigned bits, so it survives the tick counter's wrap: from
    // 4294967000 to 704 gives 1000 milliseconds, not a negative time.
    return MsToText(std::int64_t(std::uint32_t(TickCount() - SinceTick)), tdMinSec, 0, false,
                    ofDisplay);
}

std::timespec FileTime(const std::u16string& FileName) {
    // A file that does not exist yields the zero time.
    std::timespec Time{};
    if (FileExistsEx(FileName)) GetFileModified(FileName, Time);
    return Time;
}

// The parameter is given on the command line of this process, in any of the forms the
// parameter table reads ("NoOpen", "-noopen", "--NoOpen=1").
bool ParamGiven(const QString& Name) {
    const QStringList Arguments = QCoreApplication::arguments();
    // Item 0 is the program itself, so the search starts at 1. Arguments beginning with a slash
    // are passed over as paths.
    for (qsizetype I = 1; I < Arguments.size(); ++I) {
        QString Item = Arguments[I];
        if (Item.startsWith(QLatin1Char('/'))) continue;
        while (Item.startsWith(QLatin1Char('-')))
            Item.remove(0, 1);
        if (Item.startsWith(Name, Qt::CaseInsensitive)) return true;
    }
    return false;
}

} // namespace

TOpenedFiles* ProgramOpenedFiles() {
    return TheOpenedFiles;
}

std::u16string FilePosFileName(std::u16string_view FileName) {
    return std::u16string(FileName) + u".metadata";
}

TOpenedFiles::TOpenedFiles(QWidget* Owner)
    : QObject(Owner), Reopen(new TReopen(this)), FOwner(Owner) {
    RunFileDialog = RunFileDialogModal;
    // Only the first object registers the two parameters. Their handlers look at TheOpenedFiles
    // when they run, so they do nothing once that object is gone.
    if (TheOpenedFiles) return;
    TheOpenedFiles = this;
    RegisterParam(u"--file", u"Open this filename on startup", [](const std::u16string& Value) {
        if (TheOpenedFiles && TheOpenedFiles->OpenedFileLoadFromFile(Value, false))
            TheOpenedFiles->OpenedFileChangeFile(TheOpenedFiles);
    });
    RegisterParam(u"NoOpen", u"Do not open last files", [](const std::u16string&) {
        if (TheOpenedFiles) TheOpenedFiles->SetSkipStartup(true);
    });
}

TOpenedFiles::~TOpenedFiles() {
    // The list is stored before the closing below empties it.
    RWOpenedFiles(true);
    SetIndex(-1);
    while (!Items.empty())
        Close(int(Items.size()) - 1, false);
    if (TheOpenedFiles == this) TheOpenedFiles = nullptr;
}

void TOpenedFiles::SetItemSize(std::uint32_t Size) {
    // Call this before any document is added: AddItem sizes each new block from FItemSize, blocks
    // already made are not resized, and the shared buffer is set to zeros here.
    FItemSize = Size;
    FItemAddr.assign(Size, 0);
}

void TOpenedFiles::SetMultiFiles(bool Value) {
    FMultiFiles = Value;
    Reopen->SetMultiFiles(Value);
}

TOpenedFileItem* TOpenedFiles::ActualItem() const {
    return GetItem(FIndex);
}

TOpenedFileItem* TOpenedFiles::GetItem(int Index) const {
    // An index outside the list gives null, so ActualItem is null when FIndex is -1, the state
    // with no current document.
    return Index >= 0 && Index < Count() ? Items[std::size_t(Index)].get() : nullptr;
}

int TOpenedFiles::IndexOfItem(const TOpenedFileItem* Item) const {
    // Only addresses are compared and Item is never read, so a pointer to a document already
    // closed may be passed; the answer is then -1.
    for (int I = 0; I < Count(); ++I)
        if (Items[std::size_t(I)].get() == Item) return I;
    return -1;
}

int TOpenedFiles::GetItemIndexByName(const std::u16string& FileName) const {
    // The name is expanded first because items hold expanded names, while callers may pass a short
    // form.
    const std::u16string Name = ExpandDir(FileName);
    for (int I = 0; I < Count(); ++I)
        if (SameFileName(Items[std::size_t(I)]->FileName, Name)) return I;
    return -1;
}

TOpenedFileItem* TOpenedFiles::GetItemByName(const std::u16string& FileName) const {
    return GetItem(GetItemIndexByName(FileName));
}

std::uint8_t* TOpenedFiles::GetItemData(int Index) {
    // The current document's live data is in the shared buffer; its own PData is out of date until
    // the next SetIndex copies the buffer back.
    if (Index == FIndex) return ItemAddr();
    TOpenedFileItem* Item = GetItem(Index);
    return Item ? Item->PData.data() : nullptr;
}

void TOpenedFiles::SetIndex(int Index) {
    // Out-of-range values are accepted: with three documents 7 becomes 2, and with none everything
    // becomes -1.
    Index = std::clamp(Index, -1, Count() - 1);
    if (Index == FIndex) return;
    // The shared buffer always holds the current document's block.
    if (TOpenedFileItem* Old = ActualItem()) Old->PData = FItemAddr;
    // The index moves between the two copies: the old document's block is saved while FIndex still
    // names it, then the new one's is fetched. With -1 the buffer keeps its last contents, which
    // belong to no document.
    FIndex = Index;
    if (TOpenedFileItem* Now = ActualItem()) FItemAddr = Now->PData;
}

void TOpenedFiles::Report(const std::exception& E) {
    Fatal(E, "TOpenedFiles");
}

void TOpenedFiles::CreateMenuFile(bool MenuNewSuffix) {
    if (File1) {
        // New entries go ahead of those the program already put in the menu, in the order they are
        // made here. With an empty menu Before is null, and Qt then appends them.
        QAction* Before = File1->actions().isEmpty() ? nullptr : File1->actions().first();
        auto Item = [&](QAction*& Action, const char* Name, const QString& Caption,
                        const QKeySequence& Key, void (TOpenedFiles::*Handler)(),
                        const QString& Hint = QString()) {
            Action = new QAction(Caption, File1);
            Action->setObjectName(QString::fromLatin1(Name));
            Action->setToolTip(Hint);
            Action->setShortcut(Key);
            connect(Action, &QAction::triggered, this, Handler);
            File1->insertAction(Before, Action);
        };
        auto Separator = [&] {
            auto* S = new QAction(File1);
            S->setSeparator(true);
            File1->insertAction(Before, S);
        };
        // Entries depend on what is set by now: no New without OnNewFile, no Save group or Revert
        // without OnSaveToFile, no Close All or Save All without FMultiFiles. Callbacks and menus
        // therefore have to be set before this method is called; the pointers of entries not made
        // are tested in InitCaption.
        if (OnNewFile)
            Item(New1, "New1", MenuNewSuffix ? tr("New...") : tr("New"), QKeySequence::New,
                 &TOpenedFiles::New1Click);
        Item(Open1, "Open1", tr("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O),
             &TOpenedFiles::Open1Click);
        Item(OpenDirectory1, "OpenDirectory1", tr("Open Directory..."), {},
             &TOpenedFiles::OpenDirectory1Click, tr("Choose a folder and open it as a document"));
        auto* ReopenMenu = new QMenu(tr("Reopen"), File1);
        ReopenMenu->setObjectName(QStringLiteral("Reopen1"));
        Reopen1 = ReopenMenu->menuAction();
        Reopen1->setObjectName(QStringLiteral("Reopen1"));
        Reopen1->setToolTip(tr("The documents opened before"));
        File1->insertAction(Before, Reopen1);
        Item(Close1, "Close1", tr("Close"), QKeySequence(Qt::CTRL | Qt::Key_W),
             &TOpenedFiles::Close1Click);
        if (FMultiFiles)
            Item(CloseAll1, "CloseAll1", tr("Close All"), {}, &TOpenedFiles::CloseAll1Click);
        if (OnSaveToFile)
            Item(Revert1, "Revert1", tr("Revert..."), {}, &TOpenedFiles::Revert1Click,
                 tr("Read the document again from its file, leaving the unsaved changes"));
        Separator();
        if (OnSaveToFile) {
            Item(Save1, "Save1", tr("Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
                 &TOpenedFiles::Save1Click);
            Item(SaveAs1, "SaveAs1", tr("Save As..."), QKeySequence(Qt::Key_F12),
                 &TOpenedFiles::SaveAs1Click, tr("Save the document under another name"));
            Item(SaveCopyAs1, "SaveCopyAs1", tr("Save Copy As..."),
                 QKeySequence(Qt::CTRL | Qt::Key_F12), &TOpenedFiles::SaveCopyAs1Click,
                 tr("Write a copy under another name; the document keeps its own name"));
            if (FMultiFiles)
                Item(SaveAll1, "SaveAll1", tr("Save All"),
                     QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), &TOpenedFiles::SaveAll1Click);
        }
        Item(MoveAs1, "MoveAs1", tr("Move As..."), {}, &TOpenedFiles::MoveAs1Click,
             tr("Move the document's file to another name or folder"));
        Item(Delete1, "Delete1", tr("Delete..."),
             QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Delete), &TOpenedFiles::Delete1Click,
             tr("Delete the document's file and close the document"));
        Item(Properties1, "Properties1", tr("Properties..."), {}, &TOpenedFiles::Properties1Click,
             tr("Show the size, times and owner of the document's file"));
        // With a Window menu, Ctrl+Tab is its Next Window, which opens the same window.
        Item(OpenedFiles1, "OpenedFiles1", tr("Opened Files..."),
             Window1 ? QKeySequence() : QKeySequence(Qt::CTRL | Qt::Key_Tab),
             &TOpenedFiles::OpenedFiles1Click, tr("List the open documents with their times"));
        Separator();
        Reopen->SetReopen1(ReopenMenu);
    }
    if (Window1) {
        WindowGroup = new QActionGroup(this);
        WindowNone1 = Window1->addAction(tr("<none>"));
        WindowNone1->setCheckable(true);
        WindowNone1->setData(-1);
        WindowGroup->addAction(WindowNone1);
        connect(WindowNone1, &QAction::triggered, this, [this] {
            SetIndex(-1);
            OpenedFileChangeFile(this);
        });
        Window1->addSeparator();
        // MakeWindowEntry inserts documents in front of this action, so they appear between the
        // separator and the two stepping commands.
        PreviousWindow1 = Window1->addAction(tr("Previous Window"));
        PreviousWindow1->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Tab));
        PreviousWindow1->setData(-1);
        connect(PreviousWindow1, &QAction::triggered, this, [this] { WindowStep(-1); });
        NextWindow1 = Window1->addAction(tr("Next Window"));
        NextWindow1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
        NextWindow1->setData(1);
        connect(NextWindow1, &QAction::triggered, this, [this] { WindowStep(1); });
    }
    Reopen->LoadFromFile = [this](const std::u16string& FileName, bool ReadOnly) {
        return OpenedFileLoadFromFile(FileName, ReadOnly);
    };
    Reopen->ChangeFile = [this] { OpenedFileChangeFile(this); };
    // The command line is read only after the main window exists, too late for the
    // documents of the last run; so the one parameter that concerns them is looked for here.
    if (TheOpenedFiles == this && ParamGiven(QStringLiteral("NoOpen"))) FSkipStartup = true;
    // Restoring comes last: loading a document creates its window entry, which needs WindowGroup
    // and PreviousWindow1, and the Reopen menu must be connected.
    RWOpenedFiles(false);
}

void TOpenedFiles::RWOpenedFiles(bool Save) {
    if (!MainIni) return;
    static constexpr std::u16string_view Section = u"Opened Files";
    if (Save) {
        Reopen->RWReopenNames(u"Reopen", true);
        TFileNames Written;
        std::int64_t WrittenIndex = -1;
        for (int I = 0; I < Count(); ++I) {
            const TOpenedFileItem& Item = *Items[std::size_t(I)];
            // New documents have no file to reopen and are left out, so the current index is
            // counted in the written list. With a stored, a new and a stored document and the
            // third current, FIndex is 2 but 1 is written; a new current document gives -1.
            if (Item.New != 0) continue;
            if (I == FIndex) WrittenIndex = std::int64_t(Written.size());
            Written.push_back(ShortDir(Item.FileName));
        }
        MainIni->WriteList(Section, u"Count", u"", Written);
        MainIni->WriteNum(Section, u"Index", WrittenIndex);
        return;
    }
    Reopen->RWReopenNames(u"Reopen", false);
    Reopen->DrawReopenCaption();
    if (!FSkipStartup) {
        for (const TFileName& Name : MainIni->ReadList(Section, u"Count", u"", 0))
            if (!Name.empty()) OpenedFileLoadFromFile(ExpandDir(Name), false);
        // Each load above selected its own document, so the stored choice is set after them.
        // SetIndex clamps it when fewer documents could be opened.
        SetIndex(MainIni->ReadNum(Section, u"Index", std::int32_t(-1)));
    }
    // Kept changes are offered even when the opening of the last documents was skipped.
    OfferKeptChanges();
}

void TOpenedFiles::KeepChanges() {
    if (!MainIni || !OnSaveToFile || LocalAppDataDir.empty()) return;
    // Copies not yet taken back from an earlier end stay listed.
    std::vector<std::u16string> Files = MainIni->ReadList(KeptSection, u"Count", u"File", 0);
    std::vector<std::u16string> Copies = MainIni->ReadList(KeptSection, u"CopyCount", u"Copy", 0);
    Copies.resize(Files.size());
    const int Previous = FIndex;
    for (int I = 0; I < Count(); ++I) {
        const TOpenedFileItem& Item = *Items[std::size_t(I)];
        if (!Item.Changed()) continue;
        if (!DirectoryExistsEx(KeptDir())) CreateDirTree(KeptDir(), PrivateFolderMode);
        std::u16string Copy;
        // The empty name forces a first round; then the number grows until the name is free. If
        // "1-a.txt" exists the copy becomes "2-a.txt", so an earlier copy is not overwritten, and
        // two documents with the same name in different folders get separate copies.
        for (std::int64_t N = 1; Copy.empty() || FileExistsEx(Copy); ++N)
            Copy = KeptDir() + NumToText(N, ofIO) + u"-" + NameWithoutFolder(Item.FileName);
        // OnSaveToFile writes the current document, so each one is selected in turn and the
        // previous choice is restored after the loop.
        SetIndex(I);
        bool Saved = false;
        try {
            Saved = OnSaveToFile(*this, Copy);
        } catch (const std::exception& E) {
            Report(E);
        }
        // A document that could not be saved is not listed, and the loop goes on with the others.
        // The documents keep their changed state, since a copy does not replace saving.
        if (!Saved) continue;
        MainLogAdd(u"Unsaved changes of " + Item.FileName + u" kept in " + Copy, mlInformation);
        // The name made up for a new document is no real file, so an empty one is listed, which
        // TakeBack understands as a new document.
        Files.push_back(Item.New != 0 ? std::u16string() : ShortDir(Item.FileName));
        Copies.push_back(ShortDir(Copy));
    }
    SetIndex(Previous);
    if (Copies.empty()) return;
    MainIni->WriteList(KeptSection, u"Count", u"File", Files);
    MainIni->WriteList(KeptSection, u"CopyCount", u"Copy", Copies);
    // The configuration is written out at once, so the list of copies does not depend on a later
    // save.
    MainIni->SaveToFile();
}

void TOpenedFiles::OfferKeptChanges() {
    if (!MainIni || !MainIni->SectionExists(KeptSection)) return;
    const std::vector<std::u16string> Files = MainIni->ReadList(KeptSection, u"Count", u"File", 0);
    const std::vector<std::u16string> Copies =
        MainIni->ReadList(KeptSection, u"CopyCount", u"Copy", 0);
    std::vector<std::u16string> StillFiles, StillCopies;
    for (std::size_t I = 0; I < std::min(Files.size(), Copies.size()); ++I) {
        const std::u16string Copy = ExpandDir(Copies[I]);
        // Entries that are empty, lie outside the folder or have lost their file are dropped from
        // the list without a question, and nothing is deleted for them.
        if (Copies[I].empty() || !IsKeptCopy(Copy) || !FileExistsEx(Copy)) continue;
        const std::u16string File = Files[I].empty() ? std::u16string() : ExpandDir(Files[I]);
        const TDlgBtn Answer = Confirmation(
            (File.empty() ? std::u16string(u"A new document") : File) +
                u"\nhad changes that were not saved when the program was ended; they were "
                u"kept. Take them back?\nCancel asks again at the next start.",
            DlgButtons({mbYes, mbNo, mbCancel}));
        // Cancel keeps the entry for the next start, and so does a Yes whose loading failed, so
        // the copy is not lost. Only a No or a successful Yes reaches the deletion below.
        if (Answer == mbCancel || (Answer == mbYes && !TakeBack(File, Copy))) {
            StillFiles.push_back(Files[I]);
            StillCopies.push_back(Copies[I]);
            continue;
        }
        DeleteFileLogged(Copy);
    }
    // With nothing left the whole section goes, and the next start returns at the test for the
    // section.
    if (StillCopies.empty()) {
        MainIni->DeleteSection(KeptSection);
        return;
    }
    MainIni->WriteList(KeptSection, u"Count", u"File", StillFiles);
    MainIni->WriteList(KeptSection, u"CopyCount", u"Copy", StillCopies);
}

bool TOpenedFiles::TakeBack(const std::u16string& File, const std::u16string& Copy) {
    if (!OnLoadFromFile) return false;
    // The target is sought in three steps: the document already open under that name, else its
    // file opened now, else a new document, which also serves when the original file can no longer
    // be loaded. If all three fail, false keeps the copy listed.
    int Index = File.empty() ? -1 : GetItemIndexByName(File);
    if (Index < 0 && !File.empty() && OpenedFileLoadFromFile(File, false))
        Index = GetItemIndexByName(File);
    if (Index < 0 && OpenedFileNewFile(this, std::u16string(), true)) Index = FIndex;
    if (Index < 0) return false;
    SetIndex(Index);
    TOpenedFileItem* Item = ActualItem();
    bool Loaded = false;
    try {
        // The document's present contents are released before the copy is loaded into the same
        // item.
        if (OnFreeFile) OnFreeFile(*this, *Item);
        // The item's own file name is not replaced by the copy's, so a later Save goes to the
        // original file and not to the folder of kept copies.
        std::u16string Name = Copy;
        Loaded = OnLoadFromFile(*this, Name);
    } catch (const std::exception& E) {
        Report(E);
    }
    // The contents now differ from the document's file, so the document is marked as changed and
    // will be asked about on closing.
    if (Loaded) Change();
    return Loaded;
}

TOpenedFileItem* TOpenedFiles::AddItem() {
    // A program with one document at a time closes the current one first. If that is refused, for
    // instance because the user cancels, the result is null and callers give up without having
    // changed anything.
    if (!FMultiFiles && FIndex >= 0 && !Close(FIndex)) return nullptr;
    auto Item = std::make_unique<TOpenedFileItem>();
    // The block starts as zeros in the size set by SetItemSize. The new item goes to the end of
    // the list but is not selected here; callers do that.
    Item->PData.assign(FItemSize, 0);
    Item->New = TOpenedFileItem::NewInSetup;
    Items.push_back(std::move(Item));
    // The pointer stays valid while the list grows, because the vector holds owning pointers and
    // not the items themselves.
    return Items.back().get();
}

void TOpenedFiles::DiscardItem(int Index, int PreviousIndex) {
    // Leaving the item first copies the shared buffer into its PData, so OnFreeFile finds the data
    // there, and no index points at the item while it is erased. Callers discard the last item, so
    // PreviousIndex still names the same document afterwards.
    SetIndex(-1);
    TOpenedFileItem& Item = *Items[std::size_t(Index)];
    if (OnFreeFile) try {
            OnFreeFile(*this, Item);
        } catch (const std::exception& E) {
            Report(E);
        }
    if (Item.MenuItem) delete Item.MenuItem;
    Items.erase(Items.begin() + Index);
    SetIndex(PreviousIndex);
}

void TOpenedFiles::WatchItem(TOpenedFileItem& Item) {
    // The handler receives a name and not the item, because the document may have been closed by
    // the time a change is reported; FileChangedOutside looks it up again.
    WatchAddFile(Item.FileName, TWatchFileChangedEx([this](const std::u16string& FileName) {
                     FileChangedOutside(FileName);
                 }));
}

void TOpenedFiles::MakeWindowEntry(TOpenedFileItem& Item) {
    if (!Window1 || Item.MenuItem) return;
    // Owned here, not by the menu, which the window may destroy first.
    Item.MenuItem = new QAction(this);
    Item.MenuItem->setCheckable(true);
    WindowGroup->addAction(Item.MenuItem);
    Window1->insertAction(PreviousWindow1, Item.MenuItem);
    QAction* Entry = Item.MenuItem;
    // The document is found through its action at the moment of the click. An index stored here
    // would become wrong as soon as an earlier document closed.
    connect(Entry, &QAction::triggered, this, [this, Entry] {
        for (int I = 0; I < Count(); ++I)
            if (Items[std::size_t(I)]->MenuItem == Entry) SetIndex(I);
        OpenedFileChangeFile(this);
    });
}

void TOpenedFiles::CheckWindowEntry() {
    if (!Window1) return;
    if (TOpenedFileItem* Item = ActualItem(); Item && Item->MenuItem)
        Item->MenuItem->setChecked(true);
    else if (WindowNone1)
        WindowNone1->setChecked(true);
}

bool TOpenedFiles::OpenedFileNewFile(QObject* Sender, const std::u16string& FileName,
                                     bool CallNewFile) {
    TOpenedFileItem* Item = AddItem();
    if (!Item) return false;
    // The index is taken after AddItem, which may have closed the current document and moved it.
    const int Previous = FIndex;
    // The count also rises when the program then refuses the document, so a refused number is not
    // used again in the names: after a refused "NoName2" comes "NoName3".
    ++FNewCount;
    if (!FileName.empty()) {
        Item->FileName = FileName;
    } else {
        std::u16string Documents =
            U(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        if (!Documents.empty() && Documents.back() != u'/') Documents += u'/';
        Item->FileName = Documents + u"NoName" + NumToText(std::int64_t(FNewCount), ofIO);
    }
    // A value other than 0 marks a document without a file of its own; saving sets it to 0.
    Item->New = std::uint16_t(FNewCount);
    // The document is selected before OnNewFile runs, so that the callback fills the shared buffer
    // on this document's behalf.
    SetIndex(Count() - 1);
    bool Accepted = true;
    if (CallNewFile && OnNewFile) try {
            Accepted = OnNewFile(*this, *Item);
        } catch (const std::exception& E) {
            Report(E);
            Accepted = false;
        }
    MakeWindowEntry(*Item);
    if (!Accepted) {
        // An exception counts as a refusal. DiscardItem also removes the window entry just made
        // and goes back to the earlier document.
        DiscardItem(Count() - 1, Previous);
        return false;
    }
    CheckWindowEntry();
    OpenedFileChangeFile(Sender);
    return true;
}

bool TOpenedFiles::OpenedFileLoadFromFile(const std::u16string& FileName, bool ReadOnly) {
    if (!OnLoadFromFile) return false;
    // A file already open is only selected, and the program is told here. The result is still
    // false, because callers answer true with OpenedFileChangeFile, which would otherwise run
    // twice.
    if (const int Open = GetItemIndexByName(FileName); Open >= 0) {
        SetIndex(Open);
        CheckWindowEntry();
        OpenedFileChangeFile(this);
        return false;
    }
    TOpenedFileItem* Item = AddItem();
    if (!Item) return false;
    const int Previous = FIndex;
    std::u16string Name = ExpandDir(FileName);
    Item->FileName = Name;
    // Selection precedes loading, since the callback writes its data into the shared buffer.
    SetIndex(Count() - 1);
    bool Loaded = false;
    try {
        Loaded = OnLoadFromFile(*this, Name);
        // The saved position is handed over only after a successful load, and as an empty string
        // when there is no side file. It shares the try block, so an exception here makes the
        // whole opening fail and the item is discarded.
        if (Loaded && OnSetFilePos) {
            std::u16string FilePos;
            if (FileExistsEx(FilePosFileName(Item->FileName)))
                ReadStringFromFile(FilePosFileName(Item->FileName), FilePos);
            OnSetFilePos(*this, FilePos);
        }
    } catch (const std::exception& E) {
        Report(E);
        Loaded = false;
    }
    if (!Loaded) {
        DiscardItem(Count() - 1, Previous);
        return false;
    }
    // The states are set after the callbacks have run, so a document marked as changed during its
    // own loading still starts out unchanged.
    Item->New = 0;
    Item->FChanged = false;
    Item->ReadOnly = ReadOnly;
    Item->SaveTime = TickCount();
    MakeWindowEntry(*Item);
    CheckWindowEntry();
    Item->LastWriteTime = FileTime(Item->FileName);
    WatchItem(*Item);
    Reopen->AddReopenCaption(Item->FileName);
    // OnChangeFile has not been called yet: the caller does that through OpenedFileChangeFile,
    // which lets a group of files be opened with one notice at the end.
    return true;
}

bool TOpenedFiles::OpenedFileOpenFiles(const TFileNames& Files, bool ReadOnly) {
    bool Any = false;
    // The call stands to the left of the "or", so each file is opened even after an earlier one
    // has succeeded.
    for (const TFileName& Name : Files)
        Any = OpenedFileLoadFromFile(Name, ReadOnly) || Any;
    if (Any) OpenedFileChangeFile(this);
    return Any;
}

void TOpenedFiles::DropFiles(const TFileNames& FileNames) {
    TFileNames Names;
    for (TFileName Name : FileNames) {
        // A name that is not a file is opened as a folder.
        if (!FileExistsEx(Name) && (Name.empty() || Name.back() != u'/')) Name += u'/';
        Names.push_back(std::move(Name));
    }
    OpenedFileOpenFiles(Names, false);
}

QFileDialog* TOpenedFiles::MakeFileDialog(QFileDialog::AcceptMode Mode,
                                          QFileDialog::FileMode Files) const {
    QFileDialog* Dialog = NewFileDialog(FOwner, Mode == QFileDialog::AcceptSave, DialogFilter);
    Dialog->setFileMode(Files);
    return Dialog;
}

QFileDialog& TOpenedFiles::OpenDialog() {
    // The dialog is made on first use and kept for later ones. ExistingFiles allows several names
    // to be chosen at once.
    if (!OpenDialog1)
        OpenDialog1 = MakeFileDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
    return *OpenDialog1;
}

QFileDialog& TOpenedFiles::SaveDialog() {
    if (!SaveDialog1) SaveDialog1 = MakeFileDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile);
    return *SaveDialog1;
}

bool TOpenedFiles::RunSaveDialog(std::u16string& FileName) {
    QFileDialog& Dialog = SaveDialog();
    // FileName serves both ways: it is where the dialog starts and it receives the choice. When
    // the dialog is cancelled it stays untouched.
    StartDialogAt(Dialog, FileName);
    QStringList Chosen;
    if (!RunFileDialog(Dialog, Chosen) || Chosen.isEmpty()) return false;
    FileName = U(Chosen.first());
    return true;
}

bool TOpenedFiles::OpenedFileSave(TOpenedFileItem* OpenedFile, bool SaveDialog, bool SaveCopy,
                                  bool RenameFile) {
    // The flags select the kind of saving: SaveDialog asks for a name first, SaveCopy writes
    // without changing the document's state, and RenameFile moves the file instead of writing it.
    // A null item, as passed when no document is current, or one no longer in the list ends here
    // with false.
    if (!OpenedFile || IndexOfItem(OpenedFile) < 0) return false;
    const std::u16string OldName = OpenedFile->FileName;
    std::u16string Name = OldName;
    if (SaveDialog && !RunSaveDialog(Name)) return false;
    Name = ExpandDir(Name);
    const bool WasNew = OpenedFile->New != 0;

    if (RenameFile) {
        // The old name leaves the watch before the move, which would otherwise look like a change
        // from outside. If the move fails, the document keeps its name and is watched again.
        WatchRemoveFile(OldName);
        if (!MoveFileRetry(OldName, Name)) {
            WatchItem(*OpenedFile);
            return false;
        }
        if (!WasNew) Reopen->CloseFile(OldName);
        OpenedFile->FileName = Name;
        WatchItem(*OpenedFile);
        Reopen->AddReopenCaption(Name);
        Reopen->DrawReopenCaption();
        InitCaption();
        // A move writes no contents, so unsaved changes stay unsaved and the document remains
        // marked as changed.
        return true;
    }

    // The document's own file leaves the watch while it is written, so that the write is not
    // taken for another program's change; it is watched again whatever the outcome.
    if (!SaveCopy && !WasNew) WatchRemoveFile(OldName);
    bool Saved = true;
    if (OnSaveToFile) {
        const int Previous = FIndex;
        // OnSaveToFile writes the current document, so the one to be saved is selected for the
        // call and the user's choice is restored afterwards. This lets Save All and the closing
        // questions save documents in the background.
        SetIndex(IndexOfItem(OpenedFile));
        // The callback works on a separate string, so Name remains what the messages and the
        // document record.
        std::u16string Target = Name;
        try {
            Saved = OnSaveToFile(*this, Target);
        } catch (const std::exception& E) {
            Report(E);
            Saved = false;
        }
        SetIndex(Previous);
    }
    // A copy ends here on success and on failure alike: name, changed state and counters belong to
    // the document's own file, which was not written and never left the watch.
    if (SaveCopy) {
        if (!Saved) ErrorMsg(u"%1\nwas not saved.", {Name});
        return Saved;
    }
    if (!Saved) {
        // The document keeps its name, its changes and its watch: nothing may be lost.
        if (!WasNew) WatchItem(*OpenedFile);
        ErrorMsg(u"%1\nwas not saved. The document keeps its changes.", {Name});
        InitCaption();
        return false;
    }
    if (SaveDialog && !WasNew) Reopen->CloseFile(OldName);
    OpenedFile->FileName = Name;
    OpenedFile->New = 0;
    // The work time grows by the span from the first unsaved change to this save: changed at tick
    // 10000 and saved at 70000 adds 60000 milliseconds. The test has to come before FChanged is
    // reset below.
    if (OpenedFile->FChanged)
        OpenedFile->WorkTime += std::uint32_t(TickCount() - OpenedFile->ModificationTime);
    OpenedFile->FChanged = false;
    ++OpenedFile->SaveCount;
    OpenedFile->Modified = Now();
    WatchItem(*OpenedFile);
    // The watch is keyed by name, so the changed mark is reset after the file is being watched
    // under its possibly new name. The write time is read afterwards and is that of the file just
    // written.
    WatchSetChanged(Name, false);
    OpenedFile->LastWriteTime = FileTime(Name);
    if (SaveDialog) {
        Reopen->AddReopenCaption(Name);
        Reopen->DrawReopenCaption();
    }
    InitCaption();
    return true;
}

int TOpenedFiles::AskSave(const TOpenedFileItem& Item) {
    // The time shown runs from the first unsaved change. Callers take every answer other than Yes
    // and No as a cancel.
    return Confirmation(Item.FileName + u"\nSave changes, you have made during last " +
                            Elapsed(Item.ModificationTime) + u"?",
                        DlgButtons({mbYes, mbNo, mbCancel}));
}

bool TOpenedFiles::Close(int Index, bool Ask) {
    TOpenedFileItem* Item = GetItem(Index);
    // A locked document is not closed, whatever Ask says, and an index of -1 is refused the same
    // way.
    if (!Item || Item->Locked()) return false;
    if (Ask && Item->Changed()) {
        const int Answer = AskSave(*Item);
        // The document stays open when the question is cancelled or when the wanted save fails, so
        // a failed write does not cost the changes. New and read-only documents are asked for a
        // name.
        if (Answer != mbYes && Answer != mbNo) return false;
        if (Answer == mbYes &&
            !OpenedFileSave(Item, Item->New != 0 || Item->ReadOnly, false, false))
            return false;
    }
    const int Previous = FIndex;
    // Leaving the current document moves the shared buffer into its item, so that OnGetFilePos
    // below can read PData. It also means no index refers to the item when it is erased.
    SetIndex(-1);
    WatchRemoveFile(Item->FileName);
    if (Item->MenuItem) delete Item->MenuItem;
    Item->MenuItem = nullptr;
    if (Item->New == 0) Reopen->CloseFile(Item->FileName);
    // Only a position the program gives is written: an existing side file is never emptied
    // by a program that does not keep positions.
    if (OnGetFilePos && Item->New == 0) try {
            const std::u16string FilePos = OnGetFilePos(*this, Item->PData.data());
            const std::u16string SideFile = FilePosFileName(Item->FileName);
            // An empty position is written only over a side file that exists; it does not create
            // one.
            if (!FilePos.empty() || FileExistsEx(SideFile))
                WriteStringToFile(SideFile, FilePos, false, fcUTF8);
        } catch (const std::exception& E) {
            Report(E);
        }
    if (OnFreeFile) try {
            OnFreeFile(*this, *Item);
        } catch (const std::exception& E) {
            Report(E);
        }
    Items.erase(Items.begin() + Index);
    // Documents behind the closed one move up by one: with 3 current, closing 1 makes 2 current.
    // Closing the current document selects the one that takes its place, or through the clamp in
    // SetIndex the new last one. The program is not told here; callers do that.
    SetIndex(Previous > Index ? Previous - 1 : Previous);
    return true;
}

bool TOpenedFiles::CanClose() {
    // Each changed document is asked about, but none is closed. A No leaves its document marked as
    // changed and goes on; a cancel or a failed save stops the round with false, while documents
    // saved before it stay saved.
    for (int I = 0; I < Count(); ++I) {
        TOpenedFileItem* Item = Items[std::size_t(I)].get();
        if (!Item->Changed()) continue;
        const int Answer = AskSave(*Item);
        if (Answer != mbYes && Answer != mbNo) return false;
        if (Answer == mbYes &&
            !OpenedFileSave(Item, Item->New != 0 || Item->ReadOnly, false, false))
            return false;
        if (I == FIndex) InitCaption();
    }
    return true;
}

void TOpenedFiles::Change() {
    TOpenedFileItem* Item = ActualItem();
    if (!Item) return;
    const std::uint32_t Tick = TickCount();
    // The first change after a save sets the mark, starts both clocks and refreshes the caption.
    // Further changes skip this, so the call is cheap enough to be made for every edit.
    if (!Item->FChanged) {
        Item->FChanged = true;
        WatchSetChanged(Item->FileName, true);
        Item->ModificationTime = Tick;
        Item->SaveTime = Tick;
        InitCaption();
        return;
    }
    // A backup is due at an edit more than a minute after the last one: an edit 60000 milliseconds
    // later still returns, one at 60001 goes on. No timer is involved, so a document left alone is
    // not backed up again.
    if (std::uint32_t(Tick - Item->SaveTime) <= 60000) return;
    // The clock restarts before the attempt, so a failing backup is tried again after a minute and
    // not at each edit.
    Item->SaveTime = Tick;
    // The backup: a copy of the changed document in the private temporary folder.
    if (TempDir.empty() || !OnSaveToFile) return;
    std::u16string Backup = TempDir + NameWithoutFolder(Item->FileName);
    if (FileExistsEx(Backup)) DeleteFileLogged(Backup);
    try {
        // The document being changed is the current one, so nothing has to be selected. Its name
        // and its changed mark stay as they are, because the backup does not count as saving.
        OnSaveToFile(*this, Backup);
    } catch (const std::exception& E) {
        Report(E);
    }
}

void TOpenedFiles::Unchange() {
    TOpenedFileItem* Item = ActualItem();
    if (!Item) return;
    // This only takes back the mark; no file is written and the data in memory stays as it is.
    Item->FChanged = false;
    WatchSetChanged(Item->FileName, false);
    InitCaption();
}

void TOpenedFiles::OpenedFileChangeFile(QObject* Sender) {
    // The captions are refreshed before the program is told, so its handler finds the menus
    // already matching the new current document.
    Reopen->DrawReopenCaption();
    InitCaption();
    if (OnChangeFile) OnChangeFile(Sender);
}

std::u16string DocumentCaption(const std::u16string& Product, const TOpenedFileItem* Item,
                               int Index, int Count) {
    // The parts after the dash are joined by single blanks, whichever of them are present.
    std::u16string Parts;
    const auto Add = [&Parts](const std::u16string& Part) {
        if (!Parts.empty()) Parts += u" ";
        Parts += Part;
    };
    // With product "Editor" and a changed new document "/d/NoName2", second of three, the result
    // is "Editor - (2/3) * NoName2 (New)". With three open but none current the index is -1 and
    // the count reads "(0/3)"; with none open only the product name remains.
    if (Count > 1)
        Add(u"(" + NumToText(std::int64_t(Index + 1), ofIO) + u"/" +
            NumToText(std::int64_t(Count), ofIO) + u")");
    if (Item) {
        if (Item->Changed()) Add(u"*");
        Add(Item->New != 0 ? NameWithoutFolder(Item->FileName) + u" (New)"
                           : ShortDir(Item->FileName));
        if (Item->ReadOnly) Add(u"(Read Only)");
    }
    return Parts.empty() ? Product : Product + u" - " + Parts;
}

void TOpenedFiles::InitCaption() {
    if (!FOwner) return;
    FOwner->setAcceptDrops(true);
    // This method runs very often; removing the filter before installing it keeps a single one, so
    // a drop is not handled twice.
    FOwner->removeEventFilter(this);
    FOwner->installEventFilter(this);
    const TOpenedFileItem* Item = ActualItem();
    FOwner->setWindowTitle(Q(DocumentCaption(ProjectInfo(piProductName), Item, FIndex, Count())));

    const bool Current = Item != nullptr;
    // Commands that work on the document's own file need one that exists, so a new document has
    // Save and Save As but not Delete, Properties or Revert.
    const bool Stored = Current && Item->New == 0;
    bool SomeChangedStored = false;
    // Save All is enabled by the same condition its handler uses: new documents do not count,
    // since each would need a name.
    for (const auto& Doc : Items)
        SomeChangedStored = SomeChangedStored || (Doc->Changed() && Doc->New == 0);
    auto Enable = [](QAction* A, bool On) {
        if (A) A->setEnabled(On);
    };
    Enable(Save1, Current && Item->Changed());
    Enable(Revert1, Stored && Item->Changed());
    Enable(SaveAs1, Current);
    Enable(MoveAs1, Current);
    Enable(SaveCopyAs1, Stored);
    Enable(Delete1, Stored);
    Enable(Properties1, Stored);
    Enable(SaveAll1, SomeChangedStored);
    Enable(Close1, Current);
    Enable(CloseAll1, Count() > 0);
    Enable(PreviousWindow1, Count() > 0);
    Enable(NextWindow1, Count() > 0);
    for (int I = 0; I < Count(); ++I) {
        const TOpenedFileItem& Doc = *Items[std::size_t(I)];
        if (!Doc.MenuItem) continue;
        // The number is the document's position from 1 and its digit the keyboard mnemonic. The
        // texts are built anew for all documents, because closing one shifts the numbers behind
        // it. A changed, read-only second document "a.txt" reads "&2 * a.txt", then the time since
        // its first change, then "(Read Only)".
        std::u16string Entry = u"&" + NumToText(std::int64_t(I + 1), ofIO);
        if (Doc.Changed()) Entry += u" *";
        Entry += u" " + NameWithoutFolder(Doc.FileName);
        if (Doc.Changed()) Entry += u" (" + Elapsed(Doc.ModificationTime) + u")";
        if (Doc.New != 0) Entry += u" (New)";
        if (Doc.ReadOnly) Entry += u" (Read Only)";
        if (Doc.Locked()) Entry += u" (Locked)";
        Doc.MenuItem->setText(Q(Entry));
        Doc.MenuItem->setData(I + 1);
    }
}

void TOpenedFiles::FileChangedOutside(const std::u16string& FileName) {
    const int Index = GetItemIndexByName(FileName);
    // A report for a file that is no longer open only ends the watch on it.
    if (Index < 0) {
        WatchRemoveFile(FileName);
        return;
    }
    // Name and read-only state are copied out first, because Close destroys the item. If closing
    // is refused the document stays as it is; otherwise the file is opened again as a new item at
    // the end of the list.
    const std::u16string Name = Items[std::size_t(Index)]->FileName;
    const bool ReadOnly = Items[std::size_t(Index)]->ReadOnly;
    if (!Close(Index)) return;
    if (OpenedFileLoadFromFile(Name, ReadOnly)) OpenedFileChangeFile(this);
}

void TOpenedFiles::New1Click() {
    OpenedFileNewFile(this, {}, true);
}

void TOpenedFiles::Open1Click() {
    QStringList Chosen;
    if (!RunFileDialog(OpenDialog(), Chosen)) return;
    TFileNames Names;
    for (const QString& Name : Chosen)
        Names.push_back(U(Name));
    // A Qt file dialog has no read-only box: files are opened writable.
    OpenedFileOpenFiles(Names, false);
}

void TOpenedFiles::OpenDirectory1Click() {
    std::u16string Folder;
    if (!SelectFolder(Folder, {}, RunFileDialog)) return;
    if (OpenedFileLoadFromFile(Folder, false)) OpenedFileChangeFile(this);
}

void TOpenedFiles::Close1Click() {
    // Without a current document FIndex is -1, Close returns false and nothing is announced.
    if (Close(FIndex)) OpenedFileChangeFile(this);
}

void TOpenedFiles::CloseAll1Click() {
    bool Any = false;
    // Closing runs from the end, so the indexes still to come do not shift. The first refusal
    // stops it; documents closed until then stay closed, and the program is told once.
    for (int I = Count(); I-- > 0;) {
        if (!Close(I)) break;
        Any = true;
    }
    if (Any) OpenedFileChangeFile(this);
}

void TOpenedFiles::Revert1Click() {
    TOpenedFileItem* Item = ActualItem();
    if (!Item) return;
    if (Item->Changed() && Confirmation(Item->FileName + u"\nLose all changes in during " +
                                            Elapsed(Item->SaveTime) + u"?",
                                        DlgButtons({mbYes, mbNo})) != mbYes)
        return;
    // The old contents are released before the file is read into the same item. Position in the
    // list and window entry stay, unlike with closing and opening again.
    if (OnFreeFile) try {
            OnFreeFile(*this, *Item);
        } catch (const std::exception& E) {
            Report(E);
        }
    // The mark is cleared before loading but remembered, so that it can be set again when the file
    // cannot be read.
    const bool WasChanged = Item->FChanged;
    Item->FChanged = false;
    WatchSetChanged(Item->FileName, false);
    bool Loaded = false;
    try {
        std::u16string Name = Item->FileName;
        Loaded = OnLoadFromFile && OnLoadFromFile(*this, Name);
        Item->LastWriteTime = FileTime(Item->FileName);
    } catch (const std::exception& E) {
        Report(E);
    }
    // A file that could not be read again leaves the changes in memory, and they still count.
    if (!Loaded && WasChanged) {
        Item->FChanged = true;
        WatchSetChanged(Item->FileName, true);
    }
    OpenedFileChangeFile(this);
}

void TOpenedFiles::Save1Click() {
    TOpenedFileItem* Item = ActualItem();
    // A new document has no file yet and a read-only one may not overwrite its own, so both are
    // asked for a name.
    if (Item) OpenedFileSave(Item, Item->New != 0 || Item->ReadOnly, false, false);
}

void TOpenedFiles::SaveAs1Click() {
    OpenedFileSave(ActualItem(), true, false, false);
}

void TOpenedFiles::SaveCopyAs1Click() {
    OpenedFileSave(ActualItem(), true, true, false);
}

void TOpenedFiles::SaveAll1Click() {
    // New documents are passed over, since no dialog is shown here. The first save that fails ends
    // the round, so one cause does not bring a message for every document.
    for (const auto& Item : Items)
        if (Item->Changed() && Item->New == 0 && !OpenedFileSave(Item.get(), false, false, false))
            break;
    InitCaption();
}

void TOpenedFiles::MoveAs1Click() {
    OpenedFileSave(ActualItem(), true, false, true);
}

void TOpenedFiles::Delete1Click() {
    TOpenedFileItem* Item = ActualItem();
    // The document is closed only after the deletion was confirmed and done; otherwise it stays
    // open unchanged.
    if (!Item || !DeleteFileDialog(Item->FileName)) return;
    // The user asked for the file to go: its document goes with it without a question.
    if (Close(FIndex, false)) OpenedFileChangeFile(this);
}

void TOpenedFiles::Properties1Click() {
    if (const TOpenedFileItem* Item = ActualItem()) ShowProperties(Item->FileName, FOwner);
}

void TOpenedFiles::OpenedFiles1Click() {
    ShowOpenedFilesWindow(1);
}

void TOpenedFiles::ShowOpenedFilesWindow(int Step) {
    // The window is made on first use and shown again by later calls.
    if (!OpenedFilesWindow) OpenedFilesWindow = new TfOpenedFiles(*this, FOwner);
    OpenedFilesWindow->ShowStep(Step);
}

void TOpenedFiles::WindowStep(int Step) {
    if (Count() == 0) return;
    // Stepping with Ctrl held (the commands' own shortcuts) shows the list to choose from.
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) return ShowOpenedFilesWindow(Step);
    // Positions -1 ("<none>") to Count - 1 in a ring.
    const int Ring = Count() + 1;
    SetIndex((FIndex + 1 + Step + Ring) % Ring - 1);
    CheckWindowEntry();
    OpenedFileChangeFile(this);
}

bool TOpenedFiles::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FOwner) {
        if (Event->type() == QEvent::DragEnter) {
            auto* Drag = static_cast<QDragEnterEvent*>(Event);
            // Accepting the drag here is what lets the drop arrive later; a drag without file
            // names or links goes on to the usual handling.
            if (Drag->mimeData()->hasUrls()) {
                Drag->acceptProposedAction();
                return true;
            }
        } else if (Event->type() == QEvent::Drop) {
            auto* Drop = static_cast<QDropEvent*>(Event);
            TFileNames Names;
            // Links to places other than local files are left out. If nothing remains, the event
            // is passed on as if it had not been looked at.
            for (const QUrl& Url : Drop->mimeData()->urls())
                if (Url.isLocalFile()) Names.push_back(U(Url.toLocalFile()));
            if (!Names.empty()) {
                Drop->acceptProposedAction();
                DropFiles(Names);
                // Returning true ends the event here, so the window does not handle the same drop
                // again.
                return true;
            }
        }
    }
    return QObject::eventFilter(Watched, Event);
}
