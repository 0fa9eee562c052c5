// The single-instance message reader on the bytes a later start sends, arriving in pieces as
// the running instance receives them (the first input byte sets the piece size). The reader
// must settle on the first piece that completes or breaks the message and never before, and
// a complete command line must travel again unchanged.

#include "FuzzFile.h"
#include "files/uMultiIns.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    const std::size_t Piece = std::size_t(Data[0]) + 1;
    const std::string_view Input(reinterpret_cast<const char*>(Data + 1), Size - 1);

    std::string Received;
    TForwardedCommandLine Line;
    TMessageState State = msIncomplete;
    for (std::size_t At = 0; At < Input.size() && State == msIncomplete; At += Piece) {
        Received += Input.substr(At, Piece);
        State = ReadCommandLineMessage(Received, Line);
    }
    Check(Received.size() <= 4 + MaxCommandLineBytes + Piece);
    if (State != msComplete) return 0;

    // Read whole at once, the same bytes give the same line.
    TForwardedCommandLine Whole;
    Check(ReadCommandLineMessage(Received, Whole) == msComplete && Whole.WorkDir == Line.WorkDir &&
          Whole.Items == Line.Items);
    // Every shorter part of it still waits for more.
    for (std::size_t Length = 0; Length < Received.size(); Length += 1 + Length / 2) {
        TForwardedCommandLine Part;
        Check(ReadCommandLineMessage(std::string_view(Received).substr(0, Length), Part) ==
              msIncomplete);
    }
    // Sent on, the line arrives as it is.
    const std::string Again = CommandLineMessage(Line.WorkDir, Line.Items);
    TForwardedCommandLine Copy;
    Check(ReadCommandLineMessage(Again, Copy) == msComplete && Copy.WorkDir == Line.WorkDir &&
          Copy.Items == Line.Items);
    return 0;
}
