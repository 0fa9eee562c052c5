#include "files/uParams.h"

#include "files/uFiles.h"
#include "services/uMsg.h"
#include "text/uStrings.h"

#include <exception>
#include <functional>
#include <optional>

namespace {

struct TParam {
    std::u16string Name;
    std::u16string Description;
    TParamProcedure Routine;
};

std::vector<TParam> Params;
std::optional<std::size_t> FileParam;
std::optional<std::size_t> NumberParam;

std::u16string UpperAscii(std::u16string S) {
    for (char16_t& C : S)
        if (C >= u'a' && C <= u'z') C = static_cast<char16_t>(C - u'a' + u'A');
    return S;
}

// The command line as one text for the log, items holding a blank in double quotes.
std::u16string CommandLineText(std::span<const std::u16string> Items) {
    std::u16string Text;
    for (const std::u16string& Item : Items) {
        if (!Text.empty()) Text += u' ';
        Text += Item.find(u' ') == Item.npos ? Item : QuoteText(Item);
    }
    return Text;
}

std::u16string InBase(const std::u16string& Name, const std::u16string& BaseDir) {
    return Name.front() == u'/' ? Name : AddBackslash(BaseDir) + Name;
}

void Call(const TParam& Param, const std::u16string& Value) {
    try {
        Param.Routine(Value);
    } catch (const std::exception& E) {
        Fatal(E);
    }
}

} // namespace

void RegisterParam(std::u16string Name, const std::u16string& Description,
                   TParamProcedure Routine) {
    DelChars(Name, u' ');
    if (Name == u"--file") FileParam = Params.size();
    if (Name == u"--number") NumberParam = Params.size();
    Params.push_back({std::move(Name), Description, std::move(Routine)});
}

void ReadCommandLine(std::span<const std::u16string> Items, const std::u16string& BaseDir) {
    MainLogAdd(u"Reading command line: " + CommandLineText(Items), mlInformation);
    for (std::size_t i = 1; i < Items.size(); ++i)
        if (Items[i].size() >= 2) ProcessParam(Items[i], BaseDir);
}

void ProcessParam(const std::u16string& Given, const std::u16string& BaseDir) {
    std::u16string Item = Given;
    RemoveQuotes(Item);
    // On Linux "/" starts an absolute file name, so only dashes mark a parameter.
    std::size_t Dashes = 0;
    while (Dashes < 2 && Dashes < Item.size() && Item[Dashes] == u'-')
        ++Dashes;
    const bool Option = Dashes > 0;
    Item.erase(0, Dashes);
    if (Item.empty()) return;

    if (!Option && FileParam) {
        // A file that exists is opened even when its name begins like a parameter, so that
        // no file name can set an option.
        const std::u16string Name = InBase(Item, BaseDir);
        if (FileExistsEx(Name) || DirectoryExistsEx(Name)) {
            Call(Params[*FileParam], Name);
            return;
        }
    }
    const std::u16string Upper = UpperAscii(Item);
    for (std::size_t i = 0; i < Params.size(); ++i) {
        if (i == FileParam || i == NumberParam) continue;
        if (!Upper.starts_with(UpperAscii(Params[i].Name))) continue;
        std::u16string Value = Item.substr(Params[i].Name.size());
        if (!Value.empty() && Value.front() == u'=') Value.erase(0, 1);
        RemoveQuotes(Value);
        Call(Params[i], Value);
        return;
    }
    const bool Digit = Item.front() >= u'0' && Item.front() <= u'9';
    if (!Option && FileParam)
        Warning(u"Command line file %1 not found.", {InBase(Item, BaseDir)});
    else if (!Option && NumberParam && Digit)
        Call(Params[*NumberParam], Item);
    else
        Warning(u"Illegal %1 command line parameter.", {Item});
}

namespace {

// The table with each parameter's name as Name gives it.
std::u16string HelpText(const std::function<std::u16string(std::size_t Index)>& Name) {
    std::u16string Text = u"Parameter\tDescription\n" + std::u16string(78, u'-') + u"\n";
    for (std::size_t I = 0; I < Params.size(); ++I)
        Text += Name(I) + u"\t\t" + Params[I].Description + u"\n";
    return Text + u".";
}

} // namespace

std::u16string ParamsHelpText() {
    return HelpText([](std::size_t I) { return Params[I].Name; });
}

void ShowHelp() {
    // The names are what the user types, so they go as the message's parameters, which are
    // never translated, while the descriptions are.
    std::vector<std::u16string> Names;
    for (const TParam& Param : Params)
        Names.push_back(Param.Name);
    ShowMsg(mlInformation, HelpText([](std::size_t I) { return u"%" + Decimal(I + 1); }), Names);
}
