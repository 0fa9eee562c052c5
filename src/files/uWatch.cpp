/*
 * Remembers a modification time for each watched file and, on activation, offers to reload the
 * files whose time differs. Both WatchAddFile overloads end in Add, which stamps the time and a
 * serial. WatchActivated runs Pass, which compares times, asks the user and hands a copy of the
 * entry to Reload. The list and the two counters are plain file-level state shared by these
 * functions, so calls belong on one thread.
 */
#include "files/uWatch.h"

#include "files/uFiles.h"
#include "services/uMsg.h"
#include "numbers/uOutputFormat.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

std::vector<TWatchedFile> Watched;
// 0: no check running; 1: a check is running; 2: another activation came during it.
int PassCount = 0;
// Incremented before use, so added entries start at 1, and never lowered, so a removed entry's
// serial cannot match a later one.
std::uint64_t LastSerial = 0;

// A key for comparing names. Entries keep the name as it was given, so both sides of a comparison
// must go through here.
std::u16string Resolved(const std::u16string& FileName) {
    return LongFileName(ExpandDir(FileName));
}

// A missing file gives zero, which Pass reads as unknown: the file's first appearance is recorded
// without a question.
std::timespec CurrentTime(const std::u16string& FileName) {
    std::timespec Time{};
    if (FileExistsEx(ExpandDir(FileName))) GetFileModified(FileName, Time);
    return Time;
}

bool SameTime(const std::timespec& A, const std::timespec& B) {
    return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
}

bool IsZero(const std::timespec& Time) {
    return Time.tv_sec == 0 && Time.tv_nsec == 0;
}

void Add(TWatchedFile Entry) {
    Entry.LastWriteTime = CurrentTime(Entry.FileName);
    Entry.Serial = ++LastSerial;
    Watched.push_back(std::move(Entry));
}

// The two routines share one try block, so an exception from OnChange skips OnChangeEx.
void Reload(const TWatchedFile& Entry) {
    try {
        if (Entry.OnChange) Entry.OnChange(Entry.FileName);
        if (Entry.OnChangeEx) Entry.OnChangeEx(Entry.FileName);
    } catch (const std::exception& E) {
        Fatal(E, "TWatchedFile");
    }
}

// One pass over the entries present when it starts. A reload routine may add or remove
// entries, so each entry is looked up again by its serial; removed ones are passed over.
void Pass() {
    bool YesToAll = false;
    std::vector<std::uint64_t> Serials;
    for (const TWatchedFile& Entry : Watched)
        Serials.push_back(Entry.Serial);
    for (const std::uint64_t Serial : Serials) {
        auto Entry = std::find_if(Watched.begin(), Watched.end(),
                                  [&](const TWatchedFile& W) { return W.Serial == Serial; });
        if (Entry == Watched.end()) continue;
        const std::u16string Expanded = ExpandDir(Entry->FileName);
        if (!FileExistsEx(Expanded)) continue;
        std::timespec Now{};
        if (!GetFileModified(Entry->FileName, Now)) continue;
        if (IsZero(Entry->LastWriteTime)) {
            Entry->LastWriteTime = Now;
            continue;
        }
        // Any difference counts, so a file replaced by an older copy is noticed too.
        if (SameTime(Entry->LastWriteTime, Now)) continue;
        // Stored before the question: after a No, only a further change brings the question back.
        Entry->LastWriteTime = Now;
        const TWatchedFile Current = *Entry; // the question lets the list change
        if (!YesToAll) {
            const std::u16string Text = Current.FileName + u"\nhas been modified " +
                                        DateTimeToText(FileTimeToDateTime(Now), 0, ofDisplay) +
                                        u" outside of the application" +
                                        (Current.Changed ? u" and with the application" : u"") +
                                        u"\nReload it?";
            const TDlgBtn Answer =
                Confirmation(Text, DlgButtons({mbYes, mbYesToAll, mbNo, mbNoToAll}));
            // Entries not yet reached keep their old times and are compared again in the next
            // pass.
            if (Answer == mbNoToAll) return;
            if (Answer == mbYesToAll)
                YesToAll = true;
            else if (Answer != mbYes)
                continue;
        }
        Reload(Current);
    }
}

} // namespace

void WatchAddFile(const std::u16string& FileName, TWatchFileChanged OnChange) {
    TWatchedFile Entry;
    Entry.FileName = FileName;
    Entry.OnChange = OnChange;
    Add(std::move(Entry));
}

void WatchAddFile(const std::u16string& FileName, TWatchFileChangedEx OnChangeEx) {
    TWatchedFile Entry;
    Entry.FileName = FileName;
    Entry.OnChangeEx = std::move(OnChangeEx);
    Add(std::move(Entry));
}

void WatchSetChanged(const std::u16string& FileName, bool Changed) {
    const std::u16string Name = Resolved(FileName);
    for (TWatchedFile& Entry : Watched)
        if (Resolved(Entry.FileName) == Name) Entry.Changed = Changed;
}

void WatchRemoveFile(const std::u16string& FileName) {
    const std::u16string Name = Resolved(FileName);
    auto Entry = std::find_if(Watched.begin(), Watched.end(),
                              [&](const TWatchedFile& W) { return Resolved(W.FileName) == Name; });
    if (Entry != Watched.end()) Watched.erase(Entry);
}

// This is the live list; adding or removing entries can invalidate references into it.
const std::vector<TWatchedFile>& WatchedFiles() {
    return Watched;
}

void WatchActivated() {
    // The first call sets 1 and loops. Calls arriving inside Pass raise it to 2 and return,
    // however many there are, so the loop runs one more pass and ends at 0.
    if (PassCount < 2) ++PassCount;
    if (PassCount != 1) return;
    while (PassCount > 0) {
        Pass();
        --PassCount;
    }
}
