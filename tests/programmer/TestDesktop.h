#pragma once

// The desktop around the programming dialog, as a test sets it up: a
// message bus of its own with a recorder of the services' calls on it, and
// the X server's screen saver.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScreenSaverState.h"
#include "TempFolder.h"

namespace brivon {

// A started program, ended with the object; its standard output goes to
// output (or, without one, is read through ReadLine()), its errors nowhere
// when quiet.
class Spawned {
public:
    Spawned(const std::vector<std::string>& command, const std::filesystem::path& output, bool quiet = false) {
        int pipeEnds[2] = {-1, -1};
        if (output.empty() && pipe(pipeEnds) != 0) return;
        pid = fork();
        if (pid == 0) {
            const int out = output.empty() ? pipeEnds[1] : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
            if (quiet) dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
            std::vector<char*> arguments;
            for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
            arguments.push_back(nullptr);
            execvp(arguments[0], arguments.data());
            _exit(127);
        }
        if (!output.empty()) return;
        close(pipeEnds[1]);
        pipeRead = pipeEnds[0];
    }
    ~Spawned() {
        End(SIGTERM);
        if (pipeRead >= 0) close(pipeRead);
    }
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;

    bool Started() const { return pid > 0; }
    // One line of its output through the pipe, without the line end.
    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (pipeRead >= 0 && read(pipeRead, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    void End(int signal) {
        if (pid <= 0) return;
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    int pipeRead = -1;
};

// A session bus of the test's own and the services' stand-in on it, which
// records every call (see DesktopBusRecorder.cpp).
class TestDesktopBus {
public:
    explicit TestDesktopBus(const std::string& recorderProgram)
        // Quiet: as an ordinary user it warns that it may not raise its
        // limit of open files.
        : daemon({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}, true),
          address(daemon.ReadLine()),
          recorder(std::make_unique<Spawned>(std::vector<std::string>{recorderProgram, address}, folder / "calls")) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Has("ready") && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    bool Ready() const { return !address.empty() && Has("ready"); }
    const std::string& Address() const { return address; }

    std::vector<std::string> Lines() const {
        std::ifstream calls(folder / "calls");
        std::vector<std::string> lines;
        for (std::string line; std::getline(calls, line);) lines.push_back(line);
        return lines;
    }
    // How many recorded lines begin with start.
    int Count(const std::string& start) const {
        const std::vector<std::string> lines = Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& line) { return line.starts_with(start); }));
    }
    bool Has(const std::string& start) const { return Count(start) > 0; }
    // The holds granted and not given back, nor dropped with their client.
    int Held() const {
        int held = Count("inhibit ") - Count("release ");
        for (const std::string& line : Lines())
            if (line.starts_with("gone ")) held -= std::stoi(line.substr(line.find("holds=") + 6));
        return held;
    }

private:
    TempFolder folder;
    Spawned daemon;
    std::string address;
    std::unique_ptr<Spawned> recorder;
};

}  // namespace brivon
