#include "Core/Basics/Ref.h"

#include "Core/Platform/Common/Mem.h"

void* CRefObject::operator new(size_t bytes) {
    ASSERTMSG(bytes <= MAX_ALLOC, "bytes <= MAX_ALLOC");
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes), 0, 0, __FILE__, __LINE__,
                    MEM_CATEGORY_UNCATEGORIZED, 0);
}

void CRefObject::operator delete(void* ptr) {
    MemFree(ptr);
}
