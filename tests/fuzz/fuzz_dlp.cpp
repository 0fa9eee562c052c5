// The binary place file decoder on arbitrary bytes, without files. A list that decodes is
// encoded again, which must decode to the same names and coordinates bit for bit.

#include "PlaceFuzz.h"
#include "places/uDb.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    TDb Db;
    Db.New(16, "QDlp", 0);
    if (!Db.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(Data), Size),
                          u"input.dlp"))
        return 0;
    Check(Db.DbItemCount >= 0 && Db.DbItemCount <= 256);
    for (const TDbItem& Item : Db.DbItems)
        Check(Item.PData.size() == 16);
    TDb Again;
    Again.New(16, "QDlp", 0);
    Check(Again.LoadFromBytes(Db.SaveToBytes(Db.SavedHead()), u"copy.dlp"));
    CheckSamePlaces(Db, Again);
    return 0;
}
