#pragma once
// The global options: the program's shortcuts, starting at logon, the splash screen, the
// windows' look and the periodic update check. They are kept in the section "Global Options"
// of the configuration and edited in the "Global Options" dialog; the shortcut and logon
// options follow the desktop's actual state.

#include "files/uOptions.h"

#include <cstdint>
#include <span>

class TConfigFile;

enum TGlobalOption : std::uint8_t {
    goStartMenuIcon,
    goDesktopIcon,
    goQuickLaunchIcon,
    goRunAfterStartUp,
    goShowSplashScreenWhenApplicationStarts,
    goWindowBackgroundTexture,
    goWindowBackgroundColor,
    goAutomaticallyCheckForUpdate,
    goCheckForUpdateDaysPeriod,
};
inline constexpr int GlobalOptionCount = 9;

std::span<const TOption> GlobalOptions();
std::span<TParam> GlobalParams();
bool GlobalOptionOn(TGlobalOption Option);
std::int32_t GlobalOptionNum(TGlobalOption Option);

// The options of the common settings: the older keys "ViewSplashScreen" and
// "AutomaticallyCheckForUpdate" of "Options" give their options' defaults when present and
// are dropped when writing; then the section "Global Options".
void RWGlobalOptions(TConfigFile& Config, bool Save);
// The shortcut and logon options from the files that exist; the look of the windows from its
// options.
void ReadSystemGlobalOptions();
// What changing option Index in the dialog does.
void GlobalOptionChanged(int Index);
// The dialog over the options. Modeless, it opens beside the program (the first run shows it
// this way, so the program can be used at once).
void ShowGlobalOptions(bool Modal);
