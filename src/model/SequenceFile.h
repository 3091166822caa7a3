#pragma once

#include <filesystem>
#include <istream>
#include <string>

#include "Sequence.h"

namespace brivon {

// The exact bytes of a sequence file: lines joined by CR LF, none after the last.
std::string WriteSequenceText(const Sequence& sequence);

struct ReadResult {
    bool ok = false;
    Sequence sequence;  // valid only when ok
    int errorLine = 0;  // 1-based line of the fault; 0 when the file could not be read at all
    std::string error;  // short reason, when !ok
};

// What ReadSequenceFile agrees to open. Opening a named pipe waits for a
// writer and a device may never end, so the editor takes regular files
// only; the tool also reads pipes, as in `brivon-seq check <(generate)`.
enum class SourceKind { AnyFile, RegularFile };

// Reads a sequence file. Uses the time step for rounding times down.
ReadResult ReadSequence(std::istream& in);
// With RegularFile, anything else (a pipe, a device, a socket, a folder) is
// refused at once, without waiting for a writer.
ReadResult ReadSequenceFile(const std::filesystem::path& path, SourceKind accepted = SourceKind::AnyFile);

// Writes the sequence so that the previous file survives any failure.
bool SaveSequenceFile(const std::filesystem::path& path, const Sequence& sequence, std::string& error);

}  // namespace brivon
