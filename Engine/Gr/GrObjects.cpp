#include "Engine/Gr/GrObjects.h"

namespace {

Gr::IObjects s_builtIn;
Gr::IObjects* s_objects = &s_builtIn;

}  // namespace

Gr::IObjects* GrObjects() {
    return s_objects;
}

void GrObjectsSet(Gr::IObjects* objects) {
    s_objects = objects ? objects : &s_builtIn;
}
