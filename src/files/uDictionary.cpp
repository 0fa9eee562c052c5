/*
 * Replaces whole-word English phrases in interface text with those of the chosen language. The
 * constructor lists the language files and then reads the setting, which turns a language name
 * into LanguageIndex; the locale variables supply that name when no setting is stored. The first
 * Translate with a valid index loads the table, and later calls reuse it. The free functions go
 * through the one global Dictionary and hand text back unchanged while it is null.
 */
#include "files/uDictionary.h"

#include "files/uCSVFile.h"
#include "files/uConfigFile.h"
#include "files/uFiles.h"
#include "text/uCharTable.h"
#include "text/uCharset.h"
#include "text/uSorts.h"
#include "text/uStrings.h"

#include <cstdlib>
#include <numeric>
#include <utility>

TDictionary* Dictionary = nullptr;

namespace {

// ISO 639-1 codes of the languages a user is likely to run, with the English names that the
// language files carry.
struct TLanguageCode {
    std::string_view Code;
    std::u16string_view Name;
};
constexpr TLanguageCode LanguageCodes[] = {
    {"ar", u"Arabic"},    {"be", u"Belarusian"}, {"bg", u"Bulgarian"},  {"ca", u"Catalan"},
    {"cs", u"Czech"},     {"da", u"Danish"},     {"de", u"German"},     {"el", u"Greek"},
    {"en", u"English"},   {"eo", u"Esperanto"},  {"es", u"Spanish"},    {"et", u"Estonian"},
    {"eu", u"Basque"},    {"fa", u"Persian"},    {"fi", u"Finnish"},    {"fr", u"French"},
    {"ga", u"Irish"},     {"gl", u"Galician"},   {"he", u"Hebrew"},     {"hi", u"Hindi"},
    {"hr", u"Croatian"},  {"hu", u"Hungarian"},  {"id", u"Indonesian"}, {"is", u"Icelandic"},
    {"it", u"Italian"},   {"ja", u"Japanese"},   {"ko", u"Korean"},     {"lt", u"Lithuanian"},
    {"lv", u"Latvian"},   {"mk", u"Macedonian"}, {"nb", u"Norwegian"},  {"nl", u"Dutch"},
    {"nn", u"Norwegian"}, {"no", u"Norwegian"},  {"pl", u"Polish"},     {"pt", u"Portuguese"},
    {"ro", u"Romanian"},  {"ru", u"Russian"},    {"sk", u"Slovak"},     {"sl", u"Slovenian"},
    {"sq", u"Albanian"},  {"sr", u"Serbian"},    {"sv", u"Swedish"},    {"th", u"Thai"},
    {"tr", u"Turkish"},   {"uk", u"Ukrainian"},  {"vi", u"Vietnamese"}, {"zh", u"Chinese"},
};

// Ignoring case lets a stored "czech" find Czech.csv.
bool SameName(std::u16string_view A, std::u16string_view B) {
    return UpperCaseLocale(A) == UpperCaseLocale(B);
}

// The -1 for a missing name is also the index of English, so a setting that matches no file falls
// back to English.
int FindLanguage(const TFileNames& Languages, std::u16string_view Name) {
    for (std::size_t I = 0; I < Languages.size(); ++I)
        if (SameName(Languages[I], Name)) return int(I);
    return -1;
}

// Characters around a phrase that let it count as a whole word: plain ASCII that is no
// letter. The "/" before a phrase keeps the parts of a path as they are.
bool WordBoundary(char16_t C) {
    // Codes from 128 up are no boundary, so a phrase touching "é" is left alone. Code 0, which
    // Translate passes for the ends of the line, has to count as one.
    return C < 128 && CharType(C, StdCharTable) != ctLetter;
}

} // namespace

TDictionary::TDictionary() {
    if (DirectoryExistsEx(LanguagesDir())) {
        ReadDir(AvailableLanguages, LanguagesDir(), false, false, true, {u"csv"}, true);
        // Load appends ".csv" itself, so the names are kept bare.
        for (TFileName& Name : AvailableLanguages)
            Name = DelFileExt(Name);
    }
    if (MainIni) {
        Registered = true;
        // RegisterRW calls RWLanguage at once, so the list must be filled before this.
        // OnLanguageRead is still empty then and is skipped.
        MainIni->RegisterRW(this, [this](bool Save) { RWLanguage(Save); });
    } else
        RWLanguage(false);
}

TDictionary::~TDictionary() {
    UnregisterLanguage();
}

void TDictionary::UnregisterLanguage() {
    // Clearing the flag first makes a second call do nothing, so the destructor does not write
    // again after an explicit call. The setting is written only while MainIni exists.
    if (!std::exchange(Registered, false) || !MainIni) return;
    MainIni->UnregisterRW(this, [this](bool Save) { RWLanguage(Save); });
}

void TDictionary::RWLanguage(bool Save) {
    std::u16string Value;
    if (Save) {
        if (LanguageIndex == -1)
            Value = u"English";
        else if (LanguageIndex >= 0 && LanguageIndex < AvailableLanguageCount())
            Value = AvailableLanguages[std::size_t(LanguageIndex)];
        else
            Value = u"Unknown";
    } else {
        // The locale's language is the default for the read below. With LANG=cs_CZ.UTF-8 and no
        // Czech.csv, DefaultLanguageIndex is -2, while LanguageIndex becomes -1 if nothing is
        // stored.
        Value = SystemLanguageName();
        const int Found = FindLanguage(AvailableLanguages, Value);
        DefaultLanguageIndex = Value == u"English" ? -1 : Found >= 0 ? Found : -2;
    }
    if (MainIni) MainIni->RWString(u"Options", u"Language", Value, Save);
    if (Save) return;
    LanguageIndex = FindLanguage(AvailableLanguages, Value);
    if (OnLanguageRead) OnLanguageRead();
}

void TDictionary::Load() {
    // While this state lasts, Translate returns its text unchanged instead of starting a second
    // load.
    FLoaded = loProcess;
    FEntries.clear();
    TCSVFile File(2);
    if (File.Open(LanguagesDir() + AvailableLanguages[std::size_t(LanguageIndex)] + u".csv")) {
        while (!File.Eof()) {
            const std::int32_t Read = File.LineIndex();
            TArrayOfString Fields = File.ReadLine();
            // The end of the file gives empty fields without counting a record.
            if (File.LineIndex() == Read) break;
            FEntries.push_back({std::move(Fields[0]), std::move(Fields[1])});
        }
        File.Close();
    }
    // Only the indices are sorted, so one index serves both FEntries and EnUpper. Translations of
    // 4, 9 and 6 characters give the order 1, 2, 0.
    AIndex.resize(FEntries.size());
    std::iota(AIndex.begin(), AIndex.end(), 0);
    AValue.clear();
    EnUpper.clear();
    for (const TDictEntry& E : FEntries) {
        AValue.push_back(std::uint32_t(E.Other.size()));
        EnUpper.push_back(UpperCaseLocale(E.En));
    }
    SortUInt32(false, true, AIndex, AValue);
    // Also reached when the file could not be opened: the table is then empty and loading is not
    // tried again.
    FLoaded = loYes;
}

std::u16string TDictionary::Translate(std::u16string_view Line) {
    if (LanguageIndex < 0 || LanguageIndex >= AvailableLanguageCount()) return std::u16string(Line);
    if (FLoaded == loNo) Load();
    if (FLoaded != loYes) return std::u16string(Line);
    std::u16string S = RemoveAccelerators(Line);
    std::u16string Upper = UpperCaseLocale(S);
    for (std::int32_t Index : AIndex) {
        const TDictEntry& E = FEntries[std::size_t(Index)];
        const std::u16string& Find = EnUpper[std::size_t(Index)];
        // An empty phrase would be found at every position with End equal to Hit, so the search
        // would never advance.
        if (Find.empty()) continue;
        std::size_t Pos = 0;
        // The size test comes first because S.size() - 1 wraps around for an empty text.
        while (S.size() > 1 && Pos < S.size() - 1) {
            const std::size_t Hit = Upper.find(Find, Pos);
            if (Hit == std::u16string::npos) break;
            const std::size_t End = Hit + Find.size();
            const char16_t Before = Hit == 0 ? 0 : S[Hit - 1];
            const char16_t After = End >= S.size() ? 0 : S[End];
            // "File" inside "Files" fails here because of the "s" after it; the search goes on
            // behind the rejected hit.
            if (!WordBoundary(Before) || !WordBoundary(After) || Before == u'/') {
                Pos = End;
                continue;
            }
            std::u16string Other = E.Other;
            // A translation that starts a line starts it with a capital unless the English
            // text did not.
            if (Hit == 0 && !Other.empty() && Other[0] != S[0] && !(S[0] >= u'a' && S[0] <= u'z'))
                Other = UpperCaseLocale(Other.substr(0, 1)) + Other.substr(1);
            // Hits are found in Upper but cut out of S, so both must get the same replacement and
            // stay aligned character for character.
            S.replace(Hit, Find.size(), Other);
            Upper.replace(Hit, Find.size(), UpperCaseLocale(Other));
            // Continuing behind the inserted text keeps a phrase from matching inside its own
            // translation. Entries tried later can still match there.
            Pos = Hit + Other.size();
        }
    }
    return S;
}

void TDictionary::TranslateTexts(std::vector<std::u16string>& Texts) {
    for (std::u16string& Text : Texts)
        Text = Translate(Text);
}

bool TDictionary::TranslateFile(const std::u16string& FileName) {
    if (LanguageIndex < 0) return false;
    std::u16string Text;
    if (!ReadStringFromFile(FileName, Text)) return false;
    std::u16string Name = Translate(FileName);
    // A different name keeps the source from being overwritten: "Menu.txt" becomes "MenuEn.txt".
    if (Name == FileName) Name = AddAfterName(FileName, u"En");
    return WriteStringToFile(Name, Translate(Text), false, fcUTF8);
}

void CreateDictionary() {
    if (!Dictionary) Dictionary = new TDictionary;
}

void FreeDictionary() {
    // The pointer is null before the destructor runs, and a second call deletes null, which does
    // nothing.
    delete std::exchange(Dictionary, nullptr);
}

std::u16string Translate(std::u16string_view Line) {
    return Dictionary ? Dictionary->Translate(Line) : std::u16string(Line);
}

std::u16string TranslateMessage(std::u16string_view Text) {
    return Text.starts_with(u"Error Code") ? std::u16string(Text) : Translate(Text);
}

std::u16string LanguagesDir() {
    return ExeDir + u"Languages/";
}

std::u16string LanguageOfLocale(std::string_view Locale) {
    // Cuts off territory, encoding and modifier: "de_DE.UTF-8" gives "de", and "C.UTF-8" gives
    // "C", hence English.
    const std::string_view Code = Locale.substr(0, Locale.find_first_of("_.@"));
    if (Code.empty() || Code == "C" || Code == "POSIX") return u"English";
    for (const TLanguageCode& L : LanguageCodes)
        if (L.Code == Code) return std::u16string(L.Name);
    return std::u16string(Code.begin(), Code.end());
}

std::u16string SystemLanguageName() {
    // An empty variable is passed over, but LC_ALL=C decides for English even when LANG names
    // German.
    for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* Value = std::getenv(Variable); Value && *Value)
            return LanguageOfLocale(Value);
    return u"English";
}
