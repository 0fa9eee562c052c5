#pragma once
// A picture decoded on a worker thread while the program does other work, such as the map
// the main window shows once its windows are made. The worker never reports anything: when
// it cannot read or decode the file, the caller loads the picture itself on the main
// thread, which shows the messages as any load does. Its size is read from the file's header
// at the start, so that a view can be laid out for the picture before it arrives.

#include "graphics/uRasterBitmap.h"

#include <functional>
#include <future>
#include <memory>
#include <string>

// Reads FileName (the extension chooses the format) into Bitmap without a message: false,
// with Bitmap empty, when the file is missing, unreadable or not a picture of its kind.
bool ReadPictureQuietly(const std::u16string& FileName, TRasterBitmap& Bitmap);

class TPictureLoad {
  public:
    TPictureLoad() = default;
    // Waits for a running worker.
    ~TPictureLoad();
    TPictureLoad(const TPictureLoad&) = delete;
    TPictureLoad& operator=(const TPictureLoad&) = delete;

    // Starts decoding FileName (a full name; the extension chooses the format). Done, when
    // given, is called on the worker thread once the result can be taken without waiting.
    void Start(const std::u16string& FileName, std::function<void()> Done = nullptr);
    // The worker was started for FileName and its result not yet taken.
    bool Pending(const std::u16string& FileName) const;
    // The picture's size in pixels as its file's header gives it; 0 x 0 when the header could
    // not be read (the picture may still decode).
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The decoded picture of FileName, waiting for the worker; null when the worker decoded
    // another file, failed or was never started. A second call gives null.
    std::unique_ptr<TRasterBitmap> Take(const std::u16string& FileName);

  private:
    std::u16string FFileName;
    int FWidth = 0, FHeight = 0;
    std::future<std::unique_ptr<TRasterBitmap>> FResult;
    // The worker itself, which outlives the result by the call of Done.
    std::future<void> FWorker;
};
