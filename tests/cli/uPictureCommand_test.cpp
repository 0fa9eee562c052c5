// daylark-cli picture, run as the program itself so that the messages arrive as a user sees
// them, and its command line read in-process.

#include "cli/uCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TToolRun {
    int Code;
    std::string Err;
};

class PictureCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("daylark-cli-picture-" + std::to_string(getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }

    std::string Read(const std::string& Name) const {
        std::ifstream In(Dir / Name, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), {}};
    }

    // Limit is a shell command run before the tool, such as a ulimit.
    TToolRun Run(const std::string& Args, const std::string& Limit = "true") const {
        const std::string ErrFile = Path("stderr.txt");
        const int Status = std::system(
            (Limit + "; " + std::string(DAYLARK_CLI) + " picture " + Args + " 2>" + ErrFile)
                .c_str());
        return {WEXITSTATUS(Status), Read("stderr.txt")};
    }

    fs::path Dir;
};

TEST_F(PictureCommand, ConvertsAndScales) {
    std::ofstream(Dir / "in.ppm", std::ios::binary)
        << "P3 2 2 255  255 0 0  255 0 0  0 0 255  0 0 255";
    TToolRun R = Run(Path("in.ppm") + " " + Path("out.tga") + " --size 1x2");
    ASSERT_EQ(R.Code, 0) << R.Err;
    // A 1 x 2 TGA of 32 bits: the blue row at the bottom comes first.
    const std::string Tga = Read("out.tga");
    ASSERT_EQ(Tga.size(), 18u + 8u);
    EXPECT_EQ(Tga.substr(18), std::string("\xFF\0\0\0\0\0\xFF\0", 8));

    R = Run(Path("out.tga") + " " + Path("out.jpg") + " --quality=40");
    EXPECT_EQ(R.Code, 0) << R.Err;
    EXPECT_EQ(Read("out.jpg").substr(0, 2), "\xFF\xD8");
}

// daylark-cli year --png draws the year chart into a picture of 1000 x 600 pixels.
TEST_F(PictureCommand, YearDrawsTheChart) {
    std::ofstream(Dir / "list.csv") << "#Place,Longitude,Latitude\nLongyearbyen,15.63,-78.22\n";
    const std::string Command = std::string(DAYLARK_CLI) + " year --place long --list " +
                                Path("list.csv") + " --year 2011 --png " + Path("year.bmp") +
                                " 2>" + Path("stderr.txt");
    ASSERT_EQ(WEXITSTATUS(std::system(Command.c_str())), 0) << Read("stderr.txt");
    const std::string Bmp = Read("year.bmp");
    ASSERT_GT(Bmp.size(), 54u);
    EXPECT_EQ(Bmp.substr(0, 2), "BM");
    std::int32_t Width = 0, Height = 0;
    std::memcpy(&Width, Bmp.data() + 18, 4);
    std::memcpy(&Height, Bmp.data() + 22, 4);
    EXPECT_EQ(Width, 1000);
    EXPECT_EQ(std::abs(Height), 600);
}

TEST_F(PictureCommand, ReportsWithTheProgramsMessages) {
    std::ofstream(Dir / "in.ppm", std::ios::binary) << "P5 1 1 255 x";
    struct Case {
        std::string Args;
        int Code;
        std::string Err;
    } Cases[] = {
        {Path("in.ppm") + " " + Path("o.bmp"), 1,
         "Fatal Error: Only P3/P6 ppm picture is supported. in class 'TRasterBitmap'\n"},
        {Path("in.xyz") + " " + Path("o.bmp"), 1,
         "Error: Error Code 2 - No such file or directory"},
        {Path("in.ppm") + " " + Path("o.bmp") + " --size 0x5", 2, "--size needs WxH"},
        {Path("in.ppm"), 2, "IN and OUT are required"},
    };
    for (const Case& C : Cases) {
        const TToolRun R = Run(C.Args);
        EXPECT_EQ(R.Code, C.Code) << C.Args;
        EXPECT_NE(R.Err.find(C.Err), std::string::npos) << C.Args << "\n" << R.Err;
    }
    std::ofstream(Dir / "good.ppm", std::ios::binary) << "P3 1 1 255 1 2 3";
    const TToolRun R = Run(Path("good.ppm") + " " + Path("o.webp"));
    EXPECT_EQ(R.Code, 1);
    EXPECT_NE(R.Err.find("Error: Picture format not supported.\n'" + Path("o.webp") + "'"),
              std::string::npos)
        << R.Err;
}

TEST_F(PictureCommand, APictureThatCannotBeMadeIsAFailure) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit set here";
#endif
    std::ofstream(Dir / "in.ppm", std::ios::binary) << "P3 1 1 255 1 2 3";
    // 16000 x 16000 pixels are within the limit of a picture but need 1 GiB, more than the
    // address space the tool is given here.
    const TToolRun R =
        Run(Path("in.ppm") + " " + Path("out.bmp") + " --size 16000x16000", "ulimit -v 800000");
    EXPECT_EQ(R.Code, 1) << R.Err;
    EXPECT_NE(R.Err.find("daylark-cli picture: cannot make the picture of 16000x16000 pixels\n"),
              std::string::npos)
        << R.Err;
    EXPECT_FALSE(fs::exists(Dir / "out.bmp"));
}

TEST(PictureCommandLine, BadOptionsAreRefusedBeforeAnythingIsRead) {
    // The option reader every command shares names a value missing at the end; pictures no
    // larger than loading allows are refused before anything is read or made.
    const std::pair<std::vector<const char*>, const char*> Cases[] = {
        {{"picture", "a.bmp", "b.bmp", "--quality"},
         "daylark-cli picture: --quality needs a value\n"},
        {{"picture", "a.bmp", "b.bmp", "--size"}, "daylark-cli picture: --size needs a value\n"},
        {{"picture", "a.bmp", "b.bmp", "--size", "65535x65535"},
         "daylark-cli picture: --size \"65535x65535\": Picture is too large. At most 268435456 "
         "pixels are allowed.\n"},
    };
    for (const auto& [Args, Message] : Cases) {
        std::istringstream In;
        std::ostringstream Out, Err;
        EXPECT_EQ(RunCli(int(Args.size()), Args.data(), In, Out, Err), 2) << Message;
        EXPECT_EQ(Err.str().rfind(Message, 0), 0u) << Err.str();
    }
}

} // namespace
