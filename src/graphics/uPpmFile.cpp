#include "graphics/uPpmFile.h"

#include "graphics/GraphArith.h"
#include "numbers/uExprParser.h"
#include "graphics/uPictureFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

void TPPMImage::LoadFromStream(std::string_view Stream, TRasterBitmap& Bitmap) {
    // The header is single-byte text, one character per byte, so that a position in the
    // text is a position in the stream.
    std::u16string Text(Stream.size(), u'\0');
    std::transform(Stream.begin(), Stream.end(), Text.begin(),
                   [](char C) { return char16_t(std::uint8_t(C)); });
    TExprParser Parser(Text);
    Parser.EnableMarks = true;
    Parser.LineMark = u"#";
    Parser.GlobalMarkS0 = Parser.GlobalMarkF0 = u"";
    Parser.GlobalMarkS1 = Parser.GlobalMarkF1 = u"";
    Parser.ReadInput();
    const bool Binary = Parser.Id == u"P6";
    if (Parser.InputType != itIdent || (!Binary && Parser.Id != u"P3"))
        throw EInvalidGraphic("Only P3/P6 ppm picture is supported.");
    auto Next = [&](std::int32_t Max, std::int32_t Default) {
        Parser.ReadInput();
        return Parser.InputType == itInteger ? std::clamp(Parser.InInteger, 0, Max) : Default;
    };
    const std::int64_t W = Next(536870912, 0);
    const std::int64_t H = Next(1073741824, 0);
    const std::int32_t MaxVal = Next(65535, 255);
    Parser.Skip(1);
    const std::size_t Start = std::size_t(Parser.BufferIndex());

    // Every sample, limited to the maximum value, as a byte; a maximum of 0 leaves only black.
    std::vector<std::uint8_t> Scale(std::size_t(MaxVal) + 1, 0);
    for (std::int32_t S = 1; S <= MaxVal; ++S)
        Scale[std::size_t(S)] = std::uint8_t(RoundDiv(S * 255, MaxVal));

    // The samples must be there before the picture takes its memory: a binary sample is one
    // or two bytes, a text sample at least one digit and one blank.
    const std::int64_t Samples = 3 * W * H;
    const int SampleBytes = MaxVal < 256 ? 1 : 2;
    const std::int64_t Left = std::int64_t(Stream.size() - std::min(Start, Stream.size()));
    if (Samples > 0 && (Binary ? Left < Samples * SampleBytes : Left < 2 * Samples - 1))
        throw EInvalidGraphic(FileTruncatedText);
    CheckPictureSize(W, H);
    Bitmap.SetSizeForOverwrite(int(W), int(H));
    if (Bitmap.Empty()) return;

    const auto* In = reinterpret_cast<const std::uint8_t*>(Stream.data()) + Start;
    auto Sample = [&]() -> std::uint8_t {
        std::int32_t V;
        if (!Binary) {
            V = Parser.ReadSGFast(0, 0, MaxVal);
            Parser.SkipBlanks();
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
