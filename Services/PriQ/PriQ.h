#pragma once
// The binary-heap priority queue.
//
// Entries embed a priority link (a class derived from TBasePriority) at a
// fixed byte offset; the queue holds pointers to the entries and keeps, in
// each link, the queue that holds the entry and its index in the heap. The
// link class P gives the order: P::IsBefore(other) is true when its entry
// comes out of the queue before the other's. Element 0 is the top.
//
// The queue does no locking: its owner guards the queue and the priority
// fields of all its entries with one lock.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Error.h"

template <typename T>
class TPriorityTime;
template <typename T, typename P = TPriorityTime<T>>
class TPriQ;

// The link: the queue holding the entry (null while not queued) and the
// entry's index in that queue's heap (0 while not queued).
template <typename T, typename P>
class TBasePriority {
    friend class TPriQ<T, P>;

public:
    TBasePriority() = default;
    TBasePriority(const TBasePriority&) = delete;
    TBasePriority& operator=(const TBasePriority&) = delete;

    // A queued entry leaves its queue.
    virtual ~TBasePriority() {
        if (m_queue)
            m_queue->Remove(m_index);
    }

    bool IsLinked() const {
        return m_queue != nullptr;
    }
    TPriQ<T, P>* GetQueue() const {
        return m_queue;
    }
    uint32_t GetIndex() const {
        return m_index;
    }

    // Re-sorts a queued entry after its priority field changed; does nothing
    // for an entry that is not queued.
    void Update() {
        TPriQ<T, P>* queue = m_queue;
        if (!queue)
            return;
        const uint32_t index = m_index;
        T* entry = queue->m_heap[index];
        queue->Remove(index);
        queue->Add(entry);
    }

private:
    TPriQ<T, P>* m_queue = nullptr;
    uint32_t m_index = 0;
};

// A millisecond time on the TimeGetMs clock, earliest first. Times compare by
// their signed 32-bit difference, so the order holds across the clock's wrap
// for times less than 2^31 ms apart.
template <typename T>
class TPriorityTime : public TBasePriority<T, TPriorityTime<T>> {
public:
    uint32_t GetTime() const {
        return m_time;
    }
    void SetTime(uint32_t time) {
        m_time = time;
    }
    bool IsBefore(const TPriorityTime& other) const {
        return static_cast<int32_t>(m_time - other.m_time) < 0;
    }

private:
    uint32_t m_time = 0;
};

// An unsigned number, largest first.
template <typename T>
class TPriorityNumeric : public TBasePriority<T, TPriorityNumeric<T>> {
public:
    uint32_t GetValue() const {
        return m_value;
    }
    void SetValue(uint32_t value) {
        m_value = value;
    }
    bool IsBefore(const TPriorityNumeric& other) const {
        return m_value > other.m_value;
    }

private:
    uint32_t m_value = 0;
};

template <typename T, typename P>
class TPriQ {
    friend class TBasePriority<T, P>;
    using Link = TBasePriority<T, P>;

public:
    TPriQ() = default;
    TPriQ(const TPriQ&) = delete;
    TPriQ& operator=(const TPriQ&) = delete;

    // Owners empty the queue first; entries still queued are let go, so that
    // none keeps pointing at a queue that is gone.
    ~TPriQ() {
        Clear();
    }

    // Once, with the byte offset of the P link inside T.
    void SetLinkOffset(int32_t offset) {
        ASSERTMSG(m_linkOffset == static_cast<int>(LINK_OFFSET_UNINIT),
                  "m_linkOffset == static_cast<int>(LINK_OFFSET_UNINIT)");
        m_linkOffset = offset;
    }

    P* GetPriority(const T* entry) const {
        return reinterpret_cast<P*>(LinkAddress(entry));
    }

    uint32_t Count() const {
        return m_heap.Count();
    }

    // The top entry, null when the queue is empty.
    T* Top() const {
        return m_heap.Count() ? m_heap[0] : nullptr;
    }

    // Queues an entry that is not queued.
    void Add(T* entry) {
        ASSERTMSG(!GetLink(entry)->IsLinked(), "!priority->IsLinked()");
        const uint32_t n = m_heap.Add(entry);
        Store(entry, SiftUp(entry, n));
    }

    // Unqueues the entry at index.
    void Remove(uint32_t index) {
        ASSERTMSG((m_heap.Count()), "(TFArray<T,A>::Count())");
        ClearLink(index);
        T* last = m_heap.Pop();
        if (index == m_heap.Count())
            return;
        if (index > 0 && IsBefore(last, m_heap[(index - 1) / 2])) {
            Store(last, SiftUp(last, index));
            // The former parent now at index may sink below equal children.
            T* moved = m_heap[index];
            Store(moved, SiftDown(moved, index));
            return;
        }
        Store(last, SiftDown(last, index));
    }

    // Unqueues and returns the top entry; null when the queue is empty.
    T* Pop() {
        if (!m_heap.Count())
            return nullptr;
        T* top = m_heap[0];
        Remove(0);
        return top;
    }

    // Unqueues every entry; the storage is kept.
    void Clear() {
        for (uint32_t i = m_heap.Count(); i-- > 0;)
            ClearLink(i);
        m_heap.SetCount(0);
    }

private:
    unsigned_ptr LinkAddress(const T* entry) const {
        ASSERTMSG(m_linkOffset != static_cast<int>(LINK_OFFSET_UNINIT),
                  "m_linkOffset != static_cast<int>(LINK_OFFSET_UNINIT)");
        return reinterpret_cast<unsigned_ptr>(entry) + static_cast<unsigned_ptr>(static_cast<intptr_t>(m_linkOffset));
    }

    // The link's base part, reached without a conversion from P, so that the
    // link of an entry that is being destroyed can still be cleared.
    Link* GetLink(const T* entry) const {
        return reinterpret_cast<Link*>(LinkAddress(entry));
    }

    bool IsBefore(const T* a, const T* b) const {
        return GetPriority(a)->IsBefore(*GetPriority(b));
    }

    void SetLink(uint32_t index) {
        Link* link = GetLink(m_heap[index]);
        link->m_queue = this;
        link->m_index = index;
    }

    void ClearLink(uint32_t index) {
        Link* link = GetLink(m_heap[index]);
        link->m_queue = nullptr;
        link->m_index = 0;
    }

    void Store(T* entry, uint32_t n) {
        m_heap[n] = entry;
        SetLink(n);
    }

    // Moves parents after entry down from n; returns the place for entry.
    // An entry never passes a parent of equal priority.
    uint32_t SiftUp(T* entry, uint32_t n) {
        while (n > 0) {
            const uint32_t p = (n - 1) / 2;
            if (!IsBefore(entry, m_heap[p]))
                break;
            m_heap[n] = m_heap[p];
            SetLink(n);
            n = p;
        }
        return n;
    }

    // Moves children up from n while entry is not strictly before the first
    // of them (the left wins ties); entry sinks below equal children.
    uint32_t SiftDown(T* entry, uint32_t n) {
        const uint32_t count = m_heap.Count();
        for (uint32_t c = 2 * n + 1; c < count; c = 2 * n + 1) {
            if (c + 1 < count && IsBefore(m_heap[c + 1], m_heap[c]))
                ++c;
            if (IsBefore(entry, m_heap[c]))
                break;
            m_heap[n] = m_heap[c];
            SetLink(n);
            n = c;
        }
        return n;
    }

    int32_t m_linkOffset = LINK_OFFSET_UNINIT;
    TFArray<T*> m_heap;
};
