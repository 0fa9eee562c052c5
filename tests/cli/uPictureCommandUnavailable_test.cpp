// daylark-cli picture in a build without the graphics library: a clear answer, no file.

#include "cli/uCommands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(PictureCommand, AnswersThatItIsNotAvailable) {
    const char* const Args[] = {"picture", "in.ppm", "out.png"};
    std::istringstream In;
    std::ostringstream Out, Err;
    EXPECT_EQ(RunCli(3, Args, In, Out, Err), 1);
    EXPECT_EQ(Err.str(), "daylark-cli picture: not available in this build (built without the "
                         "graphics library)\n");
    EXPECT_TRUE(Out.str().empty());
}

} // namespace
