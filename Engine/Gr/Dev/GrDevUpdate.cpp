// The model update of the device front end: both halves of the bounds pass.
// The pending jobs of the graphics effects are not built yet.
#include "Engine/Gr/GrModel.h"

void GrUpdateModels() {
    GrModelBoundsBegin();
    GrModelBoundsEnd();
}
