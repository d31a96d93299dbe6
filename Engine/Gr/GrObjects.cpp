#include "Engine/Gr/GrObjects.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Gr::IObjects> s_slot;

}  // namespace

Gr::IObjects* GrObjects() {
    return s_slot.Get();
}

void GrObjectsSet(Gr::IObjects* objects) {
    s_slot.Set(objects);
}
