/*
 * Describes, version by version, how the "comp" chunk is brought up to date, and has the packfile
 * carry it out. CpsFilterChunks passes the single row to ApplyFilters, and the row leads to the
 * version table. CpsFilterVariantsV11 is the only filter function in it and edits the converted
 * chunk in place.
 */
#include "Game/Composite/Data/CpsFilter.h"

#include "Core/Platform/Common/Error.h"
#include "Game/Composite/Data/CpsData.h"
#include "Services/Packfile/PackFile.h"

namespace {

// The table fixes which version has a filter; the newest version's root
// declaration checks a chunk before it is read.
constexpr PackFilterVersion CpsVersion(PackFilterFunc filter = nullptr, const PackTypeDef* root = nullptr) {
    return {root, filter, 0};
}

// The position in the array is the version number, so the order must not change: the filter stands
// at 11 and the root declaration at 13.
const PackFilterVersion CPS_COMP_FILTER_VERSIONS[CPS_COMP_VERSIONS] = {
    CpsVersion(), CpsVersion(), CpsVersion(), CpsVersion(), CpsVersion(),
    CpsVersion(), CpsVersion(), CpsVersion(), CpsVersion(), CpsVersion(),
    CpsVersion(), CpsVersion(CpsFilterVariantsV11), CpsVersion(), CpsVersion(nullptr, CPS_TABLE_V13),
};

}  // namespace

const PackFilterRow CPS_FILTER_ROW = {CPS_CHUNK_COMP, CPS_COMP_VERSIONS, CPS_COMP_FILTER_VERSIONS};

uint32_t CpsFilterChunks(NPackFile::CPackFile* packfile) {
    ASSERT(packfile);
    return packfile->ApplyFilters(1, &CPS_FILTER_ROW, nullptr);
}

void CpsFilterVariantsV11(void*, const void*, void* newRoot, TempHeap*) {
    PackCompositeV11* root = static_cast<PackCompositeV11*>(newRoot);
    for (uint32_t i = 0; i < root->raceSexData.count; ++i) {
        PackCompositeRaceDataV11& race = root->raceSexData.data[i];
        for (uint32_t j = 0; j < race.variants.count; ++j)
            race.variants.data[j].boneScaleIndex = -1;
    }
}
