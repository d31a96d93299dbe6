#include "Engine/Gr/GrFvfConvert.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"

#include <cstring>

bool ConvertFvf(void* dest, uint32_t firstVertex, uint32_t destFvf, const void* source, uint32_t sourceFvf,
                uint32_t count, const uint32_t* indexTable, const Mat34* matrices, uint32_t transform,
                uint32_t options) {
    (void)indexTable;
    (void)options;
    const uint32_t stride = GrFvfCalcStride(destFvf);
    if (destFvf == sourceFvf && !transform) {
        std::memcpy(static_cast<uint8_t*>(dest) + static_cast<size_t>(firstVertex) * stride, source,
                    static_cast<size_t>(count) * stride);
        return true;
    }
    char from[16], to[16];
    GrFvfGetName(from, sizeof(from), sourceFvf);
    GrFvfGetName(to, sizeof(to), destFvf);
    LogPrintf(LOG_ERROR, "ConvertFvf(): conversion from '%s' to '%s' transform %s is not built", from, to,
              transform || matrices ? "true" : "false");
    return false;
}

bool ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count,
                const uint32_t* indexTable, const Mat34* matrices, uint32_t options) {
    return ConvertFvf(dest, 0, destFvf, source, sourceFvf, count, indexTable, matrices, 0, options);
}

bool ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count) {
    return ConvertFvf(dest, 0, destFvf, source, sourceFvf, count, nullptr, nullptr, 0, 0);
}
