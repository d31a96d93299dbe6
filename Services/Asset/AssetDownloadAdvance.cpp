/*
 * Forwards the step to one replaceable hook and does nothing while none is set.
 */
#include "Services/Asset/AssetDownloadAdvance.h"

namespace {

AssetDownloadAdvanceFn s_advance;

}  // namespace

void AssetDownloadAdvance() {
    if (s_advance)
        s_advance();
}

void AssetSetDownloadAdvance(AssetDownloadAdvanceFn advance) {
    s_advance = advance;
}
