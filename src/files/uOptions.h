#pragma once
// Settings described by data: a caller declares a table of options (name, kind, default,
// range, default text) and keeps a parallel array of values; these routines give the
// defaults, tell a value from its default and store the values in one section of the
// configuration file. The dialog that edits such a table is built from the same table.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

class TConfigFile;

// The kind of an option; the numbering is fixed (stored as one byte).
enum TVisualStyle : std::uint8_t {
    vsCheck,
    vsSpin,
    vsFloat,
    vsCombo,
    vsButton,
    vsString,
    vsFilename,
    vsDirectory,
    vsStrings,
    vsTime,
    vsColor,
    vsUnknown
};

struct TOption {
    // The key in the configuration section, and the source of the dialog row's caption.
    std::u16string Name;
    TVisualStyle Typ = vsCheck;
    // Numeric kinds: the default; vsCheck 0 or 1; vsFloat the default as a whole number;
    // vsCombo the default value (item index + Minimum); vsColor a colour value.
    std::int32_t Default = 0;
    // The range of vsSpin, vsFloat, vsTime and vsColor; for vsCombo Minimum is the value of
    // the first item.
    std::int32_t Minimum = 0;
    std::int32_t Maximum = 0;
    // The default of the text kinds; for vsCombo the items, separated by TAB characters.
    std::u16string DefaultStr;
};

// The value of one option: Str for the text kinds, Num for vsCheck (non-zero is true),
// vsSpin, vsCombo, vsTime (milliseconds) and vsColor, Float for vsFloat.
struct TParam {
    std::u16string Str;
    std::int32_t Num = 0;
    double Float = 0;
    friend bool operator==(const TParam&, const TParam&) = default;
};

// A table with a kind beyond vsColor.
class EInvalidOption : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Names each option after its enumerator without the two-letter prefix ("goStartMenuIcon"
// gives "StartMenuIcon"); colour options take the whole 32-bit range, so that every colour
// passes the clamping.
void SetOptionNames(std::span<const std::u16string_view> EnumNames, std::span<TOption> Options);
// The kinds whose value is a text (TParam::Str).
bool IsTextOption(TVisualStyle Typ);
bool IsDefaultParam(const TOption& Option, const TParam& Param);
void SetDefaultParam(const TOption& Option, TParam& Param);
void SetDefaultParams(std::span<const TOption> Options, std::span<TParam> Params);
// Reads or writes every value in Section, each under its option's name.
void RWOptionValues(std::span<const TOption> Options, std::span<TParam> Params, bool Save,
                    std::u16string_view Section, TConfigFile& Config);
// The items of a vsCombo option, from its TAB-separated DefaultStr.
std::u16string ComboItem(const TOption& Option, std::int32_t Index);
int ComboItemCount(const TOption& Option);
