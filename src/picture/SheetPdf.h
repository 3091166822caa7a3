#pragma once

#include <string>

#include "Outcome.h"
#include "SequenceSheet.h"

namespace brivon {

// The sheet drawn by Cairo as a PDF document, the bytes of the file; the
// fonts it uses are embedded.
Outcome<std::string> SheetPdf(const SequenceSheet& sheet);

}  // namespace brivon
