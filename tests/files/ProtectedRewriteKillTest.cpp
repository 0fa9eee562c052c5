// A process killed at any moment of a protected rewrite leaves the complete old or the
// complete new content, never a mixture or a cut file: for the file layer itself and for the
// configuration file written through it.

#include "files/uConfigFile.h"
#include "files/uFile.h"

#include "KillDuringRewrite.h"

namespace {

// About 4 MiB of numbered lines, different for every generation.
std::string Content(int Generation) {
    std::string Text;
    for (int Line = 0; Line < 80000; ++Line)
        Text += "generation " + std::to_string(Generation) + " line " + std::to_string(Line) +
                " of the place list\r\n";
    return Text;
}

TEST(ProtectedRewrite, KilledAtRandomMomentsLeavesOldOrNew) {
    TTempFolder Folder;
    const std::u16string Name = Folder.Name("World.csv");
    const std::string Path = Folder.Path + "/World.csv";
    WriteBytes(Path, Content(0));
    // Line by line through the text window.
    const auto Rewrite = [&](int Generation) {
        const std::string Text = Content(Generation);
        TFile File;
        File.SetCharset(fcAnsi);
        if (!File.Open(Name, fmRewrite)) return false;
        for (std::size_t Start = 0; Start < Text.size();) {
            const std::size_t End = Text.find('\n', Start) + 1;
            if (!File.WriteNoConversion(std::string_view(Text).substr(Start, End - Start)))
                return false;
            Start = End;
        }
        return File.Close();
    };
    KillDuringRewrites(Path, Rewrite, Content);
}

// A configuration of 200 sections of 100 keys, their values telling the generation.
std::string ConfigText(int Generation) {
    std::string Text = "\xEF\xBB\xBF";
    for (int Section = 0; Section < 200; ++Section) {
        Text += "\r\n[Window" + std::to_string(Section) + "]\r\n";
        for (int Key = 0; Key < 100; ++Key)
            Text += "Key" + std::to_string(Key) + "=" + std::to_string(Generation) +
                    " settings of generation\r\n";
    }
    return Text;
}

TEST(ProtectedRewrite, KilledConfigurationSaveLeavesOldOrNew) {
    TTempFolder Folder;
    const std::string Path = Folder.Path + "/Daylark.ini";
    WriteBytes(Path, ConfigText(0));
    const auto Rewrite = [&](int Generation) {
        TConfigFile Config(Folder.Name("Daylark.ini"));
        const std::u16string Value =
            UTF8ToText(std::to_string(Generation) + " settings of generation");
        for (int Section = 0; Section < 200; ++Section)
            for (int Key = 0; Key < 100; ++Key)
                Config.WriteString(UTF8ToText("Window" + std::to_string(Section)),
                                   UTF8ToText("Key" + std::to_string(Key)), Value);
        Config.SaveToFile();
        return Config.FileSaved();
    };
    KillDuringRewrites(Path, Rewrite, ConfigText);
}

} // namespace
