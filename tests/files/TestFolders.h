#pragma once
// Temporary folders for tests, and the XDG folders pointed into one, so that no test touches
// the real configuration of the account.

#include "text/uCharset.h"
#include "files/uFiles.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

class TTempFolder {
  public:
    TTempFolder() {
        char Pattern[] = "/tmp/daylark-test-XXXXXX";
        Path = ::mkdtemp(Pattern);
    }
    ~TTempFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The folder with a final "/", as the program writes folders.
    std::u16string Name() const { return UTF8ToText(Path) + u"/"; }
    std::u16string Name(const std::string& Below) const { return UTF8ToText(Path + "/" + Below); }

    std::string Path;
};

// XDG_CONFIG_HOME and XDG_RUNTIME_DIR in a temporary folder, the folder variables set from
// them.
class TTestFolders : public TTempFolder {
  public:
    TTestFolders() {
        ::setenv("XDG_CONFIG_HOME", (Path + "/config").c_str(), 1);
        ::mkdir((Path + "/run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (Path + "/run").c_str(), 1);
        InitFolders();
    }
};

inline std::string ReadBytes(const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

inline void WriteBytes(const std::string& Name, const std::string& Bytes) {
    std::ofstream(Name, std::ios::binary) << Bytes;
}
