#pragma once
// The pooled file-name table: one copy of each file name, shared by every
// module of every map. Pooled names are equal exactly when their pointers
// are. The table lives while someone holds a reference on it: every map of
// a type other than 2 does for its whole life, and so does any other holder
// of pooled names; the pooled names die with the table.

#include "Core/Basics/Types.h"

// The table's copy of the name (the same pointer for equal names); null for
// null. Any thread; the caller holds a reference on the table.
const wchar* FileTableIntern(const wchar* fileName);

// Takes a reference on the table, creating it when there is none.
void MapFileTableAcquire();
// Drops a reference; the last one deletes the table and its names.
void MapFileTableRelease();
// True while the table exists.
bool MapFileTableExists();
