/*
 * Keeps the list of named event sounds with their settings and plays them, sound files and desktop
 * sounds through one shared player. AddSounds fills the list and hands out indexes;
 * PlayRegisteredSound loads a wave on first use, pans a copy and passes it to PlayWave.
 * RWSoundOptions carries the switches and file names to and from the configuration, and FreeSounds
 * takes everything down at the end.
 */
#include "controls/uSounds.h"

#include "controls/uWavePlayer.h"
#include "files/uConfigFile.h"
#include "files/uFiles.h"
#include "services/uMsg.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

bool SoundsEnabled = true;
bool Music = true;

namespace {

// Made by the first wave that is played.
std::unique_ptr<TWavePlayer> ThePlayer;
// The wave being played, kept until the next one replaces it.
std::shared_ptr<const TWave> Playing;
bool Registered = false;
// Until this is set, saving writes only the two general switches and not the single events.
bool EventsChanged = false;
// The settings' owner in the configuration's list of routines.
const char SettingsOwner = 0;

TWavePlayer& Player() {
    if (!ThePlayer)
        ThePlayer = std::make_unique<TWavePlayer>([](const std::u16string& Reason) {
            // Called on the player's thread; the log is written on the interface thread.
            const std::u16string Line = u"Sounds are silent: " + Reason + u".";
            // Line is captured by value because the queued call runs after this function has
            // returned.
            if (QCoreApplication* App = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    App, [Line] { MainLogAdd(Line, mlWarning); }, Qt::QueuedConnection);
        });
    return *ThePlayer;
}

// Plays a wave as it is, or says that it cannot be played.
void PlayWave(std::shared_ptr<const TWave> Wave, const std::u16string& What) {
    if (!Playable(*Wave)) {
        ErrorMsg(u"Sound %1 cannot be played.", {What});
        return;
    }
    Playing = Wave;
    Player().Play(std::move(Wave));
}

// A presenter that shows nothing: the messages are still logged and listed.
class TSilentPresenter : public TMessagePresenter {
  public:
    int Present(const TMessage&) override { return -1; }
};

} // namespace

std::vector<TSound>& Sounds() {
    static std::vector<TSound> List;
    return List;
}

// Returns the index of the first new sound, and the others follow in order: three names added to a
// list of four get 4, 5 and 6.
int AddSounds(std::initializer_list<std::u16string_view> Names, bool Disabled) {
    const int First = int(Sounds().size());
    for (std::u16string_view Name : Names) {
        TSound S;
        S.Enabled = !Disabled;
        S.Name = Name;
        // An empty file name makes PlayRegisteredSound use the desktop's default sound.
        if (Name != u"Warning") S.DefaultFileName = u"Sounds/" + S.Name + u".wav";
        S.FileName = S.DefaultFileName;
        Sounds().push_back(std::move(S));
    }
    return First;
}

// Position 25 of 100 gives the left side 75% of full gain and the right side 25%. Positions
// outside the width are clamped, so 120 of 100 plays on the right only; without a width both sides
// are full. The products are 64-bit to avoid overflow.
void PanGains(int X, int Width, std::uint32_t& Left, std::uint32_t& Right) {
    if (Width <= 0) {
        Left = Right = WaveUnityGain;
        return;
    }
    auto Gain = [Width](std::int64_t Part) {
        return std::uint32_t(std::clamp<std::int64_t>(Part * WaveUnityGain / Width, 0, WaveUnityGain));
    };
    Left = Gain(std::int64_t(Width) - X);
    Right = Gain(X);
}

void PlayRegisteredSound(int Index, int X, int Width) {
    if (!SoundsEnabled) return;
    RegisterSoundSettings();
    if (Index < 0 || Index >= int(Sounds().size())) return;
    TSound& S = Sounds()[std::size_t(Index)];
    if (!S.Enabled) return;
    if (!S.Wave) {
        const std::u16string File = S.FileName.empty() ? WinSoundFile(u".Default") : ExpandDir(S.FileName);
        // Stored before the file is read, so a missing or unreadable file is tried once and not at
        // every event.
        S.Wave = std::make_shared<TWave>();
        // The desktop without a default sound stays silent.
        if (File.empty()) return;
        S.Wave->ReadFromFile(File);
    }
    if (!S.Wave->HasData() && S.FileName.empty()) return;
    std::uint32_t Left, Right;
    PanGains(X, Width, Left, Right);
    // Converts into a new wave; the cached one stays unpanned for the next position.
    PlayWave(std::make_shared<TWave>(S.Wave->ConvertChannels(2, Left, Right)), S.Name);
}

void PlaySoundFile(const std::u16string& FileName) {
    if (MainLogWrite(mlDebug)) MainLogAdd(u"Play sound " + FileName + u".", mlDebug);
    if (FileName.empty()) return;
    auto Wave = std::make_shared<TWave>();
    if (!Wave->ReadFromFile(ExpandDir(FileName))) return;
    PlayWave(std::move(Wave), FileName);
}

void PlayWinSound(std::u16string_view Event) {
    if (MainLogWrite(mlDebug))
        MainLogAdd(u"Play windows sound " + std::u16string(Event) + u".", mlDebug);
    PlaySoundFile(WinSoundFile(Event));
}

void StopSound() {
    // Does not create a player just to stop it.
    if (ThePlayer) ThePlayer->Stop();
}

void PlayMessageSound(TMessageLevel Level) {
    if (!SoundsEnabled) return;
    const char16_t* Event = nullptr;
    switch (Level) {
    case mlConfirmation:
        Event = u"SystemQuestion";
        break;
    case mlDebug:
    case mlInformation:
    case mlWarning:
        Event = u"SystemExclamation";
        break;
    case mlError:
    case mlFatalError:
        Event = u"SystemHand";
        break;
    default:
        return;
    }
    // The presenter plays this sound before its dialog is on screen. An error shown from here
    // would therefore open a dialog, play its sound and fail again without end.
    TSilentPresenter Silent;
    TScopedPresenter Scope(Silent);
    PlayWinSound(Event);
}

// The player goes before the wave it may still be reading. Clearing the list makes the indexes
// from AddSounds invalid.
void FreeSounds() {
    StopSound();
    ThePlayer.reset();
    Playing.reset();
    CloseSoundsDialog();
    if (Registered && MainIni) MainIni->UnregisterRW(&SettingsOwner, RWSoundOptions);
    Registered = false;
    EventsChanged = false;
    Sounds().clear();
}

void RWSoundOptions(bool Save) {
    if (!MainIni) return;
    TConfigFile& Ini = *MainIni;
    const std::u16string_view Section = u"Sounds";
    Ini.RWBool(Section, u"Enabled", SoundsEnabled, Save);
    Ini.RWBool(Section, u"Music", Music, Save);
    // Loading always covers the events.
    if (!Save || EventsChanged)
        for (TSound& S : Sounds()) {
            const TFileName Before = S.FileName;
            Ini.RWFileName(Section, S.Name, S.FileName, Save);
            Ini.RWBool(Section, S.Name + u" Enabled", S.Enabled, Save);
            // Another file is read when the event next plays.
            if (S.FileName != Before) S.Wave.reset();
        }
    if (!Save) RefreshSoundsDialog();
}

void RegisterSoundSettings() {
    // Without a configuration Registered stays false, so a later play tries again.
    if (Registered || !MainIni) return;
    Registered = true;
    MainIni->RegisterRW(&SettingsOwner, RWSoundOptions);
}

void SoundSettingsChanged() {
    EventsChanged = true;
}
