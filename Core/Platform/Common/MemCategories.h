#pragma once
// The memory categories this program registers at memory start-up, by id;
// every parent comes before its children.

#include "Core/Basics/Types.h"

struct MemCategoryDef {
    uint32_t category;
    uint32_t parent;  // MEM_CATEGORY_INVALID for the root
    const wchar* name;
};

extern const MemCategoryDef MEM_CATEGORY_DEFS[];
extern const uint32_t MEM_CATEGORY_DEF_COUNT;
