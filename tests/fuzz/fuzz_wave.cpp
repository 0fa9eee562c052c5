// The wave reader on arbitrary files, and the conversions on what it loads.
//
// Beyond the sanitizers' checks: a loaded image is exactly header plus data and never larger
// than the file (twice the file for expanded A-law and µ-law), a headers-only read agrees on
// the frame count of PCM, and a stereo conversion at full gain keeps 16-bit samples as they
// are.

#include "FuzzFile.h"
#include "files/uWave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::u16string Name = WriteInput("input.wav", Data, Size);
    TWave Headers;
    Headers.WithoutData = true;
    const bool HeadersRead = Headers.ReadFromFile(Name);
    Check(!Headers.HasData());
    TWave W;
    if (!W.ReadFromFile(Name)) return 0;
    Check(HeadersRead);
    if (!W.HasData()) return 0;
    Check(W.Image().size() == W.PreDataSize() + W.DataBytes());
    Check(W.DataBytes() <= 2 * std::uint64_t(Size));
    if (W.Format().FormatTag == WaveFormatPCM && Headers.Format().FormatTag == WaveFormatPCM)
        Check(Headers.SampleCount() == W.SampleCount());
    const std::uint32_t Left = Size > 0 ? Data[0] * 257u : 0;
    const TWave Stereo = W.ConvertChannels(2, Left, WaveUnityGain - Left);
    Check(Stereo.Image().size() == Stereo.PreDataSize() + Stereo.DataBytes());
    Check(Stereo.DataBytes() == std::uint64_t(Stereo.SampleCount()) * Stereo.Format().BytesPerSample);
    const TWave Mono = W.ConvertChannels(1, WaveUnityGain, WaveUnityGain);
    Check(Mono.SampleCount() == Stereo.SampleCount());
    const TWave Same = W.ConvertChannels(2, WaveUnityGain, WaveUnityGain);
    if (W.Format().FormatTag == WaveFormatPCM && W.Format().BitsPerSample == 16 &&
        W.Format().Channels == 2 && W.Format().BytesPerSample == 4)
        for (std::uint64_t K = 0; K < 2ull * Same.SampleCount(); ++K)
            Check(Same.Sample(K) == W.Sample(K));
    const TWave Wide = W.ConvertBitsPerSample(16);
    Check(Wide.SampleCount() == Stereo.SampleCount());
    Check(W.Sample(std::uint64_t(-1)) == 0);
    return 0;
}
