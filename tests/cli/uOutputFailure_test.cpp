// daylark-cli run as the program itself with a standard output that cannot be written: a
// full device, or a pipe whose reader has gone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct TToolRun {
    bool Exited; // false when a signal ended it
    int Code;
    std::string Err;
};

class OutputFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("daylark-cli-output-" + std::to_string(getpid()));
        fs::create_directories(Dir);
        std::ofstream Input(Dir / "in.txt");
        // Far more than any pipe or stream buffer holds.
        for (int I = 0; I < 100000; ++I)
            Input << "2011 6 21 14.42 50.08 -1\n";
    }
    void TearDown() override { fs::remove_all(Dir); }

    // Runs the tool with Args, standard input from in.txt and standard output on OutFd.
    TToolRun Run(std::vector<std::string> Args, int OutFd) const {
        const std::string In = (Dir / "in.txt").string(), ErrName = (Dir / "err.txt").string();
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_addopen(&Actions, 0, In.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&Actions, OutFd, 1);
        posix_spawn_file_actions_addopen(&Actions, 2, ErrName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        Args.insert(Args.begin(), DAYLARK_CLI);
        std::vector<char*> Argv;
        for (std::string& A : Args)
            Argv.push_back(A.data());
        Argv.push_back(nullptr);
        pid_t Child;
        EXPECT_EQ(posix_spawn(&Child, DAYLARK_CLI, &Actions, nullptr, Argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&Actions);
        int Status = 0;
        waitpid(Child, &Status, 0);
        std::ifstream Err(ErrName);
        return {WIFEXITED(Status),
                WIFEXITED(Status) ? WEXITSTATUS(Status) : -1,
                {std::istreambuf_iterator<char>(Err), {}}};
    }

    fs::path Dir;
};

// Commands with output of every size, from one line to the 100,000 lines of a batch.
const std::vector<std::vector<std::string>> Commands = {
    {"batch"},
    {"batch", "--text"},
    {"places"},
    {"eval", "1+1"},
    {"sun", "--lon", "14.42", "--lat", "50.08", "--date", "2011-06-21"},
    {"convert", "--help"},
    {"help"},
};

TEST_F(OutputFailure, AFullDeviceFailsTheCommand) {
    const int Full = open("/dev/full", O_WRONLY);
    ASSERT_GE(Full, 0);
    for (const std::vector<std::string>& Args : Commands) {
        const TToolRun R = Run(Args, Full);
        EXPECT_TRUE(R.Exited) << Args[0];
        EXPECT_EQ(R.Code, 1) << Args[0];
        EXPECT_EQ(R.Err, "daylark-cli: cannot write to standard output: Error Code 28 - No space "
                         "left on device\n")
            << Args[0];
    }
    close(Full);
}

TEST_F(OutputFailure, AClosedPipeIsReportedNotASilentSignal) {
    for (const std::vector<std::string>& Args : Commands) {
        int Pipe[2];
        ASSERT_EQ(pipe(Pipe), 0);
        close(Pipe[0]); // the reader is gone before the first write
        const TToolRun R = Run(Args, Pipe[1]);
        close(Pipe[1]);
        EXPECT_TRUE(R.Exited) << Args[0];
        EXPECT_EQ(R.Code, 1) << Args[0];
        EXPECT_EQ(R.Err, "daylark-cli: cannot write to standard output: Error Code 32 - Broken "
                         "pipe\n")
            << Args[0];
    }
}

} // namespace
