/*
 * Keeps two tables, one of cloth vertex writers and one of vertex-format converters, behind plain
 * functions. A table gets its buckets on its first registration, and a lookup before that returns
 * null.
 */
#include "Engine/Gr/Img/ImgRegistry.h"

#include "Core/Platform/Common/CpuFeatures.h"

bool ImgCpuHasSse2() {
    return (CpuGetFeatures() & CPU_FEATURE_SSE2) != 0;
}

namespace {

TImgConverterTable<CClothOutput> s_clothOutputs;
TImgConverterTable<CFvfInterface> s_fvfConverters;

}  // namespace

void ImgClothOutputRegister(CClothOutput* output) {
    s_clothOutputs.Add(output);
}

const CClothOutput* ImgClothOutputFind(uint32_t count, uint32_t flag0, uint32_t flag1) {
    return s_clothOutputs.Find({count, flag0, flag1});
}

void ImgFvfConverterRegister(CFvfInterface* converter) {
    s_fvfConverters.Add(converter);
}

const CFvfInterface* ImgFvfConverterFind(uint32_t destFvf, uint32_t sourceFvf, uint32_t transform) {
    return s_fvfConverters.Find({destFvf, sourceFvf, transform});
}

uint32_t ImgFvfConverterCount() {
    // The count is not stored: each call walks the whole table.
    return s_fvfConverters.Count();
}

void ImgFvfConvertersDestroy() {
    s_fvfConverters.Destroy();
}
