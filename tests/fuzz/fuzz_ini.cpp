// The configuration file reader on arbitrary files. Every lookup of the sections found must
// work, and what is saved must read back as the same sections and keys.

#include "FuzzFile.h"
#include "files/uConfigFile.h"
#include "numbers/uParserMsg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::vector<TIniSection> Sections;
    {
        TConfigFile Config(WriteInput("input.ini", Data, Size));
        Sections = Config.Sections();
        for (const TIniSection& S : Sections) {
            for (const TStringPair& Key : S.Keys) {
                Config.ReadNum(S.Name, Key.Name, std::int64_t(1));
                Config.ReadDateTime(S.Name, Key.Name, 1);
                try {
                    Config.ReadNum(S.Name, Key.Name, 1.0L);
                } catch (const EConvertError&) {
                }
                std::u16string Text;
                Config.RWMultilineString(S.Name, Key.Name, Text, false);
            }
            std::vector<std::u16string> Lines;
            Config.RWStrings(S.Name, Lines, false);
        }
        Check(Config.FileSaved());
        Config.SaveToFile(UTF8ToText(FuzzFolder() + "copy.ini"));
    }
    TConfigFile Copy(UTF8ToText(FuzzFolder() + "copy.ini"));
    const std::vector<TIniSection>& Read = Copy.Sections();
    Check(Read.size() == Sections.size());
    for (std::size_t I = 0; I < Read.size(); ++I) {
        Check(Read[I].Name == Sections[I].Name && Read[I].Keys.size() == Sections[I].Keys.size());
        for (std::size_t K = 0; K < Read[I].Keys.size(); ++K)
            Check(Read[I].Keys[K].Name == Sections[I].Keys[K].Name &&
                  Read[I].Keys[K].Value == Sections[I].Keys[K].Value);
    }
    return 0;
}
