/*
 * Both functions ignore their arguments and return 0.
 */
#include "Engine/Gr/GrWindLeast.h"

uint32_t GrWindSelectForCamera(CIGrCamera*) {
    return 0;
}

uint64_t GrWindKeyForBound(const GrBound*) {
    return 0;
}
