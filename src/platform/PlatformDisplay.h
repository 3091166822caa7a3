#pragma once

namespace brivon {

// Returns once the display server has carried out every drawing request
// made so far, where the windowing system lets us wait for that (X11), and
// returns true; elsewhere it returns false at once.
bool SyncDisplay();

}  // namespace brivon
