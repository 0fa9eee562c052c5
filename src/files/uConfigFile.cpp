/*
 * Keeps settings in memory as ordered sections of name and value texts, filled from the file on
 * first use and written back whole. The typed methods are layers over that text: single values are
 * looked up with Find and stored with WriteString. Methods with a Save flag work in both
 * directions, so one routine can load and store a group of settings. RWData runs the registered
 * routines, dropping the memory first when loading and writing the file last when saving.
 * FInMemory tells whether the sections stand for the file, FFileSaved whether the destructor has
 * to write. Names match exactly and the first match wins.
 */
#include "files/uConfigFile.h"

#include "files/uEscape.h"
#include "files/uProjectInfo.h"
#include "files/uWatch.h"
#include "numbers/uInputFormat.h"
#include "services/uStatistics.h"
#include "text/uStrings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace {

// The number logged for a registration: the owner's address, which stays put for the run.
std::u16string RoutineNumber(const void* Owner) {
    return Decimal(std::int64_t(reinterpret_cast<std::uintptr_t>(Owner)));
}

// The limits of the extended type, which real settings may reach.
constexpr long double MinExtended = -1.1e4932L;
constexpr long double MaxExtended = 1.1e4932L;

// What the log quotes of a value or a complaint: a damaged file may hold a value of any
// length, and the log line must stay readable.
constexpr std::size_t MaxQuoted = 200;

std::u16string Quoted(std::u16string_view Text) {
    // A text of exactly 200 characters stays whole; one of 201 becomes its first 200 and three
    // dots, 203 in all.
    if (Text.size() <= MaxQuoted) return std::u16string(Text);
    return std::u16string(Text.substr(0, MaxQuoted)) + u"...";
}

// Collects the complaint a date reader would otherwise show the user, for the one log line
// of its key.
class TComplaint : public TLogger {
  public:
    TComplaint() : TLogger(mlDebug) {}
    // A later message replaces an earlier one, so the log quotes the last.
    void Add(const std::u16string& Line, TMessageLevel) override { Text = Line; }
    void Add(TDateTime, const std::u16string& Line, TMessageLevel Level) override {
        Add(Line, Level);
    }
    // Empty means that no complaint came, which is how ReadConverted tells a good value from a bad
    // one.
    std::u16string Text;
};

// The decimal key of a numbered list entry: KeyPrefix and the index without leading zeros, as
// written; -1 for any other key name.
std::int64_t EntryIndex(std::u16string_view Name, std::u16string_view KeyPrefix) {
    // With the prefix "Line", "Line12" gives 12 and "Line0" gives 0, while "Line012", "Line" and
    // "LineCount" give -1. An empty prefix fits any name, and then the digit checks alone decide.
    if (!Name.starts_with(KeyPrefix)) return -1;
    const std::u16string_view Digits = Name.substr(KeyPrefix.size());
    // Ten digits reach beyond the 32-bit counts the lists have.
    if (Digits.empty() || Digits.size() > 10 || (Digits.size() > 1 && Digits[0] == u'0')) return -1;
    // Ten digits reach 9999999999 at most, too much for 32 bits but far from overflowing 64.
    std::int64_t Index = 0;
    for (const char16_t C : Digits) {
        if (C < u'0' || C > u'9') return -1;
        Index = Index * 10 + (C - u'0');
    }
    return Index;
}

} // namespace

// TRWFile

void TRWFile::SetFileName(const std::u16string& FileName) {
    // Setting the same name again does not reload, so values held in memory survive the call.
    if (FileName == FFileName) return;
    FFileName = FileName;
    Reload();
}

bool TRWFile::Open(const std::u16string& FileName) {
    SetFileName(FileName);
    return true;
}

// TAutoSaveFile

TAutoSaveFile::TAutoSaveFile() : FLastSaveMs(TickCount()) {}

TAutoSaveFile::~TAutoSaveFile() {
    // The watch callback holds a plain pointer to this object, so it must be gone before the
    // object is.
    WatchRemoveFile(FFileName);
}

// Called with the current tick count, and saves once at least FSaveInterval has passed. With a
// last save at 0xFFFFFF00 and a reading of 0x100 the difference is 0x200, or 512 ms, although the
// counter has wrapped.
void TAutoSaveFile::Tick(std::uint32_t NowMs) {
    // The difference of two wrapping readings is right across one wrap.
    if (std::uint32_t(NowMs - FLastSaveMs) < FSaveInterval) return;
    // Stamped before saving, so the next interval runs from the start of this save and a save that
    // throws is not repeated on the very next tick.
    FLastSaveMs = NowMs;
    Save();
}

void TAutoSaveFile::Save() {
    // The watch is taken off so that our own write is not seen as an outside change, which would
    // call Reload.
    WatchRemoveFile(FFileName);
    // Puts the watch back when Save is left, also by an exception. It takes the file name at that
    // moment, so a name changed during the save is the one watched.
    struct TRewatch {
        TAutoSaveFile* File;
        ~TRewatch() {
            WatchAddFile(File->FFileName,
                         TWatchFileChangedEx([F = File](const std::u16string&) { F->Reload(); }));
        }
    } Rewatch{this};
    RWData(true);
}

// TConfigFile

TConfigFile::TConfigFile(const std::u16string& FileName) {
    SetFileName(FileName);
    // A freshly made object has nothing to store, so destroying it untouched must not write the
    // file.
    FFileSaved = true;
}

TConfigFile::~TConfigFile() {
    // The last chance for changes that no save has written yet; with FFileSaved true the file is
    // left alone.
    if (!FFileSaved) SaveToFile();
}

void TConfigFile::FreeData() {
    FSections.clear();
    // An empty list counts as loaded here, so the old contents do not come back from the file on
    // the next access. RWData resets this flag when it does want them read again.
    FInMemory = true;
    FFileSaved = false;
}

void TConfigFile::Load() {
    // The accessors call this first, so the file is read only when something is asked for and then
    // not again until FInMemory is cleared.
    if (!FInMemory) LoadFromFile();
}

void TConfigFile::LoadFromFile(const std::u16string& FileName) {
    if (!FileName.empty()) FFileName = FileName;
    // A missing file is a valid empty configuration: it counts as loaded, so it is not looked for
    // on each access, and as saved, so no file is created until something changes.
    if (!FileExistsEx(ExpandDir(FFileName))) {
        FInMemory = true;
        FFileSaved = true;
        return;
    }
    FFileSaved = true;
    std::u16string Text;
    // FInMemory stays false when reading fails, so the next access tries the file again.
    if (!ReadStringFromFile(FFileName, Text)) return;
    ParseText(Text);
    FInMemory = true;
}

// Adds to the sections already held and clears nothing, so a caller that wants only the contents
// of Text must start with an empty list, as RWData does through FreeData.
void TConfigFile::ParseText(std::u16string_view Text) {
    for (std::size_t Start = 0; Start < Text.size();) {
        std::size_t End = Text.find_first_of(u"\r\n", Start);
        if (End == Text.npos) End = Text.size();
        const std::u16string_view Line = Text.substr(Start, End - Start);
        // CR LF is stepped over as one line end; a lone CR or LF ends a line too. On a last line
        // without an end, Start lands one past the text and the loop stops.
        Start = End + (Text.substr(End, 2) == u"\r\n" ? 2 : 1);
        if (Line.empty()) continue;
        if (Line.front() == u'[') {
            std::u16string_view Name = Line.substr(1);
            // The closing bracket may be missing: "[View" and "[View]" both open the section View.
            if (Name.ends_with(u']')) Name.remove_suffix(1);
            // A repeated section name makes a second entry instead of joining the first, and
            // lookups by name then see only the first.
            FSections.push_back({std::u16string(Name), {}});
        } else if (!FSections.empty()) {
            // The first equals sign splits the line, so "Path=a=b" gives the name "Path" and the
            // value "a=b". Without one the whole line is the name and the value is empty. Spaces
            // are kept on both sides, and lines before the first section are dropped.
            const std::size_t Equal = Line.find(u'=');
            TStringPair Key;
            Key.Name = Line.substr(0, Equal);
            if (Equal != Line.npos) Key.Value = Line.substr(Equal + 1);
            FSections.back().Keys.push_back(std::move(Key));
        }
    }
}

// The blank lines, one at the top and one between sections, are skipped again by ParseText. Values
// go out as they are, so one with a line break would come back as two lines; RWMultilineString is
// there for such texts.
std::u16string TConfigFile::BuildText() const {
    std::u16string Text = u"\r\n";
    for (std::size_t I = 0; I < FSections.size(); ++I) {
        if (I > 0) Text += u"\r\n";
        Text += u"[" + FSections[I].Name + u"]\r\n";
        for (const TStringPair& Key : FSections[I].Keys)
            Text += Key.Name + u"=" + Key.Value + u"\r\n";
    }
    return Text;
}

void TConfigFile::SaveToFile(const std::u16string& FileName) {
    // Must come first. After RWData(false) the sections may be empty only because nobody has read
    // them yet, and writing them then would empty the file. It also has to read from the old name
    // before a new one replaces it.
    Load();
    // A name given here stays: later loads and saves use it as well.
    if (!FileName.empty()) FFileName = FileName;
    // A failed write leaves the flag false, so the destructor tries once more.
    FFileSaved = WriteStringToFile(FFileName, BuildText(), false, fcUTF8);
}

void TConfigFile::RWData(bool Save) {
    // A routine may register or unregister others; the list is walked as it was.
    const std::vector<TRegistration> Routines = FRWList;
    // Saving keeps the sections in place, so keys that no routine knows stay in the file. Loading
    // drops them and clears FInMemory, so the first read by a routine fetches the file afresh.
    if (!Save) {
        FreeData();
        FInMemory = false;
    }
    // A routine unregistered by an earlier one is still called in this pass, so what it refers to
    // must live until the pass ends.
    for (const TRegistration& Registration : Routines)
        Registration.Routine(Save);
    if (Save) SaveToFile();
}

void TConfigFile::RegisterRW(const void* Owner, TRWOptions RWOptions) {
    if (!RWOptions) return;
    MainLogAdd(u"RegisterRW " + RoutineNumber(Owner), mlDebug);
    FRWList.push_back({Owner, RWOptions});
    // The owner gets its settings at once. Its variables must already exist and hold their
    // defaults, since most readers fall back on the current value.
    RWOptions(false);
}

void TConfigFile::UnregisterRW(const void* Owner, const TRWOptions& RWOptions) {
    MainLogAdd(u"UnregisterRW " + RoutineNumber(Owner), mlDebug);
    // The owner's values are stored while they still exist, but only in memory; the file is
    // written by a later save or by the destructor.
    if (RWOptions) RWOptions(true);
    // The entry is found by owner alone, and one call removes just the first with that owner. An
    // unknown owner removes nothing.
    auto Entry = std::find_if(FRWList.begin(), FRWList.end(),
                              [&](const TRegistration& R) { return R.Owner == Owner; });
    if (Entry != FRWList.end()) FRWList.erase(Entry);
}

std::int32_t TConfigFile::SectionCount() {
    Load();
    return std::int32_t(FSections.size());
}

// Gives the live list, not a copy, so adding or deleting sections can invalidate references and
// iterators taken from it.
const std::vector<TIniSection>& TConfigFile::Sections() {
    Load();
    return FSections;
}

int TConfigFile::GetSectionIndex(std::u16string_view Section) {
    Load();
    for (std::size_t I = 0; I < FSections.size(); ++I)
        if (FSections[I].Name == Section) return int(I);
    return -1;
}

// The pointer leads into the vector of sections and must not be kept across AddSection,
// DeleteSection or a reload.
PIniSection TConfigFile::GetSection(std::u16string_view Section) {
    const int Index = GetSectionIndex(Section);
    return Index < 0 ? nullptr : &FSections[std::size_t(Index)];
}

std::u16string TConfigFile::GetSectionName(int SectionIndex) {
    Load();
    if (SectionIndex < 0 || std::size_t(SectionIndex) >= FSections.size()) return {};
    return FSections[std::size_t(SectionIndex)].Name;
}

int TConfigFile::GetValueIndex(int SectionIndex, std::u16string_view Ident) {
    Load();
    if (SectionIndex < 0 || std::size_t(SectionIndex) >= FSections.size()) return -1;
    return GetValueIndex(&FSections[std::size_t(SectionIndex)], Ident);
}

int TConfigFile::GetValueIndex(PIniSection Section, std::u16string_view Ident) {
    Load();
    // Accepting null lets callers pass the result of GetSection straight on and test only the
    // index.
    if (!Section) return -1;
    for (std::size_t I = 0; I < Section->Keys.size(); ++I)
        if (Section->Keys[I].Name == Ident) return int(I);
    return -1;
}

// An index out of range gives an empty text, the same as a key with an empty value.
std::u16string TConfigFile::GetKeyValue(int SectionIndex, int ValueIndex) {
    Load();
    if (SectionIndex < 0 || std::size_t(SectionIndex) >= FSections.size()) return {};
    const TIniSection& S = FSections[std::size_t(SectionIndex)];
    if (ValueIndex < 0 || std::size_t(ValueIndex) >= S.Keys.size()) return {};
    return S.Keys[std::size_t(ValueIndex)].Value;
}

bool TConfigFile::SectionExists(std::u16string_view Section) {
    return GetSectionIndex(Section) >= 0;
}

bool TConfigFile::ValueExists(std::u16string_view Section, std::u16string_view Ident) {
    return Find(Section, Ident) != nullptr;
}

// Makes no check for an existing section of that name; a duplicate could not be reached by name.
// Callers look first, as WriteString does.
int TConfigFile::AddSection(std::u16string_view Section) {
    Load();
    FSections.push_back({std::u16string(Section), {}});
    // Set after Load, because reading the file sets the flag to true.
    FFileSaved = false;
    return int(FSections.size()) - 1;
}

int TConfigFile::AddValue(int SectionIndex, std::u16string_view Ident) {
    Load();
    if (SectionIndex < 0 || std::size_t(SectionIndex) >= FSections.size()) return -1;
    std::vector<TStringPair>& Keys = FSections[std::size_t(SectionIndex)].Keys;
    // The new key goes to the end of its section with an empty value, and as with sections a
    // duplicate name is not checked for.
    Keys.push_back({std::u16string(Ident), {}});
    FFileSaved = false;
    return int(Keys.size()) - 1;
}

void TConfigFile::EmptySection(std::u16string_view Section) {
    PIniSection S = GetSection(Section);
    if (!S || S->Keys.empty()) return;
    // The section itself stays and is written as a bare heading; DeleteSection removes that too.
    S->Keys.clear();
    FFileSaved = false;
}

void TConfigFile::DeleteSection(std::u16string_view Section) {
    const int Index = GetSectionIndex(Section);
    if (Index < 0) return;
    // Later sections move down by one, so indexes and pointers obtained before are no longer
    // valid.
    FSections.erase(FSections.begin() + Index);
    FFileSaved = false;
}

void TConfigFile::DeleteValue(std::u16string_view Section, std::u16string_view Ident) {
    PIniSection S = GetSection(Section);
    const int Index = GetValueIndex(S, Ident);
    // A missing section ends here as well, since its null pointer gives the index -1, so S is not
    // null below.
    if (Index < 0) return;
    S->Keys.erase(S->Keys.begin() + Index);
    FFileSaved = false;
}

// Null when the section or the key is missing. The pointer is good only until keys or sections are
// added or removed.
const TStringPair* TConfigFile::Find(std::u16string_view Section, std::u16string_view Ident) {
    PIniSection S = GetSection(Section);
    const int Index = GetValueIndex(S, Ident);
    return Index < 0 ? nullptr : &S->Keys[std::size_t(Index)];
}

std::u16string TConfigFile::ReadString(std::u16string_view Section, std::u16string_view Ident,
                                       std::u16string_view Default) {
    const TStringPair* Key = Find(Section, Ident);
    // Default stands in only for a missing key; a key stored with an empty value gives an empty
    // text. The number and date readers use their default for an empty value too.
    return std::u16string(Key ? std::u16string_view(Key->Value) : Default);
}

void TConfigFile::WriteString(std::u16string_view Section, std::u16string_view Ident,
                              std::u16string_view Value) {
    FFileSaved = false;
    int SectionIndex = GetSectionIndex(Section);
    if (SectionIndex < 0) SectionIndex = AddSection(Section);
    // Positions are held instead of pointers, because adding a section or a key can move the
    // elements of its vector.
    int ValueIndex = GetValueIndex(SectionIndex, Ident);
    if (ValueIndex < 0) ValueIndex = AddValue(SectionIndex, Ident);
    FSections[std::size_t(SectionIndex)].Keys[std::size_t(ValueIndex)].Value = Value;
}

void TConfigFile::ReadSection(std::u16string_view Section, std::vector<std::u16string>& Strings) {
    // Cleared before the lookup, so a missing section gives an empty list and not the caller's old
    // lines.
    Strings.clear();
    if (const PIniSection S = GetSection(Section))
        for (const TStringPair& Key : S->Keys)
            Strings.push_back(Key.Name + u"=" + Key.Value);
}

// Default is used for empty text only. Commas are taken out before conversion, so "1,234,567" is
// read as 1234567.
std::int64_t IniTextToInt64(std::u16string_view Text, std::int64_t Default) {
    if (Text.empty()) return Default;
    return ReadInt64Fast(DelChars(Text, u','));
}

std::int32_t IniTextToInt(std::u16string_view Text, std::int32_t Default) {
    if (Text.empty()) return Default;
    return ReadIntFast(DelChars(Text, u','));
}

bool TConfigFile::ReadBool(std::u16string_view Section, std::u16string_view Ident, bool Default) {
    // Any number other than 0 means true, so a stored "2" does too. The default travels as 0 or 1
    // and comes back unchanged for a missing or empty key.
    return ReadNum(Section, Ident, std::int32_t(Default)) != 0;
}

void TConfigFile::WriteBool(std::u16string_view Section, std::u16string_view Ident, bool Value) {
    WriteString(Section, Ident, Value ? u"1" : u"0");
}

// The type of Default picks among the three overloads and with it the range: 32-bit, 64-bit or
// real. Callers cast their default for this reason.
std::int32_t TConfigFile::ReadNum(std::u16string_view Section, std::u16string_view Ident,
                                  std::int32_t Default) {
    const TStringPair* Key = Find(Section, Ident);
    return Key ? IniTextToInt(Key->Value, Default) : Default;
}

std::int64_t TConfigFile::ReadNum(std::u16string_view Section, std::u16string_view Ident,
                                  std::int64_t Default) {
    const TStringPair* Key = Find(Section, Ident);
    return Key ? IniTextToInt64(Key->Value, Default) : Default;
}

void TConfigFile::LogBadValue(std::u16string_view Section, const TStringPair& Key,
                              std::u16string_view Problem) {
    MainLogAdd(FFileName + u" [" + Quoted(Section) + u"] " + Quoted(Key.Name) + u"=" +
                   Quoted(Key.Value) + u": " + Quoted(Problem) +
                   u"; the setting keeps its current value",
               mlWarning);
}

// A converter can report failure in two ways, by a message to the logger or by throwing
// EConvertError. Both end in one log line and Default; a value that came with a complaint is not
// used. Other exceptions pass through.
template <class T, class TConvert>
T TConfigFile::ReadConverted(std::u16string_view Section, const TStringPair& Key, T Default,
                             TConvert Convert) {
    TComplaint Complaint;
    try {
        const T Value = Convert(Key.Value, &Complaint);
        if (Complaint.Text.empty()) return Value;
    } catch (const EConvertError& Error) {
        Complaint.Text = Error.Text();
    }
    LogBadValue(Section, Key, Complaint.Text);
    return Default;
}

long double TConfigFile::ReadNum(std::u16string_view Section, std::u16string_view Ident,
                                 long double Default) {
    const TStringPair* Key = Find(Section, Ident);
    if (!Key || Key->Value.empty()) return Default;
    // The logger is not used here, so a bad number shows only through a thrown EConvertError.
    return ReadConverted(Section, *Key, Default, [Default](std::u16string_view Text, TLogger*) {
        return TextToReal(Text, ifIO, nullptr, MinExtended, Default, MaxExtended);
    });
}

void TConfigFile::WriteNum(std::u16string_view Section, std::u16string_view Ident,
                           std::int64_t Value) {
    WriteString(Section, Ident, Decimal(Value));
}

void TConfigFile::WriteNum(std::u16string_view Section, std::u16string_view Ident,
                           long double Value) {
    // Reals, dates and times are written with ofIO and read back with ifIO, so the two formats
    // must be changed together or stored files stop reading back.
    WriteString(Section, Ident, RealToText(Value, ofIO));
}

TDateTime TConfigFile::ReadDate(std::u16string_view Section, std::u16string_view Ident,
                                TDateTime Default) {
    const TStringPair* Key = Find(Section, Ident);
    if (!Key || Key->Value.empty()) return Default;
    return ReadConverted(Section, *Key, Default, [](std::u16string_view Text, TLogger* Logger) {
        return TextToDate(Text, ifIO, Logger);
    });
}

void TConfigFile::WriteDate(std::u16string_view Section, std::u16string_view Ident,
                            TDateTime Value) {
    WriteString(Section, Ident, DateToText(Value, ofIO));
}

TDateTime TConfigFile::ReadTime(std::u16string_view Section, std::u16string_view Ident,
                                TDateTime Default) {
    const TStringPair* Key = Find(Section, Ident);
    if (!Key || Key->Value.empty()) return Default;
    return TextToTime(Key->Value, ifIO);
}

void TConfigFile::WriteTime(std::u16string_view Section, std::u16string_view Ident,
                            TDateTime Value) {
    WriteString(Section, Ident, TimeToText(Value, -3, ofIO));
}

TDateTime TConfigFile::ReadDateTime(std::u16string_view Section, std::u16string_view Ident,
                                    TDateTime Default) {
    const TStringPair* Key = Find(Section, Ident);
    if (!Key) return 0;
    if (Key->Value.empty()) return Default;
    return ReadConverted(Section, *Key, Default, [](std::u16string_view Text, TLogger* Logger) {
        return TextToDateTime(Text, ifIO, Logger);
    });
}

void TConfigFile::WriteDateTime(std::u16string_view Section, std::u16string_view Ident,
                                TDateTime Value) {
    WriteString(Section, Ident, DateTimeToText(Value, -3, ofIO));
}

void TConfigFile::RWString(std::u16string_view Section, std::u16string_view Ident,
                           std::u16string& Value, bool Save) {
    // On loading, the current Value is the default, so a missing key leaves the variable as it
    // was. A program default is therefore just the value the variable holds beforehand.
    if (Save)
        WriteString(Section, Ident, Value);
    else
        Value = ReadString(Section, Ident, Value);
}

void TConfigFile::RWFileName(std::u16string_view Section, std::u16string_view Ident,
                             TFileName& Value, bool Save) {
    RWString(Section, Ident, Value, Save);
}

// The result has as many entries as the count says, and numbers with no key are left as empty
// texts. With no count stored DefaultCount applies, so a missing section and a DefaultCount of 3
// give three empty texts.
std::vector<std::u16string> TConfigFile::ReadList(std::u16string_view Section,
                                                  std::u16string_view CountKey,
                                                  std::u16string_view KeyPrefix,
                                                  std::int32_t DefaultCount, std::int32_t Limit) {
    const PIniSection S = GetSection(Section);
    const TStringPair* Stored = S ? Find(Section, CountKey) : nullptr;
    std::int64_t Count = Stored ? ReadNum(Section, CountKey, DefaultCount) : DefaultCount;
    // Each entry is a key of its own, so a stored count beyond the keys of the section can
    // only name entries that are not there; holding it to them keeps a damaged count from
    // costing more than the file itself.
    const std::int64_t Keys = S ? S->KeyCount() : 0;
    // A count of 1000000 in a section of five keys is logged and becomes 5. A default count comes
    // from the program and is not held to the keys.
    if (Stored && Count > Keys) {
        LogBadValue(Section, *Stored, u"more entries than the section holds");
        Count = Keys;
    }
    // A negative count gives an empty list, and so does a negative Limit, which is raised to 0
    // first because clamp needs its bounds in order.
    Count = std::clamp<std::int64_t>(Count, 0, std::max(Limit, 0));
    std::vector<std::u16string> Values(static_cast<std::size_t>(Count));
    if (!S) return Values;
    // One pass over the keys, the first key of each number winning as lookups do, so that a
    // long list costs no more than reading its section.
    std::vector<bool> Found(Values.size());
    for (const TStringPair& Key : S->Keys) {
        const std::int64_t Index = EntryIndex(Key.Name, KeyPrefix);
        // Entries are numbered from 0, so with a count of 2 the keys numbered 0 and 1 are taken
        // and number 2 is passed over.
        if (Index < 0 || Index >= Count || Found[std::size_t(Index)]) continue;
        Found[std::size_t(Index)] = true;
        Values[std::size_t(Index)] = Key.Value;
    }
    return Values;
}

void TConfigFile::WriteList(std::u16string_view Section, std::u16string_view CountKey,
                            std::u16string_view KeyPrefix,
                            const std::vector<std::u16string>& Values) {
    WriteNum(Section, CountKey, std::int64_t(Values.size()));
    const auto EntryKey = [KeyPrefix](std::size_t I) {
        return std::u16string(KeyPrefix) + Decimal(std::int64_t(I));
    };
    for (std::size_t I = 0; I < Values.size(); ++I)
        WriteString(Section, EntryKey(I), Values[I]);
    // Removes what a longer list left behind. If five entries were stored and three are written
    // now, numbers 3 and 4 are deleted and the loop ends at 5, the first number without a key.
    for (std::size_t I = Values.size(); ValueExists(Section, EntryKey(I)); ++I)
        DeleteValue(Section, EntryKey(I));
}

// The key name passed in is not used: the keys are "Count", "0", "1" and so on, so a section can
// hold only one such list. Without a stored count the list becomes empty on loading.
void TConfigFile::RWFileNames(std::u16string_view Section, std::u16string_view, TFileNames& Values,
                              bool Save) {
    if (Save)
        WriteList(Section, u"Count", u"", Values);
    else
        Values = ReadList(Section, u"Count", u"", 0);
}

void TConfigFile::RWMultilineString(std::u16string_view Section, std::u16string_view Ident,
                                    std::u16string& Value, bool Save) {
    // A line break would end the value in the file, so the text is escaped to fit on one line and
    // restored on loading.
    if (Save)
        WriteString(Section, Ident, AddEscape(Value, true));
    else
        Value = RemoveEscape(ReadString(Section, Ident, u""));
}

void TConfigFile::RWBool(std::u16string_view Section, std::u16string_view Ident, bool& Value,
                         bool Save) {
    if (Save)
        WriteBool(Section, Ident, Value);
    else
        Value = ReadBool(Section, Ident, Value);
}

namespace {

// Integers up to 32 bits go through the 32-bit rule and are then cut to their width.
template <class T>
void RWNarrow(TConfigFile& Config, std::u16string_view Section, std::u16string_view Ident, T& Value,
              bool Save) {
    // The cast picks the integer overload; a plain 8-bit or 16-bit value would fit the integer and
    // the real one equally well. On loading, a number too large for T loses its upper bits: 300
    // read into 8 unsigned bits becomes 44.
    if (Save)
        Config.WriteNum(Section, Ident, std::int64_t(Value));
    else
        Value = T(Config.ReadNum(Section, Ident, std::int32_t(Value)));
}

// For types whose values may not fit in 32 signed bits, so both the default and the stored number
// pass through 64.
template <class T>
void RWWide(TConfigFile& Config, std::u16string_view Section, std::u16string_view Ident, T& Value,
            bool Save) {
    if (Save)
        Config.WriteNum(Section, Ident, std::int64_t(Value));
    else
        Value = T(Config.ReadNum(Section, Ident, std::int64_t(Value)));
}

// The detour through long double loses nothing for a narrower real, so a missing key gives back
// exactly the current Value.
template <class T>
void RWReal(TConfigFile& Config, std::u16string_view Section, std::u16string_view Ident, T& Value,
            bool Save) {
    if (Save)
        Config.WriteNum(Section, Ident, static_cast<long double>(Value));
    else
        Value = T(Config.ReadNum(Section, Ident, static_cast<long double>(Value)));
}

} // namespace

void TConfigFile::RWNum(std::u16string_view Section, std::u16string_view Ident, std::int8_t& Value,
                        bool Save) {
    RWNarrow(*this, Section, Ident, Value, Save);
}
void TConfigFile::RWNum(std::u16string_view Section, std::u16string_view Ident, std::uint8_t& Value,
                        bool Save) {
    RWNarrow(*this, Section, Ident, Value, Save);
}
void TConfigFile::RWNum(std::u16string_view Section, std::u16string_view Ident, std::int16_t& Value,
                        bool Save) {
    RWNarrow(*this, Section, Ident, Value, Save);
}
void TConfigFile::RWNum(std::u16string_view Section, std::u16string_view Ident,
                        std::uint16_t& Value, bool Save) {
    RWNarrow(*this, Section, Ident, Value, Save);
}
void TConfigFile::RWNum(std::u16string_view Section, std::u16string_view Ident, std::int32_t& Value,
                        bool Save) {
    RWNarrow(*this, Section, Ident, Value, Save);
}
// Unsigned 32-bit values take the wide path, as 4000000000 lies beyond the largest signed 32-bit
// number, 2147483647.
void TConfigFile::RWNum(std::u16string_view Section, std::u16string_view Ident,
                        std::uint32_t& Value, bool Save) {
    RWWide(*this, Section, Ident, Value, Save);
}
void TConfigFile::RWNum(std::u16string_view Section, std::u16string_view Ident, std::int64_t& Value,
                        bool Save) {
    RWWide(*this, Section, Ident, Value, Save);
}
void TConfigFile::RWNum(std::u16string_view Section, std::u16string_view Ident, float& Value,
                        bool Save) {
    RWReal(*this, Section, Ident, Value, Save);
}
void TConfigFile::RWNum(std::u16string_view Section, std::u16string_view Ident, double& Value,
                        bool Save) {
    RWReal(*this, Section, Ident, Value, Save);
}
void TConfigFile::RWNum(std::u16string_view Section, std::u16string_view Ident, long double& Value,
                        bool Save) {
    RWReal(*this, Section, Ident, Value, Save);
}

void TConfigFile::RWEnum(std::u16string_view Section, std::u16string_view TypeName,
                         std::span<const std::u16string_view> Names, std::uint8_t& Value,
                         bool Save) {
    // The key is the type name without its leading T: "TWindowState" is stored under
    // "WindowState".
    const std::u16string_view Ident = TypeName.starts_with(u'T') ? TypeName.substr(1) : TypeName;
    if (Save) {
        // A value without a name is written as its number, so it is not lost and can be read back
        // below.
        if (Value < Names.size())
            WriteString(Section, Ident, Names[Value]);
        else
            WriteNum(Section, Ident, std::int64_t(Value));
        return;
    }
    const TStringPair* Key = Find(Section, Ident);
    if (!Key) return;
    // Names are tried first, then a text starting with a digit is taken as a number; anything else
    // leaves Value alone. The number is not checked against Names, so the caller must do that, as
    // RWFormPos does.
    const auto Name = std::find(Names.begin(), Names.end(), Key->Value);
    if (Name != Names.end())
        Value = std::uint8_t(Name - Names.begin());
    else if (!Key->Value.empty() && Key->Value.front() >= u'0' && Key->Value.front() <= u'9')
        Value = std::uint8_t(IniTextToInt(Key->Value, Value));
}

void TConfigFile::RWPoint(std::u16string_view Section, std::u16string_view Ident, TPoint& Value,
                          bool Save) {
    // Also needed when loading: as the default it makes a missing key parse back to the current
    // point.
    const std::u16string Text = Decimal(Value.X) + u";" + Decimal(Value.Y);
    if (Save) {
        WriteString(Section, Ident, Text);
        return;
    }
    const std::u16string Stored = ReadString(Section, Ident, Text);
    // "10;20" gives X 10 and Y 20. With "15" alone X becomes 15 and Y stays, and in ";20" the
    // empty part leaves X as it is.
    const std::size_t Semicolon = Stored.find(u';');
    Value.X = IniTextToInt(Stored.substr(0, Semicolon), Value.X);
    Value.Y =
        Semicolon == Stored.npos ? Value.Y : IniTextToInt(Stored.substr(Semicolon + 1), Value.Y);
}

void TConfigFile::RWDate(std::u16string_view Section, std::u16string_view Ident, TDateTime& Value,
                         bool Save) {
    if (Save)
        WriteDate(Section, Ident, Value);
    else
        Value = ReadDate(Section, Ident, Value);
}

void TConfigFile::RWTime(std::u16string_view Section, std::u16string_view Ident, TDateTime& Value,
                         bool Save) {
    if (Save)
        WriteTime(Section, Ident, Value);
    else
        Value = ReadTime(Section, Ident, Value);
}

void TConfigFile::RWDateTime(std::u16string_view Section, std::u16string_view Ident,
                             TDateTime& Value, bool Save) {
    if (Save)
        WriteDateTime(Section, Ident, Value);
    else
        Value = ReadDateTime(Section, Ident, Value);
}

// For values that cannot be passed by reference. Saving stores SaveVal and returns it, loading
// returns the stored text or DefVal, so the caller can assign the result in both cases.
std::u16string TConfigFile::RWStringF(std::u16string_view Section, std::u16string_view Ident,
                                      std::u16string_view SaveVal, std::u16string_view DefVal,
                                      bool Save) {
    if (!Save) return ReadString(Section, Ident, DefVal);
    WriteString(Section, Ident, SaveVal);
    return std::u16string(SaveVal);
}

std::int32_t TConfigFile::RWSGF(std::u16string_view Section, std::u16string_view Ident,
                                std::int32_t SaveVal, std::int32_t DefVal, bool Save) {
    if (!Save) return ReadNum(Section, Ident, DefVal);
    WriteNum(Section, Ident, std::int64_t(SaveVal));
    return SaveVal;
}

bool TConfigFile::RWBGF(std::u16string_view Section, std::u16string_view Ident, bool SaveVal,
                        bool DefVal, bool Save) {
    if (!Save) return ReadBool(Section, Ident, DefVal);
    WriteBool(Section, Ident, SaveVal);
    return SaveVal;
}

long double TConfigFile::RWFGF(std::u16string_view Section, std::u16string_view Ident,
                               long double SaveVal, long double DefVal, bool Save) {
    if (!Save) return ReadNum(Section, Ident, DefVal);
    WriteNum(Section, Ident, SaveVal);
    return SaveVal;
}

void TConfigFile::RWStrings(std::u16string_view Section, std::vector<std::u16string>& Val,
                            bool Save) {
    if (Save) {
        WriteList(Section, u"LineCount", u"Line", Val);
        return;
    }
    std::vector<std::u16string> Read =
        ReadList(Section, u"LineCount", u"Line", std::int32_t(Val.size()));
    Val.insert(Val.end(), std::make_move_iterator(Read.begin()),
               std::make_move_iterator(Read.end()));
}

std::u16string MenuItemKey(std::u16string_view Name) {
    // Trailing digits go first, then one underscore: "Open_12" and "Open2" both give "Open". A
    // name of digits only becomes empty.
    while (!Name.empty() && Name.back() >= u'0' && Name.back() <= u'9')
        Name.remove_suffix(1);
    if (Name.ends_with(u'_')) Name.remove_suffix(1);
    return std::u16string(Name);
}

std::u16string ComponentKey(std::u16string_view Name) {
    static constexpr std::u16string_view Prefixes[] = {u"FLATBUTTON", u"BUTTON", u"COMBOBOX",
                                                       u"EDIT", u"MEMO"};
    // The prefix is compared without regard to the case of A to Z and cut off, so "EditName1"
    // gives "Name1" with its digit kept. Only a name without a known prefix goes on to
    // MenuItemKey, which strips digits.
    for (const std::u16string_view Prefix : Prefixes) {
        if (Name.size() < Prefix.size()) continue;
        bool Same = true;
        for (std::size_t I = 0; I < Prefix.size() && Same; ++I) {
            char16_t C = Name[I];
            if (C >= u'a' && C <= u'z') C = char16_t(C - u'a' + u'A');
            Same = C == Prefix[I];
        }
        if (Same) return std::u16string(Name.substr(Prefix.size()));
    }
    return MenuItemKey(Name);
}

// The main configuration and the usage statistics.

TConfigFile* MainIni = nullptr;

namespace {

// The owner under which the statistics are registered.
const int StatisticsOwner = 0;

// Fits RWStatistics to the form of a registered routine. It looks at MainIni when it is called, so
// MainIni must be set before registering.
void RWMainStatistics(bool Save) {
    RWStatistics(MainIni, Save);
}

} // namespace

void RWFormPos(TConfigFile& Ini, std::u16string_view Section, TFormPos& Pos, bool Sizeable,
               bool Save) {
    static constexpr std::array<std::u16string_view, 3> States = {u"wsNormal", u"wsMinimized",
                                                                  u"wsMaximized"};
    if (Sizeable) {
        std::uint8_t State = Pos.WindowState;
        // A minimized window is stored as normal, so that the form does not come back minimized.
        // State is a copy, so saving leaves Pos unchanged.
        if (Save && State == 1) State = 0;
        Ini.RWEnum(Section, u"TWindowState", States, State, Save);
        // RWEnum lets a stored number such as 7 through, and this turns it into the normal state.
        if (State > 2) State = 0;
        if (!Save) Pos.WindowState = State;
    }
    // While maximized, the size and position already in the file are kept, so the form still has
    // its normal bounds to return to.
    if (Save && Sizeable && Pos.WindowState == 2) return;
    if (Sizeable) {
        Ini.RWNum(Section, u"Width", Pos.Width, Save);
        Ini.RWNum(Section, u"Height", Pos.Height, Save);
    }
    Ini.RWNum(Section, u"Left", Pos.Left, Save);
    Ini.RWNum(Section, u"Top", Pos.Top, Save);
}

void RWStatistics(TConfigFile* Config, bool Save) {
    // When loading, the figures S starts with are kept for the keys that are missing from the
    // file.
    TStatistics S = Save ? StatisticsToSave(ProjectInfo(piProductVersion)) : StatisticsToRead();
    if (!Config) return;
    const std::u16string_view Section = u"Statistics";
    Config->RWString(Section, u"Version", S.Version, Save);
    Config->RWNum(Section, u"RunCount", S.RunCount, Save);
    Config->RWNum(Section, u"RunTime", S.RunTime, Save);
    Config->RWNum(Section, u"ReadCount", S.ReadCount, Save);
    Config->RWNum(Section, u"ReadBytes", S.ReadBytes, Save);
    Config->RWNum(Section, u"WriteCount", S.WriteCount, Save);
    Config->RWNum(Section, u"WriteBytes", S.WriteBytes, Save);
    // Only a load hands the figures on, and only after all of them have been read.
    if (!Save) StatisticsRead(S);
}

void CreateMainIni() {
    MainIni = new TConfigFile(MainIniFile);
    // Registering runs the routine at once, and that routine uses MainIni, so the assignment above
    // has to come first.
    MainIni->RegisterRW(&StatisticsOwner, RWMainStatistics);
}

void FreeMainIni() {
    if (!MainIni) return;
    // Puts the final statistics into memory while MainIni is still set; the delete that follows
    // then writes what is unsaved. In the other order they would be lost.
    MainIni->UnregisterRW(&StatisticsOwner, RWMainStatistics);
    delete MainIni;
    // Makes a second call do nothing.
    MainIni = nullptr;
}
