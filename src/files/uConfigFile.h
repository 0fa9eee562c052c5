#pragma once
// The configuration file: every setting of the program in one INI-style text file that the
// program reads and writes itself, held in memory by a TConfigFile.
//
// Each owner of settings has one read-or-write routine RWOptions(Save) that calls, for every
// setting, one RW... routine below with the same Save flag: false reads the setting into the
// variable (its current value being the default), true writes the variable. The routine is
// registered with RegisterRW, which reads at once, and unregistered with UnregisterRW, which
// writes at once; in between the file calls it again at every periodic save and when it
// re-reads the file after an outside change. So the key list of every owner exists once.
//
// File syntax: UTF-8 with a byte-order mark, lines ending in CR LF. The text begins with an
// empty line; each section is "[Name]" and one "Key=Value" line per key, sections separated
// by an empty line. Reading takes CR LF, LF or CR as line ends and skips empty lines; a line
// starting with "[" opens a section (one closing "]" dropped); any other line after the first
// section is a key, split at the first "=" (no "=": an empty value). Nothing is trimmed,
// there are no comments and no quoting; repeated sections and keys are kept and written back,
// lookups see the first. Names compare exactly, case-sensitive.
//
// Everything runs on the main thread.

#include "files/uFiles.h"
#include "numbers/uOutputFormat.h"
#include "text/uTypes.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A file of settings that a routine reads and writes as a whole.
class TRWFile {
  public:
    virtual ~TRWFile() = default;
    const std::u16string& FileName() const { return FFileName; }
    // A different name is stored and every setting read again from it (Reload).
    void SetFileName(const std::u16string& FileName);
    // SetFileName; always true.
    bool Open(const std::u16string& FileName);
    // Reads (Save false) or writes (Save true) every setting.
    virtual void RWData(bool Save) = 0;
    void Reload() { RWData(false); }

  protected:
    std::u16string FFileName;
};

// A TRWFile that saves itself periodically and reloads after an outside change. The user
// interface's timer calls Tick; Save takes the file out of the outside-change watch while it
// writes, so the program's own writes are never reported as changes, and puts it back with
// Reload as the routine to run when the user wants an outside change read.
class TAutoSaveFile : public TRWFile {
  public:
    TAutoSaveFile();
    ~TAutoSaveFile() override;
    TAutoSaveFile(const TAutoSaveFile&) = delete;
    TAutoSaveFile& operator=(const TAutoSaveFile&) = delete;

    // Milliseconds between two saves; 60000 after construction.
    std::uint32_t SaveInterval() const { return FSaveInterval; }
    void SetSaveInterval(std::uint32_t Ms) { FSaveInterval = Ms; }
    // Saves when SaveInterval has passed since the construction or the last save by Tick;
    // NowMs is a TickCount reading.
    void Tick(std::uint32_t NowMs);
    // Leaves the watch, writes every setting (RWData(true)) and rejoins the watch, the last
    // also when writing raised an error.
    void Save();

  private:
    std::uint32_t FSaveInterval = 60000;
    std::uint32_t FLastSaveMs;
};

struct TIniSection {
    std::u16string Name;
    std::vector<TStringPair> Keys;
    std::int32_t KeyCount() const { return std::int32_t(Keys.size()); }
};
using PIniSection = TIniSection*;

// A read-or-write routine; Save false reads, true writes.
using TRWOptions = std::function<void(bool Save)>;

class TConfigFile : public TAutoSaveFile {
  public:
    // Nothing is read yet; the first access loads the file.
    explicit TConfigFile(const std::u16string& FileName);
    // Saves unsaved changes.
    ~TConfigFile() override;

    // Empties all sections; they count as loaded and unsaved.
    void FreeData();
    // Appends the sections and keys of the file to those in memory. A non-empty FileName
    // replaces the stored name. A missing file counts as loaded and empty; a file that cannot
    // be read leaves the configuration unloaded, so the next access tries again.
    void LoadFromFile(const std::u16string& FileName = {});
    // Writes the sections (loading the file first when it was not loaded, so nothing unread is
    // lost). The file is left alone, its time too, when its content would not change.
    void SaveToFile(const std::u16string& FileName = {});
    // Reading: FreeData, unloaded, then every registered routine reads (and so loads the
    // file). Writing: every registered routine writes, then SaveToFile.
    void RWData(bool Save) override;

    // Appends the routine and reads through it at once; an empty routine is ignored. Owner
    // identifies the registration for UnregisterRW: one routine per owner.
    void RegisterRW(const void* Owner, TRWOptions RWOptions);
    // Writes through the routine at once, then removes the first registration of Owner; a
    // routine never registered is still called.
    void UnregisterRW(const void* Owner, const TRWOptions& RWOptions);

    // The sections equal what was last loaded or saved.
    bool FileSaved() const { return FFileSaved; }
    std::int32_t SectionCount();
    const std::vector<TIniSection>& Sections();

    // Raw access; each loads the file first when needed.
    int GetSectionIndex(std::u16string_view Section);
    PIniSection GetSection(std::u16string_view Section);
    std::u16string GetSectionName(int SectionIndex);
    int GetValueIndex(int SectionIndex, std::u16string_view Ident);
    int GetValueIndex(PIniSection Section, std::u16string_view Ident);
    std::u16string GetKeyValue(int SectionIndex, int ValueIndex);
    bool SectionExists(std::u16string_view Section);
    bool ValueExists(std::u16string_view Section, std::u16string_view Ident);
    // Appends a section with no keys, also when one of the name exists; its index.
    int AddSection(std::u16string_view Section);
    // Appends a key with an empty value; its index.
    int AddValue(int SectionIndex, std::u16string_view Ident);
    void EmptySection(std::u16string_view Section);
    void DeleteSection(std::u16string_view Section);
    void DeleteValue(std::u16string_view Section, std::u16string_view Ident);
    std::u16string ReadString(std::u16string_view Section, std::u16string_view Ident,
                              std::u16string_view Default);
    // Creates the section and the key when absent.
    void WriteString(std::u16string_view Section, std::u16string_view Ident,
                     std::u16string_view Value);
    // One line "Name=Value" per key of the section.
    void ReadSection(std::u16string_view Section, std::vector<std::u16string>& Strings);

    // Typed values. Integers and Booleans follow the integer rule (IniTextToInt64) and never
    // fail. Reals are read by the value parser in the file form within the range of the
    // extended type, so expressions and "MIN"/"MAX" are accepted. Dates, times and date-times
    // use the file forms of the number formatting. A value the reader rejects (a real it
    // cannot take, a date that does not exist) gives the default, and the key, its value and
    // the complaint go to the log as one warning: a damaged file never stops the program.
    bool ReadBool(std::u16string_view Section, std::u16string_view Ident, bool Default);
    void WriteBool(std::u16string_view Section, std::u16string_view Ident, bool Value);
    std::int32_t ReadNum(std::u16string_view Section, std::u16string_view Ident,
                         std::int32_t Default);
    std::int64_t ReadNum(std::u16string_view Section, std::u16string_view Ident,
                         std::int64_t Default);
    long double ReadNum(std::u16string_view Section, std::u16string_view Ident,
                        long double Default);
    void WriteNum(std::u16string_view Section, std::u16string_view Ident, std::int64_t Value);
    void WriteNum(std::u16string_view Section, std::u16string_view Ident, long double Value);
    // An empty value or absent key gives the default; a zero date is written empty.
    TDateTime ReadDate(std::u16string_view Section, std::u16string_view Ident, TDateTime Default);
    void WriteDate(std::u16string_view Section, std::u16string_view Ident, TDateTime Value);
    TDateTime ReadTime(std::u16string_view Section, std::u16string_view Ident, TDateTime Default);
    void WriteTime(std::u16string_view Section, std::u16string_view Ident, TDateTime Value);
    // An absent key gives 0, a present empty value the default.
    TDateTime ReadDateTime(std::u16string_view Section, std::u16string_view Ident,
                           TDateTime Default);
    void WriteDateTime(std::u16string_view Section, std::u16string_view Ident, TDateTime Value);

    // Read-or-write routines: Save false reads into Value with its current value as the
    // default, Save true writes it.
    void RWString(std::u16string_view Section, std::u16string_view Ident, std::u16string& Value,
                  bool Save);
    void RWFileName(std::u16string_view Section, std::u16string_view Ident, TFileName& Value,
                    bool Save);
    // Lists stored as a count and numbered keys: CountKey, then KeyPrefix + "0", KeyPrefix +
    // "1", ... Reading gives as many entries as the stored count (DefaultCount when it is
    // absent), an absent entry empty. A stored count is held within 0..Limit and to the number
    // of keys the section holds, which no list written by the program exceeds, so a damaged
    // count costs no more than the file; one beyond the keys is logged. Writing a shorter
    // list removes the entries left from a longer one.
    static constexpr std::int32_t MaxListCount = 2147483647;
    std::vector<std::u16string> ReadList(std::u16string_view Section, std::u16string_view CountKey,
                                         std::u16string_view KeyPrefix, std::int32_t DefaultCount,
                                         std::int32_t Limit = MaxListCount);
    void WriteList(std::u16string_view Section, std::u16string_view CountKey,
                   std::u16string_view KeyPrefix, const std::vector<std::u16string>& Values);

    // Keys "Count", "0", "1", ... (a list as above); reading empties Values first. Ident is not
    // used.
    void RWFileNames(std::u16string_view Section, std::u16string_view Ident, TFileNames& Values,
                     bool Save);
    // Escaped, so line breaks fit on one line; an absent key reads as the empty text.
    void RWMultilineString(std::u16string_view Section, std::u16string_view Ident,
                           std::u16string& Value, bool Save);
    void RWBool(std::u16string_view Section, std::u16string_view Ident, bool& Value, bool Save);
    // Integers up to 32 bits read through 32-bit arithmetic and are then cut to their width;
    // uint32_t and int64_t through 64-bit arithmetic.
    void RWNum(std::u16string_view Section, std::u16string_view Ident, std::int8_t& Value,
               bool Save);
    void RWNum(std::u16string_view Section, std::u16string_view Ident, std::uint8_t& Value,
               bool Save);
    void RWNum(std::u16string_view Section, std::u16string_view Ident, std::int16_t& Value,
               bool Save);
    void RWNum(std::u16string_view Section, std::u16string_view Ident, std::uint16_t& Value,
               bool Save);
    void RWNum(std::u16string_view Section, std::u16string_view Ident, std::int32_t& Value,
               bool Save);
    void RWNum(std::u16string_view Section, std::u16string_view Ident, std::uint32_t& Value,
               bool Save);
    void RWNum(std::u16string_view Section, std::u16string_view Ident, std::int64_t& Value,
               bool Save);
    void RWNum(std::u16string_view Section, std::u16string_view Ident, float& Value, bool Save);
    void RWNum(std::u16string_view Section, std::u16string_view Ident, double& Value, bool Save);
    void RWNum(std::u16string_view Section, std::u16string_view Ident, long double& Value,
               bool Save);
    // An enumeration under the key TypeName without a leading "T" ("TWindowState" gives
    // "WindowState"), stored as the element's name from Names (indexed by value). Reading
    // takes the element of that name, else a text starting with a digit by the integer rule,
    // else keeps Value.
    void RWEnum(std::u16string_view Section, std::u16string_view TypeName,
                std::span<const std::u16string_view> Names, std::uint8_t& Value, bool Save);
    void RWPoint(std::u16string_view Section, std::u16string_view Ident, TPoint& Value, bool Save);
    void RWDate(std::u16string_view Section, std::u16string_view Ident, TDateTime& Value,
                bool Save);
    void RWTime(std::u16string_view Section, std::u16string_view Ident, TDateTime& Value,
                bool Save);
    void RWDateTime(std::u16string_view Section, std::u16string_view Ident, TDateTime& Value,
                    bool Save);
    // SaveVal written and returned when saving; the stored value or DefVal when reading.
    std::u16string RWStringF(std::u16string_view Section, std::u16string_view Ident,
                             std::u16string_view SaveVal, std::u16string_view DefVal, bool Save);
    std::int32_t RWSGF(std::u16string_view Section, std::u16string_view Ident, std::int32_t SaveVal,
                       std::int32_t DefVal, bool Save);
    bool RWBGF(std::u16string_view Section, std::u16string_view Ident, bool SaveVal, bool DefVal,
               bool Save);
    long double RWFGF(std::u16string_view Section, std::u16string_view Ident, long double SaveVal,
                      long double DefVal, bool Save);
    // "LineCount" and "Line0", "Line1", ... Reading appends to Val (its count is the default
    // of "LineCount"); writing removes the lines left from a longer list.
    void RWStrings(std::u16string_view Section, std::vector<std::u16string>& Val, bool Save);

  private:
    struct TRegistration {
        const void* Owner;
        TRWOptions Routine;
    };

    bool FInMemory = false;
    bool FFileSaved = false;
    std::vector<TIniSection> FSections;
    std::vector<TRegistration> FRWList;

    void Load();
    void ParseText(std::u16string_view Text);
    // One warning line in the log about a value of the file that cannot be used.
    void LogBadValue(std::u16string_view Section, const TStringPair& Key,
                     std::u16string_view Problem);
    // Convert(Text, Logger) of the key's value; Default, and the complaint in the log, when
    // it raises a conversion error or complains to Logger.
    template <class T, class TConvert>
    T ReadConverted(std::u16string_view Section, const TStringPair& Key, T Default,
                    TConvert Convert);
    std::u16string BuildText() const;
    const TStringPair* Find(std::u16string_view Section, std::u16string_view Ident);
};

// The integer rule of the configuration file: Default for an empty text; otherwise every ","
// removed, blanks skipped, a run of "+" and "-" (each "-" flipping the sign), then decimal
// digits until the first other character, wrapping without an overflow check.
std::int64_t IniTextToInt64(std::u16string_view Text, std::int64_t Default);
std::int32_t IniTextToInt(std::u16string_view Text, std::int32_t Default);

// Keys derived from control names. MenuItemKey: trailing digits removed, then one underscore
// ending the rest ("Map2" -> "Map"). ComponentKey: a leading "FLATBUTTON", "BUTTON",
// "COMBOBOX", "EDIT" or "MEMO" (compared in upper case, tried in this order) removed, else
// MenuItemKey.
std::u16string MenuItemKey(std::u16string_view Name);
std::u16string ComponentKey(std::u16string_view Name);

// A window's placement. WindowState: 0 normal, 1 minimized, 2 maximized.
struct TFormPos {
    std::uint8_t WindowState = 0;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Reads (Save false; the current values are the defaults) or writes the placement in the
// section Section: "WindowState" (as "wsNormal", "wsMinimized", "wsMaximized") and "Width"
// and "Height" for a sizeable window, "Left" and "Top" always. A minimized window is stored
// as normal; a maximized one keeps the bounds of the file.
void RWFormPos(TConfigFile& Ini, std::u16string_view Section, TFormPos& Pos, bool Sizeable,
               bool Save);

// The program's configuration, from CreateMainIni to FreeMainIni; null outside.
extern TConfigFile* MainIni;
// Opens MainIniFile (InitFolders chose it) and registers the usage statistics with it, which
// reads them and counts this start.
void CreateMainIni();
// Unregisters the statistics (writing them) and frees the configuration, which saves it.
void FreeMainIni();

// The usage statistics in the section "Statistics": "Version", "RunCount", "RunTime",
// "ReadCount", "ReadBytes", "WriteCount", "WriteBytes". Saving first brings the running time
// up to date, also without a configuration; reading counts this start.
void RWStatistics(TConfigFile* Config, bool Save);
