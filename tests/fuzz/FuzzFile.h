#pragma once
// The file readers take file names, so each input is written to a file of its own in a
// private folder made once per fuzzing process and removed when it ends.

#include "text/uCharset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

inline std::string FuzzFolder() {
    // A plain array, so that it still holds the name when the clean-up runs at exit.
    static char Folder[] = "/tmp/daylark-fuzz-XXXXXX";
    static const bool Made = [] {
        if (!::mkdtemp(Folder)) std::abort();
        std::atexit([] {
            std::error_code Ignored;
            std::filesystem::remove_all(Folder, Ignored);
        });
        return true;
    }();
    (void)Made;
    return std::string(Folder) + "/";
}

// The input as the content of FuzzFolder() + Name; the name as the program names files.
inline std::u16string WriteInput(const char* Name, const std::uint8_t* Data, std::size_t Size) {
    const std::string Path = FuzzFolder() + Name;
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (Fd < 0) std::abort();
    for (std::size_t Done = 0; Done < Size;) {
        const ssize_t N = ::write(Fd, Data + Done, Size - Done);
        if (N <= 0) std::abort();
        Done += std::size_t(N);
    }
    ::close(Fd);
    return UTF8ToText(Path);
}

inline void Check(bool Condition) {
    if (!Condition) std::abort();
}
