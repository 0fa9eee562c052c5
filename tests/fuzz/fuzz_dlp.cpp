// The binary place file loader on arbitrary files. A file that loads is saved and loaded
// again, which must give the same names and coordinates bit for bit.

#include "FuzzFile.h"
#include "uPlaceFiles.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    TDb Db;
    Db.New(16, "QDlp", 0);
    if (!LoadPlaceList(Db, WriteInput("input.dlp", Data, Size))) return 0;
    Check(Db.DbItemCount >= 0 && Db.DbItemCount <= 256);
    const std::u16string Copy = UTF8ToText(FuzzFolder() + "copy.dlp");
    Check(SavePlaceList(Db, Copy));
    TDb Again;
    Again.New(16, "QDlp", 0);
    Check(LoadPlaceList(Again, Copy));
    Check(Again.DbItemCount == Db.DbItemCount);
    for (int I = 1; I <= Db.DbItemCount; ++I) {
        const TDbItem& A = Db.DbItems[std::size_t(I)];
        const TDbItem& B = Again.DbItems[std::size_t(I)];
        Check(A.Name == B.Name && A.PData == B.PData);
    }
    return 0;
}
