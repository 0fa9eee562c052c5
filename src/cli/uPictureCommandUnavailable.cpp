// The picture command of a build without the graphics library (DAYLARK_BUILD_GUI off). The
// command stays known, so that a script asking for it learns why it fails rather than
// meeting "unknown command".

#include "cli/uPictureCommand.h"

#include <ostream>

const char* const PictureHelp =
    "Usage: daylark-cli picture IN OUT [--quality Q] [--size WxH]\n"
    "\n"
    "daylark-cli picture: not available in this build (built without the graphics library)\n";

int RunPicture(int, const char* const*, std::ostream&, std::ostream& Err) {
    Err << "daylark-cli picture: not available in this build (built without the graphics "
           "library)\n";
    return 1;
}
