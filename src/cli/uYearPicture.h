#pragma once
// The year chart of daylark-cli year --png, drawn as the program's year chart window draws it.

#include "model/uYearTable.h"

#include <iosfwd>
#include <string>

// Draws the chart of Table (1000 by 600 pixels) with Today's line and saves it to FileName,
// the format by its extension. False after the program's messages, or after a message on Err
// when the build has no graphics library.
bool WriteYearPicture(const TYearTable& Table, const std::u16string& Title,
                      const TCalendarDate& Today, const std::u16string& FileName,
                      std::ostream& Err);
