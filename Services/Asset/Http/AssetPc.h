#pragma once
// The streaming backend of the asset front end: the local archive for what
// it holds, the asset server for the rest. A load of stream 0 of a file id
// above the boundary that the manifest does not mark downloaded is fetched
// over HTTP and stored into the archive; everything else is read from the
// archive, and an archive read of stream 0 that fails is fetched once more
// from the server. Without an asset server every file is read from the
// archive.

#include "Core/Basics/Types.h"
#include "Services/Asset/Asset.h"

class IArchive;

// The client's file ids up to this one are never streamed.
constexpr uint32_t ASSET_PC_BOUNDARY = 0xFFF;

// Starts the front end, registers the streaming backend and, with a host,
// the asset server (which also needs the access token).
void AssetPcInitialize(const wchar* host, uint32_t buildId, uint32_t programId);
// Hands the archive to the loaders and sets the streaming boundary.
void AssetPcSetArchive(IArchive* archive, uint32_t boundary);
// Marks every file whose stream 0 the archive holds downloaded in the
// manifest.
void AssetPcMarkArchived();
