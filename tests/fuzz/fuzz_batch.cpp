// The batch command of daylark-cli on arbitrary standard input, run in-process. The first
// byte chooses the output mode (bit 0) and, in its other bits, after how many bytes the
// output fails (0: never), as on a full disk.
//
// Beyond the sanitizers' checks: every input line gives exactly one output line, and a
// failed output fails the command.

#include "cli/uCommands.h"

#include "FuzzFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

// An output that takes Room bytes and then fails, or takes everything with a Room of -1.
class TLimitedBuffer : public std::streambuf {
  public:
    explicit TLimitedBuffer(std::ptrdiff_t Room) : Room(Room) {}
    std::string Text;

  protected:
    int_type overflow(int_type C) override {
        if (traits_type::eq_int_type(C, traits_type::eof())) return traits_type::not_eof(C);
        const char Char = traits_type::to_char_type(C);
        return xsputn(&Char, 1) == 1 ? C : traits_type::eof();
    }
    std::streamsize xsputn(const char* Data, std::streamsize Count) override {
        std::streamsize Taken = Room < 0 ? Count : std::min<std::streamsize>(Count, Room);
        Text.append(Data, std::size_t(Taken));
        if (Room >= 0) Room -= Taken;
        return Taken;
    }

  private:
    std::ptrdiff_t Room;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    const bool TextMode = Data[0] & 1;
    const int FailAfter = Data[0] >> 1;
    const std::string Input(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    const char* Args[] = {"batch", "--text"};
    std::istringstream In(Input);
    TLimitedBuffer Buffer(FailAfter == 0 ? -1 : FailAfter * 3);
    std::ostream Out(&Buffer);
    std::ostringstream Err;
    const int Code = RunCli(TextMode ? 2 : 1, Args, In, Out, Err);
    if (FailAfter != 0 && !Out) {
        Check(Code == 1);
        return 0;
    }
    Check(Code == 0 || Code == 1);
    const std::size_t InputLines = std::size_t(std::count(Input.begin(), Input.end(), '\n')) +
                                   (!Input.empty() && Input.back() != '\n');
    Check(std::size_t(std::count(Buffer.Text.begin(), Buffer.Text.end(), '\n')) == InputLines);
    return 0;
}
