/*
 * Keeps the recently used files in one list, newest use first, and mirrors that list into a
 * submenu. Opening and closing documents changes only the order and the open counts. SyncMenuItems
 * then decides which positions own a submenu action, and DrawReopenCaption tests the files and
 * writes texts, pictures and check marks, so a change shows in full only after a redraw. Clicks
 * run the other way: they take names from the list and pass them to LoadFromFile, then call
 * ChangeFile once if something was opened. FOpenedFiles is kept equal to the sum of the
 * OpenedCount values, so code that drops an entry must subtract its count.
 */
#include "documents/uReopen.h"
#include "graphics/uQtText.h"

#include "controls/uMenus.h"
#include "files/uConfigFile.h"
#include "files/uFiles.h"
#include "numbers/uOutputFormat.h"
#include "text/uCharset.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Escapes "&" so that a file name shows as it is and never becomes an accelerator mark.
QString MenuText(const std::u16string& S) {
    return Q(S).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// File systems whose files may sit behind a server that does not answer.
bool IsNetworkFileSystem(const std::string& Type) {
    // The comparison is exact and case-sensitive. FUSE mounts carry their subtype in the name, so
    // "fuse.sshfs" matches while a plain "fuse" counts as local.
    static const char* const Types[] = {"nfs",        "nfs4",        "cifs",  "smb3",       "smbfs",
                                        "afs",        "9p",          "coda",  "ncpfs",      "ceph",
                                        "fuse.sshfs", "fuse.rclone", "davfs", "fuse.davfs2"};
    return std::find(std::begin(Types), std::end(Types), Type) != std::end(Types);
}

// The mount table writes blanks and other special characters in a name as "\\ooo".
std::string Unescape(const std::string& S) {
    auto IsOctal = [](char C) { return C >= '0' && C <= '7'; };
    std::string R;
    for (std::size_t I = 0; I < S.size(); ++I) {
        // A backslash is decoded only when three octal digits follow it inside the string;
        // otherwise it is copied as it stands. For "\040" the sum is 0 * 64 + 4 * 8 + 0 = 32, a
        // blank.
        if (S[I] == '\\' && I + 3 < S.size() && IsOctal(S[I + 1]) && IsOctal(S[I + 2]) &&
            IsOctal(S[I + 3])) {
            R += char((S[I + 1] - '0') * 64 + (S[I + 2] - '0') * 8 + (S[I + 3] - '0'));
            // Skips the three digits; the loop's own step passes the backslash.
            I += 3;
            continue;
        }
        R += S[I];
    }
    return R;
}

void DrawCancel(QImage& Image) {
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(QColor(200, 30, 30), 2.5));
    P.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    P.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void DrawHelp(QImage& Image) {
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    P.setBrush(QColor(40, 90, 200));
    P.setPen(Qt::NoPen);
    P.drawEllipse(QRectF(1, 1, 14, 14));
    P.setPen(Qt::white);
    QFont F = P.font();
    F.setPixelSize(11);
    F.setBold(true);
    P.setFont(F);
    P.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
}

void DrawOk(QImage& Image) {
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(QColor(30, 150, 40), 2.5));
    QPainterPath Tick;
    Tick.moveTo(2.5, 8.5);
    Tick.lineTo(6.5, 12.5);
    Tick.lineTo(13.5, 3.5);
    P.drawPath(Tick);
}

// The menu picture of Name; drawn by Draw where the graphics folder lacks it.
QIcon StatePicture(std::u16string_view Name, void (*Draw)(QImage&)) {
    QImage Drawn(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the drawing routines paint only their own shape, so
    // the background must be cleared first.
    Drawn.fill(Qt::transparent);
    Draw(Drawn);
    QIcon Picture(QPixmap::fromImage(Drawn));
    MenuItemPicture(Picture, Name);
    return Picture;
}

} // namespace

std::vector<TMountPoint> ReadMountPoints() {
    std::vector<TMountPoint> Mounts;
    // If the table cannot be opened the loop never runs and the result is empty; ReopenFileExists
    // then finds no mount and looks each name up directly.
    std::ifstream In("/proc/self/mounts");
    std::string Line;
    while (std::getline(In, Line)) {
        std::istringstream Fields(Line);
        std::string Device, Dir, Type;
        // Splitting at blanks works because blanks inside a name are still escaped here, which is
        // why Unescape runs only on the separated field. Lines with fewer than three fields are
        // skipped.
        if (!(Fields >> Device >> Dir >> Type)) continue;
        std::u16string Name = UTF8ToText(Unescape(Dir));
        // The final slash makes a later prefix test match whole folder names: "/mnt/a/" does not
        // match "/mnt/ab/x". The root is "/" already and stays so.
        if (Name.empty() || Name.back() != u'/') Name += u'/';
        Mounts.push_back({std::move(Name), Type});
    }
    return Mounts;
}

TReopenExists ReopenFileExists(std::u16string_view FileName,
                               const std::vector<TMountPoint>& Mounts) {
    const std::u16string Name = ExpandDir(FileName);
    if (Name.size() <= 2) return reNo;
    // The file system is the mount with the longest folder that holds the name; the name is
    // never touched before that is known.
    const TMountPoint* Best = nullptr;
    // The second test catches a name that is itself a mount folder, written without the final
    // slash. With "/" as ext4 and "/mnt/nas/" as nfs4, "/mnt/nas/a.csv" matches both; the lengths
    // are 1 and 9, so the nfs4 mount wins and the answer is reUnknown.
    for (const TMountPoint& M : Mounts)
        if (Name.starts_with(M.Dir) || Name + u'/' == M.Dir)
            if (!Best || M.Dir.size() > Best->Dir.size()) Best = &M;
    if (Best && IsNetworkFileSystem(Best->Type)) return reUnknown;
    return FileOrDirExists(Name) ? reYes : reNo;
}

TReopen::TReopen(QObject* Owner) : QObject(Owner) {
    // The array is indexed by the TReopenExists value, so the enum's order and these three slots
    // must stay in step.
    FPictures[reNo] = StatePicture(u"Cancel", DrawCancel);
    FPictures[reUnknown] = StatePicture(u"Help", DrawHelp);
    FPictures[reYes] = StatePicture(u"Ok", DrawOk);
    // Besides dividing the menu, the separator is the fixed point that SyncMenuItems inserts the
    // file entries in front of.
    FMenuN = new QAction(this);
    FMenuN->setSeparator(true);
    // The commands belong to this object and not to the menu, so they survive a change of submenu.
    // They start without a text; DrawReopenCaption supplies it.
    auto Command = [this](const char* Name, void (TReopen::*Handler)()) {
        auto* A = new QAction(this);
        A->setObjectName(QString::fromLatin1(Name));
        connect(A, &QAction::triggered, this, Handler);
        return A;
    };
    FMenuAll = Command("OpenAll1", &TReopen::OpenAll1Click);
    FMenuAll->setToolTip(tr("Open every document of the list that is not open"));
    FMenuClear = Command("ClearIfNotExists1", &TReopen::ClearIfNotExists1Click);
    FMenuClear->setToolTip(tr("Take the files that no longer exist off the list"));
    FMenuLimit = Command("ReopenLimit1", &TReopen::ReopenLimit1Click);
    FMenuLimit->setToolTip(tr("How many documents the list keeps"));
}

TReopen::~TReopen() {
    Clear();
}

void TReopen::SetReopen1(QMenu* Menu) {
    if (Menu == FReopen1) return;
    if (FReopen1)
        for (QAction* A : {FMenuN, FMenuAll, FMenuClear, FMenuLimit})
            FReopen1->removeAction(A);
    // RemoveMenuItem takes the action off FReopen1, so this must happen while the pointer still
    // names the old menu.
    for (TReopenItem& Item : FReopenItems)
        RemoveMenuItem(Item);
    FReopen1 = Menu;
    if (!FReopen1) return;
    // The separator has to be in the menu before SyncMenuItems inserts the entries in front of it.
    FReopen1->addActions({FMenuN, FMenuAll, FMenuClear, FMenuLimit});
    SyncMenuItems();
    DrawReopenCaption();
}

void TReopen::SetReopenLimit(int Limit) {
    // The limit governs only what is shown. Files beyond it stay in the list and are still saved,
    // and they get an entry again when the limit grows; 0 hides them all.
    FReopenLimit = std::clamp(Limit, 0, MaxReopenCount);
    SyncMenuItems();
    DrawReopenCaption();
}

// Returns the first position whose name SameFileName accepts, or -1.
int TReopen::IndexOf(std::u16string_view FileName) const {
    for (std::size_t I = 0; I < FReopenItems.size(); ++I)
        if (SameFileName(FReopenItems[I].FileName, FileName)) return int(I);
    return -1;
}

void TReopen::RemoveMenuItem(TReopenItem& Item) {
    if (!Item.MenuItem) return;
    if (FReopen1) FReopen1->removeAction(Item.MenuItem);
    delete Item.MenuItem;
    Item.MenuItem = nullptr;
}

void TReopen::SyncMenuItems() {
    // Gives actions to the positions below the limit and takes them from the rest: with five files
    // and a limit of 3, positions 0 to 2 have one. Without a submenu no position keeps one.
    for (std::size_t I = 0; I < FReopenItems.size(); ++I) {
        TReopenItem& Item = FReopenItems[I];
        if (!FReopen1 || int(I) >= FReopenLimit) {
            RemoveMenuItem(Item);
            continue;
        }
        if (Item.MenuItem) continue;
        Item.MenuItem = new QAction(this);
        QAction* Entry = Item.MenuItem;
        // The handler looks for its own action at the moment of the click instead of remembering a
        // position, since the list may have changed after the action was made.
        connect(Entry, &QAction::triggered, this, [this, Entry] {
            for (std::size_t K = 0; K < FReopenItems.size(); ++K)
                if (FReopenItems[K].MenuItem == Entry) return ReopenItemClick(int(K));
        });
    }
    // The submenu lists the entries in list order, before the separator.
    if (!FReopen1) return;
    // All entries are taken out before being put back, because each insertion goes directly before
    // the separator and so repeats the list order.
    for (const TReopenItem& Item : FReopenItems)
        if (Item.MenuItem) FReopen1->removeAction(Item.MenuItem);
    for (const TReopenItem& Item : FReopenItems)
        if (Item.MenuItem) FReopen1->insertAction(FMenuN, Item.MenuItem);
}

void TReopen::RWReopenNames(std::u16string_view Section, bool Save) {
    if (!MainIni) return;
    if (Save) {
        // The whole list is written, including files beyond the limit. ShortDir on saving is
        // matched by ExpandDir on reading.
        TFileNames Names;
        for (const TReopenItem& Item : FReopenItems)
            Names.push_back(ShortDir(Item.FileName));
        MainIni->WriteList(Section, u"Count", u"", Names);
        MainIni->WriteNum(Section, u"Limit", std::int64_t(FReopenLimit));
        return;
    }
    // Also resets the open counts, so files read from the configuration start as not open.
    Clear();
    // A stored limit outside the range is cut: 80 becomes 50 and -1 becomes 0.
    FReopenLimit = std::clamp(MainIni->ReadNum(Section, u"Limit", std::int32_t(DefaultReopenLimit)),
                              0, MaxReopenCount);
    for (const TFileName& Name : MainIni->ReadList(Section, u"Count", u"", 0, MaxReopenCount)) {
        if (Name.empty()) continue;
        TReopenItem Item;
        Item.FileName = ExpandDir(Name);
        FReopenItems.push_back(std::move(Item));
    }
    SyncMenuItems();
}

void TReopen::AddReopenCaption(const std::u16string& FileName) {
    int Position = IndexOf(FileName);
    if (Position < 0) {
        if (int(FReopenItems.size()) >= MaxReopenCount) {
            // The oldest entry gives its place (and its submenu entry) to the new file.
            TReopenItem& Last = FReopenItems.back();
            // The dropped file may still be in use; its users leave the total together with it.
            FOpenedFiles -= Last.OpenedCount;
            Last.FileName = FileName;
            Last.OpenedCount = 0;
            Last.Exists = reUnknown;
        } else {
            TReopenItem Item;
            Item.FileName = FileName;
            FReopenItems.push_back(std::move(Item));
        }
        Position = int(FReopenItems.size()) - 1;
    }
    ++FReopenItems[std::size_t(Position)].OpenedCount;
    ++FOpenedFiles;
    // Submenu entries belong to positions: the names move, the entries stay.
    std::vector<QAction*> Entries;
    // Remembers which action stands at each position, because the rotation moves whole items,
    // actions included.
    for (const TReopenItem& Item : FReopenItems)
        Entries.push_back(Item.MenuItem);
    // Moves one item to the top and shifts those before it down by one: A, B, C with Position 2
    // becomes C, A, B. Position 0 changes nothing.
    std::rotate(FReopenItems.begin(), FReopenItems.begin() + Position,
                FReopenItems.begin() + Position + 1);
    for (std::size_t I = 0; I < FReopenItems.size(); ++I)
        FReopenItems[I].MenuItem = Entries[I];
    // An item just appended has no action yet, so the last position may need one now.
    SyncMenuItems();
}

void TReopen::CloseFile(const std::u16string& FileName) {
    const int Position = IndexOf(FileName);
    if (Position < 0) return;
    TReopenItem& Item = FReopenItems[std::size_t(Position)];
    // The count is unsigned, so going below zero would wrap to 65535. The file stays in the list
    // after its last user is gone.
    if (Item.OpenedCount == 0) return;
    --Item.OpenedCount;
    --FOpenedFiles;
}

void TReopen::Clear() {
    for (TReopenItem& Item : FReopenItems)
        RemoveMenuItem(Item);
    FReopenItems.clear();
    FOpenedFiles = 0;
}

int TReopen::ClosedShownCount() const {
    int Count = 0;
    for (std::size_t I = 0; I < FReopenItems.size() && int(I) < FReopenLimit; ++I)
        if (FReopenItems[I].OpenedCount == 0) ++Count;
    return Count;
}

void TReopen::DrawReopenCaption() {
    // The reordering runs only when the top entry is not open, and the actions are again put back
    // to their positions afterwards.
    if (!FReopenItems.empty() && FReopenItems.front().OpenedCount == 0) {
        std::vector<QAction*> Entries;
        for (const TReopenItem& Item : FReopenItems)
            Entries.push_back(Item.MenuItem);
        // Each rotation touches only positions up to I, so the entries still to be visited stay
        // where they are. A, B, C with only C open becomes C, A, B.
        for (std::size_t I = 0; I < FReopenItems.size(); ++I)
            if (FReopenItems[I].OpenedCount > 0)
                std::rotate(FReopenItems.begin(), FReopenItems.begin() + std::ptrdiff_t(I),
                            FReopenItems.begin() + std::ptrdiff_t(I) + 1);
        for (std::size_t I = 0; I < FReopenItems.size(); ++I)
            FReopenItems[I].MenuItem = Entries[I];
    }
    // The table is read once for each redraw and shared by all the tests.
    const std::vector<TMountPoint> Mounts = MountPoints ? MountPoints() : ReadMountPoints();
    int Missing = 0;
    for (std::size_t I = 0; I < FReopenItems.size(); ++I) {
        TReopenItem& Item = FReopenItems[I];
        // Hidden entries are tested too, because the missing count and ClearIfNotExists1Click
        // cover the whole list.
        Item.Exists = ReopenFileExists(Item.FileName, Mounts);
        if (Item.Exists == reNo) ++Missing;
        if (int(I) >= FReopenLimit || !Item.MenuItem) continue;
        const std::u16string Number = NumToText(std::int64_t(I), ofIO);
        // Only the single digits 0 to 9 become accelerators; from 10 on the first digit would
        // repeat one already used.
        QString Caption = (I <= 9 ? QStringLiteral("&") : QString()) + Q(Number) +
                          QLatin1Char(' ') + MenuText(Item.FileName);
        if (Item.OpenedCount > 1)
            Caption += QStringLiteral(" (") + QString::number(Item.OpenedCount) + QLatin1Char(')');
        Item.MenuItem->setText(Caption);
        Item.MenuItem->setObjectName(QStringLiteral("ReopenItem") + Q(Number));
        Item.MenuItem->setIcon(FPictures[Item.Exists]);
        Item.MenuItem->setIconVisibleInMenu(true);
        Item.MenuItem->setCheckable(true);
        Item.MenuItem->setChecked(Item.OpenedCount > 0);
    }
    FMenuClear->setText(Q(MenuItemValueText(u"ClearIfNotExists1", Missing, false, false, false)));
    FMenuClear->setEnabled(Missing > 0);
    FMenuLimit->setText(Q(MenuItemValueText(u"ReopenLimit1", FReopenLimit, false, true, false)));
    const int Closed = ClosedShownCount();
    FMenuAll->setText(Q(MenuItemValueText(u"OpenAll1", Closed, false, false, false)));
    FMenuAll->setEnabled(Closed > 0);
    // SetMultiFiles only stores the flag, so a new value takes effect here.
    FMenuAll->setVisible(FMultiFiles);
}

void TReopen::ReopenItemClick(int Position) {
    if (!LoadFromFile || Position < 0 || Position >= int(FReopenItems.size())) return;
    // The load reorders the list, so the name is taken first.
    const std::u16string Name = FReopenItems[std::size_t(Position)].FileName;
    if (LoadFromFile(Name, false) && ChangeFile) ChangeFile();
}

void TReopen::OpenAll1Click() {
    if (!LoadFromFile) return;
    // The names are copied first because each load may reorder the list under the loop.
    std::vector<std::u16string> Names;
    for (std::size_t I = 0; I < FReopenItems.size() && int(I) < FReopenLimit; ++I)
        if (FReopenItems[I].OpenedCount == 0) Names.push_back(FReopenItems[I].FileName);
    bool Any = false;
    // The call stands left of the operator so that every name is tried, even after one has
    // succeeded.
    for (const std::u16string& Name : Names)
        Any = LoadFromFile(Name, false) || Any;
    if (Any && ChangeFile) ChangeFile();
}

void TReopen::ClearIfNotExists1Click() {
    // Going from the end keeps the positions still to be visited valid after an erase.
    for (std::size_t I = FReopenItems.size(); I-- > 0;) {
        // Relies on the result stored by the last redraw; files in the unknown state are kept.
        if (FReopenItems[I].Exists != reNo) continue;
        // The submenu entries stay with their positions: the last one goes.
        for (std::size_t K = I; K + 1 < FReopenItems.size(); ++K)
            std::swap(FReopenItems[K].MenuItem, FReopenItems[K + 1].MenuItem);
        RemoveMenuItem(FReopenItems.back());
        FOpenedFiles -= FReopenItems[I].OpenedCount;
        FReopenItems.erase(FReopenItems.begin() + std::ptrdiff_t(I));
    }
    SyncMenuItems();
    DrawReopenCaption();
}
