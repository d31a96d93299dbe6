#pragma once
// Basic types shared by every module.

#include <cstddef>
#include <cstdint>

// Program text is 16-bit; wchar_t (32-bit here) is never used for it.
using wchar = char16_t;

// An integer as wide as a pointer.
using unsigned_ptr = uintptr_t;

// Element count of a fixed array.
template <typename T, size_t N>
constexpr unsigned arrsize(T (&)[N]) {
    return static_cast<unsigned>(N);
}

// A GUID in memory: the numbers in host (little-endian) order.
struct Guid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
static_assert(sizeof(Guid) == 16, "Guid is 16 bytes");
