#pragma once
// The asset manifest: which version of every game data file the server's
// current build holds, and its size. The server sends it as a flat table
// (u32 count, then count records {baseId, fileId, size}, little-endian);
// the client keeps it as a packfile of type 'MFST' with one chunk 'MFST',
// version 0 {buildId, records[]}, and loads that into the one process-wide
// manifest, which finds each record under its base id and its file id.

#include "Core/Basics/Types.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackFilter.h"

constexpr uint32_t ASSET_MANIFEST_TYPE = PackChunkId("MFST");
constexpr uint32_t ASSET_MANIFEST_CHUNK = PackChunkId("MFST");
// A server's manifest lists more files than this.
constexpr uint32_t ASSET_MANIFEST_MIN_RECORDS = 100000;
// A loaded manifest counts as valid above this many records.
constexpr uint32_t ASSET_MANIFEST_VALID_RECORDS = 50000;

struct __attribute__((packed)) AssetManifestRecord {
    uint32_t baseId;
    uint32_t fileId;
    uint32_t size;
};
static_assert(sizeof(AssetManifestRecord) == 12);

// The wire table made into a manifest packfile (one reference), or null:
// no data, fewer than 4 bytes (silently), a table of 100000 records or
// fewer, or one longer than the bytes (both logged).
NPackFile::CPackFile* AssetManifestCreate(const void* data, uint32_t bytes, uint32_t buildId);
// The manifest packfile of the records, whatever their count (one
// reference).
NPackFile::CPackFile* AssetManifestWrite(const AssetManifestRecord* records, uint32_t count, uint32_t buildId);
// Makes the packfile the current manifest (every downloaded flag clear);
// false, with an empty manifest, when it has no readable 'MFST' chunk.
bool AssetManifestLoad(NPackFile::CPackFile* packfile);
// Empties the manifest.
void AssetManifestReset();
// The build id of a manifest packfile; 0 without an 'MFST' chunk.
uint32_t AssetManifestGetBuildId(NPackFile::CPackFile* packfile);
// True for a known id: its size and downloaded flag (either may be null;
// both 0 for an unknown id).
bool AssetManifestGetInfo(uint32_t id, AssetInfo* info, uint32_t* downloaded);
// True for a known id: current is its record's file id (else id itself).
bool AssetManifestResolve(uint32_t id, uint32_t* current);
// Sets the downloaded flag of the record whose current file id is id; a
// base id or an outdated id marks nothing.
void AssetManifestMarkDownloaded(uint32_t id);
uint32_t AssetManifestGetCount();
// True when more than 50000 records and ids are known.
bool AssetManifestIsValid();
// The record at index (below the count).
AssetManifestRecord AssetManifestGetRecord(uint32_t index);
