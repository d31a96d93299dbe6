// The model update of the device front end: both halves of the bounds pass,
// then the wait for the frame's graphics jobs.
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrModel.h"

void GrUpdateModels() {
    GrModelBoundsBegin();
    GrModelBoundsEnd();
    // The frame's effect jobs (cloud advances) finish before anything draws
    // what they write.
    GrCloudRenderSync();
}
