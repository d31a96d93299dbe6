#pragma once
// The sound kit's reader of XML playlists (WPL, ASX and WAX), over the
// program's XML wrapper; the audio device installs it in the kit.

#include "Kits/Audio/AudioKit.h"

namespace Audio {

// A reader of the kit's form: the value of the attribute of every element
// of the name (both in any case), in document order. Depth is bounded; a
// document that does not parse lists nothing.
bool PlaylistXmlRead(uint8_t* document, size_t bytes, const char* element, const char* attribute,
                     AudioKit::KitXmlValueFn add, void* context);

}  // namespace Audio
