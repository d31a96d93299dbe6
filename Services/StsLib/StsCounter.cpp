/*
 * Keeps a process-wide list of pointers to counter records that their owners fill in, and turns a
 * record's value into text for the log. Registration appends to the list under a lock; a dump
 * moves the list out and formats its records without the lock. A value passes from ReadValue
 * through the scaling and printing of FormatRaw to StsPerfFormat, which adds thousands separators
 * and a unit. Increments work straight on the records and take no lock.
 */
#include "Services/StsLib/StsCounter.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"

#include <cstring>

namespace {

constinit CriticalSection s_perfLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
TFArray<StsPerfCounter*> s_perfList;

// Indexed by UnitOf, so the order has to follow the STS_PERF_UNIT_ constants: 0x400 >> 8 is 4,
// which selects "KB". Entry 0 means that no unit is appended.
const char* const UNIT_TEXT[] = {"", "/sec", "%", "sec", "KB", "MB", "ms", "min", "/min"};
constexpr uint32_t UNIT_COUNT = sizeof(UNIT_TEXT) / sizeof(UNIT_TEXT[0]);
constexpr uint32_t KIND_COUNT = 5;
constexpr uint32_t SCALE_COUNT = 5;

uint32_t KindOf(uint32_t flags) {
    return (flags & STS_PERF_KIND_MASK) >> 12;
}
uint32_t ScaleOf(uint32_t flags) {
    return (flags & STS_PERF_SCALE_MASK) >> 16;
}
uint32_t UnitOf(uint32_t flags) {
    return (flags & STS_PERF_UNIT_MASK) >> 8;
}

uintptr_t ReadValue(const StsPerfCounter& counter) {
    // value and callback share a union, so the flag has to be tested before either is read. A
    // callback counter with a null pointer reads as 0.
    if (counter.flags & STS_PERF_FLAG_CALLBACK)
        return counter.callback ? counter.callback(counter.userData) : 0;
    return __atomic_load_n(&counter.value, __ATOMIC_RELAXED);
}

bool IsTextKind(uint32_t kind) {
    return kind == KindOf(STS_PERF_KIND_TEXT) || kind == KindOf(STS_PERF_KIND_WTEXT);
}

uint32_t ScaleUnsigned(uint32_t value, uint32_t scale) {
    switch (scale) {
        case 1: return value >> 10;
        case 2: return value >> 20;
        case 3: return value / 60000;
        case 4: return value / 1000;
        default: return value;
    }
}

int32_t ScaleSigned(int32_t value, uint32_t scale) {
    switch (scale) {
        // The shifts round a negative value down while the divisions round toward zero: -1 >> 10
        // is -1, but -59999 / 60000 is 0.
        case 1: return value >> 10;
        case 2: return value >> 20;
        case 3: return value / 60000;
        case 4: return value / 1000;
        default: return value;
    }
}

// "text" between double quotes, cut to the buffer.
uint32_t Quote(char* out, uint32_t size, const char* text) {
    int n = StrPrintf(out, size, "\"%s\"", text ? text : "");
    return n < 0 ? StrLen(out) : static_cast<uint32_t>(n);
}

uint32_t FormatRaw(const StsPerfCounter& counter, uint32_t size, char* out) {
    const uintptr_t value = ReadValue(counter);
    const uint32_t scale = ScaleOf(counter.flags);
    int n = 0;
    switch (KindOf(counter.flags)) {
        case 0:
            n = StrPrintf(out, size, "%u", ScaleUnsigned(static_cast<uint32_t>(value), scale));
            break;
        case 1:
            n = StrPrintf(out, size, "%d", ScaleSigned(static_cast<int32_t>(static_cast<uint32_t>(value)), scale));
            break;
        case 2: {
            // The float is held as its bit pattern in the low 32 bits. memcpy takes the bits over
            // unchanged, where a cast would convert the number.
            const uint32_t bits = static_cast<uint32_t>(value);
            float f;
            std::memcpy(&f, &bits, sizeof(f));
            n = StrPrintf(out, size, "%.03f", static_cast<double>(f));
            break;
        }
        case 3:
            return Quote(out, size, reinterpret_cast<const char*>(value));
        case 4: {
            const wchar* wide = reinterpret_cast<const wchar*>(value);
            TFArray<char> utf8;
            const uint32_t bytes = wide ? StrUtf8Bytes(wide) + 1 : 1;
            utf8.SetCount(bytes);
            utf8[0] = 0;
            if (wide)
                StrUtf16ToUtf8(utf8.Ptr(), wide, bytes);
            return Quote(out, size, utf8.Ptr());
        }
        default:
            out[0] = 0;
            return 0;
    }
    return n < 0 ? StrLen(out) : static_cast<uint32_t>(n);
}

// Tests the value before scaling, so a kilo counter holding 512 is not empty and is logged as
// "0KB".
bool IsEmptyValue(const StsPerfCounter& counter) {
    const uintptr_t value = ReadValue(counter);
    switch (KindOf(counter.flags)) {
        case 3: {
            const char* text = reinterpret_cast<const char*>(value);
            return !text || !text[0];
        }
        case 4: {
            const wchar* text = reinterpret_cast<const wchar*>(value);
            return !text || !text[0];
        }
        default:
            return static_cast<uint32_t>(value) == 0;
    }
}

}  // namespace

int StsPerfValidCounter(const StsPerfCounter& counter) {
    const uint32_t kind = KindOf(counter.flags);
    const uint32_t scale = ScaleOf(counter.flags);
    if (kind >= KIND_COUNT || scale >= SCALE_COUNT || UnitOf(counter.flags) >= UNIT_COUNT)
        return 0;
    // FormatRaw applies the scale in its two integer cases only, so a scale on a float or text
    // kind would have no effect.
    if (scale && (kind == KindOf(STS_PERF_KIND_FLOAT) || IsTextKind(kind)))
        return 0;
    return 1;
}

void StsPerfRegister(uint32_t count, StsPerfCounter* counters) {
    CriticalSectionEnter(&s_perfLock);
    for (uint32_t i = 0; i < count; ++i) {
        ASSERTMSG(StsPerfValidCounter(counters[i]), "ValidCounter(perfs[i])");
        // Stores the address and not a copy, so later increments show up in the dump. An array
        // registered twice is also logged twice.
        s_perfList.Add(&counters[i]);
    }
    CriticalSectionLeave(&s_perfLock);
}

void StsPerfIncrementMax(StsPerfCounter* counters, uint32_t index, uint32_t maxIndex) {
    const uintptr_t now = __atomic_add_fetch(&counters[index].value, 1, __ATOMIC_SEQ_CST);
    if (static_cast<uint32_t>(now) > static_cast<uint32_t>(counters[maxIndex].value))
        counters[maxIndex].value = now;
}

void StsPerfIncrement(StsPerfCounter* counter) {
    __atomic_add_fetch(&counter->value, 1, __ATOMIC_SEQ_CST);
}

void StsPerfDecrement(StsPerfCounter* counter) {
    // Going below 0 wraps: 0 minus 1 sets the low 32 bits, which a signed kind prints as -1 and an
    // unsigned one as 4,294,967,295.
    __atomic_sub_fetch(&counter->value, 1, __ATOMIC_SEQ_CST);
}

void StsPerfDump() {
    TFArray<StsPerfCounter*> list;
    CriticalSectionEnter(&s_perfLock);
    // Moving the list out lets the callbacks and the logging run without the lock. The records are
    // still read afterwards through these pointers.
    list = static_cast<TFArray<StsPerfCounter*>&&>(s_perfList);
    CriticalSectionLeave(&s_perfLock);
    char text[STS_PERF_FORMAT_BYTES];
    for (uint32_t i = 0; i < list.Count(); ++i) {
        const StsPerfCounter& counter = *list[i];
        // A callback counter that is not empty is called twice per dump, here and again in
        // StsPerfFormat.
        if (IsEmptyValue(counter))
            continue;
        StsPerfFormat(counter, sizeof(text), text);
        LogPrintf(LOG_PERF, u"Counter; %s; %S", counter.name ? counter.name : u"", text);
    }
}

uint32_t StsPerfGroupThousands(const char* text, uint32_t size, char* out) {
    if (!size)
        return 0;
    uint32_t o = 0;
    auto put = [&](char ch) {
        // Characters are dropped once a single byte is left, which is kept for the terminator.
        if (o + 1 < size)
            out[o++] = ch;
    };
    const char* p = text;
    while (*p && !(*p >= '0' && *p <= '9'))
        put(*p++);
    const char* digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    const uint32_t run = static_cast<uint32_t>(p - digits);
    for (uint32_t i = 0; i < run; ++i) {
        // A comma goes in where a multiple of three digits remains: with 7 digits at i = 1 and i =
        // 4, so 1234567 becomes 1,234,567.
        if (i && (run - i) % 3 == 0)
            put(',');
        put(digits[i]);
    }
    while (*p)
        put(*p++);
    out[o] = 0;
    return o;
}

uint32_t StsPerfFormat(const StsPerfCounter& counter, uint32_t size, char* out, int raw) {
    if (!size)
        return 0;
    char value[STS_PERF_FORMAT_BYTES];
    FormatRaw(counter, sizeof(value), value);
    if (raw) {
        StrCopy(out, value, size);
        return StrLen(out);
    }
    const uint32_t kind = KindOf(counter.flags);
    uint32_t n;
    // Text is copied as it is, since grouping would put commas into digits that are part of the
    // text.
    if (IsTextKind(kind)) {
        StrCopy(out, value, size);
        n = StrLen(out);
    } else {
        n = StsPerfGroupThousands(value, size, out);
    }
    const uint32_t unit = UnitOf(counter.flags);
    if (unit < UNIT_COUNT && unit) {
        StrAppend(out, UNIT_TEXT[unit], size);
        n = StrLen(out);
    }
    return n;
}
