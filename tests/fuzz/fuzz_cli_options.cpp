// The command line of daylark-cli on arbitrary arguments, run in-process: the first byte
// chooses the command, the rest is split into arguments at zero bytes. Options that name
// files (--list, --place) are left out, so that no input reaches the file system.
//
// Beyond the sanitizers' checks: the date reader accepts only dates that exist, and what
// the tool echoes back of an argument stays short and free of control characters.

#include "astro/uCalendar.h"
#include "cli/uCommands.h"
#include "cli/uOptions.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void CheckDate(std::string_view Text) {
    const std::optional<TDate> Date = ReadDate(Text);
    if (!Date) return;
    Check(Date->Month >= 1 && Date->Month <= 12);
    Check(Date->Day >= 1 && Date->Day <= DaysInMonth(Date->Year, Date->Month));
}

void CheckQuoted(std::string_view Text) {
    const std::string Q = Quoted(Text);
    Check(Q.size() <= 2 + 60 * 4 + 3);
    for (unsigned char C : Q)
        Check(C >= 0x20 && C != 0x7F);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    static const char* const Commands[] = {"sun", "eval", "batch", "help", "picture"};
    const std::string_view Bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    std::vector<std::string> Args{Commands[Data[0] % 5]};
    for (std::size_t Start = 0;;) {
        const std::size_t End = Bytes.find('\0', Start);
        Args.emplace_back(Bytes.substr(Start, End - Start));
        if (End == std::string_view::npos) break;
        Start = End + 1;
    }
    for (const std::string& A : Args) {
        CheckDate(A);
        CheckQuoted(A);
        if (A.starts_with("--list") || A.starts_with("--place")) return 0;
    }
    // A picture command that got past its options would read and write files.
    if (Args[0] == "picture") Args.push_back("--size=0x0");
    std::vector<const char*> Argv;
    for (const std::string& A : Args)
        Argv.push_back(A.c_str());
    std::istringstream In;
    std::ostringstream Out, Err;
    const int Code = RunCli(int(Argv.size()), Argv.data(), In, Out, Err);
    Check(Code >= 0 && Code <= 2);
    return 0;
}
