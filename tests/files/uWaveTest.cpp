/*
 * Checks reading, repairing, converting and writing wave files, and finding the waves for system
 * events. Small builders put files together byte by byte, so that a single size, tag or chunk can
 * be made wrong. TWave reads such a file into one image of headers and data; the tests compare its
 * samples, its sizes and the messages shown on the way. Conversions are checked on waves built in
 * memory, with results worked out by hand.
 */
#include "files/uWave.h"

#include "TestFolders.h"
#include "services/uMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The wave headers are packed: the checks read their fields as values (a unary plus) instead of
// binding a reference to a field that may lie at an odd address.

std::string U32(std::uint32_t V) {
    // The bytes are copied in the machine's order, which matches the little-endian fields of a
    // wave file on a little-endian machine.
    return std::string(reinterpret_cast<const char*>(&V), 4);
}
std::string U16(std::uint16_t V) {
    return std::string(reinterpret_cast<const char*>(&V), 2);
}
std::string Chunk(const std::string& Id, const std::string& Body) {
    // The zero byte after an odd body keeps the next chunk on an even offset and is not counted in
    // the size: a body of "abc" is stored with size 3 and takes 4 bytes.
    return Id + U32(std::uint32_t(Body.size())) + Body + (Body.size() % 2 ? std::string(1, '\0') : "");
}
std::string Fmt(std::uint16_t Tag, std::uint16_t Channels, std::uint32_t Rate, std::uint16_t Bits) {
    // Rounded up to whole bytes.
    const std::uint16_t Block = std::uint16_t((Channels * Bits + 7) / 8);
    return Chunk("fmt ", U16(Tag) + U16(Channels) + U32(Rate) + U32(Rate * Block) + U16(Block) +
                             U16(Bits));
}
// A RIFF file around Body, its size field off by Error.
std::string Riff(const std::string& Body, int Error = 0) {
    // The size field leaves out itself and the "RIFF" before it but includes the 4 bytes of
    // "WAVE".
    return "RIFF" + U32(std::uint32_t(Body.size() + 4 + Error)) + "WAVE" + Body;
}
std::string Samples16(std::initializer_list<std::int16_t> Values) {
    std::string S;
    for (std::int16_t V : Values)
        S += U16(std::uint16_t(V));
    return S;
}

struct TReadCase {
    const char* What;
    std::string Bytes;
    bool Result;
    // The texts of the messages shown, in order.
    std::vector<std::u16string> Shown;
    // Counts frames, one sample for each channel, while FirstSamples below lists single samples
    // with the channels interleaved.
    std::uint32_t SampleCount;
    // The size after any expansion: 4 bytes of µ-law become 8 bytes of 16-bit samples.
    std::uint64_t DataBytes;
    std::vector<std::int32_t> FirstSamples;
};

TEST(Wave, ChunkRulesAndRepairs) {
    const std::string Pcm8 = Fmt(1, 1, 8000, 8);
    const std::string Pcm16 = Fmt(1, 1, 8000, 16);
    // Format faults end the reading with a message, while size faults are put right: a data size
    // of 1000 with 2 bytes present gives 2. A fact chunk may lower the frame count, yet the data
    // keeps its full size. In µ-law, 0x80 inverted is 0x7F, segment 7 and step 15, so ((15 * 8 +
    // 132) << 7) - 132 = 32124. Data with zero bytes is given with its length, or the text would
    // end at the first of them.
    const TReadCase Cases[] = {
        {"shorter than the RIFF head", "RIFF\4\0\0\0WAV", false, {u"File truncated.\n%1"}, 0, 0, {}},
        {"no RIFF", "RIFX" + U32(4) + "WAVE", false, {u"File is not wave.\n%1"}, 0, 0, {}},
        {"no WAVE", "RIFF" + U32(4) + "AVI ", false, {u"File is not wave.\n%1"}, 0, 0, {}},
        {"format tag 3 (float)", Riff(Fmt(3, 1, 8000, 32) + Chunk("data", U32(0))), false,
         {u"Invalid wave format. Chunk format tag is %1."}, 0, 0, {}},
        {"format chunk cut short", Riff("fmt " + U32(16) + "abcd"), false,
         {u"File truncated.\n%1"}, 0, 0, {}},
        {"plain 8-bit PCM", Riff(Pcm8 + Chunk("data", std::string("\x00\x80\xFF", 3))), true, {}, 3, 3, {0, 128, 255}},
        {"wrong RIFF size", Riff(Pcm16 + Chunk("data", Samples16({-2, 7})), 100), true,
         {u"Wave bytes following repaired."}, 2, 4, {-2, 7}},
        {"fact gives the frame count", Riff(Pcm16 + Chunk("fact", U32(1)) + Chunk("data", Samples16({1, 2}))),
         true, {}, 1, 4, {1, 2}},
        {"INFO list is read through", Riff(Pcm8 + Chunk("LIST", "INFO" + Chunk("ISFT", "x") + Chunk("ICMT", "abc")) +
                                           Chunk("data", "\x05")),
         true, {}, 1, 1, {5}},
        {"odd chunk padded before the data", Riff(Pcm8 + Chunk("DISP", "abc") + Chunk("data", "\x09\x08")),
         true, {}, 2, 2, {9, 8}},
        {"unknown chunks: one message", Riff(Pcm8 + Chunk("junk", "ab") + Chunk("junk", "cd") + Chunk("data", "\x01")),
         true, {u"Unknown chunk id %1 in file %2!"}, 1, 1, {1}},
        {"data longer than the file", Riff(Pcm8 + "data" + U32(1000) + "\x01\x02"), true, {}, 2, 2, {1, 2}},
        {"µ-law expanded", Riff(Fmt(7, 1, 8000, 8) + Chunk("data", std::string("\x80\x00\xFF\x7F", 4))), true,
         {}, 4, 8, {32124, -32124, 0, 0}},
        {"A-law expanded", Riff(Fmt(6, 2, 8000, 8) + Chunk("data", std::string("\xD5\x55\xAA\x2A", 4))), true,
         {}, 2, 8, {8, -8, 32256, -32256}},
    };
    TTempFolder Folder;
    for (const TReadCase& C : Cases) {
        SCOPED_TRACE(C.What);
        const std::string Path = Folder.Path + "/case.wav";
        WriteBytes(Path, C.Bytes);
        // A fresh presenter for each case, so that messages of earlier cases are not counted.
        TRecordingPresenter Presenter;
        TScopedPresenter Scope(Presenter);
        TWave W;
        EXPECT_EQ(W.ReadFromFile(Folder.Name("case.wav")), C.Result);
        std::vector<std::u16string> Shown;
        for (const TMessage& M : Presenter.Messages)
            Shown.push_back(M.Text);
        EXPECT_EQ(Shown, C.Shown);
        EXPECT_EQ(W.SampleCount(), C.SampleCount);
        EXPECT_EQ(W.DataBytes(), C.DataBytes);
        for (std::size_t I = 0; I < C.FirstSamples.size(); ++I)
            EXPECT_EQ(W.Sample(std::uint64_t(I)), C.FirstSamples[I]) << "sample " << I;
        if (!C.Result) {
            EXPECT_FALSE(W.HasData());
        }
        if (W.HasData()) {
            EXPECT_EQ(W.Image().size(), W.PreDataSize() + W.DataBytes());
            TWaveRIFFHeader Head;
            std::memcpy(&Head, W.Image().data(), sizeof Head);
            // The file's own header, its size repaired; a fresh one for expanded G.711.
            const bool Expanded = C.Bytes[20] == 6 || C.Bytes[20] == 7;
            // Byte 20 is the low byte of the format tag: 12 bytes of RIFF head and 8 bytes of
            // chunk head come before it. Tags 6 and 7 are A-law and µ-law. The 8 bytes taken off
            // are the "RIFF" and the size field itself.
            EXPECT_EQ(+Head.BytesFollowing, (Expanded ? W.Image().size() : C.Bytes.size()) - 8);
        }
    }
}

TEST(Wave, ExpandedG711IsPlainPcmThatReadsBack) {
    TTempFolder Folder;
    WriteBytes(Folder.Path + "/u.wav",
               Riff(Fmt(7, 1, 8000, 8) + Chunk("fact", U32(99)) + Chunk("data", std::string("\x80\x00", 2))));
    TWave W;
    ASSERT_TRUE(W.ReadFromFile(Folder.Name("u.wav")));
    // The fact chunk promised more frames than the data holds.
    EXPECT_EQ(W.SampleCount(), 2u);
    EXPECT_EQ(W.PreDataSize(), sizeof(TCompleteWave));
    EXPECT_EQ(+W.Format().FormatTag, WaveFormatPCM);
    EXPECT_EQ(+W.Format().BitsPerSample, 16);
    // 8000 frames of one 16-bit channel take 16000 bytes, twice the rate of the µ-law source.
    EXPECT_EQ(+W.Format().BytesPerSecond, 16000u);
    ASSERT_TRUE(W.WriteToFile(Folder.Name("pcm.wav")));
    TWave Back;
    ASSERT_TRUE(Back.ReadFromFile(Folder.Name("pcm.wav")));
    // Reading the written file must give the same image byte for byte, with nothing left to
    // repair.
    EXPECT_EQ(Back.Image(), W.Image());
}

TEST(Wave, HeadersOnlyGiveTheLength) {
    TTempFolder Folder;
    // A frame is 2 channels of 2 bytes, so this holds 1500 frames; at 1000 frames a second the
    // length is 1500 milliseconds.
    WriteBytes(Folder.Path + "/l.wav", Riff(Fmt(1, 2, 1000, 16) + Chunk("data", std::string(4 * 1500, '\0'))));
    TWave W;
    // Set before the reading, which then takes the headers only; the length comes from the sizes
    // they state.
    W.WithoutData = true;
    ASSERT_TRUE(W.ReadFromFile(Folder.Name("l.wav")));
    EXPECT_FALSE(W.HasData());
    EXPECT_EQ(W.Length(), 1500u);
    EXPECT_EQ(GetWaveLength(Folder.Name("l.wav")), 1500u);
    EXPECT_EQ(GetWaveLength(Folder.Name("none.wav")), 0u);
}

// A wave of the given samples, written through SetSampleCount.
TWave Made(std::uint16_t Channels, std::uint16_t Bits, std::initializer_list<int> Values) {
    TWave W(Channels, Bits, 8000);
    // Makes room for the data before the loop writes into it. Values holds whole frames, so four
    // values in two channels make two frames.
    W.SetSampleCount(std::uint32_t(Values.size() / Channels));
    std::uint64_t K = 0;
    for (int V : Values) {
        // 8-bit samples are stored unsigned, with 128 as silence. The other branch copies the low
        // two bytes of the int, which relies on a little-endian machine and fits 16-bit samples
        // only; the 24-bit case therefore passes no values.
        if (Bits == 8)
            W.Data()[K] = std::uint8_t(V);
        else
            std::memcpy(W.Data() + 2 * K, &V, 2);
        ++K;
    }
    return W;
}

std::vector<std::int32_t> All(const TWave& W) {
    std::vector<std::int32_t> S;
    // Widened before the multiplication, so that frames times channels cannot overflow 32 bits.
    for (std::uint64_t K = 0; K < std::uint64_t(W.SampleCount()) * W.Format().Channels; ++K)
        S.push_back(W.Sample(K));
    return S;
}

TEST(Wave, ChannelConversionScalesTowardZero) {
    const std::uint32_t Half = WaveUnityGain / 2;
    // -3 at half gain is -1.5 and becomes -1, not -2. 8-bit samples are scaled around 128: 255 is
    // 127 above it, half of that is 63, giving 191. Stereo to mono scales both sides, then
    // averages: (-100 / 2 + 300) / 2 = 125. Mono to mono ignores the gains, even at 0.
    struct TCase {
        const char* What;
        TWave From;
        std::uint16_t To;
        std::uint32_t Left, Right;
        std::vector<std::int32_t> Expected;
    } Cases[] = {
        {"mono to mono copies", Made(1, 16, {-3, 5}), 1, 0, 0, {-3, 5}},
        {"mono to stereo", Made(1, 16, {-3, 32767}), 2, WaveUnityGain, Half, {-3, -1, 32767, 16383}},
        {"8-bit around its centre", Made(1, 8, {0, 255, 128}), 2, Half, 0, {64, 128, 191, 128, 128, 128}},
        {"stereo to mono averages", Made(2, 16, {-100, 101, 7, -7}), 1, WaveUnityGain, WaveUnityGain, {0, 0}},
        {"stereo to mono scaled", Made(2, 16, {-100, 300}), 1, Half, WaveUnityGain, {125}},
        {"stereo to stereo", Made(2, 8, {0, 255}), 2, 0, WaveUnityGain, {128, 255}},
        {"gain above full is full", Made(1, 16, {-32768}), 2, 5 * WaveUnityGain, 0, {-32768, 0}},
        {"24-bit is not converted", Made(1, 24, {}), 2, WaveUnityGain, WaveUnityGain, {}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        const TWave W = C.From.ConvertChannels(C.To, C.Left, C.Right);
        EXPECT_EQ(+W.Format().Channels, C.To);
        EXPECT_EQ(+W.Format().SampleRate, 8000u);
        EXPECT_EQ(All(W), C.Expected);
    }
}

TEST(Wave, SampleWidthConversion) {
    // Dividing by 256 drops the fraction toward zero before 128 is added: -1 gives 0 and so 128,
    // while -256 gives -1 and so 127. The way back is (255 - 128) * 256 = 32512, so full scale is
    // not reached again.
    EXPECT_EQ(All(Made(1, 16, {-1, -256, 32767, -32768}).ConvertBitsPerSample(8)),
              (std::vector<std::int32_t>{128, 127, 255, 0}));
    EXPECT_EQ(All(Made(1, 8, {0, 128, 255}).ConvertBitsPerSample(16)),
              (std::vector<std::int32_t>{-32768, 0, 32512}));
    TWave W = Made(2, 16, {1, 2});
    // Only the format changes: the same samples are declared to run at the new rate, with 4 bytes
    // for each frame.
    W.ConvertSampleRate(44100);
    EXPECT_EQ(+W.Format().BytesPerSecond, 44100u * 4);
    EXPECT_EQ(All(W), (std::vector<std::int32_t>{1, 2}));
}

TEST(Wave, WidthConversionKeepsToTheFrameSizeItCanHold) {
    // 20000 channels of 32 bits make a frame larger than the 16-bit frame size: silence of
    // the new shape, never samples written past it.
    TWave Many(20000, 16, 8000);
    Many.SetSampleCount(1);
    // At 16 bits a frame takes 40000 bytes, which fits; at 32 bits it would need 80000, above the
    // limit of 65535.
    const TWave Wide = Many.ConvertBitsPerSample(32);
    EXPECT_EQ(Wide.SampleCount(), 1u);
    EXPECT_EQ(Wide.DataBytes(), +Wide.Format().BytesPerSample);
}

TEST(Wave, NewWaveRoundsItsSizesUp) {
    const TWave W(3, 12, 1001);
    EXPECT_EQ(+W.Format().BytesPerSample, 5);       // 36 bits
    // Worked out from the bits and then rounded up, 36036 / 8 = 4504.5; multiplying the rounded
    // frame size would give 5005.
    EXPECT_EQ(+W.Format().BytesPerSecond, 4505u);   // 36036 bits
    EXPECT_EQ(+W.Format().FormatTag, WaveFormatPCM);
}

TEST(Wave, SystemEventsFindTheThemeWaves) {
    TTempFolder Folder;
    const std::string Stereo = Folder.Path + "/share/sounds/freedesktop/stereo";
    std::filesystem::create_directories(Stereo);
    WriteBytes(Stereo + "/dialog-error.wav", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", "x")));
    WriteBytes(Stereo + "/bell.oga", "OggS");
    ::setenv("XDG_DATA_HOME", (Folder.Path + "/none").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", ("relative:" + Folder.Path + "/share").c_str(), 1);
    // The search has to pass a data home that does not exist and a relative entry before it
    // reaches the theme. Both events lead to the same wave.
    EXPECT_EQ(WinSoundFile(u"SystemHand"), UTF8ToText(Stereo + "/dialog-error.wav"));
    EXPECT_EQ(WinSoundFile(u"AppGPFault"), UTF8ToText(Stereo + "/dialog-error.wav"));
    // Only waves count: the theme's Ogg files cannot be played.
    EXPECT_EQ(WinSoundFile(u".Default"), u"");
    EXPECT_EQ(WinSoundFile(u"NoSuchEvent"), u"");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
}

} // namespace
