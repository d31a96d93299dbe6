#include "Game/Composite/Data/CpsFilter.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Packfile/PackFile.h"

namespace {

// The root declarations of the versions are the composite chunk schemas';
// the table fixes which version has a filter.
constexpr PackFilterVersion CpsVersion(PackFilterFunc filter = nullptr) {
    return {nullptr, filter, 0};
}

const PackFilterVersion CPS_COMP_FILTER_VERSIONS[CPS_COMP_VERSIONS] = {
    CpsVersion(), CpsVersion(), CpsVersion(), CpsVersion(), CpsVersion(),
    CpsVersion(), CpsVersion(), CpsVersion(), CpsVersion(), CpsVersion(),
    CpsVersion(), CpsVersion(CpsFilterVariantsV11), CpsVersion(), CpsVersion(),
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
