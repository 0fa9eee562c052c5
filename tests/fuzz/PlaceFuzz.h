#pragma once
// What the place list fuzz targets share: a list that loaded and is saved again, in bytes or
// under another name, must load back with the same names and the same coordinates bit for bit.

#include "FuzzFile.h"
#include "places/uPlaceFiles.h"

inline void CheckSamePlaces(const TDb& Db, const TDb& Again) {
    Check(Again.DbItemCount == Db.DbItemCount);
    for (int I = 1; I <= Db.DbItemCount; ++I) {
        const TDbItem& A = Db.DbItems[std::size_t(I)];
        const TDbItem& B = Again.DbItems[std::size_t(I)];
        Check(A.Name == B.Name && A.PData == B.PData);
    }
}

inline void CheckSavedListReadsBack(TDb& Db, const char* CopyName) {
    const std::u16string Copy = UTF8ToText(FuzzFolder() + CopyName);
    Check(SavePlaceList(Db, Copy));
    TDb Again;
    Again.New(16, "QDlp", 0);
    Check(LoadPlaceList(Again, Copy));
    CheckSamePlaces(Db, Again);
}
