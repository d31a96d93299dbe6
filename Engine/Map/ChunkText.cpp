#include "Engine/Map/ChunkText.h"

#include "Core/Collections/Array.h"
#include "Engine/Map/FileTable.h"

#include <cstring>

const wchar* MapInternChunkText(const wchar* text) {
    if (!text || !(reinterpret_cast<uintptr_t>(text) & (alignof(wchar) - 1)))
        return FileTableIntern(text);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    TFArray<wchar> copy;
    for (uint32_t i = 0;; ++i) {
        wchar unit;
        memcpy(&unit, bytes + i * sizeof(wchar), sizeof(wchar));
        copy.Add(unit);
        if (!unit)
            break;
    }
    return FileTableIntern(copy.Ptr());
}
