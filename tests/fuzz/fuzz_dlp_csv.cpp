// A binary place list saved as a text file, as the convert command does it: the bytes are
// decoded, the list is saved as CSV and loaded again. The text file must give back the same
// names and coordinates bit for bit, or the save must be refused with one message naming a
// place and leave no file behind.

#include "PlaceFuzz.h"
#include "places/uPlaceFiles.h"
#include "services/uMsg.h"

#include <string_view>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    TDb Db;
    Db.New(16, "QDlp", 0);
    if (!Db.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(Data), Size),
                          u"input.dlp"))
        return 0;
    const std::string Path = FuzzFolder() + "copy.csv";
    ::unlink(Path.c_str());
    TRecordingPresenter Recorder;
    TScopedPresenter Scope(Recorder);
    if (!SavePlaceList(Db, UTF8ToText(Path))) {
        Check(Recorder.Messages.size() == 1 && Recorder.Messages[0].Text.starts_with(u"Place "));
        Check(::access(Path.c_str(), F_OK) != 0);
        return 0;
    }
    TDb Again;
    Again.New(16, "QDlp", 0);
    Check(LoadPlaceList(Again, UTF8ToText(Path)));
    Check(Recorder.Messages.empty());
    CheckSamePlaces(Db, Again);
    return 0;
}
