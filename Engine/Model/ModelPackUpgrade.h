#pragma once
// The upgrades of old model chunk versions: what the conversion by field
// name cannot derive when a version changed what a value means (an index
// became a token, a byte a float, data moved to another chunk).
//
// Upgrades check the data they walk; a check that fails is logged as an
// Error with its text and marks the filter pass failed, so the model load
// fails instead of reading half converted data.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFile.h"

namespace NModel {

// The user data of the model filter pass.
struct ModelPackFilterContext {
    NPackFile::IPackFile* packfile = nullptr;
    bool failed = false;
    uint32_t depth = 0;  // skeleton files opened on the way here
    // The version each chunk had when its conversion began (-1 for none):
    // the old data of an upgrade are in the layout of that version or of
    // the last version after it that is not stepped over.
    static constexpr uint32_t MAX_CHUNKS = 8;
    uint32_t chunkIds[MAX_CHUNKS] = {};
    int32_t startVersions[MAX_CHUNKS] = {};
    uint32_t chunkCount = 0;
    int32_t StartVersion(uint32_t chunkId) const {
        for (uint32_t i = 0; i < chunkCount; ++i)
            if (chunkIds[i] == chunkId)
                return startVersions[i];
        return -1;
    }
    void SetStartVersion(uint32_t chunkId, int32_t version) {
        for (uint32_t i = 0; i < chunkCount; ++i)
            if (chunkIds[i] == chunkId) {
                startVersions[i] = version;
                return;
            }
        if (chunkCount < MAX_CHUNKS) {
            chunkIds[chunkCount] = chunkId;
            startVersions[chunkCount++] = version;
        }
    }
};

// The model filter of a skeleton file read by an upgrade, depth files deep.
uint32_t ModelPackfileFilterAt(NPackFile::IPackFile* packfile, uint32_t depth);

// The upgrade into a version of a chunk type; every version marked with an
// upgrade has one.
PackFilterFunc ModelPackUpgradeFor(uint32_t chunkId, uint32_t version);

// The divisor of level-of-detail fractions, shared with the merge.
constexpr float MODEL_LOD_FRACTION_DIVISOR = 0.767327f;
// Replaces each distance of at most 1 by one derived from the half diagonal
// of the box around the meshes' boxes: fractions (0.07, 0.03) with seams,
// else (0.16, 0.09); 800 and 1800 without meshes.
void ModelPackDeriveLodDistances(float lod[2], uint32_t meshCount, const float (*minBounds)[3],
                                 const float (*maxBounds)[3], bool seams);

}  // namespace NModel
