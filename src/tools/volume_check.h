// The soundness of one volume file as its readers see it: a registration that never ended, text
// cut inside a line, runs of a folder out of order (a reader's listing stops at the first entry
// number it does not find), totals that disagree with the entries, and a damaged image tail. The
// readers still list what they can of such a file; this tells the user what they do not see.
#pragma once

#include <string>
#include <vector>

namespace velmor {

// Checks the volume file at path (stored form). Each finding is one line: its kind ("unfinished",
// "cut inside a line", "runs out of order", "totals disagree", "damaged binary tail"), ": " and
// what was found, at most one line per kind (with the number of places and the first of them).
// Empty when the volume is sound. A file that cannot be read is one finding of its own.
std::vector<std::string> checkVolumeFile(const std::string& path);

}  // namespace velmor
