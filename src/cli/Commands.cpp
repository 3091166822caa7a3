#include "Commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <istream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

#include "AtomicFile.h"
#include "ChangeTable.h"
#include "DeviceTable.h"
#include "MessageText.h"
#include "PicturePng.h"
#include "PictureSvg.h"
#include "Program.h"
#include "SequenceFile.h"
#include "SequencePicture.h"
#include "SequenceSheet.h"
#include "SheetPdf.h"
#include "Signal.h"
#include "TimeValue.h"

namespace brivon::cli {

namespace {

constexpr std::string_view kProgramName = "brivon-seq";

struct Command;

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // The command being run, whose usage a usage error shows; none while
    // no command is known.
    const Command* command = nullptr;
};

// A file name or a word of the command line as a message shows it: escaped,
// so that it can neither act on the terminal nor forge a line of its own,
// and cut to a readable length.
std::string Name(std::string_view path) { return EscapedForMessage(path, kLongestShownPath); }

std::string Word(std::string_view word) {
    constexpr std::size_t kLongestWord = 40;
    return EscapedForMessage(word, kLongestWord);
}

// Loads a file or reports why it cannot be used. A file without its
// closing line is used, with a warning: it may have been cut short.
std::optional<Sequence> LoadFile(const std::string& path, const Streams& io) {
    ReadResult result = ReadSequenceFile(path);
    if (!result.ok) {
        io.err << kProgramName << ": " << Name(path) << ": " << result.failure.Message() << '\n';
        return std::nullopt;
    }
    if (result.noClosingLine)
        io.err << kProgramName << ": " << Name(path) << ": warning: no closing line, the file may be cut short\n";
    return std::move(result.value);
}

// Whether out names the file in names, through any link, hard links
// included (the same device and inode): writing it would destroy the input.
// Says so on err when it does.
bool WritesOverInput(const std::string& in, const std::string& out, const Streams& io) {
    struct stat input {};
    struct stat output {};
    if (::stat(in.c_str(), &input) != 0 || ::stat(out.c_str(), &output) != 0) return false;
    if (input.st_dev != output.st_dev || input.st_ino != output.st_ino) return false;
    io.err << kProgramName << ": " << Name(out) << ": is the same file as the input " << Name(in)
           << "; nothing written\n";
    return true;
}

// Program memory of the device in bytes; 0 outside the table.
std::size_t DeviceMemory(int deviceIndex) {
    const std::optional<DeviceInfo> device = FindDevice(deviceIndex);
    return device ? static_cast<std::size_t>(device->programMemory) : 0;
}

char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0x0F]; }

std::optional<unsigned> HexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The most bytes a program can have on any device of the table.
std::size_t LongestProgram() {
    std::size_t longest = 0;
    for (int index = 0; index < kDeviceCount; ++index) {
        if (const std::size_t memory = DeviceMemory(index)) longest = std::max(longest, memory - 1);
    }
    return longest;
}

// Program bytes as two hex digits each, read piece by piece as they come: a
// word may hold several bytes ("560F") but never half of one, so a lost
// digit is noticed rather than shifting the rest. Reading stops at the first
// word that is not hex and at the first byte more than any program can
// have, so that memory stays small whatever comes in.
class HexBytesReader {
public:
    // Takes the next piece of text; false once a fault was found.
    bool Read(std::string_view text) {
        for (char c : text) {
            if (!IsBlank(c)) {
                word += c;
                // A word this long holds more bytes than any program.
                if (word.size() < 2 * (longest + 1)) continue;
            } else if (word.empty()) {
                continue;
            }
            if (!EndWord()) return false;
        }
        return true;
    }

    // Ends the text; false on a fault, also when no byte was given.
    bool Finish() {
        if (!word.empty() && !EndWord()) return false;
        if (bytes.empty()) error = "no program bytes given";
        return !bytes.empty();
    }

    const Program& Bytes() const { return bytes; }
    const std::string& Error() const { return error; }

private:
    bool EndWord() {
        const std::size_t bad = word.find_first_not_of("0123456789abcdefABCDEF");
        if (bad != std::string::npos) {
            // The two characters of the byte that the fault is in, whole.
            const std::string_view pair = std::string_view(word).substr(bad - bad % 2);
            const std::size_t first = CharacterLength(pair);
            error = "not a hex byte: '" + Word(pair.substr(0, first + CharacterLength(pair.substr(first)))) + "'";
            return false;
        }
        if (word.size() % 2 != 0) {
            error = "odd number of hex digits in '" + Word(word) + "'";
            return false;
        }
        for (std::size_t i = 0; i < word.size(); i += 2) {
            if (bytes.size() == longest) {
                error = "more than " + std::to_string(longest) + " program bytes, more than any device holds";
                return false;
            }
            bytes.push_back(static_cast<std::uint8_t>(*HexValue(word[i]) << 4 | *HexValue(word[i + 1])));
        }
        word.clear();
        return true;
    }

    const std::size_t longest = LongestProgram();
    Program bytes;
    std::string word;
    std::string error;
};

// Whole seconds of the device as the editor shows times, with the count of
// seconds; a time too long for the editor shows the count alone.
std::string SecondsText(std::uint32_t seconds) {
    std::string text = std::to_string(seconds) + " s";
    if (seconds <= std::numeric_limits<std::uint32_t>::max() / 1000)
        text += " (" + FormatMilliseconds(seconds * 1000) + ")";
    return text;
}

std::string OutputsOnText(std::uint8_t states) {
    std::string text;
    for (unsigned bit = 0; bit < 8; ++bit) {
        if ((states & (1u << bit)) == 0) continue;
        if (!text.empty()) text += ' ';
        text += std::to_string(bit);
    }
    return text.empty() ? "none" : text;
}

int TimeCommand(const std::vector<std::string>& args, const Streams& io) {
    const Outcome<TimeValue> time = ParseTime(args[0]);
    if (!time.ok) {
        io.err << kProgramName << ": invalid time: '" << Word(args[0]) << "'\n";
        return kExitFailure;
    }
    io.out << time.value.ms << ' ' << time.value.text << '\n';
    return kExitOk;
}

int CompileCommand(const std::vector<std::string>& args, const Streams& io) {
    const auto sequence = LoadFile(args[0], io);
    if (!sequence) return kExitFailure;
    const Program program = CompileProgram(*sequence);
    for (std::size_t i = 0; i < program.size(); ++i)
        io.out << (i ? " " : "") << HexDigit(static_cast<unsigned>(program[i]) >> 4) << HexDigit(program[i]);
    io.out << '\n';
    return kExitOk;
}

int CheckCommand(const std::vector<std::string>& args, const Streams& io) {
    const auto sequence = LoadFile(args[0], io);
    if (!sequence) return kExitFailure;
    const std::size_t memory = DeviceMemory(sequence->deviceIndex);
    const std::size_t length = CompileProgram(*sequence).size();
    const bool fits = ProgramFits(length, sequence->deviceIndex);

    io.out << "model: " << DeviceModelText(sequence->deviceIndex) << '\n'
           << "outputs: " << sequence->outputs.size() << '\n'
           << "cycle: " << sequence->cycle.text << " (" << sequence->cycle.ms << " ms)\n"
           << "repeat: " << (sequence->repeat ? "on" : "off") << '\n';
    for (std::size_t i = 0; i < sequence->outputs.size(); ++i) {
        const ChangeList& output = sequence->outputs[i];
        const int changes = output.ChangeCount();
        io.out << "output " << i << ": starts " << (output.InitialState() ? "ON" : "OFF") << ", " << changes
               << (changes == 1 ? " change" : " changes") << '\n';
    }
    io.out << "program: " << length << " bytes, device memory " << memory
           << " bytes: " << (fits ? "fits" : "does not fit") << '\n';
    return fits ? kExitOk : kExitDoesNotFit;
}

int NormalizeCommand(const std::vector<std::string>& args, const Streams& io) {
    if (WritesOverInput(args[0], args[1], io)) return kExitFailure;
    const auto sequence = LoadFile(args[0], io);
    if (!sequence) return kExitFailure;
    if (const auto saved = SaveSequenceFile(args[1], *sequence); !saved.ok) {
        io.err << kProgramName << ": " << Name(args[1]) << ": " << saved.failure.Message() << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

int SignalCommand(const std::vector<std::string>& args, const Streams& io) {
    const auto sequence = LoadFile(args[0], io);
    if (!sequence) return kExitFailure;
    const Program program = CompileProgram(*sequence);
    // The editor never sends such a program; its signal would also take
    // over a hundred times the file's size in memory.
    if (!ProgramFits(program.size(), sequence->deviceIndex)) {
        io.err << kProgramName << ": " << Name(args[0]) << ": program of " << program.size()
               << " bytes does not fit the device memory of " << DeviceMemory(sequence->deviceIndex) << " bytes\n";
        return kExitDoesNotFit;
    }
    const std::vector<SignalStep> steps = BuildSignal(program);
    for (std::uint32_t instant : FlipInstants(steps)) io.out << instant << '\n';
    return kExitOk;
}

// "-" alone stands for the whole of standard input, so that the output of
// compile can be piped in unchanged. It is read as it comes, and no further
// than the first fault.
bool ReadHexBytes(const std::vector<std::string>& args, const Streams& io, HexBytesReader& reader) {
    if (args.size() == 1 && args[0] == "-") {
        for (auto in = std::istreambuf_iterator<char>(io.in); in != std::istreambuf_iterator<char>(); ++in) {
            const char c = *in;
            if (!reader.Read(std::string_view(&c, 1))) return false;
        }
        return reader.Finish();
    }
    for (const std::string& argument : args) {
        // Each argument ends its last word.
        if (!reader.Read(argument) || !reader.Read(" ")) return false;
    }
    return reader.Finish();
}

int DecodeCommand(const std::vector<std::string>& args, const Streams& io) {
    HexBytesReader reader;
    if (!ReadHexBytes(args, io, reader)) {
        io.err << kProgramName << ": " << reader.Error() << '\n';
        return kExitFailure;
    }
    const Program& bytes = reader.Bytes();
    const DecodeResult decoded = DecodeProgram(bytes);
    if (!decoded.ok) {
        io.err << kProgramName << ": corrupt program: " << decoded.failure.Message() << '\n';
        return kExitFailure;
    }
    const std::vector<ProgramStep>& steps = decoded.value.steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        io.out << "step " << i << ": start " << SecondsText(steps[i].startSeconds) << ", duration "
               << SecondsText(steps[i].durationSeconds) << ", ON: " << OutputsOnText(steps[i].outputStates) << '\n';
    }
    io.out << (decoded.value.repeats ? "then repeats" : "then ends") << '\n';
    return kExitOk;
}

int UsageError(std::string_view problem, const Streams& io);

// The words of a command that takes a file and options, each option with
// its value in the next word: "render a.bvq -o a.svg --size 800x600"; a
// long option may also hold its value after "=": "--size=800x600".
struct FileAndOptions {
    std::string file;
    std::map<std::string, std::string, std::less<>> values;  // by option
};

// Splits args into the file and the options of allowed; the problem, for a
// usage error, when they do not fit. "-" alone is a file name.
Outcome<FileAndOptions> ReadFileAndOptions(const std::vector<std::string>& args,
                                           std::initializer_list<std::string_view> allowed) {
    FileAndOptions read;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
        const std::string option = word.substr(0, equals);
        if (std::ranges::find(allowed, option) != allowed.end()) {
            std::string value;
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
            } else {
                if (i + 1 == args.size()) return Failure::Because("option " + word + " needs a value");
                value = args[++i];
            }
            if (!read.values.emplace(option, value).second)
                return Failure::Because("option " + option + " given twice");
        } else if (word.size() > 1 && word[0] == '-') {
            // As with other tools, a file whose name begins with a dash is given as ./-name.
            return Failure::Because("unknown option '" + Word(word) + "'");
        } else if (!haveFile) {
            read.file = word;
            haveFile = true;
        } else {
            return Failure::Because("unexpected argument '" + Word(word) + "'");
        }
    }
    if (!haveFile) return Failure::Because("missing FILE");
    return read;
}

// The value of option, or fallback when it was not given.
std::string OptionOr(const FileAndOptions& options, std::string_view option, std::string_view fallback) {
    const auto found = options.values.find(option);
    return std::string(found == options.values.end() ? fallback : std::string_view(found->second));
}

enum class PictureFormat { Svg, Png, Pdf };

// The format OUT's extension names, in any letter case; "-" is SVG on
// standard output. PDF is a printable sheet around the picture.
std::optional<PictureFormat> FormatOfOutput(std::string_view out) {
    if (out == "-") return PictureFormat::Svg;
    std::string extension = std::filesystem::path(out).extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension == ".svg") return PictureFormat::Svg;
    if (extension == ".png") return PictureFormat::Png;
    if (extension == ".pdf") return PictureFormat::Pdf;
    return std::nullopt;
}

int RenderCommand(const std::vector<std::string>& args, const Streams& io) {
    const Outcome<FileAndOptions> options = ReadFileAndOptions(args, {"-o", "--size", "--paper"});
    if (!options.ok) return UsageError(options.failure.reason, io);
    const auto out = options.value.values.find("-o");
    if (out == options.value.values.end()) return UsageError("render needs -o OUT", io);
    const std::optional<PictureFormat> format = FormatOfOutput(out->second);
    if (!format) {
        return UsageError("cannot tell the picture format of '" + Name(out->second) + "': name it .svg, .png or .pdf",
                          io);
    }
    const auto sizeText = options.value.values.find("--size");
    const auto paperName = options.value.values.find("--paper");
    const bool sheet = *format == PictureFormat::Pdf;
    if (sheet && sizeText != options.value.values.end())
        return UsageError("--size is for SVG and PNG: a PDF sheet has the size of its paper", io);
    if (!sheet && paperName != options.value.values.end()) return UsageError("--paper is for a PDF sheet", io);
    PictureSize size = kDefaultPictureSize;
    if (sizeText != options.value.values.end()) {
        const Outcome<PictureSize> parsed = ParsePictureSize(sizeText->second);
        if (!parsed.ok) return UsageError(parsed.failure.reason, io);
        size = parsed.value;
    }
    Paper paper = Paper::A4;
    if (paperName != options.value.values.end()) {
        const std::optional<Paper> named = PaperNamed(paperName->second);
        if (!named) return UsageError("unknown paper '" + Word(paperName->second) + "': use a4 or letter", io);
        paper = *named;
    }

    if (out->second != "-" && WritesOverInput(options.value.file, out->second, io)) return kExitFailure;
    const auto sequence = LoadFile(options.value.file, io);
    if (!sequence) return kExitFailure;
    const SequencePicture picture = LayoutPicture(*sequence, size);
    if (out->second == "-") {
        io.out << PictureSvg(picture);
        return kExitOk;
    }
    const Outcome<std::string> bytes = [&]() -> Outcome<std::string> {
        switch (*format) {
            case PictureFormat::Png: return PicturePng(picture);
            case PictureFormat::Pdf: {
                const std::string name = std::filesystem::path(options.value.file).filename().string();
                return SheetPdf(LayoutSheet(*sequence, EscapedForMessage(name, kLongestShownPath), paper));
            }
            case PictureFormat::Svg: break;
        }
        return PictureSvg(picture);
    }();
    // A picture that cannot be made or written leaves an older one whole.
    const Outcome<void> written =
        bytes.ok ? WriteFileAtomically(out->second, bytes.value) : Outcome<void>(bytes.failure);
    if (!written.ok) {
        io.err << kProgramName << ": " << Name(out->second) << ": " << written.failure.Message() << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

int TableCommand(const std::vector<std::string>& args, const Streams& io) {
    const Outcome<FileAndOptions> options = ReadFileAndOptions(args, {"--format"});
    if (!options.ok) return UsageError(options.failure.reason, io);
    const std::string format = OptionOr(options.value, "--format", "csv");
    if (format != "csv" && format != "text")
        return UsageError("unknown format '" + Word(format) + "': use csv or text", io);
    const auto sequence = LoadFile(options.value.file, io);
    if (!sequence) return kExitFailure;
    if (format == "csv")
        WriteChangeTableCsv(*sequence, io.out);
    else
        WriteChangeTableText(*sequence, io.out);
    return kExitOk;
}

int ImportCommand(const std::vector<std::string>& args, const Streams& io) {
    const Outcome<FileAndOptions> options = ReadFileAndOptions(args, {"-o"});
    if (!options.ok) return UsageError(options.failure.reason, io);
    const auto out = options.value.values.find("-o");
    if (out == options.value.values.end()) return UsageError("import needs -o FILE", io);
    const std::string& table = options.value.file;
    if (WritesOverInput(table, out->second, io)) return kExitFailure;
    const Outcome<Sequence> sequence = ReadChangeTableFile(table);
    if (!sequence.ok) {
        io.err << kProgramName << ": " << Name(table) << ": " << sequence.failure.Message() << '\n';
        return kExitFailure;
    }
    if (const auto saved = SaveSequenceFile(out->second, sequence.value); !saved.ok) {
        io.err << kProgramName << ": " << Name(out->second) << ": " << saved.failure.Message() << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();

// One entry of the command line: how it is called, what the usage says
// about it, and what runs it.
struct Command {
    std::string_view name;
    std::string_view arguments;
    std::string_view description;  // lines separated by '\n'
    std::size_t minArguments;
    std::size_t maxArguments;
    int (*run)(const std::vector<std::string>&, const Streams&);
};

int UsageCommand(const std::vector<std::string>&, const Streams& io);
int HelpCommand(const std::vector<std::string>& args, const Streams& io);
int VersionCommand(const std::vector<std::string>&, const Streams& io);

// The whole usage and the help of each command are both made from this
// table, in this order.
constexpr std::array kCommands = {
    Command{"time", "TEXT", "print a time as milliseconds and normalised text", 1, 1, TimeCommand},
    Command{"compile", "FILE", "print the device program of a sequence file as hex bytes", 1, 1, CompileCommand},
    Command{"check", "FILE", "summarise a sequence file and its program size", 1, 1, CheckCommand},
    Command{"normalize", "IN OUT", "load IN and save it to OUT as the editor saves it", 2, 2, NormalizeCommand},
    Command{"signal", "FILE", "print every panel flip of the program's transmission,\nin ms after Start", 1, 1,
            SignalCommand},
    Command{"decode", "HEX...|-",
            "show what the device does with a program of hex bytes,\nread from standard input for -", 1, kAnyCount,
            DecodeCommand},
    Command{"render", "FILE -o OUT [--size WxH] [--paper a4|letter]",
            "draw a sequence as the editor shows it, after OUT's\nextension: SVG or PNG (400x400 pixels unless --size\n"
            "says), SVG on standard output for -, or for .pdf a\nsheet to print with the program and every change\n"
            "(A4 unless --paper says)",
            3, 7, RenderCommand},
    Command{"table", "FILE [--format csv|text]",
            "list the model, cycle, repeat and every output's start\n"
            "and changes as CSV that import reads back, or aligned\n"
            "for a terminal with --format text",
            1, 3, TableCommand},
    Command{"import", "TABLE -o FILE",
            "read a table that table wrote, or a spreadsheet saved,\nand save it as a sequence file", 3, 3,
            ImportCommand},
    Command{"help", "COMMAND", "show the usage of one command, as COMMAND --help\nand COMMAND -h do", 1, 1,
            HelpCommand},
    // --help has always ignored what follows it.
    Command{"--help", "", "show this text; -h does the same", 0, kAnyCount, UsageCommand},
    Command{"--version", "", "show the version", 0, 0, VersionCommand},
};

// Where the descriptions start in the list of commands.
constexpr std::size_t kDescriptionColumn = 20;

const Command* FindCommand(std::string_view name) {
    const auto found = std::ranges::find(kCommands, name, &Command::name);
    return found == kCommands.end() ? nullptr : &*found;
}

std::string Invocation(const Command& command) {
    std::string text(command.name);
    if (!command.arguments.empty()) text += ' ' + std::string(command.arguments);
    return text;
}

// The description with every line after the first indented by indent.
std::string DescriptionText(const Command& command, std::size_t indent) {
    std::string text;
    for (char c : command.description) {
        text += c;
        if (c == '\n') text.append(indent, ' ');
    }
    return text;
}

void PrintUsage(std::ostream& stream) {
    stream << "usage: " << kProgramName << " COMMAND ARGUMENTS\n\ncommands:\n";
    for (const Command& command : kCommands) {
        std::string line = "  " + Invocation(command);
        // A long invocation has its description on the lines below it.
        if (line.size() + 2 > kDescriptionColumn) line += '\n';
        line.resize(line.back() == '\n' ? line.size() + kDescriptionColumn : kDescriptionColumn, ' ');
        stream << line << DescriptionText(command, kDescriptionColumn) << '\n';
    }
    stream << "\n"
              "exit status: 0 done, 1 invalid or unreadable input, 2 wrong usage,\n"
              "3 (check, signal) the program does not fit the device memory\n";
}

void PrintCommandUsage(const Command& command, std::ostream& stream) {
    stream << "usage: " << kProgramName << ' ' << Invocation(command) << '\n' << DescriptionText(command, 0) << '\n';
}

// The problem, then the usage line of the command at hand and where to
// read more; the list of every command only on request.
int UsageError(std::string_view problem, const Streams& io) {
    io.err << kProgramName << ": " << problem << '\n';
    if (io.command) {
        io.err << "usage: " << kProgramName << ' ' << Invocation(*io.command) << "\nTry '" << kProgramName << " help "
               << io.command->name << "'.\n";
    } else {
        io.err << "usage: " << kProgramName << " COMMAND ARGUMENTS\nTry '" << kProgramName << " --help'.\n";
    }
    return kExitUsage;
}

int UsageCommand(const std::vector<std::string>&, const Streams& io) {
    PrintUsage(io.out);
    return kExitOk;
}

int HelpCommand(const std::vector<std::string>& args, const Streams& io) {
    const Command* command = FindCommand(args[0]);
    // The list of every command helps here, not the usage of help.
    if (!command) return UsageError("unknown command '" + Word(args[0]) + "'", Streams{io.in, io.out, io.err});
    PrintCommandUsage(*command, io.out);
    return kExitOk;
}

int VersionCommand(const std::vector<std::string>&, const Streams& io) {
    io.out << kProgramName << ' ' << BRIVON_VERSION << '\n';
    return kExitOk;
}

}  // namespace

int RunCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    if (args.empty()) return UsageError("missing command", Streams{in, out, err});
    const Command* command = FindCommand(args[0] == "-h" ? "--help" : args[0]);
    if (!command) return UsageError("unknown command '" + Word(args[0]) + "'", Streams{in, out, err});
    const Streams io{in, out, err, command};
    const std::vector<std::string> arguments(args.begin() + 1, args.end());
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        PrintCommandUsage(*command, out);
        return kExitOk;
    }
    if (arguments.size() < command->minArguments || arguments.size() > command->maxArguments)
        return UsageError("wrong number of arguments for '" + args[0] + "'", io);
    return command->run(arguments, io);
}

}  // namespace brivon::cli
