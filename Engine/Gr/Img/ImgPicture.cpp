/*
 * Defines the DCX and PCX probes and encoders through two macros, one for each signature, as
 * functions that return 0 for any input.
 */
#include "Engine/Gr/Img/ImgPicture.h"

// The types not built yet: their probes recognise nothing and their
// encoders write nothing.
#define IMG_PICTURE_NOT_BUILT_PROBE(Name)                                    \
    uint32_t Name(const uint8_t*, uint32_t, uint32_t*, Coord2u*, uint32_t*) { \
        return 0;                                                            \
    }
// Parameters have no names because the body reads none; output keeps what it held.
#define IMG_PICTURE_NOT_BUILT_ENCODER(Name)                                                       \
    uint32_t Name(const ImgBits, uint32_t, Coord2u, uint32_t, ImgByteArray*, int32_t, uint32_t) { \
        return 0;                                                                                 \
    }

// Each expansion is a whole function definition, so no semicolon follows.
IMG_PICTURE_NOT_BUILT_PROBE(ImgDcxProbe)
IMG_PICTURE_NOT_BUILT_PROBE(ImgPcxProbe)

IMG_PICTURE_NOT_BUILT_ENCODER(ImgDcxEncode)
IMG_PICTURE_NOT_BUILT_ENCODER(ImgPcxEncode)
