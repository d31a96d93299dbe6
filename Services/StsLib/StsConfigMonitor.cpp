/*
 * Loads configuration files, watches them for changes and tells each registered watcher the
 * current content. StsConfigMonitorAdd creates one CStsMonitorFile per path and tells the new
 * watcher directly; later changes go from OnChange, which loads them into m_pending, to OnTimer,
 * which makes them m_current and calls the watchers. A handle moves between the file's m_told and
 * m_toTell lists, so a waiting handle is simply one that sits in m_toTell. One lock guards the
 * file table, the lists and the loaded content, and it is released around watcher calls, with
 * reference counts keeping the content alive meanwhile. StsConfigMonitorStopAll first cuts off the
 * change monitor and the timer, then detaches the handles.
 */
#include "Services/StsLib/StsConfigMonitor.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/Str.h"
#include "Core/Basics/StrBuf.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/ChangeMonitor.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Config/Config.h"
#include "Services/Profile/Profile.h"
#include "Services/StsLib/StsApp.h"
#include "Services/StsLib/StsTimer.h"
#include "Services/Xml/RapidXml.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t XML_POOL_BYTES = 50000;
// One UTF-16 unit needs at most 3 bytes in UTF-8 (a surrogate pair needs 4 for its two units), and
// the last byte is for the terminator.
constexpr uint32_t OS_PATH_BYTES = PATH_MAX_CHARS * 3 + 1;

//============================================================================
// Loaded configurations
//============================================================================

// What tells two versions of a file apart.
struct FileIdentity {
    uint64_t lastWrite = 0;
    uint64_t size = 0;
    // A file renamed over the old one normally has another inode, so it counts as new even with
    // the same size and write time.
    uint64_t inode = 0;
    bool exists = false;
    bool operator==(const FileIdentity& other) const {
        return lastWrite == other.lastWrite && size == other.size && inode == other.inode && exists == other.exists;
    }
};

void ToOsPath(const wchar* path, char* osPath, uint32_t bytes) {
    wchar full[PATH_MAX_CHARS];
    const wchar* use = PathGetFullPath(path, PATH_MAX_CHARS, full) ? full : path;
    StrUtf16ToUtf8(osPath, use, bytes);
}

FileIdentity GetIdentity(const wchar* path) {
    char osPath[OS_PATH_BYTES];
    ToOsPath(path, osPath, sizeof(osPath));
    struct stat info;
    FileIdentity identity;
    // A file that cannot be examined keeps the default identity, so two such results compare
    // equal.
    if (stat(osPath, &info) != 0)
        return identity;
    // Counts in units of 100 ns: 2 s and 500 ns give 20000000 + 5 = 20000005.
    identity.lastWrite = static_cast<uint64_t>(info.st_mtim.tv_sec) * 10000000ull +
                         static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100u;
    identity.size = static_cast<uint64_t>(info.st_size);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    identity.exists = true;
    return identity;
}

class CStsConfigRef final : public IRefCount {
public:
    void Release() override {
        if (!RefCountDecrement(&m_refCount))
            delete this;
    }
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

    ~CStsConfigRef() override {
        ConfigFileFree(m_config);
        delete m_parser;
    }

    // Runs watcher code, so the caller holds a reference and has let go of s_monitorLock.
    void Tell(IStsConfigNotify* watcher) const {
        if (m_isXml)
            watcher->OnConfigXml(m_root);
        else
            watcher->OnConfig(m_config);
    }

    // Starts at 1: whoever creates the object owns that first reference and must release it or
    // pass it on.
    RefCount m_refCount{1};
    bool m_isXml = false;
    Config::CConfigFile* m_config = nullptr;
    TFArray<char> m_xmlText;
    RapidXml::CXParser* m_parser = nullptr;
    // Comes from m_parser and is never freed by itself; it is valid only as long as this object.
    // Null for an empty, missing or invalid XML file.
    RapidXml::IXElem* m_root = nullptr;
    uint64_t m_stamp = 0;
    FileIdentity m_identity;
};

bool IsXmlName(const wchar* fileName) {
    return StrCmpI(PathFindExtension(fileName), u".xml") == 0;
}

// Null when the file cannot be read, unless wantEmpty asks for an empty
// configuration then.
CStsConfigRef* LoadConfig(const wchar* fileName, uint64_t stamp, const FileIdentity& identity, bool wantEmpty) {
    CStsConfigRef* ref = new CStsConfigRef;
    ref->m_stamp = stamp;
    ref->m_identity = identity;
    if (IsXmlName(fileName)) {
        ref->m_isXml = true;
        if (!StsFileTextUtf8(fileName, &ref->m_xmlText, STS_CONFIG_MAX_FILE_BYTES) && !wantEmpty) {
            ref->Release();
            return nullptr;
        }
        // The count includes the terminator, so 1 means empty text. That case keeps a null root
        // without being logged as invalid XML.
        if (ref->m_xmlText.Count() > 1) {
            ref->m_parser = new RapidXml::CXParser(XML_POOL_BYTES, XML_POOL_BYTES);
            ref->m_root = ref->m_parser->Parse(ref->m_xmlText.Ptr());
            if (!ref->m_root)
                LogPrintf(LOG_ERROR, "StsConfig: invalid XML, {%S}", fileName);
        }
        return ref;
    }
    TStsWideText text;
    if (!StsFileText(fileName, &text, STS_CONFIG_MAX_FILE_BYTES) && !wantEmpty) {
        ref->Release();
        return nullptr;
    }
    const wchar* body = u"";
    // Skips the leading U+FEFF. After a failed read the array has no elements at all, so the empty
    // literal stands in for it.
    if (text.Count() > 1)
        body = text.Ptr() + 1;
    ref->m_config = ConfigFileCreate(fileName, body);
    return ref;
}

//============================================================================
// Monitored files and watch handles
//============================================================================

class CStsMonitorFile;

// Recursive, so one Leave undoes just one Enter: the places that let go of the lock around a call
// or a sleep really free it only if their thread entered it once.
constinit CriticalSection s_monitorLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

class CStsConfigHandle final : public IStsConfigMonitor {
public:
    CStsConfigHandle(IStsConfigNotify* watcher, CStsMonitorFile* file) : m_watcher(watcher), m_file(file) {}

    void Remove() override;
    void Refresh() override;
    // Unlinks and tells the watcher OnDetached.
    ~CStsConfigHandle() override;

    // The single link serves both lists of the file, so a handle is in at most one of them at a
    // time.
    TLink<CStsConfigHandle> m_link;
    // Not owned. It must outlive the handle, whose destructor still calls OnDetached.
    IStsConfigNotify* m_watcher;
    // Set to null by StsConfigMonitorStopAll before it deletes the handle, which tells the
    // destructor to leave the file alone.
    CStsMonitorFile* m_file;
};

class CStsMonitorFile final : public IChangeNotify, public IStsTimerNotify {
public:
    explicit CStsMonitorFile(const wchar* fileName) { StrCopy(m_fileName, fileName, PATH_MAX_CHARS); }

    ~CStsMonitorFile() override {
        ASSERT(!m_monitor);
        if (m_current)
            m_current->Release();
        if (m_pending)
            m_pending->Release();
    }

    void OnChange(const wchar*, uint32_t lastWriteLow, uint32_t lastWriteHigh) override {
        // Joins the two halves: high 1 and low 5 give 0x100000005.
        const uint64_t stamp = static_cast<uint64_t>(lastWriteHigh) << 32 | lastWriteLow;
        CCritSectLock lock(&s_monitorLock);
        if (m_stopped)
            return;
        // The older pending content goes before anything else is decided. If the file is back to
        // the current version, or the new one cannot be loaded, nothing is pending and the
        // watchers stay with m_current.
        if (m_pending) {
            m_pending->Release();
            m_pending = nullptr;
        }
        // The write time alone misses changes within one tick of the file
        // clock, so the size and file number count as well.
        const FileIdentity now = GetIdentity(m_fileName);
        if (m_current && m_current->m_stamp == stamp && m_current->m_identity == now)
            return;
        // Without wantEmpty, a deleted or unreadable file does not replace the last good
        // configuration by an empty one. Invalid XML does count as loaded, and is told as a null
        // root.
        CStsConfigRef* loaded = LoadConfig(m_fileName, stamp, now, false);
        if (!loaded)
            return;
        m_pending = loaded;
        StsTimerSet(this, 0);
    }

    int32_t OnTimer() override {
        CCritSectLock lock(&s_monitorLock);
        if (m_pending) {
            if (m_current)
                m_current->Release();
            m_current = m_pending;
            m_pending = nullptr;
            // Handles already waiting keep their place and the others queue behind them: with C
            // waiting and A, B told, the order becomes C, A, B. Each is told the new content once.
            while (CStsConfigHandle* handle = m_told.Head()) {
                m_told.Unlink(handle);
                m_toTell.InsertTail(handle);
            }
        }
        // Takes the head afresh each time, because the lists can change while the lock is free
        // during a call.
        while (CStsConfigHandle* handle = m_toTell.Head()) {
            m_toTell.Unlink(handle);
            // Moved before the call, so that a Refresh made during it can put the handle back into
            // m_toTell, and so that the handle need not be touched afterwards: the watcher may
            // have removed it.
            m_told.InsertTail(handle);
            CStsConfigRef* current = m_current;
            current->AddRef();
            // Set while the lock is still held, so a thread that destroys this handle sees the
            // call in progress and waits for its end.
            m_telling = handle;
            m_tellingThread = static_cast<uint32_t>(gettid());
            CriticalSectionLeave(&s_monitorLock);
            current->Tell(handle->m_watcher);
            current->Release();
            CriticalSectionEnter(&s_monitorLock);
            m_telling = nullptr;
            m_tellingThread = 0;
        }
        return STS_TIMER_DISARM;
    }

    // Under the lock: waits while another thread tells this handle's watcher.
    void WaitNotTelling(CStsConfigHandle* handle) {
        // The thread check lets a watcher remove its own handle from inside its callback;
        // otherwise it would wait for itself forever. The lock is freed while sleeping because
        // OnTimer needs it to clear m_telling.
        while (m_telling == handle && m_tellingThread != static_cast<uint32_t>(gettid())) {
            CriticalSectionLeave(&s_monitorLock);
            ThreadSleep(1);
            CriticalSectionEnter(&s_monitorLock);
        }
    }

    void Unlink(CStsConfigHandle* handle) {
        if (handle->m_link.IsLinked())
            handle->m_link.Unlink();
    }

    wchar m_fileName[PATH_MAX_CHARS];
    IChangeMonitor* m_monitor = nullptr;
    CStsConfigRef* m_current = nullptr;
    CStsConfigRef* m_pending = nullptr;
    TList<CStsConfigHandle> m_told{ListLinkOffset(&CStsConfigHandle::m_link)};
    TList<CStsConfigHandle> m_toTell{ListLinkOffset(&CStsConfigHandle::m_link)};
    CStsConfigHandle* m_telling = nullptr;
    uint32_t m_tellingThread = 0;
    bool m_stopped = false;
};

// Guarded by s_monitorLock. Removing the last handle leaves its file here, still monitored, until
// StsConfigMonitorStopAll.
TFArray<CStsMonitorFile*> s_files;

CStsConfigHandle::~CStsConfigHandle() {
    {
        CCritSectLock lock(&s_monitorLock);
        if (m_file) {
            m_file->WaitNotTelling(this);
            m_file->Unlink(this);
        }
    }
    // Called after the lock is released, on the thread that deletes the handle.
    m_watcher->OnDetached();
}

void CStsConfigHandle::Remove() {
    delete this;
}

void CStsConfigHandle::Refresh() {
    CCritSectLock lock(&s_monitorLock);
    if (!m_file || m_file->m_stopped)
        return;
    // Unlinking first makes repeated calls harmless: two refreshes before the timer runs leave one
    // entry in m_toTell, and so one telling.
    m_file->Unlink(this);
    m_file->m_toTell.InsertTail(this);
    StsTimerSet(m_file, 0);
}

// The caller holds s_monitorLock and must keep it until a missing entry has been added, or two
// threads could create the same one.
CStsMonitorFile* FindFile(const wchar* fileName) {
    for (uint32_t i = 0; i < s_files.Count(); ++i) {
        if (!StrCmpI(s_files[i]->m_fileName, fileName))
            return s_files[i];
    }
    return nullptr;
}

//============================================================================
// File text
//============================================================================

// Reads the whole file; -1 when it cannot be read (errorCode set), -2 when
// it is larger than maxBytes.
int ReadWholeFile(const wchar* path, uint32_t maxBytes, TFArray<uint8_t>* bytes, uint32_t* errorCode) {
    char osPath[OS_PATH_BYTES];
    ToOsPath(path, osPath, sizeof(osPath));
    const int fd = open(osPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *errorCode = static_cast<uint32_t>(errno);
        return -1;
    }
    struct stat info;
    // Opening a directory read-only succeeds, so the type is checked here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *errorCode = static_cast<uint32_t>(fstat(fd, &info) != 0 ? errno : EISDIR);
        close(fd);
        return -1;
    }
    // Compared in 64 bits before the size is narrowed below. A file of exactly maxBytes passes.
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        close(fd);
        return -2;
    }
    const uint32_t size = static_cast<uint32_t>(info.st_size);
    bytes->SetCount(size);
    uint32_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, bytes->Ptr() + got, size - got);
        // A signal may interrupt the read before any data arrives; that is no error and the read
        // is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<uint32_t>(n);
    }
    close(fd);
    // Trims the array to what was read, in case the file became shorter after its size was taken.
    bytes->SetCount(got);
    return 0;
}

}  // namespace

IStsConfigMonitor* StsConfigMonitorAdd(const wchar* fileName, IStsConfigNotify* watcher) {
    ASSERTMSG(StsAppWithConfigFiles(), "StsAppWithConfigFiles()");
    // Later loads must not depend on the current directory.
    wchar full[PATH_MAX_CHARS];
    if (PathGetFullPath(fileName, PATH_MAX_CHARS, full))
        fileName = full;
    CriticalSectionEnter(&s_monitorLock);
    CStsMonitorFile* file = FindFile(fileName);
    if (!file) {
        file = new CStsMonitorFile(fileName);
        // The stamp is taken before the read, so that a change during the
        // read loads again.
        file->m_current = LoadConfig(fileName, PathGetWriteTime(fileName), GetIdentity(fileName), true);
        s_files.Add(file);
        ChangeMonitorCreate(fileName, file, &file->m_monitor);
        file->m_monitor->Check(0);
    }
    CStsConfigRef* told = file->m_current;
    told->AddRef();
    CriticalSectionLeave(&s_monitorLock);

    // No handle exists yet, so the timer cannot tell this watcher at the same time through this
    // registration.
    told->Tell(watcher);

    CriticalSectionEnter(&s_monitorLock);
    CStsConfigHandle* handle = new CStsConfigHandle(watcher, file);
    // Content may have changed while the lock was free. If version 1 was told and OnTimer has
    // since installed version 2, the handle must queue or it would miss version 2. The reference
    // still held on told keeps its address from being reused, so comparing pointers is reliable.
    if (file->m_current != told || file->m_pending) {
        file->m_toTell.InsertTail(handle);
        StsTimerSet(file, 0);
    } else {
        file->m_told.InsertTail(handle);
    }
    CriticalSectionLeave(&s_monitorLock);
    told->Release();
    return handle;
}

void StsConfigMonitorStopAll() {
    TFArray<CStsMonitorFile*> files;
    CriticalSectionEnter(&s_monitorLock);
    files = static_cast<TFArray<CStsMonitorFile*>&&>(s_files);
    // From here on an OnChange that was waiting for the lock returns at once, and Refresh no
    // longer sets the timer.
    for (uint32_t i = 0; i < files.Count(); ++i)
        files[i]->m_stopped = true;
    CriticalSectionLeave(&s_monitorLock);
    for (uint32_t i = 0; i < files.Count(); ++i) {
        CStsMonitorFile* file = files[i];
        // Neither the change monitor nor the timer calls the file after this.
        if (file->m_monitor) {
            // Done without the lock, which a running OnChange or OnTimer needs in order to finish.
            file->m_monitor->Delete();
            file->m_monitor->Release();
            file->m_monitor = nullptr;
        }
        StsTimerDelete(file);
        // Detaches one handle per round and deletes it outside the lock, since that calls
        // OnDetached.
        for (;;) {
            CStsConfigHandle* handle;
            {
                CCritSectLock lock(&s_monitorLock);
                handle = file->m_told.Head();
                if (!handle)
                    handle = file->m_toTell.Head();
                if (handle) {
                    file->Unlink(handle);
                    handle->m_file = nullptr;
                }
            }
            if (!handle)
                break;
            delete handle;
        }
        delete file;
    }
}

int StsFileText(const wchar* path, TStsWideText* out, uint32_t maxBytes) {
    out->SetCount(0);
    TFArray<uint8_t> bytes;
    uint32_t errorCode = 0;
    const int result = ReadWholeFile(path, maxBytes, &bytes, &errorCode);
    if (result == -1) {
        LogPrintf(LOG_ERROR, "StsFileText: read error, %u, {%S}", errorCode, path);
        return 0;
    }
    if (result == -2) {
        LogPrintf(LOG_ERROR, "StsFileText: file too large, {%S}", path);
        return 0;
    }
    const uint8_t* data = bytes.Ptr();
    const uint32_t size = bytes.Count();
    TStrBuf<wchar> text;
    TextDecodeToWide(data, size, &text);
    // Without a mark a file is 8-bit text, whose bytes from 0x80 up the
    // decoder drops (up to the first zero byte, where it stops).
    const bool utf16 = size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
    const bool utf8 = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
    if (!utf16 && !utf8) {
        // One high byte is enough for the message, so the loop ends at the first; it also ends at
        // a zero byte, like the decoder.
        for (uint32_t i = 0; i < size && data[i]; ++i) {
            if (data[i] >= 0x80) {
                LogPrintf(LOG_ERROR,
                          "StsFileText: bytes from 0x80 up dropped from an 8-bit file (UTF-8 needs its "
                          "byte-order mark), {%S}",
                          path);
                break;
            }
        }
    }
    // The extra element is the terminator: a file with A=1 gives U+FEFF, three characters and a
    // zero, 5 in all.
    out->AddArray(text.Str(), StrLen(text.Str()) + 1);
    return 1;
}

int StsFileTextUtf8(const wchar* path, TStsByteText* out, uint32_t maxBytes) {
    out->SetCount(0);
    TStsWideText text;
    if (!StsFileText(path, &text, maxBytes)) {
        // Even on failure the array holds a terminator, so Ptr() can be used as an empty string.
        out->Add(0);
        return 0;
    }
    const wchar* body = text.Ptr() + 1;
    // The count includes the terminator: A followed by U+00E9 takes 1 + 2 + 1 = 4 bytes.
    const uint32_t bytes = StrUtf8Bytes(body);
    out->SetCount(bytes);
    StrUtf16ToUtf8(out->Ptr(), body, bytes);
    return 1;
}
