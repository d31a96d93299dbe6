#pragma once
// The visiting query of a spatial tree over a box: the callback sees every
// stored value whose box overlaps the query box, in the tree's order.

#include "Services/RTree/RTree.h"

using CellGridVisitFn = void (*)(void* argument, uintptr_t value);

// min and max are world corners (clamped into the tree's bounds). Returns
// the number of values visited. The tree's result array is left empty.
uint32_t CellGridVisit(RTree* tree, const Vec3& min, const Vec3& max, CellGridVisitFn callback, void* argument);
