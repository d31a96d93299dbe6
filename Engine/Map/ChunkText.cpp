/*
 * Interns a temporary string made from the chunk text; null skips both calls.
 */
#include "Engine/Map/ChunkText.h"

#include "Engine/Map/FileTable.h"
#include "Services/Packfile/PackChunkData.h"

const wchar* MapInternChunkText(const wchar* text) {
    if (!text)
        return nullptr;
    return FileTableIntern(NPackFile::PackReadString(text).c_str());
}
