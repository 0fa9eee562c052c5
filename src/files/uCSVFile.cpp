/*
 * Turns a text file into records: ReadLine takes raw lines from the file object until one is not
 * to be skipped, then hands it to SplitCSVLine, which keeps no state and can split a line from
 * elsewhere too. FLinesRead counts lines taken from the file and FLineIndex records returned, so
 * they drift apart with each skipped line.
 */
#include "files/uCSVFile.h"

TCSVFile::TCSVFile(std::int32_t ColumnCount) : FColumnCount(ColumnCount < 0 ? 0 : ColumnCount) {}

TCSVFile::~TCSVFile() {
    Close();
}

bool TCSVFile::Open(std::u16string_view FileName) {
    FFile.SetDefaultCharset(fcAnsi);
    return FFile.Open(FileName, fmReadOnly, ffSequentialScan);
}

bool TCSVFile::Close() {
    return !FFile.Opened() || FFile.Close(false);
}

bool TCSVFile::Eof() const {
    return !FFile.Opened() || FFile.Eof();
}

TArrayOfString SplitCSVLine(std::u16string_view Line, std::int32_t ColumnCount) {
    TArrayOfString Fields(std::size_t(ColumnCount > 0 ? ColumnCount : 0));
    std::int32_t Index = 0;
    std::u16string Field;
    // A positive ColumnCount lets Index run past the last column, and those fields are dropped.
    // The clear is needed because a dropped or moved-from string may still hold text.
    auto Store = [&] {
        if (ColumnCount == 0)
            Fields.push_back(std::move(Field));
        else if (Index < ColumnCount)
            Fields[std::size_t(Index)] = std::move(Field);
        Field.clear();
        ++Index;
    };
    // Plain characters are copied in runs: Run is the first one not yet copied.
    bool Quoted = false;
    std::size_t Run = 0;
    const auto CopyRun = [&](std::size_t End) { Field.append(Line.substr(Run, End - Run)); };
    for (std::size_t I = 0; I < Line.size(); ++I) {
        const char16_t C = Line[I];
        if (Quoted) {
            if (C != u'"') continue;
            CopyRun(I);
            // The increment skips the second quote as well, since Run is then set to I + 1.
            if (I + 1 < Line.size() && Line[I + 1] == u'"')
                Field += Line[I++];
            else
                Quoted = false;
        } else if (C == u'\t' || C == u',' || C == u';') {
            CopyRun(I);
            Store();
        } else if (C == u'"') {
            CopyRun(I);
            Quoted = true;
        } else {
            continue;
        }
        Run = I + 1;
    }
    CopyRun(Line.size());
    Store();
    return Fields;
}

TArrayOfString TCSVFile::ReadLine() {
    if (!FFile.Opened()) return {};
    std::u16string Line;
    for (;;) {
        if (!FFile.Readln(Line)) return TArrayOfString(std::size_t(FColumnCount));
        ++FLinesRead;
        if (!Line.empty() && (AcceptRemark || Line.front() != u'#')) break;
    }
    // The line is already counted, so the first line of the file gives 0.
    FFileLine = FLinesRead - 1;
    TArrayOfString Fields = SplitCSVLine(Line, FColumnCount);
    ++FLineIndex;
    return Fields;
}
