#pragma once
// daylark-cli picture: converts a picture file by its extension through the program's own
// loading, resizing and saving.

#include <iosfwd>

extern const char* const PictureHelp;

// Args are the arguments after "picture". Exit code 0 when the new file was written, 1 when
// loading or saving failed (the program's messages are on Err), 2 for a bad command line.
int RunPicture(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err);
