#pragma once

// Files that a careless disk, a wrong choice in the file dialog or a
// malicious sender could hand to the reader, and what must come of each.

#include <cstddef>
#include <string>
#include <vector>

struct HostileFile {
    std::string name;
    std::string bytes;
    // Loads as a sequence whose output 0 has this many changes; otherwise
    // the file is refused.
    bool loads = false;
    int output0Changes = 0;
    // Exit status of `brivon-seq check`: 3 when the program outgrows the device.
    int checkStatus = 1;
    // A file that loads without its closing line is used with a warning.
    bool closed = true;
};

inline const std::string kHostileHeader = "<BrivonSequencer version=\"100\" device=\"31000\" cycle=\"60000\">";

// A complete four-output file whose output 0 holds the given lines.
inline std::string FileWithOutput0(const std::string& output0Lines) {
    std::string text = kHostileHeader + "\r\n\t<output num=\"0\" state=\"0\">\r\n" + output0Lines + "\t</output>\r\n";
    for (int output = 1; output < 4; ++output)
        text += "\t<output num=\"" + std::to_string(output) + "\" state=\"0\">\r\n\t</output>\r\n";
    return text + "</BrivonSequencer>";
}

inline std::string InsertLine(const std::string& time) { return "\t\t<insert time=\"" + time + "\"/>\r\n"; }

inline std::vector<HostileFile> HostileFiles() {
    std::string binary;
    for (int i = 0; i < 10000; ++i) binary += static_cast<char>(i * 37 % 256);

    // A million change lines over 50 distinct seconds: the duplicates merge.
    std::string millionChanges;
    millionChanges.reserve(30'000'000);
    for (int i = 0; i < 1'000'000; ++i) millionChanges += InsertLine(std::to_string((i % 50 + 1) * 1000));

    return {
        {"binary data", binary},
        {"NUL byte in a change line", FileWithOutput0(InsertLine(std::string("10\0"
                                                                             "000",
                                                                             6)))},
        {"line of ten million characters", kHostileHeader + std::string(10'000'000, 'x') + "\r\n</BrivonSequencer>"},
        {"change time beyond 32 bits", FileWithOutput0(InsertLine("4294967297000"))},
        {"cycle beyond 32 bits",
         "<BrivonSequencer version=\"100\" device=\"31000\" cycle=\"4294967297\">\r\n</BrivonSequencer>"},
        {"device number beyond 32 bits",
         "<BrivonSequencer version=\"100\" device=\"4294998296\" cycle=\"60000\">\r\n</BrivonSequencer>"},
        {"output number far beyond the device",
         kHostileHeader + "\r\n\t<output num=\"4000000000\" state=\"0\">\r\n\t</output>\r\n</BrivonSequencer>"},
        {"empty file", ""},
        {"header only", kHostileHeader + "\r\n", true, 0, 0, false},
        {"header cut short", kHostileHeader},
        {"cut inside a change time", kHostileHeader + "\r\n\t<output num=\"0\" state=\"0\">\r\n\t\t<insert time=\"150"},
        {"a million change lines", FileWithOutput0(millionChanges), true, 50, 3},
    };
}
