#pragma once

#include <string>

#include "SequencePicture.h"

namespace brivon {

// The picture as an SVG document: one element per band, header, tick and
// label, so that its size follows the picture's height, not the number of
// changes, and it stays sharp at any zoom. Each output is a group with the
// id "output-N": its timeline is the black rectangle of class "timeline",
// the inside of each band above it a rectangle of class "on" or "off".
std::string PictureSvg(const SequencePicture& picture);

}  // namespace brivon
