/*
 * Checks how the program picks a language, from the saved setting or from the locale, and how
 * texts are translated with that language's CSV file. Each test writes its language files, creates
 * the main configuration and then builds a dictionary, which reads both. The program folder, the
 * main configuration and the active dictionary are globals, so the tests set them and put them
 * back in a fixed order.
 */
#include "files/uDictionary.h"

#include "TestFolders.h"
#include "files/uConfigFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>

namespace {

// A program folder with language files, the configuration in a private folder, and the
// locale's language given by LANG alone.
class DictionaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only variables that are set are remembered; TearDown first clears all three, so one that
        // was unset stays unset.
        for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* Value = std::getenv(Variable)) Saved.emplace_back(Variable, Value);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", "en_US.UTF-8", 1);
        std::setlocale(LC_CTYPE, "C.UTF-8");
        // Languages are looked for below this global folder, here the temporary one.
        ExeDir = Folders.Name();
        std::filesystem::create_directory(Folders.Path + "/Languages");
    }
    void TearDown() override {
        // The configuration file lies in Folders, which is removed after this call, so MainIni has
        // to go first.
        FreeMainIni();
        for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
            ::unsetenv(Variable);
        for (const auto& [Variable, Value] : Saved)
            ::setenv(Variable.c_str(), Value.c_str(), 1);
    }
    // Language files are UTF-8 text with its byte-order mark.
    void Language(const std::string& Name, const std::string& Content) {
        WriteBytes(Folders.Path + "/Languages/" + Name + ".csv", "\xEF\xBB\xBF" + Content);
    }
    std::u16string Setting() {
        // The start value tells an absent key from any stored language.
        std::u16string Value = u"(none)";
        if (MainIni && MainIni->ValueExists(u"Options", u"Language"))
            MainIni->RWString(u"Options", u"Language", Value, false);
        return Value;
    }

    TTestFolders Folders;
    std::vector<std::pair<std::string, std::string>> Saved;
};

TEST_F(DictionaryTest, TranslatesWholeWordsOnly) {
    Language("Czech", "# remark\n"
                      "open,otevřít\n"
                      "open file,otevřít soubor\n"
                      "Day,den\n"
                      "Sunrise,východ\n"
                      "Map,Mapa\n"
                      ",\n");
    CreateMainIni();
    // Written in small letters although the file is Czech.csv: the name is matched without regard
    // to case.
    std::u16string Chosen = u"czech";
    MainIni->RWString(u"Options", u"Language", Chosen, true);
    TDictionary D;
    ASSERT_EQ(D.LanguageIndex, 0);
    // A single "&" marks a shortcut key and is dropped before phrases are compared, while "&&"
    // stands for one real "&".
    struct Case {
        std::u16string Line, Expected;
    } Cases[] = {
        {u"&Open...", u"Otevřít..."},
        {u"Reopen", u"Reopen"},                    // a letter before the phrase
        {u"Opened", u"Opened"},                    // a letter after it
        {u"please open", u"please otevřít"},       // inside a line the case stays the translation's
        {u"day", u"den"},                          // a small letter at the start stays small
        {u"Day", u"Den"},                          // a capital at the start makes one
        {u"Open file now", u"Otevřít soubor now"}, // the longer translation wins
        {u"Maps/Map", u"Maps/Map"},                // a "/" before a phrase keeps paths whole
        {u"Map.", u"Mapa."},
        {u"Map1", u"Mapa1"}, // digits are no letters
        {u"Mapé", u"Mapé"},  // nor are they beyond plain ASCII
        {u"éMap", u"éMap"},
        {u"Map, map, MAP", u"Mapa, Mapa, Mapa"},
        {u"A&&B", u"A&B"},
        {u"M", u"M"},
        {u"", u""},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(D.Translate(C.Line), C.Expected) << TextToUTF8(C.Line);
    // A system error's text is left in the system's words.
    Dictionary = &D;
    // TranslateMessage works through the global Dictionary. It is set back to null below because D
    // is local and would leave a dangling pointer.
    EXPECT_EQ(TranslateMessage(u"Map %1"), u"Mapa %1");
    EXPECT_EQ(TranslateMessage(u"Error Code 2: Map"), u"Error Code 2: Map");
    Dictionary = nullptr;
    // The record with empty fields is an entry too, and never matches.
    EXPECT_EQ(D.Entries().size(), 6u);
    EXPECT_EQ(D.Loaded(), loYes);
}

TEST_F(DictionaryTest, EnglishAndAMissingFileLeaveTextsAlone) {
    Language("German", "Open,Öffnen\n");
    {
        CreateMainIni();
        TDictionary D; // an English locale and no setting
        EXPECT_EQ(D.LanguageIndex, -1);
        EXPECT_EQ(D.DefaultLanguageIndex, -1);
        EXPECT_EQ(D.Translate(u"&Open"), u"&Open");
    }
    // The dictionary has stored its choice by the end of the block, so the setting exists now
    // although the test did not write it.
    EXPECT_EQ(Setting(), u"English");
    std::u16string Unknown = u"Klingon";
    MainIni->RWString(u"Options", u"Language", Unknown, true);
    TDictionary D;
    EXPECT_EQ(D.LanguageIndex, -1);
    D.LanguageIndex = 0;
    // The file goes after the language is chosen but before the first Translate, which loads the
    // entries. With index 0 and no entries the "&" is still removed, unlike at -1, where the text
    // stays as it is.
    std::filesystem::remove(Folders.Path + "/Languages/German.csv");
    EXPECT_EQ(D.Translate(u"&Open"), u"Open");
    EXPECT_TRUE(D.Entries().empty());
}

TEST_F(DictionaryTest, FirstStartTakesTheLocalesLanguage) {
    Language("Czech", "Open,Otevřít\n");
    Language("German", "Open,Öffnen\n");
    // LC_ALL goes before LC_MESSAGES, and that before LANG. Index 0 is Czech and 1 German, -1
    // means English, and -2 a language without a file, for which English is chosen.
    struct Case {
        const char* LcAll;
        const char* LcMessages;
        const char* Lang;
        int Default, Chosen;
    } Cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", 1, 1},
        {nullptr, "cs_CZ.UTF-8", "de_DE.UTF-8", 0, 0},
        {"de_AT", "cs_CZ.UTF-8", "cs_CZ.UTF-8", 1, 1},
        {"", "", "cs", 0, 0},                // empty variables count as unset
        {nullptr, nullptr, "fr_FR", -2, -1}, // no French file: English
        {nullptr, nullptr, "C", -1, -1},
        {nullptr, nullptr, "en_GB", -1, -1},
    };
    for (const Case& C : Cases) {
        // Without the stored choice of the case before, each case is a first start.
        std::filesystem::remove_all(Folders.Path + "/config");
        InitFolders();
        // Set again after InitFolders, so that the languages are still looked for in the temporary
        // folder.
        ExeDir = Folders.Name();
        for (auto [Variable, Value] :
             {std::pair{"LC_ALL", C.LcAll}, {"LC_MESSAGES", C.LcMessages}, {"LANG", C.Lang}})
            Value ? ::setenv(Variable, Value, 1) : ::unsetenv(Variable);
        CreateMainIni();
        TDictionary D;
        EXPECT_EQ(D.DefaultLanguageIndex, C.Default) << C.Lang;
        EXPECT_EQ(D.LanguageIndex, C.Chosen) << C.Lang;
        // D lives until the end of the loop body, longer than MainIni, so it must give up its
        // registration before MainIni is freed.
        D.UnregisterLanguage();
        FreeMainIni();
    }
}

TEST_F(DictionaryTest, TheChoiceIsSavedByName) {
    Language("Czech", "");
    Language("German", "");
    CreateMainIni();
    {
        TDictionary D;
        EXPECT_EQ(D.AvailableLanguages, (TFileNames{u"Czech", u"German"}));
        D.LanguageIndex = 1;
    }
    EXPECT_EQ(Setting(), u"German");
    {
        TDictionary D;
        EXPECT_EQ(D.LanguageIndex, 1);
        // There are only two languages, so 7 names none of them and is saved as "Unknown".
        D.LanguageIndex = 7;
    }
    EXPECT_EQ(Setting(), u"Unknown");
}

// The code before "_", "." or "@" decides. C, POSIX and an empty locale count as English, and an
// unknown code such as xx is returned as it is.
TEST(Dictionary, NamesTheLanguageOfALocale) {
    struct Case {
        const char* Locale;
        std::u16string Name;
    } Cases[] = {
        {"cs_CZ.UTF-8", u"Czech"}, {"de", u"German"},
        {"de_CH@euro", u"German"}, {"C.UTF-8", u"English"},
        {"POSIX", u"English"},     {"", u"English"},
        {"xx_YY", u"xx"},          {"pt_BR.UTF-8", u"Portuguese"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(LanguageOfLocale(C.Locale), C.Name) << C.Locale;
}

TEST_F(DictionaryTest, TranslatesAFileUnderAnotherName) {
    Language("Czech", "Sunrise,Východ\n");
    CreateMainIni();
    std::u16string Czech = u"Czech";
    MainIni->RWString(u"Options", u"Language", Czech, true);
    TDictionary D;
    WriteBytes(Folders.Path + "/Note.txt", "Sunrise at six\n");
    ASSERT_TRUE(D.TranslateFile(Folders.Name("Note.txt")));
    // The new name has "En" before the extension. The result starts with a byte-order mark that
    // the source lacked, and words without a translation stay.
    EXPECT_EQ(ReadBytes(Folders.Path + "/NoteEn.txt"), "\xEF\xBB\xBF"
                                                       "Východ at six\n");
}

} // namespace
