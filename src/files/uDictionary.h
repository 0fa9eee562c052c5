#pragma once
// Translation of the user interface. The program is written in English; a language file
// "Languages/<Name>.csv" beside the program holds pairs of an English phrase and its
// translation, and every text shown is translated by replacing whole-word occurrences of the
// phrases, the longest translations tried first. The chosen language is the setting
// "Language" in "Options"; a change takes effect at the next start, as the table is loaded
// once per run.
//
// This unit holds the table and the text rules only; walking windows and menus is done by the
// user interface (controls/uTranslateForms.h). Everything runs on the main thread.

#include "files/uFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TDictEntry {
    std::u16string En;
    std::u16string Other;
};

enum TLoaded : std::uint8_t { loNo, loProcess, loYes };

class TDictionary {
  public:
    // Lists the language files and registers the language setting with the configuration
    // file, which reads it at once.
    TDictionary();
    // Unregisters the setting (writing it) when still registered.
    ~TDictionary();
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    // Reads or writes "Language" in "Options": the chosen language's name, "English" for none.
    void RWLanguage(bool Save);
    // Writes the setting once and leaves the configuration's periodic saves.
    void UnregisterLanguage();

    // The line with every known phrase replaced by its translation; unchanged while English
    // is chosen. Accelerator marks are dropped from a translated line.
    std::u16string Translate(std::u16string_view Line);
    void TranslateTexts(std::vector<std::u16string>& Texts);
    // The whole file translated and written as UTF-8 under the translated name, or, when the
    // name stays the same, under the name with "En" in front of its extension.
    bool TranslateFile(const std::u16string& FileName);

    // The chosen language: an index into AvailableLanguages, -1 for English.
    std::int32_t LanguageIndex = 0;
    // The names of the language files without their extension, sorted.
    TFileNames AvailableLanguages;
    std::int32_t AvailableLanguageCount() const { return std::int32_t(AvailableLanguages.size()); }
    // The language of the user's locale: an index, -1 for English, -2 for none of the files.
    std::int32_t DefaultLanguageIndex = -2;
    // Called after the setting was read, so that a language menu shows the choice.
    std::function<void()> OnLanguageRead;

    // The loaded table, and the order in which its entries are tried.
    const std::vector<TDictEntry>& Entries() const { return FEntries; }
    TLoaded Loaded() const { return FLoaded; }

  private:
    void Load();

    std::vector<TDictEntry> FEntries;
    TLoaded FLoaded = loNo;
    std::vector<std::int32_t> AIndex;
    std::vector<std::uint32_t> AValue;
    // The English phrases upper-cased, as the lines are searched without regard to case.
    std::vector<std::u16string> EnUpper;
    bool Registered = false;
};

// The program's dictionary between CreateDictionary and FreeDictionary; null outside.
extern TDictionary* Dictionary;
void CreateDictionary();
void FreeDictionary();

// The line translated by the program's dictionary, unchanged when there is none.
std::u16string Translate(std::u16string_view Line);
// The text of a message as its dialog shows it, before its parameters are put in: translated,
// except a system error's text ("Error Code ..."), which comes in the system's own words.
std::u16string TranslateMessage(std::u16string_view Text);

// The folder of the language files: ExeDir + "Languages/".
std::u16string LanguagesDir();

// The English name of the language of a POSIX locale name such as "cs_CZ.UTF-8": "Czech".
// "C", "POSIX" and an empty name are "English"; a language code not known here is returned
// as it stands, so that it matches no file.
std::u16string LanguageOfLocale(std::string_view Locale);
// The language of the user's messages: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty names the locale.
std::u16string SystemLanguageName();
