#include "places/uPlaceFiles.h"

#include "files/uCSVFile.h"
#include "files/uFiles.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"
#include "text/uSorts.h"
#include "text/uStrings.h"
#include "text/uTypes.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// TDb reads at most this many entries from one binary file.
constexpr std::int32_t MaxBinaryPlaces = 256;

// Bounds and default of the numbers of a place text file.
constexpr long double MinCoordinate = -2147483648.0L;
constexpr long double MaxCoordinate = 2147483647.0L;

// The complaints about one file shown in full; the rest are counted. A list damaged in every
// line would otherwise make a message as large as the file, and as slow to show and log.
constexpr int MaxShownMessages = 100;

long double ReadCoordinate(const std::u16string& Field, TParserMessages& Messages) {
    long double Value;
    if (PlainDecimalToReal(Field, Value) && Value >= MinCoordinate && Value <= MaxCoordinate)
        return Value;
    return TextToReal(Field, ifIO, &Messages, MinCoordinate, 0, MaxCoordinate);
}

bool LoadText(TDb& Db, const std::u16string& FileName) {
    TCSVFile Reader(0);
    if (!Reader.Open(FileName)) return false;
    TParserMessages Messages;
    Messages.SetLimit(MaxShownMessages);
    Db.SetItems(0);
    while (!Reader.Eof()) {
        const std::int32_t Before = Reader.LineIndex();
        const TArrayOfString Fields = Reader.ReadLine();
        // At the end of the file the reader returns no record; blank and remark lines before
        // it must not become an entry.
        if (Reader.LineIndex() == Before || Fields.size() < 3) continue;
        Db.SetItems(Db.DbItemCount + 1);
        TDbItem& Item = Db.DbItems[std::size_t(Db.DbItemCount)];
        Item.Name = Fields[0];
        TFloPoint& Place = Item.Data<TFloPoint>();
        Messages.SetFirstLine(std::uint32_t(Reader.FileLine()));
        Place.X = double(ReadCoordinate(Fields[1], Messages));
        Place.Y = double(ReadCoordinate(Fields[2], Messages));
    }
    Reader.Close();
    Messages.ShowAndClear(FileName);
    return true;
}

// The item count a binary file declares, or -1 when it cannot be read.
std::int64_t DeclaredItemCount(const std::u16string& FileName) {
    TFile File;
    if (!File.Open(FileName, fmReadOnly, ffSequentialScan | ffNoByteOrderMark)) return -1;
    std::uint8_t Head[16];
    const bool Read =
        File.FileSize() >= std::int64_t(sizeof Head) && File.BlockRead(Head, sizeof Head);
    File.Close(false);
    if (!Read) return -1;
    return std::int64_t(Head[12]) | std::int64_t(Head[13]) << 8 | std::int64_t(Head[14]) << 16 |
           std::int64_t(Head[15]) << 24;
}

// The text of a coordinate that reads back as the very same value, and the shortest such
// text, so that a place typed as 14.4333 is saved as 14.4333 and not with the extended
// digits of its stored binary value. The shortest decimal of the 64-bit value nearly always
// survives the reader's extended step; where it does not, the file form of the number
// formatting is tried, and then the decimals are extended until the reader gives the value
// back (the file form counts decimals from a fixed smallest step, so a tiny value would
// become 0). The search stops at the longest text a 64-bit value can need; a value no decimal
// text reaches (infinite, not a number) keeps the file form.
std::u16string CoordinateText(double Value) {
    const auto ReadsBack = [Value](std::u16string_view Text) {
        long double Read;
        if (!PlainDecimalToReal(Text, Read)) return false;
        const double Back = double(Read);
        return std::memcmp(&Back, &Value, sizeof Value) == 0;
    };
    char Shortest[400];
    const std::to_chars_result End =
        std::to_chars(Shortest, Shortest + sizeof Shortest, Value, std::chars_format::fixed);
    if (End.ec == std::errc()) {
        const std::u16string Candidate(Shortest, End.ptr);
        if (ReadsBack(Candidate)) return Candidate;
    }
    std::u16string Text = RealToText(Value, ofIO);
    if (ReadsBack(Text)) return Text;
    char Digits[1200];
    for (int Decimals = 17; Decimals <= 1080; ++Decimals) {
        std::snprintf(Digits, sizeof Digits, "%.*f", Decimals, Value);
        const std::u16string Candidate(Digits, Digits + std::strlen(Digits));
        if (ReadsBack(Candidate)) return Candidate;
    }
    return Text;
}

// A name as a field. A line starting with "#" is a remark the reader skips, so a name that
// starts with "#" is quoted as well, or its place would vanish from the list when read back.
std::u16string NameField(const std::u16string& Name) {
    if (!Name.starts_with(u'#')) return CSVField(Name);
    return u'"' + ReplaceAll(Name, u"\"", u"\"\"") + u'"';
}

// Why a place cannot be written to a text file so that it reads back as it is, or the empty
// text when it can. The reader takes only numbers within the coordinate bounds (no infinite
// value and no NaN, whose payload no text keeps either), a line break ends a record
// whatever the quoting, and a lone surrogate has no UTF-8 form.
std::u16string TextFileProblem(const TDbItem& Item) {
    const auto Readable = [](double Value) {
        return Value >= MinCoordinate && Value <= MaxCoordinate; // false for NaN
    };
    const std::u16string Range = u" is not a finite number from " +
                                 NumToText(std::int64_t(MinCoordinate), ofIO) + u" to " +
                                 NumToText(std::int64_t(MaxCoordinate), ofIO);
    const TFloPoint& Place = Item.Data<TFloPoint>();
    if (!Readable(Place.X)) return u"its longitude" + Range;
    if (!Readable(Place.Y)) return u"its latitude" + Range;
    if (Item.Name.find_first_of(u"\r\n") != std::u16string::npos)
        return u"its name holds a line break";
    for (std::size_t I = 0; I < Item.Name.size(); ++I) {
        const char16_t C = Item.Name[I];
        const bool High = C >= 0xD800 && C <= 0xDBFF, Low = C >= 0xDC00 && C <= 0xDFFF;
        const bool LowFollows =
            I + 1 < Item.Name.size() && Item.Name[I + 1] >= 0xDC00 && Item.Name[I + 1] <= 0xDFFF;
        if (Low || (High && !LowFollows)) return u"its name holds a broken UTF-16 character";
        if (High) ++I;
    }
    return {};
}

// The whole list is refused when one place cannot be written faithfully: a text file that
// reads back other places than were saved would lose them without a word.
bool CheckTextFilePlaces(const TDb& Db, const std::u16string& FileName) {
    for (int I = 1; I <= Db.DbItemCount; ++I) {
        const TDbItem& Item = Db.DbItems[std::size_t(I)];
        const std::u16string Problem = TextFileProblem(Item);
        if (Problem.empty()) continue;
        IOErrorMessage(FileName, u"Place " + NumToText(I, ofIO) + u" \"" + Item.Name +
                                     u"\" cannot be saved in a text file: " + Problem +
                                     u". The list was not saved; save it as a binary place "
                                     u"file or correct the place.");
        return false;
    }
    return true;
}

} // namespace

bool IsPlaceTextFile(std::u16string_view FileName) {
    const std::size_t Slash = FileName.rfind(u'/');
    const std::size_t Dot = FileName.rfind(u'.');
    if (Dot == FileName.npos || (Slash != FileName.npos && Dot < Slash)) return false;
    std::u16string Extension(FileName.substr(Dot));
    for (char16_t& C : Extension)
        if (C >= u'A' && C <= u'Z') C = char16_t(C - u'A' + u'a');
    return Extension == u".csv";
}

std::u16string PlaceListText(const TDb& Db) {
    std::u16string Text = u"#Place,Longitude,Latitude\r\n";
    for (int I = 1; I <= Db.DbItemCount; ++I) {
        const TDbItem& Item = Db.DbItems[std::size_t(I)];
        const TFloPoint& Place = Item.Data<TFloPoint>();
        Text += NameField(Item.Name) + u',' + CSVField(CoordinateText(Place.X)) + u',' +
                CSVField(CoordinateText(Place.Y)) + u"\r\n";
    }
    return Text;
}

bool LoadPlaceList(TDb& Db, const std::u16string& FileName) {
    if (IsPlaceTextFile(FileName)) return LoadText(Db, FileName);
    if (!Db.LoadFromFile(FileName)) return false;
    // A file cut short has been reported by the loader; this is about the load limit.
    const std::int64_t Declared =
        Db.DbItemCount == MaxBinaryPlaces ? DeclaredItemCount(FileName) : -1;
    if (Declared > Db.DbItemCount)
        IOErrorMessage(FileName, u"Only the first " + NumToText(Db.DbItemCount, ofIO) + u" of " +
                                     NumToText(Declared, ofIO) + u" places were read.");
    return true;
}

bool SavePlaceList(TDb& Db, const std::u16string& FileName) {
    if (IsPlaceTextFile(FileName))
        return CheckTextFilePlaces(Db, FileName) &&
               WriteStringToFile(FileName, PlaceListText(Db), false, fcUTF8);
    if (Db.DbItemCount > MaxBinaryPlaces) {
        IOErrorMessage(FileName, u"A binary place file holds at most " +
                                     NumToText(MaxBinaryPlaces, ofIO) + u" places, this list has " +
                                     NumToText(Db.DbItemCount, ofIO) +
                                     u". Save it as a .csv file.");
        return false;
    }
    return Db.SaveToFile(FileName);
}

void SortPlaces(TDb& Db, TPlaceSort Sort) {
    const int Count = std::max(Db.DbItemCount, 0);
    std::vector<TIndex> Order(std::size_t(Count), 0);
    std::iota(Order.begin(), Order.end(), 1);
    if (Sort == psName) {
        std::vector<std::u16string> Names(std::size_t(Count) + 1);
        for (int I = 1; I <= Count; ++I)
            Names[std::size_t(I)] = Db.DbItems[std::size_t(I)].Name;
        SortStrings(Order, Names, false);
    } else {
        std::vector<double> Keys;
        for (int I = 1; I <= Count; ++I) {
            const TFloPoint& Place = Db.DbItems[std::size_t(I)].Data<TFloPoint>();
            Keys.push_back(Sort == psLongitude ? Place.X : Place.Y);
        }
        SortDouble(true, false, Order, Keys);
    }
    std::vector<TDbItem> Sorted;
    Sorted.reserve(Db.DbItems.size());
    Sorted.push_back(std::move(Db.DbItems[0]));
    int NewIndex = 0;
    for (int Position = 1; Position <= Count; ++Position) {
        const TIndex From = Order[std::size_t(Position - 1)];
        if (From == Db.DbItemIndex) NewIndex = Position;
        Sorted.push_back(std::move(Db.DbItems[std::size_t(From)]));
    }
    Db.DbItems = std::move(Sorted);
    Db.DbItemIndex = NewIndex;
    Db.DbInitComboBoxItems();
    Db.DbInitPanels();
}

bool PlainDecimalToReal(std::u16string_view Text, long double& Value) {
    std::size_t I = 0;
    const bool Negative = !Text.empty() && Text[0] == u'-';
    if (Negative) ++I;
    const std::size_t Digits = I;
    // The same steps as the number reader: the integer part as Int * 10 + Digit, each
    // decimal added as Digit / Scale with Scale growing tenfold, all in extended precision.
    long double Int = 0, Scale = 1;
    for (; I < Text.size() && Text[I] >= u'0' && Text[I] <= u'9'; ++I)
        Int = Int * 10 + (Text[I] - u'0');
    if (I == Digits) return false;
    if (I < Text.size()) {
        if (Text[I] != u'.' || I + 1 == Text.size()) return false;
        for (++I; I < Text.size(); ++I) {
            if (Text[I] < u'0' || Text[I] > u'9') return false;
            Scale *= 10;
            Int += (Text[I] - u'0') / Scale;
        }
    }
    Value = Negative ? -Int : Int;
    return true;
}
