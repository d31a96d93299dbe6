/*
 * Keeps two pairs of outline and interior colours in static storage; the setter and the getter
 * both pick the pair through SetOf, and no lock guards them.
 */
#include "Engine/PostProc/PostProcOutline.h"

#include <cstring>

namespace {

struct OutlineSet {
    float outline[4];
    float interior[4];
};

// Until a setter call, outline is all zeros and interior all ones.
OutlineSet s_sets[2] = {{{0, 0, 0, 0}, {1, 1, 1, 1}}, {{0, 0, 0, 0}, {1, 1, 1, 1}}};

OutlineSet* SetOf(uint32_t modelFlag) {
    if (modelFlag == POSTPROC_OUTLINE_FLAG_PLAIN)
        return &s_sets[0];
    if (modelFlag == POSTPROC_OUTLINE_FLAG_HOVER)
        return &s_sets[1];
    return nullptr;
}

}  // namespace

void PostProcSetOutlineColors(uint32_t modelFlag, const float outline[4], const float interior[4]) {
    if (OutlineSet* set = SetOf(modelFlag)) {
        // The size comes from the member, a real array of 16 bytes; the parameter is only a
        // pointer.
        std::memcpy(set->outline, outline, sizeof(set->outline));
        std::memcpy(set->interior, interior, sizeof(set->interior));
    }
}

bool PostProcGetOutlineColors(uint32_t modelFlag, float outline[4], float interior[4]) {
    const OutlineSet* set = SetOf(modelFlag);
    // Neither output array is written in this case.
    if (!set)
        return false;
    std::memcpy(outline, set->outline, sizeof(set->outline));
    std::memcpy(interior, set->interior, sizeof(set->interior));
    return true;
}
