#pragma once
// Sound events: named events of the program (a button pressed, a message shown), each with
// its wave file and an on/off switch kept in the configuration, played on request through
// one TWavePlayer, panned between the speakers by where on the screen the event happened.
// Also the desktop's system sounds and the "Sounds" dialog that sets the events up.
//
// Everything here runs on the interface thread; only the playing itself runs elsewhere.

#include "files/uWave.h"
#include "text/uTypes.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TSound {
    // Loaded on the first play.
    std::shared_ptr<TWave> Wave;
    bool Enabled = true;
    // The event's name, also its key in the configuration.
    std::u16string Name;
    // As stored (relative to the program folder or with %NAME% references); empty stands
    // for the desktop's default sound.
    TFileName FileName;
    // "Sounds/" + Name + ".wav" beside the program; empty for the event "Warning".
    TFileName DefaultFileName;
};

// The events in the order they were added; an event's index is its position.
std::vector<TSound>& Sounds();
// Every event may sound (the configuration's "Enabled"), true by default.
extern bool SoundsEnabled;
// Kept in the configuration for other programs of the family; nothing here plays music.
extern bool Music;

// Appends one event per name, enabled unless Disabled, with its default file. Returns the
// index of the first.
int AddSounds(std::initializer_list<std::u16string_view> Names, bool Disabled);

// The speaker gains (0..65536) of something at X on a screen Width pixels wide: X = 0 is
// all left, X = Width all right.
void PanGains(int X, int Width, std::uint32_t& Left, std::uint32_t& Right);

// Plays event Index for something at X on a screen Width pixels wide: nothing while sounds
// are off or the event is disabled. The event's wave is read on the first play; a file that
// cannot be played is reported.
void PlayRegisteredSound(int Index, int X, int Width);

// Plays a wave file as it is (its stored name is expanded); the empty name plays nothing.
void PlaySoundFile(const std::u16string& FileName);
// Plays the desktop's sound of a system event (WinSoundFile).
void PlayWinSound(std::u16string_view Event);
// Stops the sound being played.
void StopSound();

// The sound of a message of this level, for the message dialog: "SystemQuestion" for
// questions, "SystemHand" for errors, "SystemExclamation" for the rest, none for mlNone.
// Nothing while sounds are off. A sound file that cannot be read is only logged, so that a
// message never raises another.
void PlayMessageSound(TMessageLevel Level);

// The "Sounds..." command: the dialog, modal.
void ShowSoundsDialog();
// The dialog, when it is open: closed, or filled afresh from the events.
void CloseSoundsDialog();
void RefreshSoundsDialog();

// At the end of the run: stops the sound, closes the dialog, writes the settings and
// forgets every event.
void FreeSounds();

// The settings in the section "Sounds"; registered with the configuration on the first
// play or when the dialog opens. The events' keys are always read but written only once the
// dialog changed something in this run.
void RWSoundOptions(bool Save);
// Registers RWSoundOptions with the configuration, once.
void RegisterSoundSettings();
// The dialog changed the events: their keys are written from now on.
void SoundSettingsChanged();
