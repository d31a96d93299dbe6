#pragma once
// The asset code's layer over the local archive and the archive loader that
// reads a file's stream into a load's buffer on the loader thread.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/Archive.h"

// The archive the asset code reads and writes: one reference, taken once
// (a second archive while one is held is refused and logged); released by
// AssetShutdown.
void AssetArchiveSetArchive(IArchive* archive);
IArchive* AssetArchiveGet();
void AssetArchiveReset();

// Queues a read of the file's stream into the record (which the loader
// holds a reference to).
void AssetArchiveLoad(uint32_t fileId, uint32_t stream, Asset::CLoadRecord* record);

// The stream's size; false when the archive has no such stream.
bool AssetArchiveGetInfo(uint32_t fileId, uint32_t stream, AssetInfo* info);
// Writes a whole file into the stream of the id path (false for any other
// path or without an archive).
bool AssetArchiveWrite(const wchar* path, uint32_t size, const void* data);
bool AssetArchiveWriteId(uint32_t fileId, uint32_t stream, uint32_t size, const void* data);
// Stores fileId's stream 0 and links the base id to it, which drops every
// older version of that base file.
bool AssetArchiveStoreFile(uint32_t baseId, uint32_t fileId, uint32_t size, const void* data);
// As StoreFile with bytes already in the archive's compressed form
// (storedSize bytes standing for rawSize; equal sizes: stored as they are).
bool AssetArchiveStoreCompressed(uint32_t baseId, uint32_t fileId, uint32_t storedSize, const void* data,
                                 uint32_t rawSize);
// Deletes every version of the base file other than fileId and links the
// base id to fileId (nothing to link when they are equal).
bool AssetArchiveLinkBase(uint32_t baseId, uint32_t fileId);
// The version the archive names for the base id in *fileId; true when the
// archive holds that file's stream 0.
bool AssetArchiveGetCurrentVersion(uint32_t baseId, uint32_t* fileId);
void AssetArchiveDeleteFile(uint32_t fileId, uint32_t stream);
// Appends the archive's stream records.
void AssetArchiveEnumerate(TFArray<ArchiveFileListRecord>* entries);
