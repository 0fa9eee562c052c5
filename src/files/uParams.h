#pragma once
// The command line read against a table of registered parameters.
//
// A parameter is given as "-Name", "--Name" or "Name", with its value right after the name or
// after one "=": -LogDebug, --log=debug and Log=Debug all reach "Log" with the value
// "Debug". Names match by prefix, ignoring case, the first registered one that fits winning.
// A name starting with "/" is a file, never a parameter.

#include <functional>
#include <span>
#include <string>
#include <vector>

using TParamProcedure = std::function<void(const std::u16string& Value)>;

// Spaces are removed from the name. Two names are special: "--file" takes every bare item
// that names an existing file or folder, "--number" every bare item starting with a digit.
void RegisterParam(std::u16string Name, const std::u16string& Description, TParamProcedure Routine);

// Reads the items of a command line, the first being the program, which is skipped; items of
// one character are ignored. Relative file names are taken from BaseDir, the folder the
// command line was given in.
void ReadCommandLine(std::span<const std::u16string> Items, const std::u16string& BaseDir);
void ProcessParam(const std::u16string& Item, const std::u16string& BaseDir);

// The table as shown by the parameter "Help": "Parameter" TAB "Description", a rule, one line
// per parameter and a final ".".
std::u16string ParamsHelpText();
void ShowHelp();
