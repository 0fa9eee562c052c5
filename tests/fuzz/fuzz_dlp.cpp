// The binary place file loader on arbitrary files. A file that loads is saved and loaded
// again, which must give the same names and coordinates bit for bit.

#include "PlaceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    TDb Db;
    Db.New(16, "QDlp", 0);
    if (!LoadPlaceList(Db, WriteInput("input.dlp", Data, Size))) return 0;
    Check(Db.DbItemCount >= 0 && Db.DbItemCount <= 256);
    CheckSavedListReadsBack(Db, "copy.dlp");
    return 0;
}
