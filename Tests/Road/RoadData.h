#pragma once
// The data the road's client reads, written with the program's own writers:
// a local archive with the text packs and the string files of the texts
// the screens on the road show.

#include <string>

namespace Road {

// Writes the archive file at path (made or replaced); false when it cannot.
bool WriteArchive(const std::string& path);

}  // namespace Road
