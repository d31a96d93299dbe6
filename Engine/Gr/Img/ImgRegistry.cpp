#include "Engine/Gr/Img/ImgRegistry.h"

#include "Core/Platform/Common/CpuFeatures.h"

bool ImgCpuHasSse2() {
    return (CpuGetFeatures() & CPU_FEATURE_SSE2) != 0;
}

namespace {

TImgConverterTable<CClothOutput> s_clothOutputs;

}  // namespace

void ImgClothOutputRegister(CClothOutput* output) {
    s_clothOutputs.Add(output);
}

const CClothOutput* ImgClothOutputFind(uint32_t count, uint32_t flag0, uint32_t flag1) {
    return s_clothOutputs.Find({count, flag0, flag1});
}
