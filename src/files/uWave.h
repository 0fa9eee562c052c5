#pragma once
// Wave files: TWave reads a RIFF WAVE file into one memory image (header and samples, so the
// image can be written or played as it is), repairs what can be repaired, expands A-law and
// µ-law samples to 16-bit PCM, and converts channels, sample widths and rates. Also the
// lookup of the desktop's sound for a named system event.
//
// Everything here is little-endian as the file format is; the program runs on little-endian
// machines only (checked at compile time).

#include "files/uFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#pragma pack(push, 1)
struct TWaveRIFFHeader {
    char GroupID[4];              // "RIFF"
    std::uint32_t BytesFollowing; // file size - 8
    char RiffType[4];             // "WAVE"
};
struct TWaveChunk {
    char ChunkId[4];
    std::uint32_t ChunkSize;
};
struct TWaveFormatChunk {
    std::uint16_t FormatTag;      // 1 PCM, 2 ADPCM, 6 A-law, 7 µ-law, 17 IMA ADPCM
    std::uint16_t Channels;
    std::uint32_t SampleRate;     // frames per second
    std::uint32_t BytesPerSecond;
    std::uint16_t BytesPerSample; // the block of one frame, all channels
    std::uint16_t BitsPerSample;
};
// The header of a plain PCM wave: RIFF head, "fmt " chunk and the head of the "data" chunk.
struct TCompleteWave {
    TWaveRIFFHeader Head;
    TWaveChunk FormatChunk;
    TWaveFormatChunk Format;
    TWaveChunk DataChunk;
};
#pragma pack(pop)
static_assert(sizeof(TWaveRIFFHeader) == 12 && sizeof(TWaveChunk) == 8 &&
              sizeof(TWaveFormatChunk) == 16 && sizeof(TCompleteWave) == 44);

inline constexpr std::uint16_t WaveFormatPCM = 1;
inline constexpr std::uint16_t WaveFormatADPCM = 2;
inline constexpr std::uint16_t WaveFormatALaw = 6;
inline constexpr std::uint16_t WaveFormatMuLaw = 7;
inline constexpr std::uint16_t WaveFormatIMAADPCM = 17;

// Sample data beyond this size is refused, so that a damaged or hostile file cannot make the
// program hold gigabytes: 256 MiB is about 25 minutes of CD-quality stereo, far more than an
// event sound needs.
inline constexpr std::uint64_t MaxWaveDataBytes = 256u << 20;

// Full-scale gain of the channel conversion: 65536 keeps a sample as it is.
inline constexpr std::uint32_t WaveUnityGain = 65536;

// The 16-bit linear value of an 8-bit G.711 code.
std::int16_t ALawToLinear(std::uint8_t Code);
std::int16_t MuLawToLinear(std::uint8_t Code);

class TWave {
  public:
    // An empty wave without format.
    TWave() = default;
    // An empty PCM wave of this shape: the bytes per second and per frame rounded up to
    // whole bytes.
    TWave(std::uint16_t Channels, std::uint16_t BitsPerSample, std::uint32_t SampleRate);

    // Read the headers only (the length of a file without loading its samples).
    bool WithoutData = false;

    // Reads the file, reporting a file that is no wave and repairing what can be repaired.
    // False when the file could not be read as a wave; the wave then has no usable data.
    bool ReadFromFile(std::u16string_view FileName);
    // Writes the memory image as the whole file.
    bool WriteToFile(std::u16string_view FileName) const;

    const TWaveFormatChunk& Format() const { return FFormat; }
    // Frames (one sample of every channel).
    std::uint32_t SampleCount() const { return FSampleCount; }
    // Allocates the image for Count frames of silence under a fresh header.
    void SetSampleCount(std::uint32_t Count);
    // Milliseconds: SampleCount × 1000 / SampleRate; 0 without a rate.
    std::uint32_t Length() const;
    // The whole image, header included, and the samples inside it.
    std::string_view Image() const { return {FImage.get(), FImageSize}; }
    std::size_t PreDataSize() const { return FPreDataSize; }
    std::uint64_t DataBytes() const { return FDataBytes; }
    const std::uint8_t* Data() const;
    std::uint8_t* Data();
    // Samples are loaded (the image holds the data the headers announce).
    bool HasData() const { return FImageSize > 0; }

    // The sample of Channel in frame Index, and the Index-th sample counted over all
    // channels: 8-bit samples unsigned (0..255), 16- and 32-bit signed; other widths and
    // positions outside the data give 0.
    std::int32_t Sample(std::uint32_t Index, std::uint16_t Channel) const;
    std::int32_t Sample(std::uint64_t Index) const;

    // A new wave of NewChannels (1 or 2) with the same rate and width, each source channel
    // scaled by its gain (0..WaveUnityGain; the left gain for mono): mono to mono copies,
    // mono to stereo writes each sample twice, stereo to mono averages the two scaled
    // channels, stereo to stereo scales each. Quotients are rounded toward zero, 8-bit
    // samples around their centre 128. Only 8- and 16-bit samples of mono or stereo waves
    // are converted; any other wave gives silence of the new shape.
    TWave ConvertChannels(std::uint16_t NewChannels, std::uint32_t Left, std::uint32_t Right) const;
    // A new wave with every sample at the new width (8, 16 or 32 bits): 16 to 8 is the value
    // divided by 256 toward zero plus 128, 8 to 16 the value minus 128 times 256.
    TWave ConvertBitsPerSample(std::uint16_t NewBitsPerSample) const;
    // Changes the rate the samples are played at (no resampling).
    void ConvertSampleRate(std::uint32_t SampleRate);

  private:
    TWaveFormatChunk FFormat{};
    std::uint32_t FSampleCount = 0;
    std::size_t FPreDataSize = 0;
    std::uint64_t FDataBytes = 0;
    // Not a string: a sound is read or converted straight into it, so the bytes are not
    // set twice.
    std::unique_ptr<char[]> FImage;
    std::size_t FImageSize = 0;

    void Clear();
    // A new image of Size bytes, its content undefined.
    void NewImage(std::size_t Size);
    // Count frames under a fresh header; the samples are silence when Silent, else left for
    // the caller to write.
    void Allocate(std::uint32_t Count, bool Silent);
    // The chunks of the open file; false when it is no wave that can be read.
    bool ReadChunks(TFile& File, std::u16string_view FileName);
    // The image of an A-law or µ-law wave replaced by 16-bit PCM under a fresh header.
    void ExpandG711();
    // A fresh 44-byte header for the current format and data size at the start of the image.
    void WriteHeader();
};

// The length in milliseconds of a wave file read without its samples; 0 for a missing file.
std::uint32_t GetWaveLength(std::u16string_view FileName);

// The wave file the desktop's sound theme gives a system event ("SystemHand", ".Default",
// ...), or the empty text. The events are mapped to the names of the freedesktop sound
// theme, looked up as WAV files in the theme folder "sounds/freedesktop/stereo" of the user's
// data folder ($XDG_DATA_HOME) and then of the system's ($XDG_DATA_DIRS), in that order.
std::u16string WinSoundFile(std::u16string_view Event);
