// The libFuzzer entry points of a target (fuzz configuration).

#include "Tests/Fuzz/FuzzTarget.h"

void FuzzInstallFindingHandler();

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInstallFindingHandler();
    if (FuzzInit)
        FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzOne(data, size);
    return 0;
}
