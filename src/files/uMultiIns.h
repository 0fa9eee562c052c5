#pragma once
// One running instance per program file. The first start listens on a Unix-domain socket in
// the private temporary folder; a later start hands its command line to it there and ends
// with exit code 1.
//
// The socket is named from the program file, so that two installed copies do not meet. The
// folder is the user's own (mode 0700), and both sides check that the other end runs under
// the same user, so no other user can send a command line or receive one.

#include <functional>
#include <span>
#include <string>
#include <vector>

// A command line handed over by a later start: the folder it was started in and its items,
// the program first.
using TCommandLineReceiver =
    std::function<void(const std::u16string& WorkDir, const std::vector<std::u16string>& Items)>;

// True when this is the only instance; Receiver then gets the command lines of later starts
// from ReceiveCommandLines. False when the command line went to the running instance; the
// caller ends the program with exit code 1. Without a usable temporary folder every start
// is the only one.
bool InitInstance(std::span<const std::u16string> Items, TCommandLineReceiver Receiver);

// The handle that becomes readable when a later start is waiting, for the program's event
// loop to watch; -1 when none.
int InstanceHandle();

// Takes every waiting command line and hands it to the receiver. Returns at once when none
// waits.
void ReceiveCommandLines();

// Stops listening; the next start is the only instance again.
void DoneInstance();
