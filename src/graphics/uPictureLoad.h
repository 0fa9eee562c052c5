#pragma once
// A picture decoded on a worker thread while the program does other work, such as the map
// the main window shows once its windows are made. The worker never reports anything: when
// it cannot read or decode the file, the caller loads the picture itself on the main
// thread, which shows the messages as any load does.

#include "graphics/uRasterBitmap.h"

#include <future>
#include <memory>
#include <string>

class TPictureLoad {
  public:
    TPictureLoad() = default;
    // Waits for a running worker.
    ~TPictureLoad();
    TPictureLoad(const TPictureLoad&) = delete;
    TPictureLoad& operator=(const TPictureLoad&) = delete;

    // Starts decoding FileName (a full name; the extension chooses the format).
    void Start(const std::u16string& FileName);
    // The decoded picture of FileName; null when the worker decoded another file, failed or
    // was never started. A second call gives null.
    std::unique_ptr<TRasterBitmap> Take(const std::u16string& FileName);

  private:
    std::u16string FFileName;
    std::future<std::unique_ptr<TRasterBitmap>> FResult;
};
