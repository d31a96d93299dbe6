#pragma once
// Reads a record that MsgUnpackFromBuffer laid out in its buffer: fields
// packed one after another, strings and arrays by pointer into the same
// buffer. Every read is checked against the buffer; a read past it, or a
// pointer out of it, marks the cursor failed and gives zeros.

#include "Core/Basics/Types.h"

#include <cstddef>
#include <cstring>

namespace PortalClient {

class CRecordCursor {
public:
    CRecordCursor(const uint8_t* p, const uint8_t* begin, const uint8_t* end) : m_p(p), m_begin(begin), m_end(end) {
        if (!p || p < begin || p > end)
            m_ok = false;
    }
    bool Ok() const { return m_ok; }
    uint32_t U8() { return Take(1); }
    uint32_t U16() { return Take(2); }
    uint32_t U32() { return Take(4); }
    Guid Bytes16() {
        Guid g{};
        if (Need(16)) {
            memcpy(&g, m_p, 16);
            m_p += 16;
        }
        return g;
    }
    const void* Ptr() {
        const void* p = nullptr;
        if (Need(sizeof(p))) {
            memcpy(&p, m_p, sizeof(p));
            m_p += sizeof(p);
        }
        return p;
    }
    // A 16-bit text of the record; empty for none.
    const wchar* Str() {
        const void* p = Ptr();
        if (!p)
            return u"";
        const uint8_t* at = static_cast<const uint8_t*>(p);
        if (at < m_begin || at >= m_end || (reinterpret_cast<uintptr_t>(at) & 1)) {
            m_ok = false;
            return u"";
        }
        const wchar* text = static_cast<const wchar*>(p);
        const size_t room = static_cast<size_t>(m_end - at) / sizeof(wchar);
        for (size_t i = 0; i < room; ++i) {
            if (!text[i])
                return text;
        }
        m_ok = false;
        return u"";
    }
    // The cursor over an array's items (count items of itemBytes).
    CRecordCursor Items(const void* items, uint32_t count, uint32_t itemBytes) {
        const uint8_t* at = static_cast<const uint8_t*>(items);
        if (!count)
            return CRecordCursor(m_begin, m_begin, m_end);
        if (!at || at < m_begin || at > m_end ||
            static_cast<size_t>(m_end - at) < static_cast<size_t>(count) * itemBytes) {
            m_ok = false;
            CRecordCursor none(m_begin, m_begin, m_end);
            none.m_ok = false;
            return none;
        }
        return CRecordCursor(at, m_begin, m_end);
    }

private:
    bool Need(size_t n) {
        if (!m_ok || static_cast<size_t>(m_end - m_p) < n)
            m_ok = false;
        return m_ok;
    }
    uint32_t Take(size_t n) {
        uint32_t v = 0;
        if (Need(n)) {
            memcpy(&v, m_p, n);
            m_p += n;
        }
        return v;
    }
    const uint8_t* m_p;
    const uint8_t* m_begin;
    const uint8_t* m_end;
    bool m_ok = true;
};

}  // namespace PortalClient
