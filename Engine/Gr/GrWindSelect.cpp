/*
 * Forwards wind selection and wind keys to two installed function pointers; each is tested
 * separately, and a null one gives 0.
 */
#include "Engine/Gr/GrWindSelect.h"

namespace {

GrWindSelectFn s_select;
GrWindKeyFn s_key;

}  // namespace

void GrWindSetSelection(GrWindSelectFn select, GrWindKeyFn key) {
    s_select = select;
    s_key = key;
}

uint32_t GrWindSelectForCamera(CIGrCamera* camera) {
    return s_select ? s_select(camera) : 0;
}

uint64_t GrWindKeyForBound(const GrBound* bound) {
    return s_key ? s_key(bound) : 0;
}
