#pragma once
// Standard output of daylark-cli: a stream buffer over a file descriptor that keeps the
// system's error code of the first write that failed, so that a full disk or a closed pipe is
// reported with its reason and not taken for success.

#include <cstddef>
#include <iosfwd>
#include <streambuf>
#include <string>
#include <vector>

class TDescriptorBuffer : public std::streambuf {
  public:
    explicit TDescriptorBuffer(int Fd);
    TDescriptorBuffer(const TDescriptorBuffer&) = delete;
    TDescriptorBuffer& operator=(const TDescriptorBuffer&) = delete;

    // The errno of the first failed write; 0 while every write succeeded. After a failure
    // nothing more is written.
    int Error() const { return FError; }

  protected:
    int_type overflow(int_type C) override;
    std::streamsize xsputn(const char* Data, std::streamsize Count) override;
    int sync() override;

  private:
    bool WriteAll(const char* Data, std::size_t Size);
    bool Drain();

    int Fd;
    int FError = 0;
    std::vector<char> Buffer;
};

// Why writing to Out failed, for a message: the system's text when Out writes through a
// TDescriptorBuffer, else a plain statement.
std::string OutputFault(const std::ostream& Out);
