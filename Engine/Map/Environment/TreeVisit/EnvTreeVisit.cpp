/*
 * Runs a caller's function on each value the tree reports for a box and returns how many there
 * were.
 */
#include "Engine/Map/Environment/EnvTreeVisit.h"

#include "Core/Platform/Common/Error.h"

namespace {

struct VisitState {
    CellGridVisitFn callback;
    void* argument;
    uint32_t visited;
};

// Visits and keeps nothing, so the tree's results stay empty.
uint32_t VisitOne(void* argument, uintptr_t value) {
    VisitState* state = static_cast<VisitState*>(argument);
    ++state->visited;
    state->callback(state->argument, value);
    return 0;
}

}  // namespace

uint32_t CellGridVisit(RTree* tree, const Vec3& min, const Vec3& max, CellGridVisitFn callback, void* argument) {
    ASSERT(tree && callback);
    RTreeBox box;
    RTreeQuantize(tree, min, max, &box);
    VisitState state = {callback, argument, 0};
    // Clears what an earlier query may have left, as VisitOne adds nothing.
    tree->results.SetCount(0);
    // The state lives on the stack, so it serves only during this call.
    RTreeQuery(tree, box, VisitOne, &state);
    return state.visited;
}
