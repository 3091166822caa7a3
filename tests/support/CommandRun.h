#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What a command printed and how it ended.
struct CommandOutcome {
    int status = -1;  // the exit status; -1 when a signal ended it
    std::string out;
    std::string err;
};

// Runs a program as a script would, through the shell with every argument
// quoted, its output kept in files of outputFolder; its standard input is
// input, kept there too.
CommandOutcome RunCommand(const std::vector<std::string>& programAndArguments,
                          const std::filesystem::path& outputFolder, const std::string& input = "");

// text as one shell word, whatever it holds.
std::string ShellQuoted(const std::string& text);
