#pragma once
// The asset front end: the door through which the client's modules ask for
// game data files, and the local art root.

#include "Core/Basics/Types.h"

constexpr uint32_t ART_ROOT_CHARS = 260;

// The local art root, worked out on the first call and kept: the environment
// variable "ArtRoot2" made into a full path ending in "/", or, when it is
// unset, empty or fails, the configured default directory.
const wchar* ArtRoot();
// The default art root used when "ArtRoot2" is unset; takes effect when the
// root is next worked out. Null restores the built-in default, the current
// directory.
void ArtRootSetDefault(const wchar* directory);
// Forgets the kept root so that the next ArtRoot works it out again.
void ArtRootReset();
// The art root and the relative path joined into dst (dstChars characters).
void ArtRootPath(const wchar* relativePath, uint32_t dstChars, wchar* dst);
// The path without its leading art root (compared without case), or the whole
// path; nothing is written when the root does not fit in dstChars. dst may
// be path.
void ArtRootStrip(const wchar* path, uint32_t dstChars, wchar* dst);

struct AssetInfo {
    uint32_t bytes;
};

// The completion of AssetLoad: called once, when the asset's bytes are in the
// buffer (succeeded) or when the read has failed (the buffer's content is
// then undefined).
class IAssetLoadNotify {
public:
    virtual void AssetLoadComplete(bool succeeded) = 0;
    virtual ~IAssetLoadNotify() = default;
};

// A read in flight, reference counted: the reader polls it instead of taking
// a notification. IsReady delivers pending notifications before it answers,
// so a reader that polls on the client thread sees its read finish.
class IAssetHandle {
public:
    // True once the read has finished, succeeded or failed.
    virtual bool IsReady() = 0;
    // True when the finished read failed (the data is then undefined).
    virtual bool Failed() = 0;
    virtual uint32_t GetSize() = 0;
    virtual void* GetData() = 0;
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    virtual ~IAssetHandle() = default;
};

// The registered asset loader.
using AssetGetInfoFunc = bool (*)(const wchar* path, AssetInfo* info);
using AssetLoadFunc = void (*)(const wchar* path, uint32_t bytes, void* buffer, IAssetLoadNotify* notify);
using AssetPumpFunc = void (*)();
// Registers the loader (nulls remove it).
void AssetSetLoader(AssetGetInfoFunc getInfo, AssetLoadFunc load, AssetPumpFunc pump);

// True when the registered loader knows the asset; info gets its size. False
// when no loader is registered.
bool AssetGetInfo(const wchar* path, AssetInfo* info);
// Starts reading the asset into the buffer through the registered loader.
// notify (may be null) hears of the end; with handle, *handle gets a read
// handle holding one reference for the caller.
void AssetLoad(const wchar* path, uint32_t bytes, void* buffer, IAssetLoadNotify* notify, IAssetHandle** handle);

// Delivers the finished loads' notifications; on the client thread, once per
// frame and while a reader waits for a load.
void AssetPumpNotifications();
