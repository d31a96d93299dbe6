#include "Services/Hermite/Hermite.h"

void HermiteSegmentInit(HermiteSegment* segment, const Vec3& p0, const Vec3& p1, const Vec3& m0, const Vec3& m1) {
    const float start[3] = {p0.x, p0.y, p0.z};
    const float end[3] = {p1.x, p1.y, p1.z};
    const float startTangent[3] = {m0.x, m0.y, m0.z};
    const float endTangent[3] = {m1.x, m1.y, m1.z};
    for (uint32_t axis = 0; axis < 3; ++axis) {
        const float a0 = start[axis];
        const float a1 = startTangent[axis];
        const float a2 = 3.0f * end[axis] - 3.0f * start[axis] - 2.0f * startTangent[axis] - endTangent[axis];
        const float a3 = 2.0f * start[axis] - 2.0f * end[axis] + startTangent[axis] + endTangent[axis];
        float* p = segment->position[axis];
        p[0] = a0;
        p[1] = a1;
        p[2] = a2;
        p[3] = a3;
        float* d = segment->derivative[axis];
        d[0] = a1;
        d[1] = 2.0f * a2;
        d[2] = 3.0f * a3;
        d[3] = 0.0f;
    }
}

void HermiteSegmentEval(const HermiteSegment& segment, float t, Vec3* out) {
    float v[3];
    for (uint32_t axis = 0; axis < 3; ++axis) {
        const float* p = segment.position[axis];
        v[axis] = ((p[3] * t + p[2]) * t + p[1]) * t + p[0];
    }
    *out = {v[0], v[1], v[2]};
}
