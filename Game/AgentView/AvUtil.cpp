/*
 * Builds and releases models over application dynasets, looks up effects, and converts between
 * directions, matrices and quaternions. The transform builders share one convention: columns hold
 * side, minus forward and minus up, with the position in the fourth column. SideOf supplies the
 * side for both the quaternion and the matrix path, so the two agree on roll. ClassifyTurn and the
 * movement helpers reduce directions to turn numbers or to zero when there is no usable direction.
 */
#include "Game/AgentView/AvUtil.h"

#include "Game/AgentView/AgentViewContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrModel.h"

#include <cmath>

namespace AgentView {

// On success the caller holds the model and the dynaset and gives both to AvReleaseDynasetModel.
// On either failure it returns null with *dynaset null too.
CIGrModel* AvCreateDynasetModel(uint32_t fvf, CIGrMaterial* material, CIGrScene* scene, CIGrAppDynaset** dynaset) {
    *dynaset = GrAppDynasetCreate(fvf, 0);
    if (!*dynaset)
        return nullptr;
    // The model takes an array of base pointers, so the dynaset is first converted into a local of
    // that type whose address can be passed.
    CIGrIdObject* geometry = *dynaset;
    CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
    if (!model) {
        (*dynaset)->Release();
        *dynaset = nullptr;
        return nullptr;
    }
    GrModelResetTransform(model, 0);
    GrModelSetScene(model, scene);
    return model;
}

// Leaves the scene before the model is released, and drops the dynaset last because the model was
// built over it. Neither pointer may be null.
void AvReleaseDynasetModel(CIGrModel* model, CIGrAppDynaset* dynaset) {
    GrModelSetScene(model, nullptr);
    model->Release();
    dynaset->Release();
}

// Gives null when there is no content context or no name. The key needs both the name and its
// hash.
const Content::CEffectDef* AvFindEffectDef(const wchar* name) {
    Content::IContext* content = ContentContext();
    if (!content || !name)
        return nullptr;
    return Content::ContentDefCast<Content::CEffectDef>(
        content->FindByName(Content::CEffectDef::TYPE, Content::NameKey{name, ContentHashName(name)}));
}

namespace {

constexpr float UNIT_EPSILON = 0.01f;

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero, which avoids a division by zero; callers get no other sign of it.
Vec3 NormalisedOrZero(const Vec3& v) {
    const float length = MathMagnitude(v);
    return length > 0.0f ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{};
}

Vec3 Negated(const Vec3& v) {
    return Vec3{-v.x, -v.y, -v.z};
}

// The horizontal perpendicular of forward, (1, 0) when there is none.
Vec3 SideOf(const Vec3& forward) {
    // Turns the horizontal part by a quarter: forward (0, 1, 0) gives side (-1, 0, 0). A vertical
    // forward has no such part and takes the fixed side.
    const float x = -forward.y;
    const float y = forward.x;
    const float length = std::sqrt(x * x + y * y);
    if (length <= 0.0f)
        return Vec3{1.0f, 0.0f, 0.0f};
    return Vec3{x / length, y / length, 0.0f};
}

// The matrix is stored row by row, so each vector is spread over every fourth element and the
// translation lands in 3, 7 and 11.
void SetColumns(Mat34* out, const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& t) {
    float* e = out->m;
    e[0] = x.x, e[1] = y.x, e[2] = z.x, e[3] = t.x;
    e[4] = x.y, e[5] = y.y, e[6] = z.y, e[7] = t.y;
    e[8] = x.z, e[9] = y.z, e[10] = z.z, e[11] = t.z;
}

// The floor keeps the root of a slightly negative rounding result from being NaN, and keeps the
// divisor s at 0.0002 or more.
float GuardedSqrt(float v) {
    return std::sqrt(v > 1e-8f ? v : 1e-8f);
}

// The rotation of a matrix with rows r (r[i][j] = column j's component i).
Quat QuatFromRotation(const float r[3][3]) {
    Quat q{};
    const float trace = r[0][0] + r[1][1] + r[2][2];
    // Each branch takes the root for a component known to be large and divides the others by it,
    // which keeps precision. The identity has trace 3, so s is 4 and w is 1. With diagonal (-1,
    // -1, 1) the last branch gives s = 4, z = 1 and w = 0.
    if (trace > 0.0f) {
        const float s = GuardedSqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (r[2][1] - r[1][2]) / s;
        q.y = (r[0][2] - r[2][0]) / s;
        q.z = (r[1][0] - r[0][1]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const float s = GuardedSqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2.0f;
        q.w = (r[2][1] - r[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (r[0][1] + r[1][0]) / s;
        q.z = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        const float s = GuardedSqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2.0f;
        q.w = (r[0][2] - r[2][0]) / s;
        q.x = (r[0][1] + r[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (r[1][2] + r[2][1]) / s;
    } else {
        const float s = GuardedSqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2.0f;
        q.w = (r[1][0] - r[0][1]) / s;
        q.x = (r[0][2] + r[2][0]) / s;
        q.y = (r[1][2] + r[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q;
}

}  // namespace

Quat QuatFromForward(const Vec3& forward) {
    // A bad length is only logged; the calculation goes on with the vector as given.
    if (!MathIsUnitVector(forward, UNIT_EPSILON))
        LogPrintf(LOG_ERROR, "AgentView: forward (%f, %f, %f) is not a unit vector", static_cast<double>(forward.x),
                  static_cast<double>(forward.y), static_cast<double>(forward.z));
    const Vec3 x = SideOf(forward);
    const Vec3 y = Negated(forward);
    // Equals x cross y, so the three columns form a right-handed rotation, as QuatFromRotation
    // needs.
    const Vec3 z = Negated(NormalisedOrZero(Cross(x, forward)));
    const float r[3][3] = {{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}};
    return QuatFromRotation(r);
}

Vec3 ForwardFromQuat(const Quat& q) {
    Mat34 m{};
    MathMat34FromQuat(&m, q);
    // The second column is minus forward, so negating it recovers the direction given to
    // QuatFromForward.
    return Vec3{-m.m[1], -m.m[5], -m.m[9]};
}

void TransformFromForward(Mat34* out, const Vec3& position, const Vec3& forward) {
    const Vec3 side = SideOf(forward);
    // For forward (0, 1, 0) and side (-1, 0, 0) this is (0, 0, -1), which is up because the
    // vertical grows downward.
    const Vec3 up = NormalisedOrZero(Cross(side, forward));
    SetColumns(out, side, Negated(forward), Negated(up), position);
}

// Side and up are stored as given and must be perpendicular unit vectors. Only the derived column
// is normalised, and it becomes zero if they are parallel.
void TransformFromUpSide(Mat34* out, const Vec3& position, const Vec3& up, const Vec3& side) {
    SetColumns(out, side, Negated(NormalisedOrZero(Cross(up, side))), Negated(up), position);
}

bool TransformFromAngles(Mat34* out, const Vec3& position, const Vec3& angles) {
    MathMat34FromEuler(out, angles);
    out->m[3] = position.x;
    out->m[7] = position.y;
    out->m[11] = position.z;
    for (int column = 0; column < 3; ++column) {
        const Vec3 axis{out->m[column], out->m[4 + column], out->m[8 + column]};
        const float length = std::sqrt(MathDot(axis, axis));
        // Written as a negated test so that a NaN length fails too. The matrix has been filled in
        // even when the result is false.
        if (!(std::fabs(length - 1.0f) <= 0.02f))
            return false;
    }
    return true;
}

bool IsOnScreen(const Vec3& point) {
    float x = 0.0f, y = 0.0f;
    if (!AvHost()->ProjectToScreen(point, &x, &y))
        return false;
    return x >= -1.0f && x < 1.0f && y >= -1.0f && y < 1.0f;
}

Vec3 Flatten2D(const Vec3& v) {
    const float lengthSq = v.x * v.x + v.y * v.y;
    // The limit is on the squared length, so horizontal parts up to 0.01 long count as none.
    if (lengthSq <= 1e-4f)
        return Vec3{};
    // A level vector keeps its length: (3, 4, 0) is returned as it is, while (3, 4, 1) becomes
    // (0.6, 0.8, 0).
    if (v.z == 0.0f)
        return Vec3{v.x, v.y, 0.0f};
    const float length = std::sqrt(lengthSq);
    return Vec3{v.x / length, v.y / length, 0.0f};
}

// Horizontal turns are numbered 0 to 7 in steps of 45 degrees, each centred on its angle. From (1,
// 0, 0) to (0, 0.866, -0.5), d is 0 and c positive, giving 2; the rise of 0.5 is up but not steep,
// so combined is 18 + 2 = 20.
AvTurn ClassifyTurn(const Vec3& a, const Vec3& b) {
    if (!MathIsUnitVector(a, UNIT_EPSILON) || !MathIsUnitVector(b, UNIT_EPSILON))
        return AvTurn{AV_TURN_NONE, AV_TURN_NONE};
    // Tested on the full vectors first, so a small change counts as no turn even when both point
    // upward.
    if (MathDot(a, b) > AV_TURN_COS_22_5)
        return AvTurn{0, 0};
    // The sign is flipped because z grows downward. Pitch comes from the target direction alone,
    // not from its difference to the first.
    const float u = -b.z;
    const bool steepUp = u > AV_TURN_COS_22_5;
    const bool steepDown = u < -AV_TURN_COS_22_5;
    const bool up = steepUp || u > AV_TURN_COS_67_5;
    const bool down = steepDown || u < -AV_TURN_COS_67_5;
    const Vec3 fa = Flatten2D(a);
    const Vec3 fb = Flatten2D(b);
    if (fa.x * fa.x + fa.y * fa.y <= 1e-12f || fb.x * fb.x + fb.y * fb.y <= 1e-12f)
        return AvTurn{AV_TURN_NONE, up ? AV_TURN_UP_STEEP : AV_TURN_DOWN_STEEP};
    const float d = fa.x * fb.x + fa.y * fb.y;
    // The sign of this cross product tells the two turning senses apart: numbers 1 to 3 when
    // positive, 5 to 7 when negative.
    const float c = fa.x * fb.y - fa.y * fb.x;
    uint32_t horizontal;
    if (d > AV_TURN_COS_22_5)
        horizontal = 0;
    else if (d < -AV_TURN_COS_22_5)
        horizontal = 4;
    else if (c >= 0.0f)
        horizontal = d > AV_TURN_COS_67_5 ? 1 : d > -AV_TURN_COS_67_5 ? 2 : 3;
    else
        horizontal = d > AV_TURN_COS_67_5 ? 7 : d > -AV_TURN_COS_67_5 ? 6 : 5;
    uint32_t combined = horizontal;
    if (up)
        combined = steepUp ? AV_TURN_UP_STEEP : AV_TURN_UP + horizontal;
    else if (down)
        combined = steepDown ? AV_TURN_DOWN_STEEP : AV_TURN_DOWN + horizontal;
    return AvTurn{horizontal, combined};
}

bool AgentStateIsAtRest(uint32_t agentState) {
    return agentState == 0 || agentState == 5 || agentState == 7;
}

Vec3 AgentMoveDirection(const Vec3& velocity, uint32_t agentState) {
    if (AgentStateIsAtRest(agentState))
        return Vec3{};
    // Speeds up to 0.01 count as standing, so tiny movements do not yield a full-length direction.
    if (MathMagnitudeSq(velocity) <= 1e-4f)
        return Vec3{};
    return NormalisedOrZero(velocity);
}

}  // namespace AgentView
