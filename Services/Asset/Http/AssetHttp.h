#pragma once
// Requests to the asset server over the HTTP request service: the latest
// build, the manifest, whole files (into the caller's buffer or in the
// archive's compressed form) and delta patches; the HTTP loader that fetches
// one file for a load with retries; the latest-build check.
//
// Every request is a GET with status 200 as the only success. Responses may
// carry "X-Tovek-Checksum-Raw" and "X-Tovek-Checksum-Ext" (signed 32-bit
// numbers in C notation); they count only when both are present.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Services/Asset/Asset.h"
#include "Services/NetErr/NetErrInfo.h"

constexpr uint32_t ASSET_HTTP_HOST_BYTES = 256;
constexpr uint32_t ASSET_HTTP_PATH_BYTES = 512;
// Attempts of the HTTP loader and of the latest-build check.
constexpr uint32_t ASSET_HTTP_LOAD_ATTEMPTS = 5;
constexpr uint32_t ASSET_HTTP_LATEST_ATTEMPTS = 6;
// A latest-build body is read up to this many characters.
constexpr uint32_t ASSET_HTTP_LATEST_CHARS = 32;
// A new client executable larger than this is refused.
constexpr uint32_t ASSET_HTTP_MAX_EXE_BYTES = 256u << 20;

constexpr const char* ASSET_HTTP_CHECKSUM_RAW = "X-Tovek-Checksum-Raw";
constexpr const char* ASSET_HTTP_CHECKSUM_EXT = "X-Tovek-Checksum-Ext";

// The owner's notify, called on the HTTP service's threads.
class IAssetHttpNotify {
public:
    // data (MemFree) becomes the owner's, except for a file request, whose
    // data is the buffer the owner gave.
    virtual void OnRequestComplete(void* data, uint32_t size) = 0;
    virtual void OnRequestError(const NetErrInfo* error) = 0;

protected:
    ~IAssetHttpNotify() = default;
};

enum EAssetHttpState : uint32_t {
    ASSET_HTTP_NEW = 0,
    ASSET_HTTP_RECEIVING = 1,
    ASSET_HTTP_COMPLETE = 2,
    ASSET_HTTP_CANCELLED = 3,
    ASSET_HTTP_FAILED = 4,
};

class IAssetHttpRequest : public IRefCount {
public:
    virtual bool IsComplete() = 0;
    virtual bool IsFailed() = 0;
    // True when the request had not ended; it then ignores its response.
    virtual bool Cancel() = 0;
    // The body of a complete request without notify, handed over (MemFree).
    virtual void* TakeData(uint32_t* size) = 0;
    virtual uint64_t GetBytesReceived() = 0;
    // True, with both, when the response carried both checksum headers.
    virtual bool GetChecksums(int32_t* raw, int32_t* ext) = 0;
    virtual void GetError(NetErrInfo* error) = 0;
};

// Sets the server (a trailing "." of the host is dropped) and starts the
// HTTP service for it. False, and nothing is started, when the host is
// empty or no access token is configured (logged: streaming is then not
// configured).
bool AssetHttpInitialize(const wchar* host, uint32_t buildId, uint32_t programId);
// The settings alone, without the HTTP service.
void AssetHttpSetServer(const wchar* host, uint32_t buildId, uint32_t programId);
bool AssetHttpIsConfigured();
const char* AssetHttpGetHost();
uint32_t AssetHttpGetBuildId();

// Each creates a request, queues it and gives the caller a reference when
// outRequest is not null; notify may be null (then the owner polls).
void AssetHttpRequestLatest(IAssetHttpNotify* notify, IAssetHttpRequest** outRequest);
void AssetHttpRequestManifest(IAssetHttpNotify* notify, IAssetHttpRequest** outRequest);
// buildId 0: the configured build.
void AssetHttpRequestCompressed(uint32_t fileId, uint32_t buildId, IAssetHttpNotify* notify,
                                IAssetHttpRequest** outRequest);
void AssetHttpRequestDelta(uint32_t sourceFileId, uint32_t targetFileId, IAssetHttpNotify* notify,
                           IAssetHttpRequest** outRequest);
// The whole file straight into buffer (size bytes): any other body length
// fails the request. With ownsBuffer the request frees the buffer unless
// it is handed to OnRequestComplete.
void AssetHttpRequestFile(uint32_t fileId, void* buffer, uint32_t size, IAssetHttpNotify* notify,
                          IAssetHttpRequest** outRequest, bool ownsBuffer = false);
// A program file's detached signature: the file's path with "/signature"
// appended.
void AssetHttpRequestSignature(uint32_t fileId, IAssetHttpNotify* notify, IAssetHttpRequest** outRequest);

// Fetches file fileId (a current version) into the record: up to 5
// attempts, then the record's OnLoadFailed.
void AssetHttpLoadId(uint32_t fileId, Asset::CLoadRecord* record);

// Asks the server for its latest build and waits for the answer: 0 when it
// is currentBuild; 1 when a download of the new executable into a buffer
// was started (notify and outRequest as for AssetHttpRequestFile; the
// buffer becomes the notify's in OnRequestComplete) or when the check
// failed (every attempt failed or the answer was unusable: the server then
// counts as unreachable). Nothing here writes or starts the executable.
uint32_t AssetHttpCheckLatestBuild(uint32_t currentBuild, IAssetHttpNotify* notify, IAssetHttpRequest** outRequest);
// The executable's file id of the last check that started a download (0:
// none yet).
uint32_t AssetHttpGetLatestExeFileId();

bool AssetHttpIsUnreachable();
void AssetHttpClearUnreachable();

// Parses one checksum header value (C notation, automatic base); false for
// an empty or unparsable value.
bool AssetHttpParseChecksum(const char* text, uint32_t length, int32_t* value);
// Parses a latest-build body: true with the three numbers when each is
// present and usable.
bool AssetHttpParseLatest(const void* data, uint32_t size, uint32_t* buildId, uint32_t* exeFileId,
                          uint32_t* exeSize);
