#pragma once
// The program's shortcuts on the desktop: an entry in the user's application menu, one on the
// desktop, and one that starts the program, minimised, when the user logs in. Each is a
// desktop entry file named after the program; the option for it is on exactly when the file
// exists. A quick-launch bar has no counterpart on these desktops: it is never present and
// asking for it does nothing.

#include <string>

enum TShortcut { scStartMenu, scDesktop, scQuickLaunch, scLogon };

// The file of the shortcut; empty when the desktop has no place for it (or no home folder).
std::u16string ShortcutFile(TShortcut Shortcut);
bool ShortcutExists(TShortcut Shortcut);
// Writes or removes the shortcut; a failure is reported to the user and gives false.
bool SetShortcut(TShortcut Shortcut, bool Present);
// The entry written for the shortcut, as UTF-8 text.
std::string ShortcutEntryText(TShortcut Shortcut);
