#pragma once

#include <filesystem>
#include <istream>
#include <string>

#include "Outcome.h"
#include "Sequence.h"

namespace brivon {

// The exact bytes of a sequence file: lines joined by CR LF, none after the last.
std::string WriteSequenceText(const Sequence& sequence);

// A sequence read from a file, or the line and reason it was refused for
// (line 0 when the file could not be read at all).
struct ReadResult : Outcome<Sequence> {
    using Outcome<Sequence>::Outcome;

    // The file was read, but ends after a whole line without the closing
    // line: other programs may write it so, but it may also have been cut
    // short at a line end, which nothing else reveals.
    bool noClosingLine = false;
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
Outcome<void> SaveSequenceFile(const std::filesystem::path& path, const Sequence& sequence);

}  // namespace brivon
