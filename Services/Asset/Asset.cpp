#include "Services/Asset/Asset.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Path.h"

namespace {

wchar s_artRoot[ART_ROOT_CHARS];
bool s_artRootKnown;
wchar s_defaultRoot[ART_ROOT_CHARS];

AssetGetInfoFunc s_getInfoFunc;
AssetLoadFunc s_loadFunc;
AssetPumpFunc s_pumpFunc;

// The handle of one read: one reference for the caller and one for the read
// itself, dropped when the read ends.
class CAssetHandle final : public IAssetHandle, public IAssetLoadNotify {
public:
    CAssetHandle(uint32_t bytes, void* buffer, IAssetLoadNotify* notify)
        : m_bytes(bytes), m_buffer(buffer), m_notify(notify) {}

    bool IsReady() override {
        if (!__atomic_load_n(&m_state, __ATOMIC_ACQUIRE))
            AssetPumpNotifications();
        return __atomic_load_n(&m_state, __ATOMIC_ACQUIRE) != 0;
    }
    bool Failed() override { return __atomic_load_n(&m_state, __ATOMIC_ACQUIRE) == STATE_FAILED; }
    uint32_t GetSize() override { return m_bytes; }
    void* GetData() override { return m_buffer; }
    void AddRef() override { AtomicIncrement(&m_refCount); }
    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount");
        if (!AtomicDecrement(&m_refCount))
            delete this;
    }
    void AssetLoadComplete(bool succeeded) override {
        if (m_notify)
            m_notify->AssetLoadComplete(succeeded);
        __atomic_store_n(&m_state, succeeded ? STATE_DONE : STATE_FAILED, __ATOMIC_RELEASE);
        Release();
    }

private:
    static constexpr uint32_t STATE_DONE = 1;
    static constexpr uint32_t STATE_FAILED = 2;

    volatile uint32_t m_refCount = 2;
    volatile uint32_t m_state = 0;
    uint32_t m_bytes;
    void* m_buffer;
    IAssetLoadNotify* m_notify;
};

void EnsureTrailingSeparator(wchar* path, uint32_t chars) {
    const uint32_t length = StrLen(path);
    if (!length || path[length - 1] == u'/')
        return;
    if (length + 1 < chars) {
        path[length] = u'/';
        path[length + 1] = 0;
    }
}

// The full path of a directory ending in "/"; false when it cannot be made.
bool MakeRoot(const wchar* directory, wchar* dst) {
    wchar full[ART_ROOT_CHARS];
    const uint32_t length = PathGetFullPath(directory, ART_ROOT_CHARS, full);
    if (!length || length >= ART_ROOT_CHARS - 1)
        return false;
    StrCopy(dst, full, ART_ROOT_CHARS);
    EnsureTrailingSeparator(dst, ART_ROOT_CHARS);
    return true;
}

void WorkOutRoot() {
    wchar value[ART_ROOT_CHARS];
    const uint32_t length = EnvGetVariable(u"ArtRoot2", ART_ROOT_CHARS, value);
    if (length && length < ART_ROOT_CHARS && value[0] && MakeRoot(value, s_artRoot))
        return;
    if (s_defaultRoot[0] && MakeRoot(s_defaultRoot, s_artRoot))
        return;
    wchar current[ART_ROOT_CHARS];
    EnvGetCurrentDirectory(ART_ROOT_CHARS, current);
    if (!current[0] || !MakeRoot(current, s_artRoot))
        StrCopy(s_artRoot, u"/", ART_ROOT_CHARS);
}

}  // namespace

const wchar* ArtRoot() {
    if (!s_artRootKnown) {
        WorkOutRoot();
        s_artRootKnown = true;
    }
    return s_artRoot;
}

void ArtRootSetDefault(const wchar* directory) {
    if (directory)
        StrCopy(s_defaultRoot, directory, ART_ROOT_CHARS);
    else
        s_defaultRoot[0] = 0;
}

void ArtRootReset() {
    s_artRootKnown = false;
    s_artRoot[0] = 0;
}

void ArtRootPath(const wchar* relativePath, uint32_t dstChars, wchar* dst) {
    PathAppend(dst, ArtRoot(), relativePath, dstChars);
}

void ArtRootStrip(const wchar* path, uint32_t dstChars, wchar* dst) {
    ASSERT(path && dst);
    const wchar* root = ArtRoot();
    const uint32_t rootChars = StrLen(root);
    if (rootChars >= dstChars)
        return;
    const wchar* from = !StrCmpI(path, root, rootChars) ? path + rootChars : path;
    // A forward copy, so that dst may be path.
    uint32_t i = 0;
    for (; i + 1 < dstChars && from[i]; ++i)
        dst[i] = from[i];
    dst[i] = 0;
}

void AssetSetLoader(AssetGetInfoFunc getInfo, AssetLoadFunc load, AssetPumpFunc pump) {
    s_getInfoFunc = getInfo;
    s_loadFunc = load;
    s_pumpFunc = pump;
}

bool AssetGetInfo(const wchar* path, AssetInfo* info) {
    return s_getInfoFunc && s_getInfoFunc(path, info);
}

void AssetLoad(const wchar* path, uint32_t bytes, void* buffer, IAssetLoadNotify* notify, IAssetHandle** handle) {
    ASSERTMSG(s_loadFunc, "s_loadFunc");
    if (!handle) {
        s_loadFunc(path, bytes, buffer, notify);
        return;
    }
    auto* read = new CAssetHandle(bytes, buffer, notify);
    *handle = read;
    s_loadFunc(path, bytes, buffer, read);
}

void AssetPumpNotifications() {
    if (s_pumpFunc)
        s_pumpFunc();
}
