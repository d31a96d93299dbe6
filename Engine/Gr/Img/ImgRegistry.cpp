#include "Engine/Gr/Img/ImgRegistry.h"

#include "Core/Platform/Common/CpuFeatures.h"

bool ImgCpuHasSse2() {
    return (CpuGetFeatures() & CPU_FEATURE_SSE2) != 0;
}
