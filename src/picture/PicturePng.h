#pragma once

#include <string>

#include "Outcome.h"
#include "SequencePicture.h"

namespace brivon {

// The picture drawn by Cairo and encoded as PNG, the bytes of the file.
Outcome<std::string> PicturePng(const SequencePicture& picture);

}  // namespace brivon
