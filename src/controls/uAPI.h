#pragma once
// Requests to the desktop that may take their time: opening a file, folder or web address
// with the program the desktop associates with it, and asking the file manager for a file's
// properties window. They run on threads of their own, so that a slow handler (a browser
// starting, a network folder, a file manager that does not answer) never holds up the
// interface; what they report is handled back on the interface thread. And the readable
// text of a keyboard shortcut, and the file and folder questions of the whole program, which
// all ask through the dialogs made here.

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QFileDialog;
class QWidget;

// What a background job leaves for the interface thread to do once it is done.
using TInterfaceStep = std::function<void()>;

// Runs Work on a thread of its own and then the step it returns on the interface thread,
// unless Context (an object of the interface thread, or null for none) is gone by then.
// Nobody waits for the thread: a handler that keeps running (an editor the opener waits
// for) must not hold up the end of the program. Call it from the interface thread.
void RunInBackground(QObject* Context, std::function<TInterfaceStep()> Work);

// The program that opens a name with the desktop's handler for it; its exit code tells
// whether that worked (0), the name does not exist (2) or nothing can open it (3, 4).
extern std::string ShellOpenProgram;

// Logs "ShellExecute " + FileName + " " at the Debug level and opens FileName, its
// %NAME% references expanded, with ShellOpenProgram; returns at once. A failure is reported
// on the interface thread with the retry offer, and the name is opened again on Retry.
void ShellOpen(const std::u16string& FileName);

// The file manager's properties window of FileName (the freedesktop file-manager interface
// on the session bus), or the program's own window of the file's facts when no file manager
// serves that interface. The bus is asked on a thread of its own; the own window is owned by
// Owner and is dropped when Owner has gone meanwhile. A name that does not exist is reported
// with the retry offer.
void ShowProperties(const std::u16string& FileName, QWidget* Owner);

// A key combination as the menus show it: the low byte is the key's code (the letters and
// digits as their capitals and characters, F1 = 112, Left = 37, ...), bit 13 (8192) Shift,
// bit 14 (16384) Ctrl and bit 15 (32768) Alt. The modifiers come first, always in the order
// Shift+Ctrl+Alt+ ("Shift+Ctrl+F4"); a code without a name reads "SC: " and the whole value.
std::u16string ShortCutToText(std::uint16_t ShortCut);

// Shows a file dialog and gives the chosen names; false when the user cancelled. The
// program shows them modally; tests put in a runner that answers for the user.
using TRunFileDialog = std::function<bool(QFileDialog& Dialog, QStringList& FileNames)>;
bool RunFileDialogModal(QFileDialog& Dialog, QStringList& FileNames);

// The "|"-separated filter of the program ("Daylark Places (*.dlp;*.csv)|*.dlp;*.csv|All
// Files (*)|*") as the name filters of a file dialog.
QStringList DialogNameFilters(std::u16string_view Filter);

// A file dialog of the program owned by Owner: an open dialog asks for one existing file, a
// save dialog for a name in an existing folder and asks before overwriting. Filter is the
// program's "|"-separated filter, AllFilesFilter when empty.
QFileDialog* NewFileDialog(QWidget* Owner, bool Save, std::u16string_view Filter);

// Opens Dialog in the nearest existing folder of FileName's folder with FileName's file part
// (none for a name ending with "/") selected.
void StartDialogAt(QFileDialog& Dialog, const std::u16string& FileName);

// Starts Dialog as StartDialogAt does; on OK FileName becomes the chosen name in its storable
// form (ShortDir).
bool ExecuteDialog(QFileDialog& Dialog, std::u16string& FileName,
                   const TRunFileDialog& Run = RunFileDialogModal);

// One open and one save dialog, made on first use and kept for the run, ask for a file with
// the title Title and the filter Filter (all files when empty), through ExecuteDialog.
bool SelectFile(std::u16string& FileName, const std::u16string& Title, const std::u16string& Filter,
                bool Save);

// Asks for an existing folder, titled "Select " + Caption + "." (no title for an empty
// caption) and starting at the nearest existing folder of Folder. On OK Folder becomes the
// chosen folder's absolute name ending with "/"; on Cancel it stays as it was.
bool SelectFolder(std::u16string& Folder, const std::u16string& Caption,
                  const TRunFileDialog& Run = RunFileDialogModal);
