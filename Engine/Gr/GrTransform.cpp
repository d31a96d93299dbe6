/*
 * Keeps the matrix stacks of the projection, view and world transforms and composes new matrices
 * onto the current slot. Rotations, scales, look-at and the projection builders form three rows
 * and their inverse, and Apply multiplies the rows on the right of the current matrix and, for the
 * projection, the inverse on the left of a fourth state. That fourth state is pushed, popped and
 * advanced together with the projection, so their slot numbers stay equal and their product stays
 * identity. Depth ranges have a stack of their own whose base entry comes from GrTransAddRef, so a
 * reference must be held before the projection is reset, pushed or given a range.
 */
#include "Engine/Gr/GrTransform.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFrustum.h"

#include <cmath>
#include <cstring>

namespace {

// Index of the extra element at the end of s_states. It equals GR_TRANSFORMS, so State refuses it
// as a caller's transform.
constexpr uint32_t INVERSE_PROJECTION = GR_TRANSFORMS;
constexpr uint32_t MATRIX_CATEGORY = 48;

// Wraps near (0) and far (1) so that the pair can be copied as one array element.
struct DepthRange {
    float range[2];
};

GrTransState s_states[GR_TRANSFORMS + 1];
// One base entry plus one for each outstanding push of the projection; empty while no reference is
// held.
TFArray<DepthRange> s_zRangeStack;
uint32_t s_refCount;

// Resolves a caller's transform. Past the assertion, an index of 3 or more falls back to 0, the
// projection, so the lookup stays inside the array.
GrTransState& State(uint32_t transform) {
    ASSERTMSG(transform < GR_TRANSFORMS, "transform < GR_TRANSFORMS");
    return s_states[transform < GR_TRANSFORMS ? transform : 0];
}

// Takes the next slot; the assertion stops the process, the clamp keeps a
// returning handler inside the slots.
GrMatrix* TakeSlot(GrTransState& state, uint32_t index) {
    ASSERTMSG(index != GR_TRANS_MATRIX_COUNT, "m_matrixIndex != MATRIX_COUNT");
    if (index >= GR_TRANS_MATRIX_COUNT)
        index = GR_TRANS_MATRIX_COUNT - 1;
    state.matrixIndex = index;
    return &state.matrix[index];
}

// current x rows into a new slot; on the projection also rows' inverse on
// the left of the inverse state.
void ApplyRight(uint32_t transform, const GrRows& rows, uint32_t flags) {
    GrTransState& state = State(transform);
    // Fetched before TakeSlot moves matrixIndex; read afterwards it would be the slot about to be
    // written.
    const GrMatrix* prev = &state.matrix[state.matrixIndex];
    GrMatrixMulRows(TakeSlot(state, state.matrixIndex + 1), prev, rows, flags);
}

// The inverse of P x M is M^-1 x P^-1, so the newest factor's inverse belongs on the left. On the
// right, the product with the projection would stop being identity as soon as two factors do not
// commute.
void ApplyInverseLeft(const GrRows& rows, uint32_t flags) {
    GrTransState& state = s_states[INVERSE_PROJECTION];
    const GrMatrix* prev = &state.matrix[state.matrixIndex];
    GrMatrixRowsMul(TakeSlot(state, state.matrixIndex + 1), rows, flags, prev);
}

// Common path of the operations that can write their inverse directly. The inverse is read only
// for the projection and has to undo the rows exactly, since it is multiplied in as given.
void Apply(uint32_t transform, const GrRows& rows, const GrRows& inverse, uint32_t flags) {
    ApplyRight(transform, rows, flags);
    if (transform == GR_TRANSFORM_PROJECTION)
        ApplyInverseLeft(inverse, flags);
    // Projection is 0 and view is 1. A change of the world leaves the view volume where it was, so
    // the cached frustum stays.
    if (transform <= GR_TRANSFORM_VIEW)
        GrFrustumDropCurrent();
}

// The pointer goes into the array's own storage, so do not keep it across a push, a pop or the
// last release.
float* TopRange() {
    ASSERTMSG(s_zRangeStack.Count(), "s_zRangeStack.Count()");
    return s_zRangeStack[s_zRangeStack.Count() - 1].range;
}

void SetTopRange(float nearZ, float farZ) {
    float* range = TopRange();
    range[0] = nearZ;
    range[1] = farZ;
}

// Takes the slot above the last pushed one, not above the current one, so everything composed
// since that push is abandoned. With slot 2 pushed and slot 7 current, the identity lands in slot
// 3. Repeated identities thus reuse one slot.
void IdentityOf(GrTransState& state) {
    GrMatrixSetIdentity(TakeSlot(state, state.pushStack[state.pushIndex] + 1));
}

// With pre the translation goes on the left of the matrix, otherwise on the right.
void TranslateOf(GrTransState& state, const Vec3& v, bool pre) {
    GrMatrix* current = &state.matrix[state.matrixIndex];
    GrMatrix* target = current;
    // Only the slot saved by the last push has to keep its value. When that slot is current a new
    // one is taken; otherwise target and current are the same matrix and it is translated in
    // place, so a run of translations uses up one slot at most.
    if (state.matrixIndex == state.pushStack[state.pushIndex])
        target = TakeSlot(state, state.matrixIndex + 1);
    if (pre)
        GrMatrixPreTranslate(target, current, v);
    else
        GrMatrixPostTranslate(target, current, v);
}

// Factors count as uniform while the squared differences x-y and y-z sum to less than 0.0001. {2,
// 2, 2.005} gives 0.000025 and is uniform; {2, 2, 2.02} gives 0.0004 and is not.
uint32_t ScaleFlags(const Vec3& s) {
    const float dxy = s.x - s.y, dyz = s.y - s.z;
    return dxy * dxy + dyz * dyz < 0.0001f ? GR_MATRIX_SCALE : GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE;
}

// The callers divide by each factor to build the inverse, so zero must not get through.
void CheckScale(uint32_t transform, const Vec3& scale) {
    ASSERTMSG(transform < GR_TRANSFORMS, "transform < GR_TRANSFORMS");
    ASSERTMSG(scale.x > 0, "scale.x > 0");
    ASSERTMSG(scale.y > 0, "scale.y > 0");
    ASSERTMSG(scale.z > 0, "scale.z > 0");
    ASSERTMSG(transform != GR_TRANSFORM_VIEW, "transform != GR_TRANSFORM_VIEW");
}

// Every stack, the inverse projection's too, starts with nothing pushed and
// an identity matrix in its first slot.
StartupExitFn GrTransStartup() {
    for (GrTransState& state : s_states) {
        state.pushIndex = 0;
        // Entry 0 acts as a push that is never popped. It makes slot 0 count as saved, so
        // identities and translations go to slot 1 and the base matrix stays identity.
        state.pushStack[0] = 0;
        state.matrixIndex = 0;
        GrMatrixSetIdentity(&state.matrix[0]);
    }
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_GR, "Engine.GrTransforms", GrTransStartup);

}  // namespace

void GrTransIdentity(uint32_t transform) {
    IdentityOf(State(transform));
    if (transform == GR_TRANSFORM_PROJECTION) {
        IdentityOf(s_states[INVERSE_PROJECTION]);
        // An identity projection has its far distance at 1. Keeping the old range would make the
        // 4x4 and GrTransUnproject work with distances that no longer fit the matrix.
        SetTopRange(GR_TRANS_DEFAULT_NEAR, 1.0f);
    }
    if (transform <= GR_TRANSFORM_VIEW)
        GrFrustumDropCurrent();
}

// Saves the number of the current slot, not a copy of the matrix; the slot is preserved because
// later operations write above it. Entry 0 is the base, so 29 pushes can be outstanding.
void GrTransPush(uint32_t transform) {
    const uint32_t count = transform == GR_TRANSFORM_PROJECTION ? 2 : 1;
    for (uint32_t i = 0; i < count; ++i) {
        // The second round, for the projection only, saves the inverse at the same depth.
        GrTransState& state = i ? s_states[INVERSE_PROJECTION] : State(transform);
        ASSERTMSG(state.pushIndex + 1 != GR_TRANS_PUSH_COUNT, "m_pushIndex != PUSH_COUNT");
        if (state.pushIndex + 1 >= GR_TRANS_PUSH_COUNT)
            return;
        state.pushStack[++state.pushIndex] = state.matrixIndex;
    }
    if (transform == GR_TRANSFORM_PROJECTION) {
        // Copied to a local first, so that Add is not handed a reference into the array it is
        // growing.
        const DepthRange top = {{TopRange()[0], TopRange()[1]}};
        s_zRangeStack.Add(top);
    }
    if (transform <= GR_TRANSFORM_VIEW)
        GrFrustumDropCurrent();
}

// Undoes the last popCount pushes in one step and returns to the matrix that was current at the
// earliest of them.
void GrTransPop(uint32_t transform, uint32_t popCount) {
    ASSERTMSG(popCount, "popCount");
    const uint32_t count = transform == GR_TRANSFORM_PROJECTION ? 2 : 1;
    for (uint32_t i = 0; i < count; ++i) {
        GrTransState& state = i ? s_states[INVERSE_PROJECTION] : State(transform);
        ASSERTMSG(state.pushIndex >= popCount, "m_pushIndex >= popCount");
        if (state.pushIndex < popCount || !popCount)
            return;
        state.pushIndex -= popCount;
        // The entry just above the new top is the earliest push undone. With pushStack {0, 1, 4,
        // 6} and pushIndex 3, popping 2 leaves pushIndex 1 and makes slot 4 current.
        state.matrixIndex = state.pushStack[state.pushIndex + 1];
    }
    if (transform == GR_TRANSFORM_PROJECTION) {
        ASSERTMSG(popCount <= s_zRangeStack.Count(), "count <= (TFArray<T,A>::Count())");
        // Each push added one range, so the same number comes off and the range in force before
        // those pushes is on top again.
        s_zRangeStack.SetCount(s_zRangeStack.Count() - popCount);
    }
    if (transform <= GR_TRANSFORM_VIEW)
        GrFrustumDropCurrent();
}

void GrTransTranslate(uint32_t transform, const Vec3& offset) {
    TranslateOf(State(transform), offset, false);
    // Undoing a translation on the right takes the opposite translation on the left, hence the
    // negated offset and pre set to true.
    if (transform == GR_TRANSFORM_PROJECTION)
        TranslateOf(s_states[INVERSE_PROJECTION], MathNegate(offset), true);
    if (transform <= GR_TRANSFORM_VIEW)
        GrFrustumDropCurrent();
}

void GrTransRotate(uint32_t transform, const Vec3& axis, float angle) {
    const float magSq = MathMagnitudeSq(axis);
    // The rows are a pure rotation only for a unit axis. A squared length within 0.02 of 1 passes
    // and the axis is used as it is, not normalised.
    ASSERTMSG(std::fabs(magSq - 1.0f) < 0.02f, "fabs(magSq - 1.0f) < 0.02f");
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    // The signs turn +x towards -y for a positive angle about +z: at a quarter turn the first two
    // rows are {0, 1, 0} and {-1, 0, 0}, so (1, 0, 0) becomes (0, -1, 0).
    const GrRows rows = {{c + t * x * x, t * x * y + s * z, t * x * z - s * y, 0},
                         {t * x * y - s * z, c + t * y * y, t * y * z + s * x, 0},
                         {t * x * z + s * y, t * y * z - s * x, c + t * z * z, 0}};
    // The inverse of a rotation is its transpose.
    const GrRows inverse = {{rows[0][0], rows[1][0], rows[2][0], 0},
                            {rows[0][1], rows[1][1], rows[2][1], 0},
                            {rows[0][2], rows[1][2], rows[2][2], 0}};
    Apply(transform, rows, inverse, GR_MATRIX_ROTATION);
}

void GrTransScale(uint32_t transform, float scale) {
    ASSERTMSG(transform < GR_TRANSFORMS, "transform < GR_TRANSFORMS");
    ASSERTMSG(scale > 0, "scale > 0");
    ASSERTMSG(scale < 100000.0f, "scale < 100000.0f");
    ASSERTMSG(transform != GR_TRANSFORM_VIEW, "transform != GR_TRANSFORM_VIEW");
    const float r = 1.0f / scale;
    const GrRows rows = {{scale, 0, 0, 0}, {0, scale, 0, 0}, {0, 0, scale, 0}};
    const GrRows inverse = {{r, 0, 0, 0}, {0, r, 0, 0}, {0, 0, r, 0}};
    Apply(transform, rows, inverse, GR_MATRIX_SCALE);
}

void GrTransScaleXyz(uint32_t transform, const Vec3& scale) {
    CheckScale(transform, scale);
    const GrRows rows = {{scale.x, 0, 0, 0}, {0, scale.y, 0, 0}, {0, 0, scale.z, 0}};
    const GrRows inverse = {{1.0f / scale.x, 0, 0, 0}, {0, 1.0f / scale.y, 0, 0}, {0, 0, 1.0f / scale.z, 0}};
    Apply(transform, rows, inverse, ScaleFlags(scale));
}

void GrTransScaleTranslate(uint32_t transform, const Vec3& scale, const Vec3& offset) {
    CheckScale(transform, scale);
    const Vec3& s = scale;
    const Vec3& t = offset;
    const GrRows rows = {{s.x, 0, 0, t.x}, {0, s.y, 0, t.y}, {0, 0, s.z, t.z}};
    // Undoes p * s + t as p / s - t / s. With s = 2 and t = 6, 5 becomes 16, and 16 / 2 - 3 is 5
    // again.
    const GrRows inverse = {
        {1.0f / s.x, 0, 0, -t.x / s.x}, {0, 1.0f / s.y, 0, -t.y / s.y}, {0, 0, 1.0f / s.z, -t.z / s.z}};
    Apply(transform, rows, inverse, ScaleFlags(scale));
    if (transform == GR_TRANSFORM_PROJECTION) {
        float* range = TopRange();
        // The old range applies to depths after the scale and offset, so solving s.z * z + t.z =
        // range gives the distances before them. A range of 0.5 to 100 with s.z = 0.5 and t.z = 1
        // becomes -1 to 198.
        range[0] = (range[0] - t.z) / s.z;
        range[1] = (range[1] - t.z) / s.z;
    }
}

void GrTransMulTrs(uint32_t transform, const Vec3& offset, const Vec3& angles, float scale) {
    ASSERTMSG(transform < GR_TRANSFORMS, "transform < GR_TRANSFORMS");
    ASSERTMSG(scale > 0, "scale > 0");
    ASSERTMSG(transform != GR_TRANSFORM_VIEW, "transform != GR_TRANSFORM_VIEW");
    const float cx = std::cos(angles.x), sx = std::sin(angles.x);
    const float cy = std::cos(angles.y), sy = std::sin(angles.y);
    const float cz = std::cos(angles.z), sz = std::sin(angles.z);
    const float k = scale;
    GrMatrix m;
    // A point is turned about z first, then x, then y, each in the same sense as GrTransRotate,
    // then scaled and moved.
    const GrRows rows = {{k * (cy * cz - sx * sy * sz), k * (sx * sy * cz + cy * sz), -k * cx * sy, offset.x},
                         {-k * cx * sz, k * cx * cz, k * sx, offset.y},
                         {k * (sx * cy * sz + sy * cz), k * (sy * sz - sx * cy * cz), k * cx * cy, offset.z}};
    std::memcpy(m.m, rows, sizeof(rows));
    // The flags come from the arguments, so a scale of exactly 1 with zero angles is marked as a
    // plain translation.
    m.flags = (k != 1.0f ? GR_MATRIX_SCALE : 0) |
              (angles.x != 0 || angles.y != 0 || angles.z != 0 ? GR_MATRIX_ROTATION : 0);
    // Must come before the inversion below, which overwrites m.
    ApplyRight(transform, m.m, m.flags);
    if (transform == GR_TRANSFORM_PROJECTION) {
        // One scale for all axes is what lets this cheaper inversion serve here.
        GrMatrixInvertRigidUniform(&m);
        GrTransState& state = s_states[INVERSE_PROJECTION];
        const GrMatrix* prev = &state.matrix[state.matrixIndex];
        GrMatrixMul(TakeSlot(state, state.matrixIndex + 1), &m, prev);
    }
    if (transform <= GR_TRANSFORM_VIEW)
        GrFrustumDropCurrent();
}

// The three rows must be orthonormal in their first three columns, because the inverse is built by
// transposing them; a scale in them would break the projection's inverse.
void GrTransMultiply(uint32_t transform, const float* row0, const float* row1, const float* row2) {
    ASSERTMSG(transform < GR_TRANSFORMS, "transform < GR_TRANSFORMS");
    const GrRows rows = {{row0[0], row0[1], row0[2], row0[3]},
                         {row1[0], row1[1], row1[2], row1[3]},
                         {row2[0], row2[1], row2[2], row2[3]}};
    GrRows inverse;
    for (int i = 0; i < 3; ++i) {
        inverse[i][0] = rows[0][i];
        inverse[i][1] = rows[1][i];
        inverse[i][2] = rows[2][i];
        // The inverse offset is minus the transposed rotation times the offset. For rows {0, 1, 0,
        // 4}, {-1, 0, 0, 5}, {0, 0, 1, 6} the inverse offset is (5, -4, -6).
        inverse[i][3] = -(rows[0][i] * rows[0][3] + rows[1][i] * rows[1][3] + rows[2][i] * rows[2][3]);
    }
    Apply(transform, rows, inverse, GR_MATRIX_ROTATION);
}

// Builds a frame with z towards the target. Eye and target must differ and up must not lie along
// the line between them, or a zero length is divided by.
void GrTransLookAt(uint32_t transform, const Vec3& eye, const Vec3& target, const Vec3& up) {
    const float upMag = MathMagnitude(up);
    ASSERTMSG(std::fabs(upMag - 1.0f) < 0.01f, "fabs(upMag - 1.0f) < 0.01f");
    auto normalise = [](Vec3 v) {
        MathScaleVector(&v, 1.0f / std::sqrt(MathMagnitudeSq(v)));
        return v;
    };
    const Vec3 f = normalise({target.x - eye.x, target.y - eye.y, target.z - eye.z});
    const Vec3 r = normalise(MathCross(up, f));
    // Recomputed from f and r, so up need not be perpendicular to the view direction.
    const Vec3 u = normalise(MathCross(f, r));
    const GrRows rows = {{r.x, r.y, r.z, -MathDot(r, eye)},
                         {u.x, u.y, u.z, -MathDot(u, eye)},
                         {f.x, f.y, f.z, -MathDot(f, eye)}};
    // The axes become columns, and the offset is simply the eye, the point the rows send to the
    // origin.
    const GrRows inverse = {{r.x, u.x, f.x, eye.x}, {r.y, u.y, f.y, eye.y}, {r.z, u.z, f.z, eye.z}};
    Apply(transform, rows, inverse, GR_MATRIX_ROTATION);
}

void GrTransOrtho(uint32_t transform, const RectF& rect, float nearZ, float farZ) {
    const float sx = 2.0f / (rect.x1 - rect.x0), sy = 2.0f / (rect.y1 - rect.y0);
    // Centres the rectangle so that its edges land on -1 and 1. For x from 0 to 200, sx is 0.01
    // and ox is -1, so 200 maps to 1.
    const float ox = -(rect.x0 + rect.x1) / (rect.x1 - rect.x0);
    const float oy = -(rect.y0 + rect.y1) / (rect.y1 - rect.y0);
    // Depth is only divided by farZ; nearZ enters through the depth range alone.
    const GrRows rows = {{sx, 0, 0, ox}, {0, sy, 0, oy}, {0, 0, 1.0f / farZ, 0}};
    const GrRows inverse = {{1.0f / sx, 0, 0, -ox / sx}, {0, 1.0f / sy, 0, -oy / sy}, {0, 0, farZ, 0}};
    Apply(transform, rows, inverse, GR_MATRIX_ORTHO | GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SCALE);
    if (transform == GR_TRANSFORM_PROJECTION)
        SetTopRange(nearZ, farZ);
}

void GrTransPerspective(uint32_t transform, const RectF& rect, float nearZ, float farZ) {
    ASSERTMSG(transform != GR_TRANSFORM_VIEW, "transform != GR_TRANSFORM_VIEW");
    const float sx = 2.0f / (rect.x1 - rect.x0), sy = 2.0f / (rect.y1 - rect.y0);
    // The offset is multiplied by z, so it is divided by farZ to reach its full size at the far
    // distance. For x from 0 to 2 and farZ 10, sx is 1 and ox is -0.1, and x = 2 at z = 10 gives 2
    // - 1 = 1.
    const float ox = -(rect.x0 + rect.x1) / ((rect.x1 - rect.x0) * farZ);
    const float oy = -(rect.y0 + rect.y1) / ((rect.y1 - rect.y0) * farZ);
    const GrRows rows = {{sx, 0, ox, 0}, {0, sy, oy, 0}, {0, 0, 1.0f / farZ, 0}};
    const GrRows inverse = {
        {1.0f / sx, 0, -ox * farZ / sx, 0}, {0, 1.0f / sy, -oy * farZ / sy, 0}, {0, 0, farZ, 0}};
    uint32_t flags = GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE;
    // Only a rectangle off the axis mixes depth into x or y.
    if (ox != 0 || oy != 0)
        flags |= GR_MATRIX_SHEAR;
    Apply(transform, rows, inverse, flags);
    if (transform == GR_TRANSFORM_PROJECTION)
        SetTopRange(nearZ, farZ);
}

// The rectangle is in units of the half extents, so -1 to 1 on both axes covers the whole display.
void GrTransPerspectiveFovRect(uint32_t transform, const RectF& rect, float fov, float nearZ, float farZ) {
    const float a = GrGetAspectRatio();
    const float e = std::fmin(a, 1.777778f);
    const float h = std::tan(fov * 0.5f) * farZ;
    // h is half the diagonal at the far distance. At 4:3 the root is 5/3, so v = 0.6h and u =
    // 0.8h. Beyond 16:9, v stops shrinking while u still grows with the aspect, so the diagonal
    // angle exceeds fov.
    const float v = h / std::sqrt(e * e + 1.0f);
    const float u = a * v;
    GrTransPerspective(transform, {rect.x0 * u, rect.y0 * v, rect.x1 * u, rect.y1 * v}, nearZ, farZ);
}

void GrTransPerspectiveFov(uint32_t transform, float fov, float nearZ, float farZ) {
    GrTransPerspectiveFovRect(transform, {-1.0f, -1.0f, 1.0f, 1.0f}, fov, nearZ, farZ);
}

// Points at the live slot: a later translation may change it in place, and an operation after a
// pop or identity may overwrite it.
const GrMatrix* GrTransGetMatrix(uint32_t transform) {
    const GrTransState& state = State(transform);
    return &state.matrix[state.matrixIndex];
}

const GrMatrix* GrTransGetInverseProjection() {
    const GrTransState& state = s_states[INVERSE_PROJECTION];
    return &state.matrix[state.matrixIndex];
}

const float* GrTransGetDepthRange() {
    return TopRange();
}

void GrTransGetAxes(uint32_t transform, float* x, float* y, float* z) {
    ASSERTMSG(x && y && z, "x && y && z");
    ASSERTMSG(transform == GR_TRANSFORM_WORLD || transform == GR_TRANSFORM_VIEW,
              "transform == GR_TRANSFORM_WORLD || transform == GR_TRANSFORM_VIEW");
    const GrMatrix* m = GrTransGetMatrix(transform);
    // Sixteen bytes are four floats, so each destination also needs room for the row's offset.
    std::memcpy(x, m->m[0], 16);
    std::memcpy(y, m->m[1], 16);
    std::memcpy(z, m->m[2], 16);
}

void GrTransGetProjMatrix4x4(Mat44* projection) {
    const GrMatrix* m = GrTransGetMatrix(GR_TRANSFORM_PROJECTION);
    // An orthographic matrix is converted from its rows alone; any other also needs the current
    // near and far distances.
    if (m->flags & GR_MATRIX_ORTHO)
        GrMatrixToMat44(projection, m);
    else
        GrMatrixProjToMat44(projection, m, TopRange());
}

void GrTransGetMatrix4x4(Mat44* view, Mat44* projection) {
    GrMatrixToMat44(view, GrTransGetMatrix(GR_TRANSFORM_VIEW));
    GrTransGetProjMatrix4x4(projection);
}

void GrTransTransformPoints(uint32_t transform, uint32_t inverse, uint32_t count, Vec3* points) {
    ASSERTMSG(transform < GR_TRANSFORMS, "transform < GR_TRANSFORMS");
    const GrMatrix* m = GrTransGetMatrix(transform);
    // The projection's inverse is already stored, so it is applied as an ordinary forward matrix.
    if (inverse && transform == GR_TRANSFORM_PROJECTION) {
        m = GrTransGetInverseProjection();
        inverse = 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (inverse)
            GrMatrixInvTransformPoint(&points[i], m, points[i]);
        else
            points[i] = GrMatrixTransformPoint(m, points[i]);
    }
}

void GrTransTransformPoints4(uint32_t count, float (*points)[4]) {
    Mat44 projection;
    GrTransGetProjMatrix4x4(&projection);
    const float* p = projection.m;
    for (uint32_t i = 0; i < count; ++i) {
        // All four inputs are read before the first output overwrites them. The result is not
        // divided by w.
        const float x = points[i][0], y = points[i][1], z = points[i][2], w = points[i][3];
        for (int j = 0; j < 4; ++j)
            points[i][j] = x * p[j] + y * p[4 + j] + z * p[8 + j] + w * p[12 + j];
    }
}

void GrTransUnproject(Vec3* out, uint32_t atFar, float x, float y) {
    const float* range = TopRange();
    // Projected depth is distance over far: 1 at the far plane and near / far at the near one, so
    // 0.1 to 100 gives 0.001.
    const float c = atFar ? 1.0f : range[0] / range[1];
    // x and y are given after the division by depth, so they are multiplied by it again before the
    // inverse is applied.
    const Vec3 q = GrMatrixTransformPoint(GrTransGetInverseProjection(), {x * c, y * c, c});
    GrMatrixInvTransformPoint(out, GrTransGetMatrix(GR_TRANSFORM_VIEW), q);
}

// The caller owns the block and returns it through GrTransFreeMatrices.
Mat34* GrTransAllocMatrices(uint32_t count) {
    return static_cast<Mat34*>(MEM_ALLOC(MEM_ARENA_DEFAULT, count * static_cast<uint32_t>(sizeof(Mat34)), MATRIX_CATEGORY));
}

void GrTransFreeMatrices(void* block) {
    MemFree(block);
}

void GrTransAddRef() {
    // Only the first reference adds the base range; the matrix stacks are left as they are.
    if (!s_refCount) {
        ASSERTMSG(s_zRangeStack.Count() == 0, "s_zRangeStack.Count() == 0");
        s_zRangeStack.Add({{GR_TRANS_DEFAULT_NEAR, 1.0f}});
    }
    ++s_refCount;
}

void GrTransRelease() {
    ASSERTMSG(s_refCount, "s_refCount");
    // Testing for zero first keeps the count from wrapping round; after that, only the last
    // reference goes on to the cleanup.
    if (!s_refCount || --s_refCount)
        return;
    GrFrustumPoolEmpty();
    // The one range left is the base; more would mean a projection push without its pop.
    ASSERTMSG(s_zRangeStack.Count() == 1, "s_zRangeStack.Count() == 1");
    s_zRangeStack.Free();
}

uint32_t GrTransGetRefCount() {
    return s_refCount;
}

const GrTransState* GrTransGetState(uint32_t index) {
    // Equality is allowed, because the last element is the inverse projection.
    ASSERT(index <= GR_TRANSFORMS);
    return &s_states[index];
}
