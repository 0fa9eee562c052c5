#pragma once
// Delimited text read one record at a time: the place lists and the language files.
//
// Fields are separated by a tab, a comma or a semicolon, all three alike and also mixed in one
// line. A double quote outside a quoted stretch starts one and is dropped; inside it the
// separators are plain characters, two double quotes stand for one, and a single one ends the
// stretch and is dropped. Nothing is trimmed. A record is one line as TFile reads it (CR LF or
// LF, the charset from the byte-order mark, ANSI without one); a quoted stretch never goes on
// onto the next line.

#include "files/uFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TArrayOfString = std::vector<std::u16string>;

class TCSVFile {
  public:
    // ColumnCount 0 returns as many fields as each line has; a positive count returns exactly
    // that many, the missing ones empty and the ones beyond it dropped.
    explicit TCSVFile(std::int32_t ColumnCount);
    ~TCSVFile();
    TCSVFile(const TCSVFile&) = delete;
    TCSVFile& operator=(const TCSVFile&) = delete;

    // Opens for reading; false when the user gave up on the file layer's retry offer.
    bool Open(std::u16string_view FileName);
    // True also when nothing was open.
    bool Close();
    // True when no file is open or its end is reached.
    bool Eof() const;

    // The next record. Empty lines are skipped, and so are lines beginning with "#" unless
    // AcceptRemark is set. At the end of the file the result is ColumnCount empty fields and
    // LineIndex stays; with no file open it is empty.
    TArrayOfString ReadLine();

    // Records returned so far.
    std::int32_t LineIndex() const { return FLineIndex; }
    // The line of the file the last record came from, counted from 0 (skipped empty and
    // remark lines included), so that a complaint about a record can name its line.
    std::int64_t FileLine() const { return FFileLine; }

    // Return "#" lines as records instead of skipping them.
    bool AcceptRemark = false;

  private:
    TFile FFile;
    std::int32_t FColumnCount;
    std::int32_t FLineIndex = 0;
    std::int64_t FFileLine = -1;
    std::int64_t FLinesRead = 0;
};

// The fields of one line by the rules above, as ReadLine splits it.
TArrayOfString SplitCSVLine(std::u16string_view Line, std::int32_t ColumnCount);
