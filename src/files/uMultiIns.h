#pragma once
// One running instance per program file. The first start holds a lock and listens on a
// Unix-domain socket beside it in the private temporary folder, or in the per-user settings
// folder when the temporary folder was refused; a later start hands its command line to it
// there and ends with exit code 1.
//
// The hand-over is a short exchange, so that a command line is carried out once or not at
// all: the later start sends its line, the running instance answers that it has it whole,
// and the later start confirms. Only confirmed lines are carried out. A later start that gets
// no answer within 5 seconds (the running instance is stopped or hangs) tells the user, does
// not confirm and ends; its line is then dropped by the running instance. A later start never
// goes on as a second instance while the first one holds the lock.
//
// The running instance answers on a worker thread, several later starts at once, each within
// a size and a time bound, so that a start that stalls halfway never holds up the user
// interface or the starts behind it. Confirmed lines wait until the instance is ready for
// them (its main window exists) and are then handed to the receiver in the user-interface
// thread.
//
// The socket is named from the program file, so that two installed copies do not meet. The
// folder is the user's own, and both sides check that the other end runs under the same user,
// so no other user can send a command line or receive one.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A command line handed over by a later start: the folder it was started in and its items,
// the program first.
using TCommandLineReceiver =
    std::function<void(const std::u16string& WorkDir, const std::vector<std::u16string>& Items)>;

// True when this is the only instance; Receiver then gets the command lines of later starts
// from ReceiveCommandLines once InstanceReady was called. False when another instance holds
// the guard: it has carried this command line over, or it did not answer and the user was
// told; either way the caller ends the program with exit code 1. Without any private folder
// for the guard the user is told and every start is the only one.
bool InitInstance(std::span<const std::u16string> Items, TCommandLineReceiver Receiver);

// The instance can carry out command lines now: those handed over during start-up go to the
// receiver at once, later ones as they come.
void InstanceReady();

// The handle that becomes readable when a confirmed command line waits, for the program's
// event loop to watch; -1 when none.
int InstanceHandle();

// Hands every waiting command line to the receiver once the instance is ready; before that
// they stay waiting. Returns at once when none waits.
void ReceiveCommandLines();

// Stops listening; the next start is the only instance again.
void DoneInstance();

// The message a later start sends: the length of the rest as four bytes, low byte first, then
// the start folder and the items as UTF-8, each followed by a zero byte.
std::string CommandLineMessage(const std::u16string& WorkDir,
                               std::span<const std::u16string> Items);

// A longer message is not taken: nothing a user types comes near it.
inline constexpr std::size_t MaxCommandLineBytes = 1 << 20;

struct TForwardedCommandLine {
    std::u16string WorkDir;
    std::vector<std::u16string> Items;
};

enum TMessageState { msIncomplete, msComplete, msInvalid };

// Reads the bytes received so far from a later start. Incomplete: more must come. Invalid:
// a length of 0 or beyond MaxCommandLineBytes, bytes past the stated length, or a last field
// without its zero byte; the exchange ends. Complete: Line holds the command line.
TMessageState ReadCommandLineMessage(std::string_view Bytes, TForwardedCommandLine& Line);
