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

