#include "Engine/Text/TextContext.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Mem.h"

namespace Text {

constexpr uint32_t TEXT_BUFFER_GROW_STEP = 128;
constexpr uint32_t TEXT_BUFFERS_FREE_KEPT = 16;

namespace {

void* ContextCreate() {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_STRING, CContext)();
}

void ContextDestroy(void* context) {
    MemDelete(static_cast<CContext*>(context));
}

const int s_propSlotRegistered =
    (PropSetCreateFunc(PROP_SLOT_TEXT, ContextCreate), PropSetDestroyFunc(PROP_SLOT_TEXT, ContextDestroy), 1);

void BufferDelete(TextBuffer* buffer) {
    MemDelete(buffer);
}

}  // namespace

CContext::CContext() {
    (void)s_propSlotRegistered;
    payload.SetGrowStep(256);
    decoded.SetGrowStep(TEXT_BUFFER_GROW_STEP);
}

CContext::~CContext() {
    CacheDestroy(cache);
    for (TextBuffer* buffer : inUse)
        BufferDelete(buffer);
    for (TextBuffer* buffer : freeList)
        BufferDelete(buffer);
}

CContext* ContextGet() {
    PropContext* context = PropContextGet();
    if (!context) {
        // Threads without a context (start-up, tools) share the default one.
        context = GetContextSafe();
        if (!context->slot[PROP_SLOT_TEXT])
            context->slot[PROP_SLOT_TEXT] = ContextCreate();
    }
    CContext* text = static_cast<CContext*>(context->slot[PROP_SLOT_TEXT]);
    ASSERTMSG(text, "context");
    return text;
}

TextBuffer* BufferTake() {
    CContext* context = ContextGet();
    TextBuffer* buffer;
    if (context->m_freeCount) {
        buffer = context->freeList.Pop();
        --context->m_freeCount;
    } else {
        buffer = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_STRING, TextBuffer)();
        buffer->SetGrowStep(TEXT_BUFFER_GROW_STEP);
    }
    context->inUse.Add(buffer);
    buffer->SetCount(0);
    return buffer;
}

}  // namespace Text

void TextBuffersRecycle() {
    Text::CContext* context = Text::ContextGet();
    for (TextBuffer* buffer : context->inUse) {
        context->freeList.Add(buffer);
        ++context->m_freeCount;
    }
    context->inUse.SetCount(0);
    while (context->m_freeCount > Text::TEXT_BUFFERS_FREE_KEPT) {
        Text::BufferDelete(context->freeList.Pop());
        --context->m_freeCount;
    }
}

uint32_t TextBuffersInUse() {
    return Text::ContextGet()->inUse.Count();
}

uint32_t TextBuffersFree() {
    return Text::ContextGet()->m_freeCount;
}
