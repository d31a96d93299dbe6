// Material files in memory: materials made from the bytes with a few
// texture lists, resolved, their draw information read and their texture
// use reported; the device's view of the shader chunk by shader id.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Gr/GrAmatTestSupport.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexTestSupport.h"

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    CIGrTexture* list[3] = {};
    for (CIGrTexture*& texture : list)
        texture = GrTest::NewReadyTexture(nullptr);
    CIGrMaterial* made[4] = {};
    for (uint32_t count = 0; count < 4; ++count) {
        CIGrMaterial* m = GrMaterialCreate(static_cast<uint32_t>(size), data, count, list, count & 1 ? 0x8000 : 0,
                                           count == 3 ? 7 : 0);
        made[count] = m;
        GrMaterialDrawInfo info;
        GrMaterialGetDrawInfo(m, &info);
        FUZZ_CHECK(info.sortOrder > 0 && info.sortOrder < GR_SORTS);
        if (GrMaterialIsLoaded(m)) {
            uint32_t flags = 0;
            GrShaderGetDx9Chunk(info.shaderId, &flags);
            GrMaterialMarkUsed(m, count, 1.0f);
        }
    }
    for (CIGrMaterial* m : made)
        m->Release();
    for (CIGrTexture* texture : list)
        texture->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    AmatTest::Material plain;
    seeds->push_back({"plain", AmatTest::Write(plain)});
    AmatTest::Material two;
    two.grmt = {2, 2, 3, 8, 1, 2, 0x3, 0x9C1, 0, {1, 2, 3, 4}};
    seeds->push_back({"two-textures", AmatTest::Write(two)});
    AmatTest::Material bare;
    bare.withDx9s = false;
    seeds->push_back({"no-shaders", AmatTest::Write(bare)});
    seeds->push_back({"version0", AmatTest::WriteDx9sV0()});
}
