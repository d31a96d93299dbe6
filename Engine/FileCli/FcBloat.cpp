/*
 * Sorts a downloaded buffer into one EBloatKind by its leading bytes: the chunk type is asked
 * first, then the four-byte signatures, then a full DDS header parse, and the first match wins.
 * BloatGetMethod derives its answer from that same result.
 */
#include "Engine/FileCli/FcBloat.h"

#include "Engine/Gr/Img/ImgAtex.h"
#include "Engine/Gr/Img/ImgDds.h"
#include "Services/Riff/Riff.h"

#include <cstring>

uint32_t BloatClassifyFile(uint32_t size, const void* bytes) {
    if (!bytes)
        return BLOAT_KIND_OTHER;
    switch (RiffGetType(size, bytes)) {
        case 0: break;
        case 1: return BLOAT_KIND_CHUNK_1;
        case 3: return BLOAT_KIND_CHUNK_3;
        case 8: return BLOAT_KIND_CHUNK_8;
        default: return BLOAT_KIND_CHUNK_OTHER;
    }
    if (size >= 4) {
        uint32_t word = 0;
        memcpy(&word, bytes, 4);
        if (!memcmp(bytes, "ATTX", 4))
            return BLOAT_KIND_ATTX;
        // Clearing bits 1 and 2 folds nearby first letters together: 'C' (0x43) becomes 'A'
        // (0x41), so CTEX passes as ATEX does.
        if (ImgAtexIsSignature(word & ~6u))
            return BLOAT_KIND_TEXTURE;
    }
    if (size >= IMG_DDS_HEADER_BYTES) {
        uint32_t format = 0, depth = 0, levels = 0, type = 0;
        Coord2u dims{};
        if (ImgDdsParseHeader(bytes, size, &format, &dims, &depth, &levels, &type, nullptr, size, 0) &&
            type == IMG_TYPE_PLAIN)
            return BLOAT_KIND_DDS;
    }
    return BLOAT_KIND_OTHER;
}

uint32_t BloatGetMethod(uint32_t size, const void* bytes) {
    return BloatClassifyFile(size, bytes) == BLOAT_KIND_CHUNK_3 ? 3 : 0;
}

void BloatExpand(const void*, uint32_t, void*, uint32_t, void*, uint32_t* produced, uint32_t* finished) {
    *produced = 0;
    *finished = 0;
}
