#pragma once

#include <string>
#include <vector>

#include "Sequence.h"
#include "SequencePicture.h"

namespace brivon {

// A sequence to draw and the size to draw it at.
struct PictureCase {
    std::string name;
    Sequence sequence;
    PictureSize size;
};

// Sequences that a picture must show as the editor does: every model, ON
// and OFF starts, changes near 0 and near the end of the cycle, several
// changes on one pixel row, no changes, the shortest cycle, repeat on and off, at
// sizes from the smallest to a tall and a wide one. Times are whole seconds.
std::vector<PictureCase> PictureCases();

// Five outputs with changesPerOutput changes each on a day's cycle, the
// outputs' changes a little apart.
Sequence ManyChanges(int changesPerOutput);

// Width and height from a PNG's header chunk; 0x0 for bytes that are no PNG.
PictureSize PngSize(const std::string& bytes);

}  // namespace brivon
