/*
 * Walks a table of options and an array of values in step, the option's kind deciding which field
 * of the value counts: text, whole number or floating-point number. Comparing with defaults,
 * setting defaults and storing all branch on that kind, so a new kind has to be handled in each of
 * them. No state is kept between calls; the caller owns both arrays and the configuration object.
 * Where the arrays differ in length, only the common front part is processed.
 */
#include "files/uOptions.h"

#include "files/uConfigFile.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Relies on vsColor being the last usable enumerator: vsUnknown, or a higher byte, throws here,
// before a switch could treat it as a number in its default branch.
void CheckKind(const TOption& Option, const char* Message) {
    if (Option.Typ > vsColor) throw EInvalidOption(Message);
}

// The result has at least one item, since an empty text yields one empty item. Empty fields are
// kept to hold the positions: "A", TAB, TAB, "B" gives three items with "B" at index 2.
std::vector<std::u16string> ComboItems(const TOption& Option) {
    std::vector<std::u16string> Items;
    std::u16string_view Rest = Option.DefaultStr;
    for (;;) {
        const std::size_t Tab = Rest.find(u'\t');
        Items.emplace_back(Rest.substr(0, Tab));
        if (Tab == std::u16string_view::npos) break;
        Rest.remove_prefix(Tab + 1);
    }
    return Items;
}

} // namespace

bool IsTextOption(TVisualStyle Typ) {
    return Typ == vsString || Typ == vsFilename || Typ == vsDirectory || Typ == vsStrings;
}

// Index counts from 0; a negative one or one past the end gives an empty text. The list is split
// anew on each call.
std::u16string ComboItem(const TOption& Option, std::int32_t Index) {
    const std::vector<std::u16string> Items = ComboItems(Option);
    return Index >= 0 && std::size_t(Index) < Items.size() ? Items[std::size_t(Index)]
                                                           : std::u16string();
}

int ComboItemCount(const TOption& Option) {
    return int(ComboItems(Option).size());
}

void SetOptionNames(std::span<const std::u16string_view> EnumNames, std::span<TOption> Options) {
    for (std::size_t I = 0; I < Options.size() && I < EnumNames.size(); ++I) {
        // The min keeps substr from throwing on a name shorter than two characters, which becomes
        // an empty name.
        Options[I].Name = std::u16string(EnumNames[I].substr(std::min<std::size_t>(2, EnumNames[I].size())));
        if (Options[I].Typ == vsColor) {
            Options[I].Minimum = std::numeric_limits<std::int32_t>::min();
            Options[I].Maximum = std::numeric_limits<std::int32_t>::max();
        }
    }
}

bool IsDefaultParam(const TOption& Option, const TParam& Param) {
    CheckKind(Option, "Invalid option type.");
    switch (Option.Typ) {
    case vsCheck:
        // Compares truth, not numbers: "on" is -1 after SetDefaultParam but 1 after loading, and
        // both must equal a default of 1.
        return (Param.Num != 0) == (Option.Default != 0);
    case vsFloat:
        // An exact comparison is sound for the default itself, as a double holds every 32-bit
        // integer exactly.
        return Param.Float == Option.Default;
    case vsButton:
        return true;
    default:
        return IsTextOption(Option.Typ) ? Param.Str == Option.DefaultStr : Param.Num == Option.Default;
    }
}

void SetDefaultParam(const TOption& Option, TParam& Param) {
    CheckKind(Option, "Invalid option type.");
    switch (Option.Typ) {
    case vsCheck:
        Param.Num = Option.Default != 0 ? -1 : 0;
        break;
    case vsFloat:
        Param.Float = Option.Default;
        break;
    case vsButton:
        break;
    default:
        if (IsTextOption(Option.Typ))
            Param.Str = Option.DefaultStr;
        else
            Param.Num = Option.Default;
    }
}

// An invalid kind throws midway, leaving the values before it already set.
void SetDefaultParams(std::span<const TOption> Options, std::span<TParam> Params) {
    for (std::size_t I = 0; I < Options.size() && I < Params.size(); ++I)
        SetDefaultParam(Options[I], Params[I]);
}

void RWOptionValues(std::span<const TOption> Options, std::span<TParam> Params, bool Save,
                    std::u16string_view Section, TConfigFile& Config) {
    for (std::size_t I = 0; I < Options.size() && I < Params.size(); ++I) {
        const TOption& O = Options[I];
        TParam& P = Params[I];
        CheckKind(O, "Invalid option visual style.");
        switch (O.Typ) {
        case vsFloat:
            // Set before the call, so that reading starts from the default and not from what the
            // caller's array held.
            if (!Save) P.Float = O.Default;
            Config.RWNum(Section, O.Name, P.Float, Save);
            break;
        case vsCombo: {
            // Stored as the item's text, so that a file stays readable and survives a
            // reordering of the items; a value beyond the items as its number.
            const std::vector<std::u16string> Items = ComboItems(O);
            if (Save) {
                const std::u16string Text = P.Num >= 0 && std::size_t(P.Num) < Items.size()
                                                ? Items[std::size_t(P.Num)]
                                                : NumToText(P.Num, ofIO);
                Config.RWStringF(Section, O.Name, Text, u"", true);
            } else {
                const std::u16string Text = Config.RWStringF(Section, O.Name, u"", u"", false);
                // With "Off", "Low", "High", value 2 is saved as "High"; if the items later become
                // "High", "Off", "Low", it loads as 0. Of two equal items the first is found.
                const auto It = std::find(Items.begin(), Items.end(), Text);
                // Text that matches no item is parsed as a number, which takes back what saving
                // wrote for a value beyond the items.
                P.Num = It != Items.end()
                            ? std::int32_t(It - Items.begin())
                            : TextToInt(Text, ifIO, O.Minimum, O.Default, O.Maximum, 1, nullptr);
            }
            break;
        }
        case vsButton:
            break;
        case vsString:
        case vsFilename:
        case vsDirectory:
            if (!Save) P.Str = O.DefaultStr;
            Config.RWString(Section, O.Name, P.Str, Save);
            break;
        case vsStrings:
            if (!Save) P.Str = O.DefaultStr;
            Config.RWMultilineString(Section, O.Name, P.Str, Save);
            break;
        default:
            if (!Save) P.Num = O.Default;
            Config.RWNum(Section, O.Name, P.Num, Save);
            // Only loaded values are adjusted; saving writes the number as held. With a range of 1
            // to 10, a stored 50 loads as 10. std::clamp needs Minimum not above Maximum.
            if (!Save) {
                // A check option keeps only its lowest bit: "1" and "-1" both read as on.
                if (O.Typ == vsCheck)
                    P.Num &= 1;
                else
                    P.Num = std::clamp(P.Num, O.Minimum, O.Maximum);
            }
        }
    }
}
