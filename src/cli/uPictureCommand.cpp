#include "cli/uPictureCommand.h"

#include "text/uCharset.h"
#include "services/uMsg.h"
#include "graphics/uRasterBitmap.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

const char* const PictureHelp =
    "Usage: daylark-cli picture IN OUT [--quality Q] [--size WxH]\n"
    "\n"
    "Converts the picture IN to OUT, the formats chosen by the file extensions, as the\n"
    "program loads and saves pictures. Read: bmp, jpg, jpeg, jfif, gif, png, ppm, tga, tif,\n"
    "tiff, ico. Written: bmp (32-bit), jpg, jpeg, jfif, gif, png, ppm, tga (32-bit).\n"
    "\n"
    "  --quality Q   JPEG quality 1..100 (default 90)\n"
    "  --size WxH    scale the picture to W x H pixels (1..65535 each) by area averaging\n"
    "\n"
    "Problems are reported with the program's messages on standard error; the exit code is\n"
    "then 1.\n";

namespace {

// Fatal errors are only logged by the program (a picture it cannot read, for example); the
// tool shows them like every other message.
std::ostream* FatalOut = nullptr;

void PrintFatal(const std::u16string& Text, TMessageLevel Level) {
    if (Level == mlFatalError && FatalOut)
        *FatalOut << TextToUTF8(MessageLevelName(Level) + u": " + Text) << "\n";
}

class TFatalToStream {
  public:
    explicit TFatalToStream(std::ostream& Err) {
        FatalOut = &Err;
        SetMessageLogSink(PrintFatal);
    }
    ~TFatalToStream() {
        SetMessageLogSink(nullptr);
        FatalOut = nullptr;
    }
    TFatalToStream(const TFatalToStream&) = delete;
    TFatalToStream& operator=(const TFatalToStream&) = delete;
};

std::optional<int> ReadInt(std::string_view Text, int Min, int Max) {
    int Value = 0;
    auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Error != std::errc() || End != Text.data() + Text.size() || Text.empty() || Value < Min ||
        Value > Max)
        return std::nullopt;
    return Value;
}

// The value of "--name value" or "--name=value" at Args[I], moving I past it.
std::optional<std::string_view> TakeOption(int ArgCount, const char* const* Args, int& I,
                                           std::string_view Name) {
    const std::string_view A = Args[I];
    if (A == Name && I + 1 < ArgCount) {
        I += 2;
        return std::string_view(Args[I - 1]);
    }
    if (A.size() > Name.size() && A.substr(0, Name.size()) == Name && A[Name.size()] == '=') {
        ++I;
        return A.substr(Name.size() + 1);
    }
    return std::nullopt;
}

// The program takes relative names as relative to its own folder; on the command line they
// are relative to the working folder.
std::u16string FromWorkingFolder(std::string_view Name) {
    std::error_code Error;
    const std::filesystem::path Absolute = std::filesystem::absolute(Name, Error);
    return UTF8ToText(Error ? std::string(Name) : Absolute.string());
}

} // namespace

int RunPicture(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    std::optional<std::string_view> Input, Output;
    int Quality = -90;
    int NewWidth = 0, NewHeight = 0;
    for (int I = 0; I < ArgCount;) {
        const std::string_view A = Args[I];
        if (A == "--help" || A == "-h") {
            Out << PictureHelp;
            return 0;
        }
        if (auto V = TakeOption(ArgCount, Args, I, "--quality")) {
            const std::optional<int> Q = ReadInt(*V, 1, 100);
            if (!Q) {
                Err << "daylark-cli picture: --quality needs a whole number 1..100, not \"" << *V
                    << "\"\n";
                return 2;
            }
            Quality = -*Q; // a negative quality is used without asking
        } else if (auto V = TakeOption(ArgCount, Args, I, "--size")) {
            const std::size_t X = V->find('x');
            const std::optional<int> W =
                X == std::string_view::npos ? std::nullopt : ReadInt(V->substr(0, X), 1, 65535);
            const std::optional<int> H =
                X == std::string_view::npos ? std::nullopt : ReadInt(V->substr(X + 1), 1, 65535);
            if (!W || !H) {
                Err << "daylark-cli picture: --size needs WxH, each 1..65535, not \"" << *V
                    << "\"\n";
                return 2;
            }
            NewWidth = *W;
            NewHeight = *H;
        } else if (A.starts_with("--")) {
            Err << "daylark-cli picture: unknown or incomplete option \"" << A
                << "\" (see daylark-cli picture --help)\n";
            return 2;
        } else if (!Input) {
            Input = A;
            ++I;
        } else if (!Output) {
            Output = A;
            ++I;
        } else {
            Err << "daylark-cli picture: unexpected argument \"" << A << "\"\n";
            return 2;
        }
    }
    if (!Output) {
        Err << "daylark-cli picture: IN and OUT are required (see daylark-cli picture --help)\n";
        return 2;
    }
    TFatalToStream Fatals(Err);
    TRasterBitmap Bitmap;
    if (!Bitmap.LoadFromFileEx(FromWorkingFolder(*Input))) return 1;
    if (NewWidth > 0) Bitmap.Resize(NewWidth, NewHeight, nullptr, nullptr);
    std::u16string OutName = FromWorkingFolder(*Output);
    return Bitmap.SaveToFileEx(OutName, Quality) ? 0 : 1;
}
