// The year chart picture of a build without the graphics library (DAYLARK_BUILD_GUI off): the
// table of daylark-cli year still works, the picture is reported as not available.

#include "cli/uYearPicture.h"

#include <ostream>

bool WriteYearPicture(const TYearTable&, const std::u16string&, const TCalendarDate&,
                      const std::u16string&, std::ostream& Err) {
    Err << "daylark-cli year: --png is not available in this build (built without the "
           "graphics library)\n";
    return false;
}
