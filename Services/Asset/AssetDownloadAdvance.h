#pragma once
// The asset download's per-frame step.

// Advances the running downloads; nothing while none runs.
void AssetDownloadAdvance();

// The step runs this hook when one is set (null: none).
using AssetDownloadAdvanceFn = void (*)();
void AssetSetDownloadAdvance(AssetDownloadAdvanceFn advance);
