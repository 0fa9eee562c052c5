#!/usr/bin/env python3
"""Makes the program's event sounds in data/Sounds: short synthesised clicks, so that their
licence is the program's own. Run it again to remake them; the output is the same each time.

Each sound is a tone gliding between two pitches under a quick attack and an exponential
decay, 22050 frames per second, 16-bit mono PCM."""
import math
import os
import struct
import wave

RATE = 22050

# Name -> (milliseconds, start and end pitch in hertz, peak amplitude 0..1).
SOUNDS = {
    # A button going down: a falling click.
    "BDown": (35, 1500.0, 900.0, 0.45),
    # A button coming back up: a shorter, softer rising click.
    "BUp": (25, 1100.0, 1700.0, 0.30),
}


def samples(ms, f0, f1, peak):
    n = RATE * ms // 1000
    phase = 0.0
    out = []
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (f0 + (f1 - f0) * t) / RATE
        envelope = min(1.0, i / (0.002 * RATE)) * math.exp(-5.0 * t)
        out.append(round(32767 * peak * envelope * math.sin(phase)))
    return out


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Sounds")
    os.makedirs(folder, exist_ok=True)
    for name, (ms, f0, f1, peak) in SOUNDS.items():
        with wave.open(os.path.join(folder, name + ".wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(
                struct.pack("<h", v) for v in samples(ms, f0, f1, peak)))


if __name__ == "__main__":
    main()
