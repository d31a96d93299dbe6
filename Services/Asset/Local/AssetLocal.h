#pragma once
// Loose files on disk for the asset front end: sizes, reads on the loader
// thread and writes. Paths are UTF-16 and reach the file system as UTF-8,
// whole (a path is never cut).

#include "Core/Basics/Types.h"
#include "Services/Asset/Asset.h"

void AssetLocalLoad(const wchar* path, Asset::CLoadRecord* record);
bool AssetLocalGetInfo(const wchar* path, AssetInfo* info);
bool AssetLocalWrite(const wchar* path, uint32_t size, const void* data);
