#include "Services/Asset/Http/AssetHttp.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Asset/Http/AssetManifest.h"
#include "Services/File3/FileArchive.h"
#include "Services/HttpRequest/HttpRequest.h"
#include "Services/NetErr/NetErrName.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Server {
    char host[ASSET_HTTP_HOST_BYTES] = {};
    uint32_t programId = 0;
    uint32_t buildId = 0;
    volatile uint32_t unreachable = 0;
};

Server& Srv() {
    static Server s_server;
    return s_server;
}

void OnUnreachable() {
    AtomicExchange(&Srv().unreachable, 1u);
}

void Queue(const char* path, IHttpRequestNotify* notify) {
    HttpRequestGet(Srv().host, path, notify);
}

// Bytes from a server as a short printable text for a log line.
std::string EscapedPrefix(const std::string& bytes) {
    constexpr size_t PREFIX = 64;
    std::string text;
    for (size_t i = 0; i < bytes.size() && i < PREFIX; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char escape[8];
            snprintf(escape, sizeof(escape), "\\x%02x", c);
            text += escape;
        }
    }
    if (bytes.size() > PREFIX)
        text += "...";
    return text;
}

bool ReadChecksums(IInetMsg* response, int32_t* raw, int32_t* ext) {
    if (!response)
        return false;
    IInetValue* rawValue = response->GetFirstValue(ASSET_HTTP_CHECKSUM_RAW);
    IInetValue* extValue = response->GetFirstValue(ASSET_HTTP_CHECKSUM_EXT);
    int32_t r = 0;
    int32_t e = 0;
    if (!rawValue || !extValue || !AssetHttpParseChecksum(rawValue->GetText(), rawValue->GetLength(), &r) ||
        !AssetHttpParseChecksum(extValue->GetText(), extValue->GetLength(), &e))
        return false;
    *raw = r;
    *ext = e;
    return true;
}

//============================================================================
// Requests
//============================================================================

// The shared part of both request kinds: the count, the error and the
// checksums.
class CRequestBase : public IHttpRequestNotify, public IAssetHttpRequest {
public:
    explicit CRequestBase(IAssetHttpNotify* notify) : m_notify(notify) { m_refCount.count = 1; }

    // IRefCount (the owner's references) and IHttpRequestNotify::Release
    // (the service's) share one count.
    void Release() override {
        ASSERTMSG(m_refCount.count, "m_refCount.count");
        if (!AtomicDecrement(&m_refCount.count))
            delete this;
    }
    void AddRef() override { AtomicIncrement(&m_refCount.count); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

    bool IsComplete() override { return m_state == ASSET_HTTP_COMPLETE; }
    bool IsFailed() override { return m_state == ASSET_HTTP_FAILED; }
    uint64_t GetBytesReceived() override { return __atomic_load_n(&m_received, __ATOMIC_ACQUIRE); }
    bool GetChecksums(int32_t* raw, int32_t* ext) override {
        ASSERTMSG(m_state == ASSET_HTTP_COMPLETE, "REQUEST_STATE_COMPLETE");
        if (raw)
            *raw = m_crcRaw;
        if (ext)
            *ext = m_crcExt;
        return m_hasChecksums;
    }
    void GetError(NetErrInfo* error) override {
        if (error)
            *error = m_error;
    }

protected:
    ~CRequestBase() override = default;

    void AddReceived(uint32_t bytes) { __atomic_add_fetch(&m_received, bytes, __ATOMIC_ACQ_REL); }
    void StoreError(const NetErrInfo* error) {
        NetErrInfoInit(&m_error, error ? error->code : static_cast<uint32_t>(NET_ERR_BAD_DATA));
        if (error) {
            m_error.server = error->server;
            m_error.module = error->module;
            m_error.line = error->line;
        }
    }

    RefCount m_refCount;
    IAssetHttpNotify* m_notify;
    volatile uint32_t m_state = ASSET_HTTP_NEW;
    uint64_t m_received = 0;
    int32_t m_crcRaw = 0;
    int32_t m_crcExt = 0;
    bool m_hasChecksums = false;
    NetErrInfo m_error{};
};

// A request whose body is gathered and handed over whole.
class CAssetHttpRequest final : public CRequestBase {
public:
    using CRequestBase::CRequestBase;

    void OnData(CChunkedBuffer* buffer, IInetMsg* response, const void* data, uint32_t length,
                uint32_t flags) override {
        AddReceived(length);
        HttpRequestGatherReply(this, buffer, response, data, length, flags);
    }
    void OnResponse(IInetMsg* response, CChunkedBuffer* buffer) override {
        if (!AtomicCompareExchange(&m_state, ASSET_HTTP_NEW, ASSET_HTTP_RECEIVING))
            return;
        m_hasChecksums = ReadChecksums(response, &m_crcRaw, &m_crcExt);
        const uint32_t size = buffer ? buffer->GetCount() : 0;
        void* data = MEM_ALLOC(MEM_ARENA_DEFAULT, size ? size : 1, MEM_CATEGORY_SERVICES);
        if (size)
            buffer->Read(data, 0, size);
        if (!m_notify) {
            m_data = data;
            m_size = size;
        }
        ASSERTMSG(AtomicCompareExchange(&m_state, ASSET_HTTP_RECEIVING, ASSET_HTTP_COMPLETE),
                  "Invalid state for OnHttpResponse.");
        if (m_notify)
            m_notify->OnRequestComplete(data, size);
    }
    void OnError(const NetErrInfo* error) override {
        StoreError(error);
        if (AtomicCompareExchange(&m_state, ASSET_HTTP_NEW, ASSET_HTTP_FAILED) && m_notify)
            m_notify->OnRequestError(&m_error);
    }
    void Release() override { CRequestBase::Release(); }

    bool Cancel() override { return AtomicCompareExchange(&m_state, ASSET_HTTP_NEW, ASSET_HTTP_CANCELLED) != 0; }
    void* TakeData(uint32_t* size) override {
        ASSERTMSG(m_state == ASSET_HTTP_COMPLETE, "REQUEST_STATE_COMPLETE");
        void* data = m_data;
        if (size)
            *size = m_size;
        m_data = nullptr;
        m_size = 0;
        return data;
    }

    uint32_t m_fileId = 0;
    uint32_t m_buildId = 0;
    uint32_t m_sourceId = 0;
    uint32_t m_targetId = 0;

private:
    ~CAssetHttpRequest() override { MemFree(m_data); }

    void* m_data = nullptr;
    uint32_t m_size = 0;
};

// A whole file written straight into its owner's buffer; every callback
// and Cancel hold the request's lock, so that no byte is written after a
// cancel.
class CFileRequest final : public CRequestBase {
public:
    CFileRequest(IAssetHttpNotify* notify, uint32_t fileId, void* buffer, uint32_t size, bool ownsBuffer)
        : CRequestBase(notify), m_fileId(fileId), m_buffer(buffer), m_expected(size), m_ownsBuffer(ownsBuffer) {}

    void OnData(CChunkedBuffer*, IInetMsg* response, const void* data, uint32_t length, uint32_t flags) override {
        CCritSectLock lock(m_lock);
        if (m_state != ASSET_HTTP_NEW)
            return;
        const uint32_t status = response ? response->GetStatusCode() : 0;
        if (status != 200) {
            if (m_errorBody.size() < 256 && data && length)
                m_errorBody.append(static_cast<const char*>(data), length < 256 ? length : 256);
            if (!(flags & HTTP_DATA_COMPLETE))
                return;
            if (m_errorBody.empty())
                LogPrintf(LOG_ERROR, "CFileRequest::OnHttpData failed for 0x%08x (status %u)", m_fileId, status);
            else
                LogPrintf(LOG_ERROR, "CFileRequest::OnHttpData failed for 0x%08x (status %u): %s", m_fileId, status,
                          EscapedPrefix(m_errorBody).c_str());
            FailLocked(NET_ERR_BAD_DATA);
            return;
        }
        if (data && length) {
            if (m_buffer && m_offset + length <= m_expected)
                memcpy(static_cast<uint8_t*>(m_buffer) + m_offset, data, length);
            m_offset += length;
            AddReceived(length);
        }
        if (!(flags & HTTP_DATA_COMPLETE))
            return;
        if (m_offset != m_expected) {
            LogPrintf(LOG_ERROR, "HTTP request for 0x%08x served %llu bytes but expected %u bytes", m_fileId,
                      static_cast<unsigned long long>(m_offset), m_expected);
            FailLocked(NET_ERR_BAD_DATA);
            return;
        }
        OnResponse(response, nullptr);
    }
    void OnResponse(IInetMsg* response, CChunkedBuffer*) override {
        CCritSectLock lock(m_lock);
        m_hasChecksums = ReadChecksums(response, &m_crcRaw, &m_crcExt);
        if (m_state != ASSET_HTTP_NEW)
            return;
        m_state = ASSET_HTTP_COMPLETE;
        m_handedOver = true;
        if (m_notify)
            m_notify->OnRequestComplete(m_buffer, m_expected);
    }
    void OnError(const NetErrInfo* error) override {
        CCritSectLock lock(m_lock);
        if (m_state != ASSET_HTTP_NEW)
            return;
        StoreError(error);
        m_state = ASSET_HTTP_FAILED;
        if (m_notify)
            m_notify->OnRequestError(&m_error);
    }
    void Release() override { CRequestBase::Release(); }

    bool Cancel() override {
        CCritSectLock lock(m_lock);
        if (m_state != ASSET_HTTP_NEW)
            return false;
        m_buffer = m_ownsBuffer ? m_buffer : nullptr;
        m_state = ASSET_HTTP_CANCELLED;
        return true;
    }
    void* TakeData(uint32_t* size) override {
        ASSERTMSG(m_state == ASSET_HTTP_COMPLETE, "REQUEST_STATE_COMPLETE");
        if (size)
            *size = m_expected;
        CCritSectLock lock(m_lock);
        m_handedOver = true;
        return m_buffer;
    }

private:
    ~CFileRequest() override {
        if (m_ownsBuffer && !m_handedOver)
            MemFree(m_buffer);
    }

    void FailLocked(uint32_t code) {
        NetErrInfo error;
        NetErrInfoInit(&error, code);
        StoreError(&error);
        m_state = ASSET_HTTP_FAILED;
        if (m_notify)
            m_notify->OnRequestError(&m_error);
    }

    CCritSect m_lock;
    uint32_t m_fileId;
    void* m_buffer;
    uint32_t m_expected;
    uint64_t m_offset = 0;
    bool m_ownsBuffer;
    bool m_handedOver = false;
    std::string m_errorBody;
};

template <typename T>
void Start(T* request, const char* path, IAssetHttpRequest** outRequest) {
    if (outRequest) {
        request->AddRef();
        *outRequest = request;
    }
    Queue(path, request);  // the service's reference is the creation's
}

//============================================================================
// HTTP loader
//============================================================================

class CHttpLoader final : public IAssetHttpNotify {
public:
    CHttpLoader(uint32_t fileId, Asset::CLoadRecord* record) : m_fileId(fileId), m_record(record) {
        m_record->AddRef();
    }

    void Start() {
        m_record->BeginLoad();  // after an archive failure the load is running already
        ++m_attempts;
        IAssetHttpRequest* previous = m_request;
        m_request = nullptr;
        if (previous)
            previous->Release();
        AssetHttpRequestFile(m_fileId, m_record->GetData(), m_record->GetSize(), this, &m_request);
    }

    void OnRequestComplete(void*, uint32_t) override {
        m_record->Complete();
        Finish();
    }
    void OnRequestError(const NetErrInfo* error) override {
        LogPrintf(LOG_ERROR, "Download failed for 0x%08x with error %u:%u:%u:%u", m_fileId, error->code,
                  error->server, error->module, error->line);
        // At shutdown every request fails as disconnected: no retry then.
        if (m_attempts < ASSET_HTTP_LOAD_ATTEMPTS && error->code != NET_ERR_DISCONNECTED) {
            LogPrintf(LOG_ERROR, "Retrying download of 0x%08x (%u / %u)", m_fileId, m_attempts,
                      ASSET_HTTP_LOAD_ATTEMPTS);
            Start();
            return;
        }
        wchar path[FILE_ID_PATH_CHARS] = {};
        (void)FileMakeIdPath(m_fileId, path);
        m_record->OnLoadFailed(path);
        Finish();
    }

private:
    void Finish() {
        if (m_request)
            m_request->Release();
        m_record->Release();
        delete this;
    }

    uint32_t m_fileId;
    uint32_t m_attempts = 0;
    Asset::CLoadRecord* m_record;
    IAssetHttpRequest* m_request = nullptr;
};

//============================================================================
// Latest build
//============================================================================

class CBuildIdRequest final : public IAssetHttpNotify {
public:
    CBuildIdRequest() { SignalCreate(&m_signal, 0, 0, nullptr); }
    ~CBuildIdRequest() {
        if (m_request)
            m_request->Release();
        SignalDestroy(&m_signal);
    }

    void Issue() {
        IAssetHttpRequest* previous = m_request;
        m_request = nullptr;
        if (previous)
            previous->Release();
        AssetHttpRequestLatest(this, &m_request);
    }
    // Returns once the answer is in and its callback has let go of this.
    void Wait() {
        SignalWait(&m_signal);
        while (!__atomic_load_n(&m_released, __ATOMIC_ACQUIRE))
            ThreadSleep(0);
    }

    void OnRequestComplete(void* data, uint32_t size) override {
        if (!AssetHttpParseLatest(data, size, &m_buildId, &m_exeFileId, &m_exeSize)) {
            LogPrintf(LOG_ERROR, "Asset server: unusable latest-build answer");
            m_buildId = m_exeFileId = m_exeSize = 0;
        }
        MemFree(data);
        Done();
    }
    void OnRequestError(const NetErrInfo* error) override {
        ++m_attempts;
        if (m_attempts < ASSET_HTTP_LATEST_ATTEMPTS && error->code != NET_ERR_DISCONNECTED) {
            LogPrintf(LOG_ERROR, "Asset server: latest-build request failed with error %u (%u / %u)", error->code,
                      m_attempts, ASSET_HTTP_LATEST_ATTEMPTS);
            Issue();
            return;
        }
        m_buildId = m_exeFileId = m_exeSize = 0;
        Done();
    }

    uint32_t m_buildId = 0;
    uint32_t m_exeFileId = 0;
    uint32_t m_exeSize = 0;

private:
    // The waiter owns this object: nothing here is touched after the flag.
    void Done() {
        SignalSet(&m_signal);
        __atomic_store_n(&m_released, 1u, __ATOMIC_RELEASE);
    }

    uint32_t m_attempts = 0;
    uint32_t m_released = 0;
    Signal m_signal{};
    IAssetHttpRequest* m_request = nullptr;
};

bool ParseUnsigned(const char** cursor, uint32_t* value) {
    const char* text = *cursor;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    if (*text < '0' || *text > '9')
        return false;  // no number, or a sign strtoul would wrap
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = strtoull(text, &end, 0);
    if (end == text || errno || parsed >= 0xFFFFFFFFull)
        return false;
    *value = static_cast<uint32_t>(parsed);
    *cursor = end;
    return true;
}

}  // namespace

//============================================================================
// Settings
//============================================================================

void AssetHttpSetServer(const wchar* host, uint32_t buildId, uint32_t programId) {
    Server& srv = Srv();
    StrUtf16ToUtf8(srv.host, host ? host : u"", sizeof(srv.host));
    const uint32_t length = StrLen(srv.host);
    if (length && srv.host[length - 1] == '.')
        srv.host[length - 1] = 0;
    srv.buildId = buildId;
    srv.programId = programId;
}

bool AssetHttpInitialize(const wchar* host, uint32_t buildId, uint32_t programId) {
    Server& srv = Srv();
    AtomicExchange(&srv.unreachable, 0u);
    AssetHttpSetServer(host, buildId, programId);
    if (!srv.host[0]) {
        LogPrintf(LOG_ERROR, "Asset server: no host is configured");
        return false;
    }
    if (!HttpRequestHasAccessToken()) {
        LogPrintf(LOG_ERROR, "Asset server: streaming is not configured: no access token is set");
        srv.host[0] = 0;
        return false;
    }
    wchar wide[ASSET_HTTP_HOST_BYTES];
    StrUtf8ToUtf16(wide, srv.host, ASSET_HTTP_HOST_BYTES);
    HttpRequestSetServer(wide, OnUnreachable);
    return true;
}

bool AssetHttpIsConfigured() {
    return Srv().host[0] != 0;
}

const char* AssetHttpGetHost() {
    return Srv().host;
}

uint32_t AssetHttpGetBuildId() {
    return Srv().buildId;
}

bool AssetHttpIsUnreachable() {
    return Srv().unreachable != 0;
}

void AssetHttpClearUnreachable() {
    AtomicExchange(&Srv().unreachable, 0u);
}

//============================================================================
// Requests
//============================================================================

void AssetHttpRequestLatest(IAssetHttpNotify* notify, IAssetHttpRequest** outRequest) {
    char path[ASSET_HTTP_PATH_BYTES];
    StrPrintf(path, sizeof(path), "/latest/%u", Srv().programId);
    Start(new CAssetHttpRequest(notify), path, outRequest);
}

void AssetHttpRequestManifest(IAssetHttpNotify* notify, IAssetHttpRequest** outRequest) {
    char path[ASSET_HTTP_PATH_BYTES];
    StrPrintf(path, sizeof(path), "/manifest/program/%u/%u", Srv().programId, Srv().buildId);
    Start(new CAssetHttpRequest(notify), path, outRequest);
}

void AssetHttpRequestCompressed(uint32_t fileId, uint32_t buildId, IAssetHttpNotify* notify,
                                IAssetHttpRequest** outRequest) {
    auto* request = new CAssetHttpRequest(notify);
    request->m_fileId = fileId;
    request->m_buildId = buildId ? buildId : Srv().buildId;
    char path[ASSET_HTTP_PATH_BYTES];
    StrPrintf(path, sizeof(path), "/program/%u/0/%u/%u/compressed", Srv().programId, 0u, fileId);
    Start(request, path, outRequest);
}

void AssetHttpRequestDelta(uint32_t sourceFileId, uint32_t targetFileId, IAssetHttpNotify* notify,
                           IAssetHttpRequest** outRequest) {
    auto* request = new CAssetHttpRequest(notify);
    request->m_sourceId = sourceFileId;
    request->m_targetId = targetFileId;
    char path[ASSET_HTTP_PATH_BYTES];
    StrPrintf(path, sizeof(path), "/program/%u/0/%u/%u", Srv().programId, sourceFileId, targetFileId);
    Start(request, path, outRequest);
}

void AssetHttpRequestFile(uint32_t fileId, void* buffer, uint32_t size, IAssetHttpNotify* notify,
                          IAssetHttpRequest** outRequest, bool ownsBuffer) {
    char path[ASSET_HTTP_PATH_BYTES];
    StrPrintf(path, sizeof(path), "/program/%u/0/%u/%u", Srv().programId, 0u, fileId);
    Start(new CFileRequest(notify, fileId, buffer, size, ownsBuffer), path, outRequest);
}

void AssetHttpRequestSignature(uint32_t fileId, IAssetHttpNotify* notify, IAssetHttpRequest** outRequest) {
    auto* request = new CAssetHttpRequest(notify);
    request->m_fileId = fileId;
    char path[ASSET_HTTP_PATH_BYTES];
    StrPrintf(path, sizeof(path), "/program/%u/0/%u/%u/signature", Srv().programId, 0u, fileId);
    Start(request, path, outRequest);
}

//============================================================================
// Loader and latest build
//============================================================================

namespace {

volatile uint32_t s_latestExeFileId;

}  // namespace

uint32_t AssetHttpGetLatestExeFileId() {
    return __atomic_load_n(&s_latestExeFileId, __ATOMIC_ACQUIRE);
}

void AssetHttpLoadId(uint32_t fileId, Asset::CLoadRecord* record) {
    (new CHttpLoader(fileId, record))->Start();
}

uint32_t AssetHttpCheckLatestBuild(uint32_t currentBuild, IAssetHttpNotify* notify,
                                   IAssetHttpRequest** outRequest) {
    uint32_t buildId;
    uint32_t exeFileId;
    uint32_t exeSize;
    {
        CBuildIdRequest request;
        request.Issue();
        request.Wait();
        buildId = request.m_buildId;
        exeFileId = request.m_exeFileId;
        exeSize = request.m_exeSize;
    }
    if (!buildId) {
        AtomicExchange(&Srv().unreachable, 1u);
        return 1;
    }
    if (buildId == currentBuild)
        return 0;
    if (exeSize > ASSET_HTTP_MAX_EXE_BYTES) {
        LogPrintf(LOG_ERROR, "Asset server: the new executable's size (%u bytes) is refused", exeSize);
        return 1;
    }
    AtomicExchange(&s_latestExeFileId, exeFileId);
    void* buffer = MEM_ALLOC(MEM_ARENA_DEFAULT, exeSize, MEM_CATEGORY_SERVICES);
    AssetHttpRequestFile(exeFileId, buffer, exeSize, notify, outRequest, true);
    return 1;
}

//============================================================================
// Parsing
//============================================================================

bool AssetHttpParseChecksum(const char* text, uint32_t length, int32_t* value) {
    if (!text || !length || length > 32)
        return false;
    char copy[33];
    memcpy(copy, text, length);
    copy[length] = 0;
    char* end = nullptr;
    errno = 0;
    const long long parsed = strtoll(copy, &end, 0);
    if (end == copy || errno || parsed < INT32_MIN || parsed > UINT32_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end)
        return false;
    *value = static_cast<int32_t>(static_cast<uint32_t>(parsed));
    return true;
}

bool AssetHttpParseLatest(const void* data, uint32_t size, uint32_t* buildId, uint32_t* exeFileId,
                          uint32_t* exeSize) {
    char text[ASSET_HTTP_LATEST_CHARS];
    const uint32_t copy = size < ASSET_HTTP_LATEST_CHARS - 1 ? size : ASSET_HTTP_LATEST_CHARS - 1;
    if (copy)
        memcpy(text, data, copy);
    text[copy] = 0;
    const char* cursor = text;
    uint32_t values[3] = {};
    for (uint32_t& value : values) {
        if (!ParseUnsigned(&cursor, &value))
            return false;
    }
    // A build id, and an executable with a file id and a size.
    if (!values[0] || !values[1] || !values[2])
        return false;
    *buildId = values[0];
    *exeFileId = values[1];
    *exeSize = values[2];
    return true;
}
