/*
 * Loads RIFF WAVE files into one owned block of memory and derives converted waves from it.
 * ReadFromFile clears the object and lets ReadChunks walk the file through TWaveReader, collecting
 * format, frame count and data size and copying the file up to the end of its samples; ExpandG711
 * then replaces A-law or µ-law data by PCM. The conversions to a new wave set up its format first,
 * let Allocate lay out header and samples, and then fill them. FImage, FPreDataSize and FDataBytes
 * must change together, because Data is only an offset into the image. WinSoundFile separately
 * maps event names to sound theme files.
 */
#include "files/uWave.h"

#include "files/uFiles.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "text/uCharset.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "wave images are used in place, which needs a little-endian machine");

namespace {

// Chunk ids have no terminating zero, hence the fixed four bytes; Expected must hold at least four
// characters.
bool SameId(const char (&Id)[4], std::string_view Expected) {
    return std::memcmp(Id, Expected.data(), 4) == 0;
}

std::u16string IdText(const char (&Id)[4]) {
    std::string S(Id, 4);
    for (char& C : S)
        if (static_cast<unsigned char>(C) < 32 || static_cast<unsigned char>(C) > 126) C = '?';
    return UTF8ToText(S);
}

// Chunks of the INFO list that carry text about the recording; the program has no use for
// them.
bool SkippedChunk(const char (&Id)[4]) {
    // Being listed only spares the chunk a warning; ReadChunks steps over it by its size either
    // way.
    for (std::string_view S : {"ICRD", "IENG", "ISBJ", "ICOP", "DISP", "ISFT", "ICMT"})
        if (SameId(Id, S)) return true;
    return false;
}

// The two ADPCM formats are accepted and loaded but not decoded here; the channel and width
// conversions demand PCM and do not convert their samples.
bool KnownFormat(std::uint16_t Tag) {
    return Tag == WaveFormatPCM || Tag == WaveFormatADPCM || Tag == WaveFormatALaw ||
           Tag == WaveFormatMuLaw || Tag == WaveFormatIMAADPCM;
}

// The G.711 expansions, computed once. A code is stored with every other bit (A-law) or all
// bits (µ-law) inverted; the rest is sign, a 3-bit segment and a 4-bit step within it.
struct TG711Tables {
    std::array<std::int16_t, 256> ALaw{}, MuLaw{};
    TG711Tables() {
        for (int Code = 0; Code < 256; ++Code) {
            // Example: code 0xAA becomes 0xFF, so the segment is 7 and T is 240; (240 + 264) << 6
            // is 32256, positive because bit 7 is set. Code 0x2A gives -32256.
            const int A = Code ^ 0x55;
            const int Segment = (A & 0x70) >> 4;
            int T = (A & 0x0F) << 4;
            // The added 8 is half a step, placing the value in the middle of its interval.
            // Segments above 0 also have an implied leading bit, 0x100, which makes up the rest of
            // 0x108.
            if (Segment == 0)
                T += 8;
            else
                T = (T + 0x108) << (Segment - 1);
            ALaw[std::size_t(Code)] = std::int16_t((A & 0x80) ? T : -T);

            // Example: code 0x00 becomes 0xFF, its magnitude is (120 + 132) << 7 = 32256, and the
            // result is 132 - 32256 = -32124. Code 0xFF becomes 0 and gives 132 - 132 = 0.
            const int U = ~Code & 0xFF;
            const int Magnitude = (((U & 0x0F) << 3) + 0x84) << ((U & 0x70) >> 4);
            // 0x84 is the bias added before encoding.
            MuLaw[std::size_t(Code)] = std::int16_t((U & 0x80) ? 0x84 - Magnitude : Magnitude - 0x84);
        }
    }
};

// The tables are built on the first call, which the language makes safe for concurrent callers,
// and are only read afterwards.
const TG711Tables& G711() {
    static const TG711Tables Tables;
    return Tables;
}

// Gain applied to a signed sample, rounded toward zero.
// A sample of at most 16 bits times a gain of at most 65536 fits 32 bits (-32768 × 65536 is
// exactly the smallest 32-bit value), which keeps the loops below vectorisable.
inline std::int32_t Scaled(std::int32_t Value, std::int32_t Gain) {
    // The unsigned constant is cast because it would otherwise turn the division unsigned and
    // spoil negative samples. Division, unlike a right shift, rounds toward zero: -3 at gain 32768
    // gives -1, where a shift would give -2.
    return Value * Gain / std::int32_t(WaveUnityGain);
}

// Copying bytes instead of casting the pointer allows any alignment, since samples can start at
// any offset in the image.
template <class T> T Load(const std::uint8_t* P) {
    T V;
    std::memcpy(&V, P, sizeof V);
    return V;
}

template <class T> void Store(std::uint8_t* P, T V) {
    std::memcpy(P, &V, sizeof V);
}

// Samples as signed values: 16-bit as they are, 8-bit around their centre 128.
struct T16Bit {
    // K counts samples, not bytes, so callers index both sample widths alike.
    static std::int32_t Read(const std::uint8_t* P, std::size_t K) {
        return Load<std::int16_t>(P + 2 * K);
    }
    static void Write(std::uint8_t* P, std::size_t K, std::int32_t V) {
        Store(P + 2 * K, std::int16_t(V));
    }
};
struct T8Bit {
    // Centring matters for the gain: the stored value 128 is silence and must stay 128 at any
    // gain, which scaling the raw byte would not achieve.
    static std::int32_t Read(const std::uint8_t* P, std::size_t K) { return std::int32_t(P[K]) - 128; }
    static void Write(std::uint8_t* P, std::size_t K, std::int32_t V) { P[K] = std::uint8_t(V + 128); }
};

// One loop per pair of channel counts, so that each runs without a branch per sample.
template <class TSample>
[[gnu::always_inline]] inline void ConvertFrames(const std::uint8_t* __restrict In, std::uint8_t* __restrict Out, std::uint32_t Frames,
                   std::uint16_t From, std::uint16_t To, std::int32_t Left, std::int32_t Right) {
    using S = TSample;
    // Mono to mono ignores the gains. In and Out are declared not to overlap, so the output must
    // be a separate image, as it is in ConvertChannels.
    if (From == 1 && To == 1) {
        for (std::size_t I = 0; I < Frames; ++I)
            S::Write(Out, I, S::Read(In, I));
    } else if (From == 1) {
        for (std::size_t I = 0; I < Frames; ++I) {
            const std::int32_t A = S::Read(In, I);
            S::Write(Out, 2 * I, Scaled(A, Left));
            S::Write(Out, 2 * I + 1, Scaled(A, Right));
        }
    } else if (To == 1) {
        // Each side is scaled and rounded before the sum. Two 16-bit samples add up to -65536 at
        // the lowest, and halving brings that back to -32768, so the result needs no clamping. At
        // full gain 100 and 50 give 75.
        for (std::size_t I = 0; I < Frames; ++I)
            S::Write(Out, I, (Scaled(S::Read(In, 2 * I), Left) + Scaled(S::Read(In, 2 * I + 1), Right)) / 2);
    } else {
        // Reached for any remaining pair of counts but written for stereo to stereo; the caller
        // must admit only 1 and 2 channels.
        for (std::size_t I = 0; I < Frames; ++I) {
            S::Write(Out, 2 * I, Scaled(S::Read(In, 2 * I), Left));
            S::Write(Out, 2 * I + 1, Scaled(S::Read(In, 2 * I + 1), Right));
        }
    }
}

// The conversion of 8- or 16-bit samples. The 32-bit products vectorise well only with the
// wider integer instructions, so a copy for processors that have them is chosen when the
// program is loaded. The loader makes that choice before a sanitizer's run-time is ready, so
// the sanitizer builds keep the one plain copy.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DAYLARK_SAMPLE_CLONES
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                      \
    __has_feature(memory_sanitizer)
#define DAYLARK_SAMPLE_CLONES
#endif
#endif
#ifndef DAYLARK_SAMPLE_CLONES
#define DAYLARK_SAMPLE_CLONES [[gnu::target_clones("avx2", "default")]]
#endif
DAYLARK_SAMPLE_CLONES void ConvertSamples(
    std::uint16_t Bits, const std::uint8_t* In, std::uint8_t* Out, std::uint32_t Frames,
    std::uint16_t From, std::uint16_t To, std::int32_t Left, std::int32_t Right) {
    // ConvertFrames is forced inline so that its loops are compiled into each processor-specific
    // copy of this function. Any width other than 16 is treated as 8 bits, so the caller has to
    // check the width first.
    if (Bits == 16)
        ConvertFrames<T16Bit>(In, Out, Frames, From, To, Left, Right);
    else
        ConvertFrames<T8Bit>(In, Out, Frames, From, To, Left, Right);
}

// Reads the chunk structure of an open wave file, positions counted from the file's start.
class TWaveReader {
  public:
    // Holds a reference to the file and a view of the name, so both must outlive the reader.
    TWaveReader(TFile& File, std::u16string_view FileName) : F(File), Name(FileName) {}

    // Reads Count bytes at Pos when the file holds them; never asks for bytes past its end,
    // so that a short file gives no read warning.
    bool ReadAt(std::int64_t Pos, void* Buf, std::size_t Count) {
        // A read may end exactly at the end of the file: of 44 bytes, 8 can be read at 36 but not
        // at 37.
        if (Pos < 0 || Pos + std::int64_t(Count) > F.FileSize()) return false;
        return F.Seek(Pos) && F.BlockRead(Buf, Count);
    }

    // One warning on screen per file; further unknown chunks go to the log only, so that a
    // damaged file cannot raise a message for every few bytes.
    void UnknownChunk(const char (&Id)[4]) {
        const std::vector<std::u16string> Params{IdText(Id), std::u16string(Name)};
        if (UnknownShown++ == 0)
            Warning(u"Unknown chunk id %1 in file %2!", Params);
        else
            MainLogAdd(ReplaceParams(u"Unknown chunk id %1 in file %2!", Params), mlWarning);
    }

  private:
    TFile& F;
    std::u16string_view Name;
    int UnknownShown = 0;
};

} // namespace

std::int16_t ALawToLinear(std::uint8_t Code) {
    return G711().ALaw[Code];
}

std::int16_t MuLawToLinear(std::uint8_t Code) {
    return G711().MuLaw[Code];
}

// Both sizes are rounded up separately from the bit count. 16-bit stereo at 44100 gives 4 bytes
// per frame and 176400 per second; 12-bit mono at 8000 gives 2 bytes per frame but 12000 per
// second, not 16000.
TWave::TWave(std::uint16_t Channels, std::uint16_t BitsPerSample, std::uint32_t SampleRate) {
    FFormat.FormatTag = WaveFormatPCM;
    FFormat.Channels = Channels;
    FFormat.SampleRate = SampleRate;
    const std::uint64_t FrameBits = std::uint64_t(Channels) * BitsPerSample;
    FFormat.BytesPerSecond = std::uint32_t((FrameBits * SampleRate + 7) / 8);
    FFormat.BytesPerSample = std::uint16_t((FrameBits + 7) / 8);
    FFormat.BitsPerSample = BitsPerSample;
}

// WithoutData is left alone: ReadFromFile clears first and must still see what the caller chose.
void TWave::Clear() {
    FFormat = {};
    FSampleCount = 0;
    FPreDataSize = 0;
    FDataBytes = 0;
    FImage.reset();
    FImageSize = 0;
}

// Before an image exists the offset is 0 and the result is null, so check HasData before reading
// through it.
const std::uint8_t* TWave::Data() const {
    return reinterpret_cast<const std::uint8_t*>(FImage.get()) + FPreDataSize;
}

std::uint8_t* TWave::Data() {
    return reinterpret_cast<std::uint8_t*>(FImage.get()) + FPreDataSize;
}

std::uint32_t TWave::Length() const {
    if (FFormat.SampleRate == 0) return 0;
    // The product needs 64 bits: in 32 it would overflow after 4294967 frames, about 97 seconds at
    // 44100. For example, 22050 frames at 44100 give 500.
    return std::uint32_t(std::uint64_t(FSampleCount) * 1000 / FFormat.SampleRate);
}

bool TWave::ReadFromFile(std::u16string_view FileName) {
    Clear();
    TFile File;
    if (!File.Open(FileName, fmReadOnly, ffNoByteOrderMark | ffSequentialScan)) return false;
    const bool Read = ReadChunks(File, FileName);
    File.Close(false);
    // ReadChunks may fail after filling in the format or the counts; clearing keeps such a
    // half-read state from callers.
    if (!Read) Clear();
    return Read;
}

bool TWave::ReadChunks(TFile& File, std::u16string_view FileName) {
    const bool HeadersOnly = WithoutData;
    const std::u16string Name(FileName);
    const std::int64_t Size = File.FileSize();
    TWaveReader Reader(File, Name);
    TWaveRIFFHeader Head{};
    if (!Reader.ReadAt(0, &Head, sizeof Head)) {
        IOErrorMessage(Name, u"File truncated.");
        return false;
    }
    if (!SameId(Head.GroupID, "RIFF") || !SameId(Head.RiffType, "WAVE")) {
        IOErrorMessage(Name, u"File is not wave.");
        return false;
    }
    const auto FollowingNow =
        std::uint32_t(std::min<std::int64_t>(Size - 8, std::numeric_limits<std::uint32_t>::max()));
    // The header read above guarantees a size of at least 12, so the subtraction stays positive. A
    // file of 1044 bytes should state 1036. Only the image in memory is corrected, not the file.
    const bool Repaired = Head.BytesFollowing != std::uint32_t(Size - 8);
    if (Repaired) Warning(u"Wave bytes following repaired.");

    // LIST chunks are entered rather than skipped: their sub-chunks follow the 4-byte list
    // type and are read in the same loop, so nesting costs no recursion.
    std::int64_t Pos = sizeof Head;
    bool Loaded = false;
    // Fewer than 8 bytes left cannot hold a chunk head and are ignored.
    while (Pos + std::int64_t(sizeof(TWaveChunk)) <= Size) {
        TWaveChunk Chunk{};
        if (!Reader.ReadAt(Pos, &Chunk, sizeof Chunk)) break;
        const std::int64_t Start = Pos + std::int64_t(sizeof Chunk);
        // Chunks are padded to an even length: a size of 5 at Start 44 leads to 50. The sum is
        // 64-bit, so a huge size cannot wrap round but moves past the end and stops the loop.
        // Every step advances by at least the 8-byte head, so the loop ends even on zero sizes.
        std::int64_t Next = Start + Chunk.ChunkSize + (Chunk.ChunkSize & 1);
        if (SameId(Chunk.ChunkId, "fmt ")) {
            // Only the 16 common bytes are read; a longer format chunk has its extension skipped
            // through Next.
            if (!Reader.ReadAt(Start, &FFormat, sizeof FFormat)) {
                IOErrorMessage(Name, u"File truncated.");
                return false;
            }
            if (!KnownFormat(FFormat.FormatTag)) {
                ErrorMsg(u"Invalid wave format. Chunk format tag is %1.",
                         {NumToText(FFormat.FormatTag, ofIO)});
                return false;
            }
        } else if (SameId(Chunk.ChunkId, "fact")) {
            // The result may be ignored: when the value lies past the end of the file the count
            // stays as it was, and a count of 0 is worked out from the data size.
            Reader.ReadAt(Start, &FSampleCount, sizeof FSampleCount);
        } else if (SameId(Chunk.ChunkId, "data")) {
            // A recorder that never came back to fill in the size leaves it too large; the
            // samples the file holds are taken.
            FDataBytes = std::min<std::uint64_t>(Chunk.ChunkSize, std::uint64_t(Size - Start));
            // Checked before anything is allocated, and also when only headers are read, so
            // GetWaveLength gives 0 for such a file.
            if (FDataBytes > MaxWaveDataBytes) {
                IOErrorMessage(Name, u"Wave data too large.");
                return false;
            }
            const std::uint64_t FrameBits = std::uint64_t(FFormat.BitsPerSample) * FFormat.Channels;
            // A count from an earlier "fact" chunk wins. Otherwise 176400 bytes of 16-bit stereo
            // give 1411200 / 32 = 44100 frames. Without a format so far FrameBits is 0 and the
            // division is skipped.
            if (FSampleCount == 0 && FrameBits > 0)
                FSampleCount = std::uint32_t(FDataBytes * 8 / FrameBits);
            if (!HeadersOnly) {
                // The image keeps whatever precedes the samples, so this offset can exceed the 44
                // bytes of a plain header. Chunks behind the samples are still walked but are not
                // kept.
                FPreDataSize = std::size_t(Start);
                NewImage(FPreDataSize + std::size_t(FDataBytes));
                if (!Reader.ReadAt(0, FImage.get(), FImageSize)) return false;
                auto* ImageHead = reinterpret_cast<TWaveRIFFHeader*>(FImage.get());
                if (Repaired) ImageHead->BytesFollowing = FollowingNow;
                auto* DataHead = reinterpret_cast<TWaveChunk*>(FImage.get() + Start - sizeof Chunk);
                // The head in the image must state the bytes really held, as the size in the file
                // may have been cut down above.
                DataHead->ChunkSize = std::uint32_t(FDataBytes);
                Loaded = true;
            }
        } else if (SameId(Chunk.ChunkId, "LIST")) {
            Next = Start + 4;
        } else if (!SkippedChunk(Chunk.ChunkId)) {
            Reader.UnknownChunk(Chunk.ChunkId);
        }
        Pos = Next;
    }
    // Done after the loop, so that a "fact" chunk behind the data is taken into account. With
    // headers only, nothing is loaded and the format stays as the file states it.
    if (Loaded && (FFormat.FormatTag == WaveFormatALaw || FFormat.FormatTag == WaveFormatMuLaw))
        ExpandG711();
    // A file without a data chunk also counts as read; HasData tells whether samples were loaded.
    return true;
}

void TWave::ExpandG711() {
    // One byte per sample: the frames the data really holds, whatever a "fact" chunk said.
    const std::uint16_t Channels = FFormat.Channels;
    // Without channels there is no frame to divide by; the wave is emptied, yet ReadFromFile still
    // reports success.
    if (Channels == 0) {
        Clear();
        return;
    }
    FSampleCount = std::uint32_t(std::min<std::uint64_t>(FSampleCount, FDataBytes / Channels));
    const auto& Table = FFormat.FormatTag == WaveFormatALaw ? G711().ALaw : G711().MuLaw;
    // The codes are copied out first because NewImage below frees the image they lie in.
    const std::string Codes(FImage.get() + FPreDataSize, std::size_t(FSampleCount) * Channels);
    FFormat.FormatTag = WaveFormatPCM;
    FFormat.BitsPerSample = 16;
    FFormat.BytesPerSample = std::uint16_t(2 * Channels);
    FFormat.BytesPerSecond = FFormat.SampleRate * FFormat.BytesPerSample;
    // Twice the codes, at most 512 MiB given the limit on loaded data, which the header's 32-bit
    // sizes can hold.
    FDataBytes = std::uint64_t(2) * Channels * FSampleCount;
    FPreDataSize = sizeof(TCompleteWave);
    NewImage(FPreDataSize + std::size_t(FDataBytes));
    WriteHeader();
    std::uint8_t* Out = Data();
    for (std::size_t I = 0; I < Codes.size(); ++I)
        Store<std::int16_t>(Out + 2 * I, Table[static_cast<std::uint8_t>(Codes[I])]);
}

// Needs FFormat and FDataBytes already set and an image of at least 44 bytes. The size after the
// first 8 bytes is 36 plus the data: 1000 bytes of samples give 1036.
void TWave::WriteHeader() {
    TCompleteWave H{};
    std::memcpy(H.Head.GroupID, "RIFF", 4);
    H.Head.BytesFollowing = std::uint32_t(sizeof(TCompleteWave) - 8 + FDataBytes);
    std::memcpy(H.Head.RiffType, "WAVE", 4);
    std::memcpy(H.FormatChunk.ChunkId, "fmt ", 4);
    H.FormatChunk.ChunkSize = sizeof(TWaveFormatChunk);
    H.Format = FFormat;
    std::memcpy(H.DataChunk.ChunkId, "data", 4);
    H.DataChunk.ChunkSize = std::uint32_t(FDataBytes);
    std::memcpy(FImage.get(), &H, sizeof H);
}

// Frees the previous image, so pointers obtained from Data or Image before the call are no longer
// valid.
void TWave::NewImage(std::size_t Size) {
    FImage.reset(new char[Size]);
    FImageSize = Size;
}

// The sizes must be set before WriteHeader, which copies them into the image. 100 frames of 4
// bytes give 400 data bytes and an image of 444.
void TWave::Allocate(std::uint32_t Count, bool Silent) {
    FSampleCount = Count;
    FDataBytes = std::uint64_t(Count) * FFormat.BytesPerSample;
    FPreDataSize = sizeof(TCompleteWave);
    NewImage(FPreDataSize + std::size_t(FDataBytes));
    WriteHeader();
    if (Silent) std::memset(Data(), 0, std::size_t(FDataBytes));
}

void TWave::SetSampleCount(std::uint32_t Count) {
    Allocate(Count, true);
}

bool TWave::WriteToFile(std::u16string_view FileName) const {
    return WriteBufferToFile(FileName, Image());
}

std::int32_t TWave::Sample(std::uint64_t Index) const {
    const unsigned Width = FFormat.BitsPerSample / 8;
    if (Width == 0 || FFormat.BitsPerSample % 8 != 0 || !HasData()) return 0;
    // Dividing drops an incomplete last sample: 5 bytes of 16-bit data hold indexes 0 and 1.
    if (Index >= FDataBytes / Width) return 0;
    const std::uint8_t* P = Data() + Index * Width;
    switch (FFormat.BitsPerSample) {
    case 8:
        return *P;
    case 16:
        return Load<std::int16_t>(P);
    case 32:
        return Load<std::int32_t>(P);
    default:
        return 0;
    }
}

std::int32_t TWave::Sample(std::uint32_t Index, std::uint16_t Channel) const {
    // Without this check a channel too high would silently read from the next frame. In stereo,
    // frame 3 channel 1 is sample 7, while channel 2 would be sample 8, the left of frame 4.
    if (Channel >= FFormat.Channels) return 0;
    return Sample(std::uint64_t(Index) * FFormat.Channels + Channel);
}

TWave TWave::ConvertChannels(std::uint16_t NewChannels, std::uint32_t Left,
                             std::uint32_t Right) const {
    TWave W(NewChannels, FFormat.BitsPerSample, FFormat.SampleRate);
    // The smaller of the announced and the really held frames, so a "fact" count that is too large
    // cannot lead the loops past the data.
    const std::uint32_t Frames =
        FFormat.BytesPerSample == 0
            ? 0
            : std::uint32_t(std::min<std::uint64_t>(FSampleCount, FDataBytes / FFormat.BytesPerSample));
    const std::uint16_t Bits = FFormat.BitsPerSample, From = FFormat.Channels;
    // The frame size must match channels times width, because Frames was derived from it while the
    // loops step by the sample width.
    const bool Converted = HasData() && FFormat.FormatTag == WaveFormatPCM &&
                           (Bits == 8 || Bits == 16) && (From == 1 || From == 2) &&
                           (NewChannels == 1 || NewChannels == 2) &&
                           FFormat.BytesPerSample == From * Bits / 8;
    // Zeroing is left out when converting, since the loops then write every sample.
    W.Allocate(Frames, !Converted);
    if (!Converted) return W;
    // The cap keeps the 32-bit products in Scaled from overflowing.
    Left = std::min(Left, WaveUnityGain);
    Right = std::min(Right, WaveUnityGain);
    const std::uint8_t* In = Data();
    std::uint8_t* Out = W.Data();
    const auto L = std::int32_t(Left), R = std::int32_t(Right);
    ConvertSamples(Bits, In, Out, Frames, From, NewChannels, L, R);
    return W;
}

TWave TWave::ConvertBitsPerSample(std::uint16_t NewBitsPerSample) const {
    TWave W(FFormat.Channels, NewBitsPerSample, FFormat.SampleRate);
    const std::uint32_t Frames =
        FFormat.BytesPerSample == 0
            ? 0
            : std::uint32_t(std::min<std::uint64_t>(FSampleCount, FDataBytes / FFormat.BytesPerSample));
    // Zero-filled at once, so the early return below can hand the wave back as it is.
    W.SetSampleCount(Frames);
    const std::uint16_t Bits = FFormat.BitsPerSample;
    auto Supported = [](std::uint16_t B) { return B == 8 || B == 16 || B == 32; };
    // Only whole frames that fit the 16-bit frame size of both waves are converted.
    if (!HasData() || FFormat.FormatTag != WaveFormatPCM || !Supported(Bits) ||
        !Supported(NewBitsPerSample) ||
        FFormat.BytesPerSample != std::uint32_t(FFormat.Channels) * Bits / 8 ||
        W.FFormat.BytesPerSample != std::uint32_t(FFormat.Channels) * NewBitsPerSample / 8)
        return W;
    const std::uint64_t Count = std::uint64_t(Frames) * FFormat.Channels;
    std::uint8_t* Out = W.Data();
    for (std::uint64_t K = 0; K < Count; ++K) {
        // Through a signed 32-bit value at full scale.
        const std::int32_t V = Sample(K);
        // Sample gives 8-bit values unsigned, so the centre is taken off first. An 8-bit 255
        // becomes 127 << 24, which is 32512 at 16 bits.
        const std::int64_t Full = Bits == 8 ? std::int64_t(V - 128) << 24
                                  : Bits == 16 ? std::int64_t(V) << 16
                                               : V;
        switch (NewBitsPerSample) {
        case 8:
            // Division rounds toward zero: a 16-bit -300 gives -1 and is stored as 127, where a
            // shift would store 126.
            Out[K] = std::uint8_t(Full / (std::int64_t(1) << 24) + 128);
            break;
        case 16:
            Store(Out + 2 * K, std::int16_t(Full / 65536));
            break;
        default:
            Store(Out + 4 * K, std::int32_t(Full));
            break;
        }
    }
    return W;
}

void TWave::ConvertSampleRate(std::uint32_t SampleRate) {
    FFormat.SampleRate = SampleRate;
    FFormat.BytesPerSecond = SampleRate * FFormat.BytesPerSample;
    // The rewritten header is 44 bytes long, so it is put in place only where the samples start at
    // byte 44; elsewhere it would overwrite other parts of the image.
    if (FImageSize >= sizeof(TCompleteWave) && FPreDataSize == sizeof(TCompleteWave)) WriteHeader();
}

// An unreadable file gives 0 as well, so 0 does not tell a failure from an empty wave.
std::uint32_t GetWaveLength(std::u16string_view FileName) {
    if (!FileExistsEx(FileName)) return 0;
    TWave W;
    W.WithoutData = true;
    if (!W.ReadFromFile(FileName)) return 0;
    return W.Length();
}

namespace {

struct TThemeName {
    std::u16string_view Event;
    std::string_view Theme;
};

// The system events and the sound names of the freedesktop theme that mean the same.
constexpr TThemeName ThemeNames[] = {
    {u"SystemAsterisk", "dialog-information"},
    {u"Close", "window-close"},
    {u"SystemHand", "dialog-error"},
    {u".Default", "bell"},
    {u"SystemExclamation", "dialog-warning"},
    {u"SystemExit", "service-logout"},
    {u"Maximize", "window-maximized"},
    {u"MenuCommand", "menu-click"},
    {u"MenuPopup", "menu-popup"},
    {u"Minimize", "window-minimized"},
    {u"Open", "window-new"},
    {u"AppGPFault", "dialog-error"},
    {u"SystemQuestion", "window-question"},
    {u"RestoreDown", "window-unmaximized"},
    {u"RestoreUp", "window-unminimized"},
    {u"SystemStart", "service-login"},
};

// The order is the search order, the user's folder first. HOME serves only when XDG_DATA_HOME is
// unset or not absolute; with neither usable, just the system folders remain.
std::vector<std::string> DataFolders() {
    std::vector<std::string> Folders;
    const char* Home = std::getenv("XDG_DATA_HOME");
    if (Home && Home[0] == '/')
        Folders.emplace_back(Home);
    else if (const char* H = std::getenv("HOME"); H && H[0] == '/')
        Folders.push_back(std::string(H) + "/.local/share");
    const char* Dirs = std::getenv("XDG_DATA_DIRS");
    const std::string List = Dirs && Dirs[0] ? Dirs : "/usr/local/share:/usr/share";
    // Splits at colons and drops empty parts: "/a::/b" gives "/a" and "/b". A missing colon counts
    // as one at the end, so the last part is taken and From then passes the size, ending the loop.
    for (std::size_t From = 0; From <= List.size();) {
        const std::size_t Colon = std::min(List.find(':', From), List.size());
        // Relative entries are ignored, as the base directory rules say.
        if (Colon > From && List[From] == '/') Folders.push_back(List.substr(From, Colon - From));
        From = Colon + 1;
    }
    return Folders;
}

} // namespace

// The event name must match the table exactly, case included. The first folder that holds the file
// wins, so a user's own sound takes precedence over the system's.
std::u16string WinSoundFile(std::u16string_view Event) {
    const auto* Entry = std::find_if(std::begin(ThemeNames), std::end(ThemeNames),
                                     [Event](const TThemeName& N) { return N.Event == Event; });
    if (Entry == std::end(ThemeNames)) return {};
    for (const std::string& Folder : DataFolders()) {
        const std::u16string File = ProgramName(Folder + "/sounds/freedesktop/stereo/" +
                                                std::string(Entry->Theme) + ".wav");
        if (FileExistsEx(File)) return File;
    }
    return {};
}
