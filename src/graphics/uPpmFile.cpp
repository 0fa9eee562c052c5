#include "graphics/uPpmFile.h"

#include "graphics/GraphArith.h"
#include "graphics/uPictureFile.h"
#include "text/uCharTable.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Reads a PPM file's text: the header's tokens and the samples of "P3". Pictures are
// decoded on worker threads, so this keeps to the stream it is given and never goes
// through the expression reader, whose readings belong to the interface thread.
//
// The header is single-byte text: tabs, spaces and line ends separate tokens, and "#" starts
// a comment that runs to the end of its line. A number is read as the fast integer readers of
// the text unit read one (blanks, a run of "+" and "-", each "-" flipping the sign, then
// decimal digits), except that it saturates instead of wrapping around, so that no header
// can declare a small picture by overflow.
class TPPMText {
  public:
    explicit TPPMText(std::string_view Stream) : FStream(Stream) {}

    // The next token when it is a word (a letter, then letters, digits and "_"), else empty.
    std::string_view Word() {
        SkipSeparators();
        const std::size_t Start = FPos;
        if (AtEnd() || StdCharTable[Byte()] != ctLetter) return {};
        while (!AtEnd() && (StdCharTable[Byte()] == ctLetter || StdCharTable[Byte()] == ctNumber))
            ++FPos;
        return FStream.substr(Start, FPos - Start);
    }

    // The next token as a number held within 0..Max. A token that is no number (a word or
    // a single other character) is passed over and gives Default.
    std::int32_t Field(std::int32_t Max, std::int32_t Default) {
        SkipSeparators();
        if (AtEnd()) return Default;
        const TCharType Type = StdCharTable[Byte()];
        if (Type == ctNumber || Type == ctPlus || Type == ctMinus) return Number(Max);
        if (Word().empty()) ++FPos;
        return Default;
    }

    // A sample of "P3": blanks, the number held within 0..Max, then every blank and line end
    // after it. Text without a number gives 0.
    std::int32_t Sample(std::int32_t Max) {
        while (!AtEnd() && (Byte() == '\t' || Byte() == ' '))
            ++FPos;
        const std::int32_t Value = Number(Max);
        while (!AtEnd() && IsSampleSeparator(Byte()))
            ++FPos;
        return Value;
    }

    // Passes over the one whitespace character that ends the header.
    void SkipOne() {
        if (!AtEnd()) ++FPos;
    }
    std::size_t Position() const { return FPos; }

  private:
    bool AtEnd() const { return FPos >= FStream.size(); }
    std::uint8_t Byte() const { return std::uint8_t(FStream[FPos]); }
    static bool IsSampleSeparator(std::uint8_t C) {
        return C == 0 || C == '\t' || C == '\n' || C == '\v' || C == '\r' || C == ' ';
    }

    void SkipSeparators() {
        while (!AtEnd()) {
            const std::uint8_t C = Byte();
            if (C == '#') {
                while (!AtEnd() && StdCharTable[Byte()] != ctReturn)
                    ++FPos;
            } else if (StdCharTable[C] == ctBlank || StdCharTable[C] == ctReturn) {
                ++FPos;
            } else {
                break;
            }
        }
    }

    // Signs and digits from the position, held within 0..Max.
    std::int32_t Number(std::int32_t Max) {
        bool Negative = false;
        while (!AtEnd() && (Byte() == '+' || Byte() == '-')) {
            Negative ^= Byte() == '-';
            ++FPos;
        }
        std::int64_t Value = 0;
        while (!AtEnd() && Byte() >= '0' && Byte() <= '9') {
            Value = std::min<std::int64_t>(Value * 10 + (Byte() - '0'), std::int64_t(Max) + 1);
            ++FPos;
        }
        return Negative ? 0 : std::int32_t(std::min<std::int64_t>(Value, Max));
    }

    std::string_view FStream;
    std::size_t FPos = 0;
};

} // namespace

void TPPMImage::LoadFromStream(std::string_view Stream, TRasterBitmap& Bitmap) {
    TPPMText Text(Stream);
    const std::string_view Magic = Text.Word();
    const bool Binary = Magic == "P6";
    if (!Binary && Magic != "P3") throw EInvalidGraphic("Only P3/P6 ppm picture is supported.");
    const std::int64_t W = Text.Field(536870912, 0);
    const std::int64_t H = Text.Field(1073741824, 0);
    const std::int32_t MaxVal = Text.Field(65535, 255);
    Text.SkipOne();
    const std::size_t Start = Text.Position();

    // Every sample, limited to the maximum value, as a byte; a maximum of 0 leaves only black.
    std::vector<std::uint8_t> Scale(std::size_t(MaxVal) + 1, 0);
    for (std::int32_t S = 1; S <= MaxVal; ++S)
        Scale[std::size_t(S)] = std::uint8_t(RoundDiv(S * 255, MaxVal));

    // The samples must be there before the picture takes its memory: a binary sample is one
    // or two bytes, a text sample at least one digit and one blank.
    const std::int64_t Samples = 3 * W * H;
    const int SampleBytes = MaxVal < 256 ? 1 : 2;
    const std::int64_t Left = std::int64_t(Stream.size() - Start);
    if (Samples > 0 && (Binary ? Left < Samples * SampleBytes : Left < 2 * Samples - 1))
        throw EInvalidGraphic(FileTruncatedText);
    CheckPictureSize(W, H);
    Bitmap.SetSizeForOverwrite(int(W), int(H));
    if (Bitmap.Empty()) return;

    const auto* In = reinterpret_cast<const std::uint8_t*>(Stream.data()) + Start;
    auto Sample = [&]() -> std::uint8_t {
        std::int32_t V;
        if (!Binary) {
            V = Text.Sample(MaxVal);
        } else if (SampleBytes == 1) {
            V = std::min<std::int32_t>(*In++, MaxVal);
        } else {
            V = std::min<std::int32_t>(In[0] << 8 | In[1], MaxVal);
            In += 2;
        }
        return Scale[std::size_t(V)];
    };
    for (std::int64_t Y = 0; Y < H; ++Y) {
        auto* D = reinterpret_cast<std::uint32_t*>(Bitmap.GetPixelAddr(0, int(Y)));
        for (std::int64_t X = 0; X < W; ++X) {
            const std::uint32_t R = Sample(), G = Sample(), B = Sample();
            D[X] = B | G << 8 | R << 16;
        }
    }
}

std::string TPPMImage::SaveToStream(const TRasterBitmap& Bitmap) {
    std::string S =
        "P6\n" + std::to_string(Bitmap.Width()) + " " + std::to_string(Bitmap.Height()) + "\n255\n";
    const std::size_t Header = S.size();
    S.resize(Header + 3 * std::size_t(Bitmap.Width()) * std::size_t(Bitmap.Height()));
    char* D = S.data() + Header;
    for (int Y = 0; Y < Bitmap.Height(); ++Y) {
        const auto* P = reinterpret_cast<const std::uint8_t*>(Bitmap.GetPixelAddr(0, Y));
        for (int X = 0; X < Bitmap.Width(); ++X, P += 4) {
            *D++ = char(P[2]);
            *D++ = char(P[1]);
            *D++ = char(P[0]);
        }
    }
    return S;
}
