/*
 * Decodes picture files, either directly through ReadPictureQuietly or on a worker thread for
 * TPictureLoad. Start takes the size from the file's header on the calling thread, then launches
 * the worker, which hands its bitmap over through a promise that Take collects. FFileName ties the
 * one pending result to its file. FWorker is a second future covering the whole run of the worker,
 * so waiting on it also covers Done.
 */
#include "graphics/uPictureLoad.h"

#include "files/uFiles.h"
#include "graphics/uPictureFile.h"

#include <QFile>
#include <QImageReader>

#include <fstream>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::unique_ptr<TRasterBitmap> Decode(const std::u16string& FileName) {
    auto Bitmap = std::make_unique<TRasterBitmap>();
    // Whatever went wrong is reported by the caller's own load on the main thread.
    if (!ReadPictureQuietly(FileName, *Bitmap)) return nullptr;
    return Bitmap;
}

} // namespace

bool ReadPictureQuietly(const std::u16string& FileName, TRasterBitmap& Bitmap) {
    try {
        // Opening at the end makes tellg give the file size; the seek to 0 then precedes the read.
        std::ifstream File(SystemName(FileName), std::ios::binary | std::ios::ate);
        if (!File) return false;
        const std::streamoff Size = File.tellg();
        if (Size < 0) return false;
        std::string Stream(std::size_t(Size), '\0');
        File.seekg(0);
        if (!File.read(Stream.data(), Size)) return false;
        Bitmap.ReadFromStream(Stream, PictureExt(FileName));
    } catch (...) {
        // Drops whatever a failed decoder left behind, so the test below reports the failure as
        // false.
        Bitmap.FreeImage();
    }
    return !Bitmap.Empty();
}

TPictureLoad::~TPictureLoad() {
    if (FWorker.valid()) FWorker.wait();
}

void TPictureLoad::Start(const std::u16string& FileName, std::function<void()> Done) {
    // Only one worker runs at a time: a second Start blocks until the first has finished, and its
    // untaken picture is then dropped.
    if (FWorker.valid()) FWorker.wait();
    FFileName = FileName;
    const QSize Size =
        QImageReader(QFile::decodeName(QByteArray::fromStdString(SystemName(FileName)))).size();
    FWidth = Size.isValid() ? Size.width() : 0;
    FHeight = Size.isValid() ? Size.height() : 0;
    std::promise<std::unique_ptr<TRasterBitmap>> Result;
    FResult = Result.get_future();
    FWorker = std::async(std::launch::async,
                         [FileName, Result = std::move(Result), Done = std::move(Done)]() mutable {
                             // The windows being made come first; the picture takes what
                             // processor time they leave, yet still a share of a busy
                             // machine's (a tenth against an ordinary program).
                             setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
                             // The result is set before Done runs, so Done may announce a picture
                             // that Take returns at once.
                             Result.set_value(Decode(FileName));
                             if (Done) Done();
                         });
}

bool TPictureLoad::Pending(const std::u16string& FileName) const {
    return FResult.valid() && FileName == FFileName;
}

// Asking for another file still waits and uses up the result, after which Pending is false for
// every name.
std::unique_ptr<TRasterBitmap> TPictureLoad::Take(const std::u16string& FileName) {
    if (!FResult.valid()) return nullptr;
    std::unique_ptr<TRasterBitmap> Bitmap = FResult.get();
    return FileName == FFileName ? std::move(Bitmap) : nullptr;
}
