// The CSV reader and the place text format on arbitrary files.
//
// Beyond the sanitizers' checks: a reader of N columns always returns N fields, the records
// never yield more places than the file has records, and a loaded list saved as text reads
// back with the same names and the same coordinates bit for bit.

#include "PlaceFuzz.h"
#include "files/uCSVFile.h"
#include "text/uTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::u16string Name = WriteInput("input.csv", Data, Size);
    std::int32_t Records = 0;
    for (const std::int32_t Columns : {0, 3}) {
        TCSVFile File(Columns);
        File.AcceptRemark = Columns == 3;
        Check(File.Open(Name));
        while (!File.Eof()) {
            const TArrayOfString Fields = File.ReadLine();
            if (Columns > 0)
                Check(Fields.size() == std::size_t(Columns));
            else
                Check(!Fields.empty() || File.Eof());
        }
        if (Columns == 3) Records = File.LineIndex();
        Check(File.Close());
    }
    TDb Db;
    Db.New(16, "QDlp", 0);
    Check(LoadPlaceList(Db, Name));
    Check(Db.DbItemCount <= Records);
    SortPlaces(Db, TPlaceSort(Size % 3));
    CheckSavedListReadsBack(Db, "copy.csv");
    return 0;
}
