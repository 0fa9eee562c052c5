#pragma once
// The place list as a document: its two file formats and the three sorts of the File menu.
// These are the content routines behind the main window's document handlers.
//
// The lower-cased extension decides the format: ".csv" is the text format, anything else the
// binary database file of TDb. The text format is one header line "#Place,Longitude,Latitude"
// and one line "name,longitude,latitude" per place, in UTF-8 with CR LF line ends; longitude
// east positive, latitude SOUTH positive, as everywhere in the program; the numbers in the
// file form with all the decimals the value needs to read back bit for bit, a field quoted
// when it holds a separator or a double quote.

#include "places/uDb.h"

#include <cstdint>
#include <string>
#include <string_view>

// True for a name whose extension is "csv" in any case.
bool IsPlaceTextFile(std::u16string_view FileName);

// The text file of the list entries 1..DbItemCount.
std::u16string PlaceListText(const TDb& Db);

// Replaces the list with the places of the file; false (the list untouched) when the file
// cannot be opened. Text: every line of at least three fields becomes an entry (name,
// longitude, latitude; further fields ignored); remark lines starting with "#" and blank lines
// add nothing. The numbers are read as the program's number boxes read them, so "14+25/60" is
// a longitude; a number that cannot be read becomes 0, its entry stays, and the complaints
// are shown together after loading, each naming its line of the file: the first 100, then one
// line "and M more". Binary: TDb.LoadFromFile, with a warning when the file holds
// more places than it reads.
bool LoadPlaceList(TDb& Db, const std::u16string& FileName);

// Writes the list in the format of the name; the file is replaced only when written
// completely. A text file is refused, with a message naming the place, when a place would
// not read back as it is: a coordinate that is not a finite number within the reader's
// bounds, or a name with a line break or a broken UTF-16 character. Writing text leaves FileName,
// IsNew and DbItemsChanged of the list alone. The binary file holds at most TDb's load limit of
// places: a longer list is refused with a message rather than written to a file that would load
// short.
bool SavePlaceList(TDb& Db, const std::u16string& FileName);

// The sort commands, numbered as the menu items' tags.
enum TPlaceSort : std::uint8_t { psName, psLongitude, psLatitude };

// Puts the entries 1..DbItemCount in ascending order of the key, keeping entries with equal
// keys in their order: names by the user's collation, longitudes and latitudes by value (so
// the northernmost place comes first by latitude). The current entry stays current at its new
// position; the name box and the panels are refreshed. The list does not count as changed.
void SortPlaces(TDb& Db, TPlaceSort Sort);

// A field holding nothing but a plain decimal number ("-" optional, digits, optionally "."
// and more digits) converted with the number reader's own arithmetic, so that the value is
// bit for bit the one TextToReal gives; false for any other text. The place reader takes it
// as a fast path before the full expression reader.
bool PlainDecimalToReal(std::u16string_view Text, long double& Value);
