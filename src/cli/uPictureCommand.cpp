/*
 * Runs the picture command in two stages: the whole command line is read first, then the picture
 * is loaded, scaled if asked and saved. Options.Fail and Options.Unknown set Failed, which also
 * ends the reading loop, so one bad argument gives one message and exit code 2 before any file is
 * touched. From loading on, a TFatalToStream object routes the fatal messages of the log to Err,
 * and a failure gives exit code 1.
 */
#include "cli/uPictureCommand.h"

#include "cli/uOptions.h"
#include "graphics/uPictureFile.h"
#include "graphics/uRasterBitmap.h"
#include "services/uMsg.h"
#include "text/uCharset.h"

#include <cstdint>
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
    "  --size WxH    scale the picture to W x H pixels (1..65535 each, at most as many pixels\n"
    "                in all as a picture the program loads) by area averaging\n"
    "\n"
    "Problems are reported with the program's messages on standard error; the exit code is\n"
    "then 1.\n";

namespace {

// Fatal errors are only logged by the program (a picture it cannot read, for example); the
// tool shows them like every other message.
std::ostream* FatalOut = nullptr;

// The sink receives every logged message; levels other than fatal are dropped here.
void PrintFatal(const std::u16string& Text, TMessageLevel Level) {
    if (Level == mlFatalError && FatalOut)
        *FatalOut << TextToUTF8(MessageLevelName(Level) + u": " + Text) << "\n";
}

class TFatalToStream {
  public:
    explicit TFatalToStream(std::ostream& Err) {
        // The sink is a plain function without a context argument, so the stream reaches it
        // through FatalOut. It is set before the sink is installed and cleared after the sink is
        // removed, so PrintFatal is not left without its stream in between.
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
    std::int32_t Value = 0;
    if (!ReadWholeNumber(Text, Value) || Value < Min || Value > Max) return std::nullopt;
    return Value;
}

// The new size W x H of --size, refused before any pixel is allocated when it is beyond the
// largest picture the program loads.
void ReadPictureSize(TOptions& Options, std::string_view Text, int& Width, int& Height) {
    // The text is split at the first x: "640x480" gives 640 and 480, while "10x20x30" leaves
    // "20x30" as the height, which is no whole number and is refused.
    const std::size_t X = Text.find('x');
    const std::optional<int> W =
        X == std::string_view::npos ? std::nullopt : ReadInt(Text.substr(0, X), 1, 65535);
    const std::optional<int> H =
        X == std::string_view::npos ? std::nullopt : ReadInt(Text.substr(X + 1), 1, 65535);
    if (!W || !H) {
        Options.Fail("--size needs WxH, each 1..65535, not " + Quoted(Text));
        return;
    }
    try {
        CheckPictureSize(*W, *H);
    } catch (const EInvalidGraphic& E) {
        Options.Fail("--size " + Quoted(Text) + ": " + E.what() + " At most " +
                     std::to_string(MaxPicturePixels) + " pixels are allowed.");
        return;
    }
    // Both are written only when the whole size is accepted, so the caller's zeros keep meaning
    // that no new size was asked for.
    Width = *W;
    Height = *H;
}

} // namespace

int RunPicture(int ArgCount, const char* const* Args, std::ostream& Out, std::ostream& Err) {
    std::optional<std::string_view> Input, Output;
    // Held negated throughout: the default 90 is -90 and "--quality 75" becomes -75.
    int Quality = -90;
    int NewWidth = 0, NewHeight = 0;
    TOptions Options("picture", ArgCount, Args, Err);
    while (Options.More()) {
        if (Options.IsHelp()) {
            Out << PictureHelp;
            return 0;
        }
        if (auto V = Options.Take("--quality")) {
            if (const std::optional<int> Q = ReadInt(*V, 1, 100))
                Quality = -*Q; // a negative quality is used without asking
            else
                Options.Fail("--quality needs a whole number 1..100, not " + Quoted(*V));
        } else if (auto V = Options.Take("--size")) {
            ReadPictureSize(Options, *V, NewWidth, NewHeight);
        } else if (!Options.Failed) {
            // Take also returns nothing when an option lacks its value, having reported it; the
            // test of Failed above keeps that case from being reported a second time here.
            if (Options.Current().starts_with("--"))
                Options.Unknown();
            else if (!Input)
                Input = Options.TakePlain();
            else if (!Output)
                Output = Options.TakePlain();
            else
                Options.Fail("unexpected argument " + Quoted(Options.Current()));
        }
    }
    if (Options.Failed) return 2;
    // Input is filled before Output, so a present Output means that both names are there.
    if (!Output) {
        Err << "daylark-cli picture: IN and OUT are required (see daylark-cli picture --help)\n";
        return 2;
    }
    // Must outlive the loading and saving below; its destructor removes the sink on each return
    // path.
    TFatalToStream Fatals(Err);
    TRasterBitmap Bitmap;
    if (!Bitmap.LoadFromFileEx(CommandLineFile(*Input))) return 1;
    if (NewWidth > 0) {
        Bitmap.Resize(NewWidth, NewHeight, nullptr, nullptr);
        // The bitmap has reported a block it could not get and stayed without pixels.
        if (Bitmap.Width() != NewWidth || Bitmap.Height() != NewHeight) {
            Err << "daylark-cli picture: cannot make the picture of " << NewWidth << "x"
                << NewHeight << " pixels\n";
            return 1;
        }
    }
    std::u16string OutName = CommandLineFile(*Output);
    return Bitmap.SaveToFileEx(OutName, Quality) ? 0 : 1;
}
