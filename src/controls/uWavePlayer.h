#pragma once
// TWavePlayer: plays one wave at a time from memory through the desktop's sound server, and
// never holds up the caller. A thread of its own connects to the server, writes the samples
// and waits for them to be played; Play and Stop only leave it a note and return at once, so
// a server that is missing, refuses or does not answer costs the interface nothing.
//
// The sound library (the PulseAudio simple API) is loaded when the first sound is played,
// not linked: without it, or without a server or device, the program runs as before and
// stays silent. Why it cannot play is told once through OnUnavailable, called on the
// player's thread.

#include "files/uWave.h"

#include <functional>
#include <memory>
#include <string>

// The waves the player takes: 8-bit unsigned or 16-bit signed PCM samples, one or two
// channels, 1 to 384000 frames per second, with their data loaded.
bool Playable(const TWave& Wave);

class TWavePlayer {
  public:
    using TReport = std::function<void(const std::u16string& Reason)>;

    // Library is the file name of the sound library to load.
    explicit TWavePlayer(TReport OnUnavailable, std::string Library = "libpulse-simple.so.0");
    // Stops the sound and lets the thread end. A thread still waiting for a server that does
    // not answer is left to finish on its own after a short wait, reporting nothing more, so
    // that the program's end is never held up by it.
    ~TWavePlayer();
    TWavePlayer(const TWavePlayer&) = delete;
    TWavePlayer& operator=(const TWavePlayer&) = delete;

    // Stops any sound and plays Wave (a Playable one; others are ignored) from its start.
    void Play(std::shared_ptr<const TWave> Wave);
    // Stops the sound being played.
    void Stop();

    struct TState;

  private:
    std::shared_ptr<TState> FState;
};
