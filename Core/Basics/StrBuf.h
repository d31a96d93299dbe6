#pragma once
// TStringConstPtr, a read-only view of characters, and TStrBuf, a growable
// zero-terminated string that owns its characters; each for char and wchar.

#include "Core/Basics/Str.h"
#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdarg>
#include <cstring>
#include <type_traits>

// The view's count includes the terminator when there is one.
template <typename C>
class TStringConstPtr {
public:
    TStringConstPtr() = default;
    // A zero-terminated string (or null).
    TStringConstPtr(const C* string)
        : m_data(const_cast<C*>(string)), m_count(string ? StrLen(string) + 1 : 0) {
    }
    TStringConstPtr(const C* data, uint32_t count) : m_data(const_cast<C*>(data)), m_count(count) {
    }

    const C* Ptr() const {
        return m_data;
    }
    uint32_t Count() const {
        return m_count;
    }
    bool IsEmpty() const {
        return !m_count || (m_count == 1 && !m_data[0]);
    }

    C At(uint32_t offset) const {
        ASSERTMSG(offset < m_count, "offset < m_count");
        return m_data[offset];
    }
    const C& operator[](uint32_t index) const {
        ASSERTMSG(index < TStringConstPtr<C>::m_count, "index < TStringConstPtr<C>::m_count");
        return m_data[index];
    }

    // Offset of the first occurrence of substring at or after start, else -1.
    int32_t Find(const C* substring, uint32_t start = 0) const {
        if (!substring || start >= m_count)
            return -1;
        const uint32_t length = StrLen(substring);
        if (length > m_count)
            return -1;
        for (uint32_t offset = start; offset <= m_count - length; ++offset) {
            uint32_t i = 0;
            while (i < length && m_data[offset + i] == substring[i])
                ++i;
            if (i == length)
                return static_cast<int32_t>(offset);
        }
        return -1;
    }

protected:
    C* m_data = nullptr;
    uint32_t m_count = 0;
};

template <typename C>
class TStrBuf : public TStringConstPtr<C> {
    using View = TStringConstPtr<C>;
    using View::m_count;
    using View::m_data;

public:
    // 256 bytes in characters: the first offer of room to the formatter and
    // the bound of the power-of-two growth.
    static constexpr uint32_t STRBUF_STEP = 256 / sizeof(C);

    int32_t memArena = MEM_ARENA_DEFAULT;

    TStrBuf() = default;
    TStrBuf(const TStrBuf&) = delete;
    TStrBuf& operator=(const TStrBuf&) = delete;
    ~TStrBuf() {
        if (m_data)
            MemFree(m_data);
    }

    C* Ptr() {
        return m_data;
    }
    const C* Ptr() const {
        return m_data;
    }
    // The text; an empty string when there is no storage.
    const C* Str() const {
        static const C empty = 0;
        return m_count ? m_data : &empty;
    }
    uint32_t Alloc() const {
        return m_alloc;
    }

    // The capacity to take for requested characters.
    uint32_t CalcAlloc(uint32_t requested) const {
        const uint32_t current = m_alloc;
        if (!current)
            return requested;
        const uint64_t twice = uint64_t{current} * 2;
        if (requested >= (twice > STRBUF_STEP ? twice : STRBUF_STEP))
            return requested;
        uint64_t total;
        if (requested < STRBUF_STEP) {
            total = twice > requested ? twice : requested;
            uint64_t power = 1;
            while (power < total)
                power <<= 1;
            total = power;
        } else {
            const uint32_t h = 31 - static_cast<uint32_t>(__builtin_clz(requested));
            total = (uint64_t{requested} & (uint64_t{3} << (h - 1))) + (uint64_t{1} << (h - 1));
        }
        ASSERTMSG(total >= requested && total <= 0xFFFFFFFFu, "total >= newAlloc");
        return static_cast<uint32_t>(total);
    }

    // Moves the storage to exactly capacity characters, keeping the text.
    void SetAlloc(uint32_t capacity) {
        if (capacity == m_alloc)
            return;
        ASSERTMSG(capacity >= m_count, "newAlloc >= m_count");
        ASSERTMSG(capacity <= MAX_ALLOC / sizeof(C), "newAlloc <= MAX_ALLOC / sizeof(C)");
        const uint32_t bytes = capacity * static_cast<uint32_t>(sizeof(C));
        if (!bytes) {
            if (m_data)
                MemFree(m_data);
            m_data = nullptr;
            m_alloc = 0;
            return;
        }
        if (m_data && MemResizeInPlace(m_data, bytes)) {
            m_alloc = capacity;
            return;
        }
        C* block = static_cast<C*>(MemAlloc(static_cast<uint32_t>(memArena), bytes, 0, 0, __FILE__, __LINE__,
                                            MEM_CATEGORY_UNCATEGORIZED, 0));
        if (m_data) {
            if (m_count)
                memcpy(block, m_data, m_count * sizeof(C));
            MemFree(m_data);
        }
        m_data = block;
        m_alloc = capacity;
    }

    // Appends n characters; adds no terminator.
    void AppendChars(const C* source, uint32_t n) {
        if (!n)
            return;
        ASSERTMSG(n <= MAX_ALLOC - m_count, "n <= MAX_ALLOC - m_count");
        if (m_alloc < m_count + n) {
            // A source inside the old block is found again after the move.
            const bool inside = m_data && source >= m_data && source < m_data + m_alloc;
            const uint32_t offset = inside ? static_cast<uint32_t>(source - m_data) : 0;
            SetAlloc(CalcAlloc(m_count + n));
            if (inside)
                source = m_data + offset;
        }
        memmove(m_data + m_count, source, n * sizeof(C));
        m_count += n;
    }

    // Replaces the text with up to n characters of source from offset;
    // returns the characters taken.
    uint32_t AssignSubstring(const C* source, uint32_t n, uint32_t offset) {
        m_count = 0;
        if (!source)
            return 0;
        const uint32_t length = StrLen(source);
        if (length < offset)
            return length;
        const uint32_t take = n < length - offset ? n : length - offset;
        AppendChars(source + offset, take);
        AppendTerminator();
        return take;
    }

    // Appends up to n characters of source from offset, when offset lies
    // within the source.
    void AppendSubstring(const C* source, uint32_t n, uint32_t offset) {
        if (!source)
            return;
        const uint32_t length = StrLen(source);
        if (offset >= length)
            return;
        if (m_count && !m_data[m_count - 1])
            Pop();
        const uint32_t take = n < length - offset ? n : length - offset;
        AppendChars(source + offset, take);
        AppendTerminator();
    }

    C Pop() {
        ASSERTMSG(m_count, "TStringConstPtr<C>::m_count");
        return m_data[--m_count];
    }

    // Decodes a UTF-8 view into the buffer, replacing its text.
    template <typename T = C>
        requires std::is_same_v<T, wchar>
    void AssignUtf8(const TStringConstPtr<char>& utf8) {
        const uint32_t n = utf8.Count();
        if (!n) {
            if (m_data)
                m_data[0] = 0;
            m_count = 0;
            return;
        }
        if (m_alloc < m_count + n)
            SetAlloc(CalcAlloc(m_count + n));
        // The source is bounded by the view as well as by its zero byte.
        m_count = StrUtf8ToUtf16(m_data, utf8.Ptr(), n, n) + 1;
    }

    // Replaces the text with formatted text; returns the characters written.
    int Printf(const C* format, ...) {
        va_list args;
        va_start(args, format);
        m_count = 0;
        const int result = PrintfAppendV(format, args);
        va_end(args);
        return result;
    }

    // Appends formatted text; returns the characters written.
    int PrintfAppend(const C* format, ...) {
        va_list args;
        va_start(args, format);
        const int result = PrintfAppendV(format, args);
        va_end(args);
        return result;
    }

    int PrintfAppendV(const C* format, va_list args) {
        if (m_count && !m_data[m_count - 1])
            Pop();
        const uint32_t base = m_count;
        uint32_t size = STRBUF_STEP;
        for (;;) {
            if (m_alloc < base + size)
                SetAlloc(CalcAlloc(base + size));
            va_list copy;
            va_copy(copy, args);
            const int result = StrFormatV(m_data + base, size, format, copy);
            va_end(copy);
            if (result >= 0 && static_cast<uint32_t>(result) < size) {
                m_count = base + static_cast<uint32_t>(result) + 1;
                return result;
            }
            ASSERTMSG(result >= 0, "result >= 0");
            // The whole length is known: double straight to the first size
            // that holds it.
            while (size <= static_cast<uint32_t>(result))
                size *= 2;
        }
    }

private:
    void AppendTerminator() {
        const C zero = 0;
        AppendChars(&zero, 1);
    }

    uint32_t m_alloc = 0;
};
