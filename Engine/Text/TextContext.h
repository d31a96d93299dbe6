#pragma once
// The text layer's per-thread context (prop slot 9).

#include "Engine/Text/Text.h"

namespace Text {

struct CContext {
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // The buffer pool.
    TFArray<TextBuffer*> inUse;
    TFArray<TextBuffer*> freeList;
    uint32_t m_freeCount = 0;
};

// A fresh empty buffer of the pool.
TextBuffer* BufferTake();

// The calling thread's context, created on first use.
CContext* ContextGet();

}  // namespace Text
