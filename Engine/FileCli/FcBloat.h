#pragma once
// Classification of downloaded files: which kind of data a file holds and
// which expansion method it selects before it is stored.

#include "Core/Basics/Types.h"

enum EBloatKind : uint32_t {
    BLOAT_KIND_OTHER = 0,
    BLOAT_KIND_TEXTURE = 1,      // one of the texture signatures
    BLOAT_KIND_CHUNK_1 = 2,      // chunk file of type 1
    BLOAT_KIND_CHUNK_3 = 3,      // chunk file of type 3
    BLOAT_KIND_ATTX = 4,         // the word "ATTX" itself
    BLOAT_KIND_CHUNK_8 = 5,      // chunk file of type 8
    BLOAT_KIND_DDS = 6,          // a plain DDS image
    BLOAT_KIND_CHUNK_OTHER = 7,  // chunk file of another type
};

uint32_t BloatClassifyFile(uint32_t size, const void* bytes);
// 3 for a chunk file of type 3, else 0.
uint32_t BloatGetMethod(uint32_t size, const void* bytes);
// The expansion step: it produces nothing and never finishes.
void BloatExpand(const void* input, uint32_t inputBytes, void* output, uint32_t outputBytes, void* state,
                 uint32_t* produced, uint32_t* finished);
