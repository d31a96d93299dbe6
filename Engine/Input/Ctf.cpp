/*
 * Keeps a copy of an edit field's text, selection and rectangle, and lets a text service work on
 * it under a lock. The service registers a sink and calls RequestLock, which runs the sink's
 * callback while the lock is held; the text and selection calls succeed only inside it. The edit
 * field pushes its own state through the SetEdit methods. Work that cannot run under a lock waits
 * in pending flags, which GrantPending serves once the lock is free.
 */
#include "Engine/Input/Ctf.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Input/ImeInput.h"

#include <algorithm>

// There is one sink at a time. Registering the same one again succeeds, while another is refused
// until the first is unadvised.
int32_t CCtfTextStore::AdviseSink(ICtfStoreSink* sink) {
    if (!sink)
        return CTF_E_INVALIDARG;
    if (m_sink && m_sink != sink)
        return CTF_E_ADVISELIMIT;
    m_sink = sink;
    return CTF_S_OK;
}

int32_t CCtfTextStore::UnadviseSink(ICtfStoreSink* sink) {
    if (!sink || sink != m_sink)
        return CTF_E_NOCONNECTION;
    // The pending flags stay set, so a waiting layout change can still reach a later sink.
    m_sink = nullptr;
    return CTF_S_OK;
}

// Serves the waiting write lock first and the layout change second, each only with a sink and no
// lock held.
void CCtfTextStore::GrantPending() {
    if (m_pendingReadWrite && m_sink && !m_lock) {
        m_pendingReadWrite = false;
        m_lock = CTF_LOCK_READWRITE;
        m_sink->OnLockGranted(CTF_LOCK_READWRITE);
        m_lock = 0;
    }
    // The sink is tested again because the callback above may have unadvised it.
    if (m_pendingLayout && m_sink && !m_lock) {
        // Cleared before the call: no lock is held during it, so the sink may request one, which
        // leads back here and would otherwise notify again.
        m_pendingLayout = false;
        m_sink->OnLayoutChange();
    }
}

// The return value tells whether the request was handled, and session receives the outcome of the
// lock itself.
int32_t CCtfTextStore::RequestLock(uint32_t lockFlags, int32_t* session) {
    if (!session)
        return CTF_E_INVALIDARG;
    if (!m_sink) {
        *session = CTF_E_UNEXPECTED;
        return CTF_E_UNEXPECTED;
    }
    // A request made from inside a callback cannot be granted at once. A synchronous one fails
    // through session, an upgrade from read to read-write is queued, and anything else is an
    // error.
    if (m_lock) {
        if (lockFlags & CTF_LOCK_SYNC) {
            *session = CTF_E_SYNCHRONOUS;
            return CTF_S_OK;
        }
        if ((m_lock & CTF_LOCK_READWRITE) == CTF_LOCK_READ && (lockFlags & CTF_LOCK_READWRITE) == CTF_LOCK_READWRITE) {
            m_pendingReadWrite = true;
            *session = CTF_S_ASYNC;
            return CTF_S_OK;
        }
        return CTF_E_UNEXPECTED;
    }
    // Only the access bits are stored; the sink still sees the full flags.
    m_lock = lockFlags & CTF_LOCK_READWRITE;
    *session = m_sink->OnLockGranted(lockFlags);
    // Must come before GrantPending, which does nothing while a lock is held.
    m_lock = 0;
    GrantPending();
    return CTF_S_OK;
}

int32_t CCtfTextStore::GetSelection(uint32_t index, uint32_t count, CtfSelection* selection, uint32_t* fetched) const {
    if (!selection || !fetched)
        return CTF_E_INVALIDARG;
    *fetched = 0;
    if (!(m_lock & CTF_LOCK_READ))
        return CTF_E_NOLOCK;
    // The store has a single selection, so index 0 and the default index mean the same one.
    if (index != 0 && index != CTF_DEFAULT_SELECTION)
        return CTF_E_INVALIDARG;
    if (!count)
        return CTF_S_OK;
    *selection = m_selection;
    // An interim selection is reported without an active end; the stored value is left alone.
    if (m_selection.interim)
        selection->activeEnd = CTF_AE_NONE;
    *fetched = 1;
    return CTF_S_OK;
}

int32_t CCtfTextStore::SetSelection(const CtfSelection& selection) {
    if ((m_lock & CTF_LOCK_READWRITE) != CTF_LOCK_READWRITE)
        return CTF_E_NOLOCK;
    const int32_t length = static_cast<int32_t>(Length());
    m_selection.start = std::clamp(selection.start, 0, length);
    // Clamping against the new start keeps the range ordered: with length 5, a request for 7 to 2
    // becomes 5 to 5.
    m_selection.end = std::clamp(selection.end, m_selection.start, length);
    m_selection.activeEnd = selection.activeEnd;
    m_selection.interim = selection.interim;
    // During a composition the host is not told about selection moves.
    if (!m_composing && m_host) {
        InputRecord record = {};
        record.type = INPUT_EVENT_IME_SELECTION;
        // x carries the caret, which sits at the active end.
        record.x = m_selection.activeEnd == CTF_AE_START ? m_selection.start : m_selection.end;
        record.a = static_cast<uint32_t>(m_selection.start);
        record.b = static_cast<uint32_t>(m_selection.end);
        m_host->PostRecord(record);
    }
    return CTF_S_OK;
}

// Empty ranges are valid, even at the very end of the text.
bool CCtfTextStore::ValidRange(int32_t start, int32_t end) const {
    return start >= 0 && end >= start && end <= static_cast<int32_t>(Length());
}

int32_t CCtfTextStore::GetText(int32_t start, int32_t end, wchar* text, uint32_t maxChars, uint32_t* chars) const {
    if (!chars)
        return CTF_E_INVALIDARG;
    *chars = 0;
    if (!(m_lock & CTF_LOCK_READ))
        return CTF_E_NOLOCK;
    // -1 means the end of the text and has to be replaced before the range check, which would
    // refuse it.
    if (end == -1)
        end = static_cast<int32_t>(Length());
    if (!ValidRange(start, end))
        return CTF_E_INVALIDPOS;
    // Cuts the copy to the buffer: ten characters read from 2 to -1 with room for 5 give
    // characters 2 to 6. No terminator is written, and a null buffer yields 0.
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(end - start), text ? maxChars : 0);
    for (uint32_t i = 0; i < n; ++i)
        text[i] = m_text[static_cast<uint32_t>(start) + i];
    *chars = n;
    return CTF_S_OK;
}

// Replaces a range and puts the caret behind the new text: "abcd" with 1 to 3 replaced by "XYZ"
// becomes "aXYZd", caret at 4. Zero characters delete the range.
int32_t CCtfTextStore::SetText(int32_t start, int32_t end, const wchar* text, uint32_t chars) {
    if ((m_lock & CTF_LOCK_READWRITE) != CTF_LOCK_READWRITE)
        return CTF_E_NOLOCK;
    if (!ValidRange(start, end))
        return CTF_E_INVALIDPOS;
    if (!text && chars)
        return CTF_E_INVALIDARG;
    // Built aside and swapped in last, so text may even point into the current contents.
    TFArray<wchar> next;
    next.AddArray(m_text.Ptr(), static_cast<uint32_t>(start));
    if (chars)
        next.AddArray(text, chars);
    next.AddArray(m_text.Ptr() + end, m_text.Count() - static_cast<uint32_t>(end));
    m_text.Swap(next);
    const int32_t newEnd = start + static_cast<int32_t>(chars);
    m_selection = {newEnd, newEnd, CTF_AE_END, false};
    return CTF_S_OK;
}

int32_t CCtfTextStore::InsertTextAtSelection(const wchar* text, uint32_t chars, int32_t* start, int32_t* end) {
    // Saved first because SetText collapses the selection to the end of the insertion.
    const int32_t at = m_selection.start;
    const int32_t result = SetText(m_selection.start, m_selection.end, text, chars);
    if (result != CTF_S_OK)
        return result;
    if (start)
        *start = at;
    if (end)
        *end = at + static_cast<int32_t>(chars);
    return CTF_S_OK;
}

int32_t CCtfTextStore::GetEndACP(int32_t* end) const {
    if (!end)
        return CTF_E_INVALIDARG;
    if (!(m_lock & CTF_LOCK_READ))
        return CTF_E_NOLOCK;
    *end = static_cast<int32_t>(Length());
    return CTF_S_OK;
}

int32_t CCtfTextStore::GetTextExt(int32_t* rect4) const {
    if (!rect4)
        return CTF_E_INVALIDARG;
    if (!(m_lock & CTF_LOCK_READ))
        return CTF_E_NOLOCK;
    // There is no rectangle to report until SetEditRect has run once.
    if (!m_hasRect)
        return CTF_E_NOLAYOUT;
    std::copy(m_rect, m_rect + 4, rect4);
    return CTF_S_OK;
}

void CCtfTextStore::SetEditText(const wchar* text, uint32_t chars) {
    // An update that arrives under a lock is dropped, not queued, so the text cannot change
    // beneath the service.
    if (m_lock)
        return;
    m_text.SetCount(0);
    if (text && chars)
        m_text.AddArray(text, chars);
    const int32_t length = static_cast<int32_t>(Length());
    // Limiting both ends to the same length keeps start at or below end.
    m_selection.start = std::min(m_selection.start, length);
    m_selection.end = std::min(m_selection.end, length);
    GrantPending();
}

void CCtfTextStore::SetEditSelection(uint32_t cursor, uint32_t start, uint32_t end) {
    if (m_lock)
        return;
    const int32_t length = static_cast<int32_t>(Length());
    // Accepts the ends in either order: cursor 3, start 7, end 3 gives 3 to 7 with the start
    // active. An empty selection has its end active.
    m_selection.start = std::min(static_cast<int32_t>(std::min(start, end)), length);
    m_selection.end = std::min(static_cast<int32_t>(std::max(start, end)), length);
    m_selection.activeEnd = static_cast<int32_t>(cursor) == m_selection.start && m_selection.start != m_selection.end
                                ? CTF_AE_START
                                : CTF_AE_END;
    m_selection.interim = false;
    GrantPending();
}

void CCtfTextStore::SetEditRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_rect[0] = left;
    m_rect[1] = top;
    m_rect[2] = right;
    m_rect[3] = bottom;
    m_hasRect = true;
    // The rectangle is stored even under a lock; only the notification waits for the release.
    m_pendingLayout = true;
    GrantPending();
}

// Begins with an empty composition at the selection's start.
void CCtfTextStore::StartComposition() {
    m_composing = true;
    m_compositionStart = m_compositionEnd = m_selection.start;
}

void CCtfTextStore::UpdateComposition(int32_t start, int32_t end) {
    const int32_t length = static_cast<int32_t>(Length());
    m_compositionStart = std::clamp(start, 0, length);
    m_compositionEnd = std::clamp(end, m_compositionStart, length);
    // Both borders count as inside the composition.
    if (m_selection.start >= m_compositionStart && m_selection.start <= m_compositionEnd)
        m_selection.activeEnd = CTF_AE_START;
}

void CCtfTextStore::EndComposition(int32_t end) {
    m_selection.activeEnd = CTF_AE_END;
    // The selection's start stays put and its end moves to the given position: start 2, length 6
    // and end 9 give 2 to 6.
    m_selection.end = std::clamp(end, m_selection.start, static_cast<int32_t>(Length()));
    m_composing = false;
    m_compositionStart = m_compositionEnd = 0;
}

// Ignores its argument and reports false to every caller.
bool CtfStart(uint32_t) {
    return false;
}

uint32_t CtfOpenFlag(uint32_t language, uint32_t openClose, uint32_t conversion) {
    // For Korean the open state follows the conversion mode alone, and only the exact value 1
    // counts as open.
    if (language == IME_LANGUAGE_KOREAN)
        return conversion == 1 ? 1 : 0;
    return openClose ? 1 : 0;
}

// Gives 10 when some page holds at least ten candidates, else 9. Starts {0, 9, 18} with 30
// candidates leave 12 on the last page, so 10; with 25 the pages hold 9, 9 and 7, so 9. Null
// starts also give 9.
uint32_t CtfCandidatePageSize(const uint32_t* pageStarts, uint32_t pageCount, uint32_t candidateCount) {
    for (uint32_t i = 0; pageStarts && i < pageCount; ++i) {
        const uint32_t end = i + 1 < pageCount ? pageStarts[i + 1] : candidateCount;
        // The comparison comes first so that the unsigned difference cannot wrap when starts are
        // out of order.
        if (end > pageStarts[i] && end - pageStarts[i] >= 10)
            return 10;
    }
    return 9;
}
