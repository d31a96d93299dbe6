/*
 * Reads the file type from the fifth byte of a buffer once its first four bytes match the magic.
 */
#include "Services/Riff/Riff.h"

#include "Core/Platform/Common/Error.h"

namespace {

constexpr uint8_t RIFF_MAGIC[4] = {'f', 'f', 'b', 'h'};

}  // namespace

uint32_t RiffGetType(uint32_t byteCount, const void* data) {
    // An empty buffer may come without storage.
    if (!byteCount)
        return 0;
    ASSERTMSG(data, "data");
    if (byteCount < RIFF_HEADER_BYTES)
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < sizeof(RIFF_MAGIC); ++i) {
        if (bytes[i] != RIFF_MAGIC[i])
            return 0;
    }
    const uint8_t type = bytes[4];
    // A stored type of 9 or more gives 0, just as a stored 0 does.
    return type < RIFF_TYPE_COUNT ? type : 0;
}
