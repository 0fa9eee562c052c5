#pragma once
// What the picture fuzz targets share: a small picture limit, so that a declared size of
// billions of pixels is refused rather than allocated, and a private scratch file for the
// readers that start from a file.

#include "graphics/uPictureFile.h"
#include "text/uCharset.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The picture limit of one input: 2^20 pixels, a 4 MiB pixel block. Each reader's target
// sets it with a TScopedPictureLimit around the input it reads.
inline constexpr std::int64_t FuzzPictureLimit = std::int64_t(1) << 20;

// A folder of this process for the files the targets write.
inline const std::string& ScratchDir() {
    static const std::string Dir = [] {
        std::string D = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                        std::string("/daylark-fuzz-") + std::to_string(getpid());
        mkdir(D.c_str(), 0700);
        return D;
    }();
    return Dir;
}

// A file of the given extension in the scratch folder, rewritten for every input.
inline std::u16string ScratchPicture(const std::uint8_t* Data, std::size_t Size,
                                     const std::string& Ext) {
    const std::string Name = ScratchDir() + "/input." + Ext;
    if (FILE* F = std::fopen(Name.c_str(), "wb")) {
        std::fwrite(Data, 1, Size, F);
        std::fclose(F);
    }
    return UTF8ToText(Name);
}
