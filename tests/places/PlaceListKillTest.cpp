// A process killed while it saves a place list leaves the complete old or the complete new
// file.

#include "places/uPlaceFiles.h"
#include "text/uTypes.h"

#include "KillDuringRewrite.h"

namespace {

// 30,000 places whose longitudes tell the generation.
void FillList(TDb& Db, int Generation) {
    Db.New(16, "QDlp", 0);
    Db.SetItems(30000);
    for (int I = 1; I <= Db.DbItemCount; ++I) {
        Db.DbItems[std::size_t(I)].Name = u"Place " + UTF8ToText(std::to_string(I));
        Db.DbItems[std::size_t(I)].Data<TFloPoint>() = {Generation + I / 1e6, -I / 1e4};
    }
}

TEST(PlaceListKill, KilledSaveLeavesOldOrNew) {
    TTempFolder Folder;
    const std::string Path = Folder.Path + "/World.csv";
    const auto Expected = [](int Generation) {
        TDb Db;
        FillList(Db, Generation);
        return "\xEF\xBB\xBF" + TextToUTF8(PlaceListText(Db));
    };
    WriteBytes(Path, Expected(0));
    const auto Rewrite = [&](int Generation) {
        TDb Db;
        FillList(Db, Generation);
        return SavePlaceList(Db, Folder.Name("World.csv"));
    };
    KillDuringRewrites(Path, Rewrite, Expected);
}

} // namespace
