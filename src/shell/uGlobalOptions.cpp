/*
 * Keeps two parallel arrays indexed by TGlobalOption, Table with the description of each option
 * and Params with its present value, and carries changes out on the desktop and the windows.
 * RWGlobalOptions moves the values between Params and the configuration. ReadSystemGlobalOptions
 * then replaces the shortcut and logon values with what exists and applies the look, so it belongs
 * after the loading. The dialog works on the same arrays and gets GlobalOptionChanged, which acts
 * on the value already in Params.
 */
#include "shell/uGlobalOptions.h"

#include "controls/uBaseForm.h"
#include "files/uConfigFile.h"
#include "files/uShortcuts.h"
#include "graphics/uColor.h"
#include "windows/uSplash.h"
#include "windows/ufOptions.h"

#include <QObject>

#include <array>

namespace {

// The order follows TGlobalOption, as do the rows in MakeTable: a new option needs the same place
// in all three and a larger GlobalOptionCount.
constexpr std::array<std::u16string_view, GlobalOptionCount> Names = {
    u"goStartMenuIcon",
    u"goDesktopIcon",
    u"goQuickLaunchIcon",
    u"goRunAfterStartUp",
    u"goShowSplashScreenWhenApplicationStarts",
    u"goWindowBackgroundTexture",
    u"goWindowBackgroundColor",
    u"goAutomaticallyCheckForUpdate",
    u"goCheckForUpdateDaysPeriod"};

std::array<TOption, GlobalOptionCount> MakeTable() {
    std::array<TOption, GlobalOptionCount> T = {{
        {u"", vsCheck, 1, 0, 0, u""},
        {u"", vsCheck, 1, 0, 0, u""},
        {u"", vsCheck, 1, 0, 0, u""},
        {u"", vsCheck, 0, 0, 0, u""},
        {u"", vsCheck, 1, 0, 0, u""},
        {u"", vsCheck, 1, 0, 0, u""},
        {u"", vsColor, std::int32_t(clBtnFace), 0, 2147483647, u""},
        {u"", vsCheck, 1, 0, 0, u""},
        {u"", vsSpin, 14, 0, 365, u""},
    }};
    SetOptionNames(Names, T);
    return T;
}

std::array<TOption, GlobalOptionCount> Table = MakeTable();
// Must stay below Table: objects of one source file are initialised in the order of their
// definitions, and SetDefaultParams needs the filled Table.
std::array<TParam, GlobalOptionCount> Params = [] {
    std::array<TParam, GlobalOptionCount> P;
    SetDefaultParams(Table, P);
    return P;
}();

// goRunAfterStartUp is served by the default branch, so an index outside the shortcut and logon
// options would give scLogon too; both callers pass only those four.
constexpr TShortcut ShortcutOf(int Index) {
    switch (Index) {
    case goStartMenuIcon:
        return scStartMenu;
    case goDesktopIcon:
        return scDesktop;
    case goQuickLaunchIcon:
        return scQuickLaunch;
    default:
        return scLogon;
    }
}

// Every window redrawn in the look of the options; nothing to do while it is the look they
// already have, as at most starts.
void ApplyLook() {
    const bool Texture = GlobalOptionOn(goWindowBackgroundTexture);
    const TColor Color = TColor(std::uint32_t(GlobalOptionNum(goWindowBackgroundColor)));
    if (Texture == WindowBackgroundTexture && Color == WindowBackgroundColor) return;
    // Both globals are set before ApplyWindowLook, which gets no arguments; they are also what the
    // next call compares with.
    WindowBackgroundTexture = Texture;
    WindowBackgroundColor = Color;
    ApplyWindowLook();
}

// An older key of "Options" that now gives the default of a global option.
void RWOlderKey(TConfigFile& Config, std::u16string_view Key, TGlobalOption Option, bool Save) {
    if (Save) {
        Config.DeleteValue(u"Options", Key);
    } else if (Config.ValueExists(u"Options", Key)) {
        std::int32_t Value = 1;
        Config.RWNum(u"Options", Key, Value, false);
        // Only the lowest bit counts, so an old value of 1 or -1 gives the default 1, and 0 gives
        // 0.
        Table[Option].Default = Value & 1;
    }
}

} // namespace

std::span<const TOption> GlobalOptions() {
    return Table;
}

std::span<TParam> GlobalParams() {
    return Params;
}

bool GlobalOptionOn(TGlobalOption Option) {
    // On may be 1, as in the table's defaults, or -1, as the shortcut checks store it, so the test
    // is against 0.
    return Params[Option].Num != 0;
}

std::int32_t GlobalOptionNum(TGlobalOption Option) {
    return Params[Option].Num;
}

void RWGlobalOptions(TConfigFile& Config, bool Save) {
    // The older keys come before RWOptionValues because it gets Table with the defaults they may
    // have changed.
    RWOlderKey(Config, u"ViewSplashScreen", goShowSplashScreenWhenApplicationStarts, Save);
    RWOlderKey(Config, u"AutomaticallyCheckForUpdate", goAutomaticallyCheckForUpdate, Save);
    RWOptionValues(Table, Params, Save, u"Global Options", Config);
}

void ReadSystemGlobalOptions() {
    for (int I : {goStartMenuIcon, goDesktopIcon, goQuickLaunchIcon, goRunAfterStartUp})
        Params[std::size_t(I)].Num = ShortcutExists(ShortcutOf(I)) ? -1 : 0;
    ApplyLook();
}

void GlobalOptionChanged(int Index) {
    switch (Index) {
    case goStartMenuIcon:
    case goDesktopIcon:
    case goQuickLaunchIcon:
    case goRunAfterStartUp: {
        const TShortcut S = ShortcutOf(Index);
        SetShortcut(S, Params[std::size_t(Index)].Num != 0);
        // What the desktop holds now, also when writing failed or it has no such place.
        Params[std::size_t(Index)].Num = ShortcutExists(S) ? -1 : 0;
        break;
    }
    case goShowSplashScreenWhenApplicationStarts:
        // Checked shows the splash screen now, as the next start will; unchecked closes it.
        if (GlobalOptionOn(goShowSplashScreenWhenApplicationStarts)) {
            ShowSplash(false);
            HideSplash(false);
        } else {
            HideSplash(true);
        }
        break;
    case goWindowBackgroundTexture:
    case goWindowBackgroundColor:
        ApplyLook();
        break;
    default:
        // The update check reads its options at the next start.
        break;
    }
}

void ShowGlobalOptions(bool Modal) {
    const QString Caption = QObject::tr("Global Options");
    if (Modal) {
        ShowOptionsDialog(Caption, Table, Params, GlobalOptionChanged);
        return;
    }
    auto* Dialog = new TfOptions(MainForm());
    // show returns at once and the dialog outlives this call, so it lives on the heap and Qt
    // deletes it when it is closed.
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->setModal(false);
    Dialog->Setup(Caption, Table, Params, GlobalOptionChanged, {});
    Dialog->show();
}
