/*
 * Runs a program through the shell with every word single-quoted and its three standard streams
 * redirected to files named stdin, stdout and stderr in the output folder, which each run
 * overwrites. It then reads the output files back.
 */
#include "CommandRun.h"

#include <sys/wait.h>

#include <cstdlib>

#include "FileBytes.h"

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    // Each single quote becomes '\'' (close, escaped quote, reopen). For example, it's becomes
    // 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandOutcome RunCommand(const std::vector<std::string>& programAndArguments,
                          const std::filesystem::path& outputFolder, const std::string& input) {
    std::string command;
    for (const std::string& word : programAndArguments) {
        if (!command.empty()) command += ' ';
        command += ShellQuoted(word);
    }
    const auto inPath = outputFolder / "stdin";
    // The input is written before the run so that the redirection finds it; empty input gives an
    // empty file.
    WriteBytes(inPath, input);
    const auto outPath = outputFolder / "stdout";
    const auto errPath = outputFolder / "stderr";
    command += " <" + ShellQuoted(inPath.string()) + " >" + ShellQuoted(outPath.string()) + " 2>" +
               ShellQuoted(errPath.string());
    const int raw = std::system(command.c_str());
    // The status is the shell's; it is -1 when the shell did not exit normally.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(outPath), ReadBytes(errPath)};
}
