/*
 * Lists this process's threads by reading /proc/self/task, whose entries are named by thread id
 * and whose comm file holds the thread's name; each call takes a fresh snapshot.
 */
#include "ProcessThreads.h"

#include <filesystem>
#include <fstream>

std::vector<std::string> ThreadNames() {
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

std::vector<int> ThreadIdsNamed(const std::string& name) {
    std::vector<int> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string taskName;
        std::getline(comm, taskName);
        // The entry's directory name is the thread id, hence stoi.
        if (taskName == name) ids.push_back(std::stoi(task.path().filename().string()));
    }
    return ids;
}
