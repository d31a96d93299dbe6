#pragma once
// Text-service support. The framework itself does not exist on Linux:
// CtfStart fails, and the input-method path (ImeInput.h) serves. What stays
// is the text store that a text service edits, with its lock rules and
// results, and the rules by which its compositions, selections and states
// become input records; a host interface receives what the store posts.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Kits/Window/InputRecord.h"

// Results of the text store.
constexpr int32_t CTF_S_OK = 0;
constexpr int32_t CTF_S_ASYNC = 0x00040300;
constexpr int32_t CTF_E_INVALIDPOS = static_cast<int32_t>(0x80040200u);
constexpr int32_t CTF_E_NOLOCK = static_cast<int32_t>(0x80040201u);
constexpr int32_t CTF_E_NOLAYOUT = static_cast<int32_t>(0x80040206u);
constexpr int32_t CTF_E_SYNCHRONOUS = static_cast<int32_t>(0x80040208u);
constexpr int32_t CTF_E_ADVISELIMIT = static_cast<int32_t>(0x80040201u);
constexpr int32_t CTF_E_NOCONNECTION = static_cast<int32_t>(0x80040200u);
constexpr int32_t CTF_E_UNEXPECTED = static_cast<int32_t>(0x8000FFFFu);
constexpr int32_t CTF_E_INVALIDARG = static_cast<int32_t>(0x80070057u);

// Lock flags.
constexpr uint32_t CTF_LOCK_SYNC = 0x1;
constexpr uint32_t CTF_LOCK_READ = 0x2;
constexpr uint32_t CTF_LOCK_READWRITE = 0x6;

// The selection index that means the default one.
constexpr uint32_t CTF_DEFAULT_SELECTION = 0xFFFFFFFFu;

enum ECtfActiveEnd : uint32_t {
    CTF_AE_NONE = 0,
    CTF_AE_START = 1,
    CTF_AE_END = 2,
};

struct CtfSelection {
    int32_t start;
    int32_t end;
    uint32_t activeEnd;
    bool interim;
};

// The text service's side: it is granted locks and told of changes.
class ICtfStoreSink {
public:
    virtual int32_t OnLockGranted(uint32_t lockFlags) = 0;
    virtual void OnLayoutChange() = 0;

protected:
    ~ICtfStoreSink() = default;
};

// Where the store's finished records go (the input layer's queue).
class ICtfHost {
public:
    virtual void PostRecord(const InputRecord& record) = 0;

protected:
    ~ICtfHost() = default;
};

class CCtfTextStore {
public:
    explicit CCtfTextStore(ICtfHost* host) : m_host(host) {}

    int32_t AdviseSink(ICtfStoreSink* sink);
    int32_t UnadviseSink(ICtfStoreSink* sink);
    // *session gets the result of OnLockGranted, or CTF_S_ASYNC when queued.
    int32_t RequestLock(uint32_t lockFlags, int32_t* session);
    int32_t GetSelection(uint32_t index, uint32_t count, CtfSelection* selection, uint32_t* fetched) const;
    int32_t SetSelection(const CtfSelection& selection);
    int32_t GetText(int32_t start, int32_t end, wchar* text, uint32_t maxChars, uint32_t* chars) const;
    int32_t SetText(int32_t start, int32_t end, const wchar* text, uint32_t chars);
    int32_t InsertTextAtSelection(const wchar* text, uint32_t chars, int32_t* start, int32_t* end);
    int32_t GetEndACP(int32_t* end) const;
    int32_t GetTextExt(int32_t* rect4) const;

    // The edit control's side; text and selection only while unlocked.
    void SetEditText(const wchar* text, uint32_t chars);
    void SetEditSelection(uint32_t cursor, uint32_t start, uint32_t end);
    void SetEditRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Compositions of the text service.
    void StartComposition();
    void UpdateComposition(int32_t start, int32_t end);
    void EndComposition(int32_t end);
    bool Composing() const { return m_composing; }

    bool Locked() const { return m_lock != 0; }
    uint32_t Length() const { return m_text.Count(); }

private:
    bool ValidRange(int32_t start, int32_t end) const;
    void GrantPending();

    ICtfHost* m_host;
    ICtfStoreSink* m_sink = nullptr;
    uint32_t m_lock = 0;
    bool m_pendingReadWrite = false;
    bool m_pendingLayout = false;
    TFArray<wchar> m_text;  // without a terminator
    CtfSelection m_selection = {0, 0, CTF_AE_END, false};
    bool m_composing = false;
    int32_t m_compositionStart = 0;
    int32_t m_compositionEnd = 0;
    int32_t m_rect[4] = {0, 0, 0, 0};
    bool m_hasRect = false;
};

// False on Linux: there is no text-services framework.
bool CtfStart(uint32_t window);
// The open flag a state record reports: for Korean the conversion
// compartment's native bit, else the open/close compartment.
uint32_t CtfOpenFlag(uint32_t language, uint32_t openClose, uint32_t conversion);
// The candidate page size from the pages a candidate element reports: 9
// unless some page holds 10 or more candidates.
uint32_t CtfCandidatePageSize(const uint32_t* pageStarts, uint32_t pageCount, uint32_t candidateCount);
