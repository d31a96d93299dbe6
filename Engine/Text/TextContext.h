#pragma once
// The text layer's per-thread context (prop slot 9).

#include "Engine/Text/Text.h"

namespace Text {

struct CCache;
void CacheDestroy(CCache* cache);

struct CContext {
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // The buffer pool.
    TFArray<TextBuffer*> inUse;
    TFArray<TextBuffer*> freeList;
    uint32_t m_freeCount = 0;

    // The string cache, made on first use.
    CCache* cache = nullptr;
    // Record payloads and decoded records.
    TFArray<uint8_t> payload;
    TextBuffer decoded;
};

// A fresh empty buffer of the pool.
TextBuffer* BufferTake();

// The calling thread's context, created on first use.
CContext* ContextGet();

}  // namespace Text
