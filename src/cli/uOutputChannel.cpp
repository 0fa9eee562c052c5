/*
 * Collects output in a 64 KB block and passes it to a file descriptor with write. A character that
 * finds the block full arrives in overflow, longer texts arrive in xsputn and a flush arrives in
 * sync. Whatever leaves the block goes through WriteAll, which keeps the first errno in FError and
 * refuses all later writing, so OutputFault can still name the cause afterwards.
 */
#include "cli/uOutputChannel.h"

#include "services/uMsg.h"
#include "text/uCharset.h"

#include <cerrno>
#include <ostream>
#include <unistd.h>

TDescriptorBuffer::TDescriptorBuffer(int Fd) : Fd(Fd), Buffer(1 << 16) {
    setp(Buffer.data(), Buffer.data() + Buffer.size());
}

bool TDescriptorBuffer::WriteAll(const char* Data, std::size_t Size) {
    if (FError != 0) return false;
    while (Size > 0) {
        const ssize_t Written = ::write(Fd, Data, Size);
        if (Written < 0) {
            // A signal that interrupts the call before any byte is written is no failure; the same
            // bytes are tried again.
            if (errno == EINTR) continue;
            FError = errno;
            return false;
        }
        // write may take only part of the block, to a pipe for example, so the loop goes on with
        // the rest.
        Data += Written;
        Size -= std::size_t(Written);
    }
    return true;
}

bool TDescriptorBuffer::Drain() {
    const bool Written = WriteAll(pbase(), std::size_t(pptr() - pbase()));
    setp(Buffer.data(), Buffer.data() + Buffer.size());
    return Written;
}

TDescriptorBuffer::int_type TDescriptorBuffer::overflow(int_type C) {
    if (!Drain()) return traits_type::eof();
    // Called with eof, overflow only empties the block; not_eof gives a value that does not read
    // as failure.
    if (traits_type::eq_int_type(C, traits_type::eof())) return traits_type::not_eof(C);
    *pptr() = traits_type::to_char_type(C);
    pbump(1);
    return C;
}

std::streamsize TDescriptorBuffer::xsputn(const char* Data, std::streamsize Count) {
    if (Count <= epptr() - pptr()) {
        traits_type::copy(pptr(), Data, std::size_t(Count));
        pbump(int(Count));
        return Count;
    }
    // A block larger than the room left goes out directly after what is buffered.
    if (!Drain() || !WriteAll(Data, std::size_t(Count))) return 0;
    return Count;
}

int TDescriptorBuffer::sync() {
    return Drain() ? 0 : -1;
}

std::string OutputFault(const std::ostream& Out) {
    const auto* Descriptor = dynamic_cast<const TDescriptorBuffer*>(Out.rdbuf());
    if (Descriptor && Descriptor->Error() != 0)
        return TextToUTF8(ErrorCodeToStr(std::uint32_t(Descriptor->Error())));
    return "the output stream failed";
}
