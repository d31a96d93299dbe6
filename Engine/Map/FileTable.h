#pragma once
// The global file table: one pooled copy of each file name, shared by every
// module of every map. Pooled names are equal exactly when their pointers are.

#include "Core/Basics/Types.h"

// The table's copy of the name (the same pointer for equal names); null for
// null. Any thread.
const wchar* FileTableIntern(const wchar* fileName);
