#pragma once
// The dependency loader: loads a dependency table through the asset front
// end, compares each file it lists with the manifest and the archive, and
// collects a download request for every file that is missing or outdated
// (a delta patch from the version the archive holds, else the whole file);
// the requests become a download batch for the downloader.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Services/Asset/Http/AssetDownloader.h"

// Entries Process examines per call.
constexpr uint32_t ASSET_DEPS_ENTRIES_PER_PROCESS = 1000;

class IDependencyLoader : public IRefCount {
public:
    // 1 once every entry has been examined (or the table failed), else 0.
    virtual uint32_t Process() = 0;
    // A batch (one reference) of what was collected so far; the loader's
    // list is emptied. A failed table gives a failed batch.
    virtual IAssetDownloadBatch* CreateBatch() = 0;
    // The table could not be loaded or read, or the manifest lacks a file.
    virtual bool HasFailed() = 0;
};

// Opens the dependency table of fileId; false (logged) when the file is
// unknown.
bool AssetDepsOpen(uint32_t fileId, IDependencyLoader** outLoader);
// A batch over the requests given (one reference).
IAssetDownloadBatch* AssetDepsCreateBatch(const AssetDownloadRequest* requests, uint32_t count);

void AssetDepsDisablePatches();
void AssetDepsEnablePatches();
bool AssetDepsPatchesDisabled();
