#pragma once
// 32-bit interlocked operations with a full barrier.

#include "Core/Basics/Types.h"

// The previous value.
inline int32_t AtomicAdd(volatile int32_t* word, int32_t addend) {
    return __atomic_fetch_add(word, addend, __ATOMIC_SEQ_CST);
}
// The new value.
inline int32_t AtomicIncrement(volatile int32_t* word) {
    return __atomic_add_fetch(word, 1, __ATOMIC_SEQ_CST);
}
// The new value.
inline int32_t AtomicDecrement(volatile int32_t* word) {
    return __atomic_sub_fetch(word, 1, __ATOMIC_SEQ_CST);
}
// The previous value.
inline int32_t AtomicExchange(volatile int32_t* word, int32_t value) {
    return __atomic_exchange_n(word, value, __ATOMIC_SEQ_CST);
}
// Stores exchange when the word equals comparand; 1 when it did, else 0.
inline int32_t AtomicCompareExchange(volatile int32_t* word, int32_t comparand, int32_t exchange) {
    return __atomic_compare_exchange_n(word, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST) ? 1
                                                                                                               : 0;
}

// Unsigned forms of the same operations, for counters kept as uint32_t.
inline uint32_t AtomicAdd(volatile uint32_t* word, uint32_t addend) {
    return __atomic_fetch_add(word, addend, __ATOMIC_SEQ_CST);
}
inline uint32_t AtomicIncrement(volatile uint32_t* word) {
    return __atomic_add_fetch(word, 1u, __ATOMIC_SEQ_CST);
}
inline uint32_t AtomicDecrement(volatile uint32_t* word) {
    return __atomic_sub_fetch(word, 1u, __ATOMIC_SEQ_CST);
}
inline uint32_t AtomicExchange(volatile uint32_t* word, uint32_t value) {
    return __atomic_exchange_n(word, value, __ATOMIC_SEQ_CST);
}
inline int32_t AtomicCompareExchange(volatile uint32_t* word, uint32_t comparand, uint32_t exchange) {
    return __atomic_compare_exchange_n(word, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST) ? 1
                                                                                                               : 0;
}

// Pointer exchange, for lock-free lists and one-time initialisation.
template <typename T>
inline T* AtomicExchangePtr(T* volatile* slot, T* value) {
    return __atomic_exchange_n(slot, value, __ATOMIC_SEQ_CST);
}
template <typename T>
inline int32_t AtomicCompareExchangePtr(T* volatile* slot, T* comparand, T* exchange) {
    return __atomic_compare_exchange_n(slot, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST) ? 1
                                                                                                               : 0;
}
