/*
 * Spawns models around the camera or in chosen environments, keeps them for a limited time and
 * recycles them. CEnvModelList holds the spawn records: Update picks a record that is due, finds a
 * place, takes a model from the pool or makes a new one, and adds it to the live list. Advance
 * counts lifetimes down, lets the last animation pass finish and hands the model to the pool,
 * which is shared by all lists. Heights, targets, the scene and debug markers come from a host
 * interface, here backed by the context. Negative z is up, and live spawns refer to their records
 * by index.
 */
#include "Engine/Map/Environment/EnvSpawn.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapShape.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace NMap::IEnv {

// The colours of the debug spheres, taken by record index modulo 7, so that record 7 has the
// colour of record 0 again.
const uint32_t ENV_SPAWN_DEBUG_COLOURS[7] = {0xFF9B9BFF, 0xFF9BFF9B, 0xFFFF9B9B, 0xFF9BFFFF,
                                             0xFFFF9BFF, 0xFFFFFF9B, 0xFFFFFFFF};

namespace {

constexpr float DEGREES = 3.14159265358979f / 180.0f;

// Adapts an engine model to the interface the spawn list uses. It owns one reference to the model
// and remembers the last play request, so that a model from the pool can start the same animation
// again.
class CRuntimeSpawnModel final : public IEnvSpawnModel {
public:
    explicit CRuntimeSpawnModel(NModel::CModel* model) : m_model(model) { m_request.Init(); }
    ~CRuntimeSpawnModel() override {
        // Out of the scene first, then the reference is given up.
        m_model->SetSharedRenderObject(nullptr);
        m_model->Release();
    }
    void SetScene(CIGrScene* scene) override { m_model->SetSharedRenderObject(scene); }
    void SetTransform(const Mat34& transform) override {
        Mat34 copy = transform;
        m_model->SetTransform(&copy);
    }
    void PlayAnimation(uint64_t token, uint32_t requestFlags, float speed) override {
        m_request.Init();
        m_request.token = token;
        m_request.flags = requestFlags;
        m_request.speed = speed;
        m_model->PlayAnimation(0, &m_request);
    }
    // The point comes from the model file, so loading has to finish before the question makes
    // sense.
    bool GetPoint(uint64_t token, Vec3* offset) override {
        Load();
        return m_model->GetFixedOffset(token, offset);
    }
    void MovePoint(uint64_t token, const Vec3& position) override { m_model->SetFixedOffsetWorld(token, position); }
    float LongestAnimation() override {
        Load();
        float longest = 0;
        for (NModel::ModelAnimBankDirectory* bank = m_model->m_animationBanks; bank; bank = bank->m_next) {
            // Lengths that are not finite are skipped, since one of them would win every
            // comparison or spoil the maximum. A model without animations gives 0.
            for (uint32_t i = 0; i < bank->m_entryCount; ++i)
                if (std::isfinite(bank->m_entries[i].length))
                    longest = std::max(longest, bank->m_entries[i].length);
        }
        return longest;
    }
    // The longest time any play has left; an endless loop counts to the
    // end of its pass.
    float RemainingAnimationTime() override {
        float remaining = 0;
        const NModel::CModelAnimState* state = m_model->m_animState;
        if (!state)
            return 0;
        for (const NModel::CModelAnimLayer* layer : state->m_layers) {
            for (const NModel::CModelAnimControl* control : layer->m_controls) {
                float left = control->GetDurationLeft();
                // A loop has no finite end, so the rest of the current pass is used: a 2 s loop at
                // local time 0.5 counts as 1.5 s.
                if (std::isinf(left))
                    left = control->GetLocalDuration() - control->GetLocalClock(true);
                if (std::isfinite(left))
                    remaining = std::max(remaining, left);
            }
            for (const NModel::CModelAnimCompound* compound : layer->m_compounds) {
                // An endless compound is left out, as there is no pass time taken for it here.
                const float left = compound->GetDurationLeft();
                if (std::isfinite(left))
                    remaining = std::max(remaining, left);
            }
        }
        return remaining;
    }
    bool IsAnimationPlaying() override { return m_model->IsAnimating(); }
    // Off: every play ends with its current pass. On: plays go on as
    // they are (a restart loops again).
    void SetLooping(bool on) override {
        // Turning looping on does nothing by itself; the caller follows it with Restart, which
        // issues the stored request again.
        if (on || !m_model->m_animState)
            return;
        for (NModel::CModelAnimLayer* layer : m_model->m_animState->m_layers)
            layer->EndLoop(0, true);
    }
    void Restart() override {
        // A token of 0 means that nothing was played through this wrapper, so there is nothing to
        // repeat.
        if (m_request.token)
            m_model->PlayAnimation(0, &m_request);
    }

private:
    // The spawn list reads the file's points and animations at once (the
    // banks' tables are built as their files load).
    void Load() {
        // Waits for the load only if the model has animation banks and is not ready yet.
        if (m_model->m_animationBanks && !m_model->IsReady())
            m_model->LoadNow();
    }

    NModel::CModel* m_model;
    NModel::CModelAnimRequest m_request;
};

class CRuntimeSpawnModels final : public IEnvSpawnModels {
public:
    std::unique_ptr<IEnvSpawnModel> Create(const char16_t* file) override {
        return EnvSpawnModelOver(ModelCreate(file, 0, 0, nullptr, ENV_SPAWN_MEM_CATEGORY, 0));
    }
};

// Bounds from outside data, in order.
void Ordered(uint32_t range[2]) {
    // {30, 10} becomes {10, 30}. The random draws and the distance test take the first value as
    // the lower one.
    if (range[0] > range[1])
        std::swap(range[0], range[1]);
}

}  // namespace

// Takes over the caller's reference, which the wrapper's destructor releases. A null model gives a
// null pointer, so a failed creation passes through to the list.
std::unique_ptr<IEnvSpawnModel> EnvSpawnModelOver(NModel::CModel* model) {
    if (!model)
        return nullptr;
    return std::make_unique<CRuntimeSpawnModel>(model);
}

// One factory without state serves all lists that bring none of their own. It is a static, so the
// caller must not delete it.
IEnvSpawnModels* EnvSpawnModelsDefault() {
    static CRuntimeSpawnModels s_models;
    return &s_models;
}

// The host may be null: ground heights are then 0, no markers appear and models get a null scene.
// The fixed seed gives each list the same sequence of random draws.
CEnvModelList::CEnvModelList(IEnvSpawnHost* host, uint32_t mode, IEnvSpawnModels* models)
    : m_host(host), m_models(models ? models : EnvSpawnModelsDefault()), m_mode(mode) {
    RandSeed(&m_rand, 0);
}

CEnvModelList::~CEnvModelList() {
    ClearLive();
}

bool CEnvModelList::GetSpawn(uint32_t index, EnvSpawnRecord* out) const {
    if (index >= m_records.size())
        return false;
    *out = m_records[index];
    return true;
}

// The pointer leads into the stored record and stays good only until the records change.
const char16_t* CEnvModelList::GetSpawnModelFile(uint32_t index) const {
    return index < m_records.size() ? m_records[index].modelFile.c_str() : nullptr;
}

// Adds a record and returns its index, or -1 without a model file. Live spawns are ended first.
// The attachment count and the life span taken from an animation are worked out in SetSpawn, not
// here.
int32_t CEnvModelList::AddSpawn(const EnvSpawnRecord& record) {
    if (record.modelFile.empty())
        return -1;
    ClearLive();
    EnvSpawnRecord& added = m_records.emplace_back(record);
    added.liveCount = 0;
    // The largest timer makes the record due at the next Update whatever its delay. Adding a frame
    // time to FLT_MAX leaves it unchanged.
    added.timer = FLT_MAX;
    Ordered(added.lifeSpan);
    Ordered(added.spawnRange);
    return static_cast<int32_t>(m_records.size() - 1);
}

bool CEnvModelList::RemoveSpawn(uint32_t index) {
    if (index >= m_records.size())
        return false;
    // Live spawns hold record indices. Erasing moves the later records down by one, so a spawn
    // left alive would lower the count of the wrong record.
    ClearLive();
    m_records.erase(m_records.begin() + index);
    return true;
}

// Ids are appended without a check for duplicates; an id given twice is drawn twice as often. They
// matter only in mode 2.
void CEnvModelList::AddTargets(const uint64_t* ids, uint32_t count) {
    if (ids)
        m_targets.insert(m_targets.end(), ids, ids + count);
}

void CEnvModelList::SetDebugShown(bool on) {
    m_flags = on ? (m_flags | ENV_SPAWN_LIST_DEBUG) : (m_flags & ~ENV_SPAWN_LIST_DEBUG);
}

// Switching off stops new spawns and the record timers. Spawns already live go on and run out in
// Advance.
void CEnvModelList::SetEnabled(bool on) {
    m_flags = on ? (m_flags | ENV_SPAWN_LIST_ENABLED) : (m_flags & ~ENV_SPAWN_LIST_ENABLED);
}

// Replaces a record and completes it with facts from its model file. It returns true even when the
// model cannot be made; the record then stays as given, without attachments.
bool CEnvModelList::SetSpawn(uint32_t index, const EnvSpawnRecord& record) {
    if (record.modelFile.empty())
        return false;
    if (index >= m_records.size())
        return false;
    EnvSpawnRecord& stored = m_records[index];
    // The old timer is kept, so editing a record does not restart its delay or make it due at
    // once.
    const float timer = stored.timer;
    stored = record;
    stored.liveCount = 0;
    stored.timer = timer;
    stored.maxConcurrent = std::min(stored.maxConcurrent, ENV_SPAWN_MAX_CONCURRENT);
    Ordered(stored.lifeSpan);
    Ordered(stored.spawnRange);
    stored.attachmentCount = 0;
    // A model made just for asking about points and animation lengths; it goes at the end of the
    // function.
    std::unique_ptr<IEnvSpawnModel> model = m_models->Create(stored.modelFile.c_str());
    if (!model)
        return true;
    if (stored.flags & ENV_SPAWN_ATTACHMENTS) {
        Vec3 offset;
        // The point number sits in the top four bits of the token. Counting stops at the first
        // missing point, so a model with points 0, 1 and 3 gets a count of 2.
        while (stored.attachmentCount < ENV_SPAWN_MAX_ATTACHMENTS &&
               model->GetPoint(ENV_SPAWN_ATTACH_TOKEN | (uint64_t(stored.attachmentCount) << 60), &offset))
            ++stored.attachmentCount;
    }
    // An upper bound of 0 asks for the length of the longest animation, cut to whole seconds and
    // at most 30: 12.7 gives 12, 45 gives 30 and 0.8 gives 0. Update turns a lifetime of 0 into a
    // very short one.
    if (stored.lifeSpan[1] == 0) {
        const float longest = model->LongestAnimation();
        const uint32_t seconds = longest >= 1 ? static_cast<uint32_t>(std::min(longest, 30.0f)) : 0;
        stored.lifeSpan[0] = stored.lifeSpan[1] = seconds;
    }
    return true;
}

float CEnvModelList::Range(const float range[2]) {
    return range[0] + (range[1] - range[0]) * RandUnitFloatBelow1(&m_rand);
}

// Two zero bounds put the model on the ground. Otherwise a height is drawn and used as it is with
// the absolute flag, or added to the ground: a draw of -100 over ground at -50 gives -150, which
// is above it.
float CEnvModelList::Height(const EnvSpawnRecord& record, float x, float y) {
    if (record.heightRange[0] == 0 && record.heightRange[1] == 0)
        return m_host ? m_host->GroundHeight(x, y) : 0.0f;
    const float h = Range(record.heightRange);
    if (record.flags & ENV_SPAWN_ABSOLUTE_HEIGHT)
        return h;
    return (m_host ? m_host->GroundHeight(x, y) : 0.0f) + h;
}

// Draws a whole radius and a whole angle in degrees about the centre. The radius is uniform, so
// points lie denser near the centre than far out. The centre's z is ignored, and Height sets the
// result's.
Vec3 CEnvModelList::AroundPoint(const EnvSpawnRecord& record, const Vec3& centre, float minimum, float maximum) {
    // Converting a float outside the integer's range is undefined in C++, so the value is clamped
    // below 2^32 first. NaN and infinity become 0.
    auto whole = [](float v) { return std::isfinite(v) ? static_cast<uint32_t>(std::clamp(v, 0.0f, 4.0e9f)) : 0u; };
    const uint32_t lo = whole(minimum);
    const uint32_t hi = std::max(lo, whole(maximum));
    const float radius = static_cast<float>(RandRange(&m_rand, lo, hi));
    const float angle = static_cast<float>(RandRange(&m_rand, 0, 360)) * DEGREES;
    Vec3 p{centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius, 0};
    p.z = Height(record, p.x, p.y);
    return p;
}

bool CEnvModelList::InPolygon(const EnvSpawnRecord& record, const std::vector<float>& triangles, Vec3* out) {
    const size_t count = triangles.size() / 6;
    if (!count)
        return false;
    std::vector<float> running(count);
    float total = 0;
    for (size_t i = 0; i < count; ++i) {
        const float* t = &triangles[6 * i];
        total += std::fabs((t[2] - t[0]) * (t[5] - t[1]) - (t[3] - t[1]) * (t[4] - t[0])) / 2;
        running[i] = total;
    }
    // Written as a negation so that a NaN total is refused along with an area of zero.
    if (!(total > 0))
        return false;
    const float a = total * RandUnitFloatBelow1(&m_rand);
    // upper_bound passes over triangles without area, as they do not raise the running sum. The
    // limit to count - 1 covers a draw that rounding has brought up to the total.
    const size_t k = std::min<size_t>(std::upper_bound(running.begin(), running.end(), a) - running.begin(), count - 1);
    const float* t = &triangles[6 * k];
    float p[2];
    // The point-in-triangle draw wants clockwise corners.
    const bool counterClockwise = (t[2] - t[0]) * (t[5] - t[1]) - (t[3] - t[1]) * (t[4] - t[0]) > 0;
    // Corners (0,0), (1,0), (0,1) give a cross product of 1, so the last two are swapped.
    if (counterClockwise)
        RandInTriangle(&m_rand, p, t, t + 4, t + 2);
    else
        RandInTriangle(&m_rand, p, t, t + 2, t + 4);
    *out = Vec3{p[0], p[1], Height(record, p[0], p[1])};
    return true;
}

// Proposes one point for Place to test. Outside mode 2 it lies around the camera; in mode 2 a
// random target decides, and false means that this attempt found nothing.
bool CEnvModelList::Candidate(const Vec3& camera, const EnvSpawnRecord& record, Vec3* out) {
    const float lo = static_cast<float>(record.spawnRange[0]), hi = static_cast<float>(record.spawnRange[1]);
    if (m_mode != 2) {
        *out = AroundPoint(record, camera, lo, hi);
        return true;
    }
    if (m_targets.empty())
        return false;
    const uint64_t id = m_targets[RandRange(&m_rand, 0, static_cast<uint32_t>(m_targets.size() - 1))];
    EnvSpawnTarget target;
    if (m_host)
        m_host->FindTarget(id, &target);
    switch (target.kind) {
    case EnvSpawnTarget::GLOBAL:
        *out = AroundPoint(record, camera, lo, hi);
        return true;
    case EnvSpawnTarget::ROUND: {
        // Here the record's range is measured from the target's centre and cut to its radius: 50
        // to 200 with radius 120 becomes 50 to 120, and with radius 30 it becomes exactly 30. A
        // radius that is negative or not finite counts as 0.
        const float radius = std::isfinite(target.radius) && target.radius > 0 ? target.radius : 0.0f;
        *out = AroundPoint(record, target.centre, std::min(lo, radius), std::min(hi, radius));
        return true;
    }
    case EnvSpawnTarget::POLYGON:
        return InPolygon(record, target.triangles, out);
    default:
        // Missing targets, script environments and compound shapes give no
        // point; the attempt counts.
        return false;
    }
}

// Asks for candidates until one lies within the record's range of the camera. This test applies to
// target points too, so a target far away can use up the attempts.
bool CEnvModelList::Place(const Vec3& camera, uint32_t index, Vec3* position) {
    const EnvSpawnRecord& record = m_records[index];
    for (uint32_t attempt = 1; attempt <= ENV_SPAWN_PLACE_ATTEMPTS; ++attempt) {
        Vec3 p;
        if (!Candidate(camera, record, &p))
            continue;
        const float dx = p.x - camera.x, dy = p.y - camera.y, dz = p.z - camera.z;
        // The distance includes height. A point 200 away on the map and 150 below the camera is
        // 250 away, and fails a range that ends at 200.
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A distance that is not finite or too large for the integer becomes the largest value,
        // which fails any smaller upper bound.
        const uint32_t distance = std::isfinite(d) && d < 4.0e9f ? MathRoundHalfUpToUnsigned(d) : ~0u;
        if (distance < record.spawnRange[0] || distance > record.spawnRange[1])
            continue;
        *position = p;
        // A point found after the accepted number of attempts still ends the search but counts as
        // a failure, so the caller must use the position only on true.
        return attempt <= ENV_SPAWN_PLACE_ACCEPTED;
    }
    return false;
}

// Gives a model its random scale and rotation, starts its animation and moves its attachment
// points. The draws come from the list's one generator, so changing their order changes later
// spawns as well.
void CEnvModelList::SetUp(const EnvSpawnRecord& record, const Vec3& position, EnvSpawnLive* live) {
    const float scale = Range(record.scaleRange);
    Vec3 angles;
    angles.x = Range(record.rotXRange);
    angles.y = Range(record.rotYRange);
    angles.z = Range(record.rotZRange);
    Mat34 transform;
    MathMat34FromEulerScale(&transform, position, scale, angles);
    live->model->SetTransform(transform);
    // Without a sequence of its own the record plays the default animation, with the quiet flag in
    // the request.
    if (record.animSequence)
        live->model->PlayAnimation(record.animSequence, 0, ENV_SPAWN_ANIMATION_SPEED);
    else
        live->model->PlayAnimation(ENV_SPAWN_DEFAULT_ANIMATION, ENV_SPAWN_REQUEST_QUIET, ENV_SPAWN_ANIMATION_SPEED);
    for (uint32_t i = 0; i < record.attachmentCount; ++i) {
        const uint64_t token = ENV_SPAWN_ATTACH_TOKEN | (uint64_t(i) << 60);
        Vec3 p;
        // With this flag a point keeps the model's offset from the spawn in x and y, added without
        // the random rotation or scale, and gets a new height. Otherwise it is put 100 to 4000
        // units away.
        if (record.flags & ENV_SPAWN_KEEP_OFFSETS) {
            Vec3 offset{};
            live->model->GetPoint(token, &offset);
            p = Vec3{position.x + offset.x, position.y + offset.y, 0};
            p.z = Height(record, p.x, p.y);
        } else {
            p = AroundPoint(record, position, 100, 4000);
        }
        live->model->MovePoint(token, p);
        if (IsDebugShown())
            Mark(live, p, ENV_SPAWN_DEBUG_POINT_RADIUS, ENV_SPAWN_DEBUG_POINT_COLOUR);
    }
}

void CEnvModelList::Mark(EnvSpawnLive* live, const Vec3& position, float radius, const uint8_t colour[4]) {
    if (!m_host)
        return;
    if (std::unique_ptr<IEnvSpawnMarker> marker = m_host->CreateMarker(position, radius, colour))
        live->markers.push_back(std::move(marker));
}

// Looks for records that may spawn now and places a model. Time below 0.5 is night, and a camera
// with positive z is under water. Records are tried in order, so outside the debug view an early
// one that spawns puts off those after it to a later frame.
void CEnvModelList::Update(const Vec3& camera, float time) {
    if (!IsEnabled())
        return;
    const bool inWater = camera.z > 0;
    const bool night = time < 0.5f;
    for (uint32_t i = 0; i < m_records.size(); ++i) {
        EnvSpawnRecord& record = m_records[i];
        // The record is full or its delay has not passed. The negated comparison also skips a
        // timer or delay that is NaN.
        if (record.liveCount >= record.maxConcurrent || !(record.timer >= record.delay))
            continue;
        // A failed roll leaves the timer alone, so the record rolls again next frame: the
        // probability is per Update, not per delay. The roll comes before the water and time tests
        // and uses up a random number even if they fail.
        const float c = RandUnitFloatBelow1(&m_rand);
        if (!(c <= record.probability))
            continue;
        if (inWater && !(record.flags & ENV_SPAWN_UNDER_WATER))
            continue;
        if (!(time < 0.5f || (record.flags & ENV_SPAWN_BY_DAY)))
            continue;
        if (night && !(record.flags & ENV_SPAWN_BY_NIGHT))
            continue;
        Vec3 position;
        if (!Place(camera, i, &position)) {
            // A failed place waits half the delay before the next try: with a delay of 10 the
            // timer goes to 5. The loop goes on, so another record may still spawn this frame.
            record.timer = record.delay * 0.5f;
            continue;
        }
        EnvSpawnLive live;
        live.file = record.modelFile;
        // A finished model of the same file is preferred to making a new one.
        live.model = EnvSpawnPoolReuse(record.modelFile);
        if (!live.model)
            live.model = m_models->Create(record.modelFile.c_str());
        if (!live.model) {
            LogPrintf(LOG_ERROR, u"Environment: spawned model %s could not be made", record.modelFile.c_str());
            record.timer = record.delay * 0.5f;
            continue;
        }
        record.timer = 0;
        ++record.liveCount;
        const uint32_t lifetime = RandRange(&m_rand, record.lifeSpan[0], record.lifeSpan[1]);
        // A drawn lifetime of 0 becomes 0.05, which ends almost at once in Advance. The spawn then
        // lasts as long as its animation pass.
        live.lifetime = lifetime ? static_cast<float>(lifetime) : 0.05f;
        live.record = i;
        live.position = position;
        if (IsDebugShown()) {
            uint8_t colour[4];
            memcpy(colour, &ENV_SPAWN_DEBUG_COLOURS[i % 7], sizeof(colour));
            Mark(&live, position, ENV_SPAWN_DEBUG_RADIUS, colour);
        }
        // Placed and animated before it enters the scene, so it does not appear there in its old
        // state.
        SetUp(record, position, &live);
        live.model->SetScene(m_host ? m_host->Scene() : nullptr);
        m_live.push_back(std::move(live));
        // The debug view places one model per record a frame; otherwise
        // one model a frame in all.
        if (!IsDebugShown())
            break;
    }
}

// Runs lifetimes down, ends spawns and advances the record timers. Live spawns are handled even
// when the list is disabled.
void CEnvModelList::Advance(float dt) {
    for (size_t i = 0; i < m_live.size();) {
        EnvSpawnLive& live = m_live[i];
        live.lifetime -= dt;
        bool alive = live.lifetime > 0;
        if (!alive) {
            // Its animation ends with the pass under way; a loop would
            // keep the spawn forever.
            if (!live.ending) {
                // Looping is ended once per spawn, as this branch is reached again whenever the
                // remaining time runs out.
                live.ending = true;
                live.model->SetLooping(false);
            }
            // The lifetime is replaced by what the animation has left. A spawn whose time ends 0.5
            // s into a 2 s loop stays for another 1.5 s and is then asked again.
            live.lifetime = live.model->RemainingAnimationTime();
            alive = live.lifetime > 0 || (live.model->IsAnimationPlaying() && live.lifetime > -10);
        }
        if (alive) {
            ++i;
            continue;
        }
        if (live.record < m_records.size() && m_records[live.record].liveCount)
            --m_records[live.record].liveCount;
        live.markers.clear();
        EnvSpawnPoolPut(std::move(live.model), live.file);
        // The last spawn fills the gap and i stays, so the moved one is handled next. The test
        // avoids moving an element onto itself.
        if (i + 1 != m_live.size())
            m_live[i] = std::move(m_live.back());
        m_live.pop_back();
    }
    if (IsEnabled())
        for (EnvSpawnRecord& record : m_records)
            record.timer += dt;
}

// Ends all live spawns at once without waiting for their animations. Their records become due
// immediately; records without live spawns keep their timers.
void CEnvModelList::ClearLive() {
    for (EnvSpawnLive& live : m_live) {
        if (live.record < m_records.size()) {
            EnvSpawnRecord& record = m_records[live.record];
            if (record.liveCount)
                --record.liveCount;
            record.timer = FLT_MAX;
        }
        live.markers.clear();
        EnvSpawnPoolPut(std::move(live.model), live.file);
    }
    m_live.clear();
}

//============================================================================
// The context as host
//============================================================================

namespace {

// Owns one debug sphere, which leaves the scene when the marker is destroyed.
class CSphereMarker final : public IEnvSpawnMarker {
public:
    explicit CSphereMarker(CIGrModel* model) : m_model(model) {}
    ~CSphereMarker() override {
        GrModelSetScene(m_model, nullptr);
        m_model->Release();
    }

private:
    CIGrModel* m_model;
};

// Answers the list's questions from the context and its map. Either may be missing; heights are
// then 0 and there is no scene, marker or target.
class CContextSpawnHost final : public IEnvSpawnHost {
public:
    explicit CContextSpawnHost(CEnvContext* context) : m_context(context) {}
    std::unique_ptr<IEnvSpawnMarker> CreateMarker(const Vec3& position, float radius,
                                                  const uint8_t colour[4]) override {
        CMap* map = m_context ? m_context->GetMap() : nullptr;
        CIGrScene* scene = map ? map->GetScene() : nullptr;
        if (!scene)
            return nullptr;
        CIGrMaterial* material = GrMaterialCreateTextured(nullptr, 1, 0, 0);
        if (!material)
            return nullptr;
        CIGrModel* model =
            GrBuildSphereModel(position, ENV_SPAWN_DEBUG_RINGS, radius, ENV_SPAWN_DEBUG_RINGS, material);
        // Released before the null check so that both outcomes give up this reference. The model
        // has to hold its own for as long as it draws.
        material->Release();
        if (!model)
            return nullptr;
        GrModelSetColor(model, colour);
        GrModelSetScene(model, scene);
        return std::make_unique<CSphereMarker>(model);
    }
    float GroundHeight(float x, float y) override {
        CMap* map = m_context ? m_context->GetMap() : nullptr;
        return map ? map->GetTerrainHeight(Vec2{x, y}, 0) : 0.0f;
    }
    CIGrScene* Scene() override {
        CMap* map = m_context ? m_context->GetMap() : nullptr;
        return map ? map->GetScene() : nullptr;
    }
    // Describes an environment as a shape that points can be drawn from. The output is reset
    // first, so an unknown id leaves nothing of an earlier target in it.
    void FindTarget(uint64_t id, EnvSpawnTarget* out) override {
        *out = EnvSpawnTarget{};
        CIEnvironment* env = m_context ? m_context->FindEnvironment(id) : nullptr;
        if (!env)
            return;
        if (env->QueryType() == ENV_ZONE_GLOBAL) {
            out->kind = EnvSpawnTarget::GLOBAL;
            return;
        }
        if (env->QueryType() == ENV_ZONE_SCRIPT) {
            out->kind = EnvSpawnTarget::SCRIPT;
            return;
        }
        const IMapShape* shape = env->GetShape(-1);
        // Stays like this for an environment without a shape or with one not handled below, and
        // Candidate then gives no point.
        out->kind = EnvSpawnTarget::OTHER;
        if (!shape)
            return;
        switch (shape->QueryType()) {
        case MAP_SHAPE_SPHERE: {
            const auto* sphere = static_cast<const CMapSphere*>(shape);
            out->kind = EnvSpawnTarget::ROUND;
            out->centre = sphere->m_center;
            out->radius = sphere->m_outer;
            break;
        }
        case MAP_SHAPE_CYLINDER: {
            const auto* cylinder = static_cast<const CMapCylinder*>(shape);
            out->kind = EnvSpawnTarget::ROUND;
            out->centre = cylinder->m_center;
            out->radius = cylinder->m_outer;
            break;
        }
        case MAP_SHAPE_POLYGON: {
            // The environment keeps its triangle table from the first use.
            out->kind = EnvSpawnTarget::POLYGON;
            m_triangles.clear();
            float total = 0;
            // The type is checked before the cast, since only a shape environment has the triangle
            // table. Otherwise the list stays empty, and InPolygon refuses it.
            if (env->QueryType() == ENV_ZONE_SHAPE &&
                static_cast<CEnvShape*>(env)->GetTriangles(&m_triangles, &total)) {
                // Three corners of two floats each, the six per triangle that InPolygon reads.
                out->triangles.reserve(m_triangles.size() * 6);
                for (const EnvTriangle& t : m_triangles)
                    for (const Vec2& corner : t.corners)
                        out->triangles.insert(out->triangles.end(), {corner.x, corner.y});
            }
            break;
        }
        default:
            break;
        }
    }

private:
    CEnvContext* m_context;
    std::vector<EnvTriangle> m_triangles;  // kept for reuse
};

}  // namespace

// The host keeps the bare pointer, so the context must outlive it.
std::unique_ptr<IEnvSpawnHost> EnvSpawnHostCreate(CEnvContext* context) {
    return std::make_unique<CContextSpawnHost>(context);
}

//============================================================================
// The pool of finished models
//============================================================================

namespace {

// A place in the pool; it is free while model is null. The remaining time tells when the last
// animation is over and the model may be used again.
struct PoolEntry {
    std::unique_ptr<IEnvSpawnModel> model;
    std::u16string file;
    float age = 0;
    float remaining = 0;
    int32_t index = -1;
};

std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> s_pool;
    return s_pool;
}

}  // namespace

// Without this call the pool has no entries, and models handed to it are destroyed.
void EnvSpawnPoolInit() {
    Pool().resize(ENV_SPAWN_POOL_SIZE);
}

// Takes ownership in any case: the model goes into the first free entry, or is destroyed on return
// if there is none.
void EnvSpawnPoolPut(std::unique_ptr<IEnvSpawnModel> model, const std::u16string& file) {
    if (!model)
        return;
    for (PoolEntry& entry : Pool()) {
        if (entry.model)
            continue;
        // Looping ends before the time is read, so the value belongs to the final pass.
        model->SetLooping(false);
        entry.remaining = model->RemainingAnimationTime();
        entry.model = std::move(model);
        entry.file = file;
        entry.age = 0;
        entry.index = -1;
        return;
    }
    // No free entry (or no pool): the model goes at once.
}

std::unique_ptr<IEnvSpawnModel> EnvSpawnPoolReuse(const std::u16string& file) {
    for (PoolEntry& entry : Pool()) {
        // A model whose last pass is still running is passed over, even if its file matches.
        if (!entry.model || entry.file != file || entry.remaining > 0)
            continue;
        std::unique_ptr<IEnvSpawnModel> model = std::move(entry.model);
        // The entry is freed before the model starts again; looping goes on first because Restart
        // repeats the stored request.
        entry = PoolEntry{};
        model->SetLooping(true);
        model->Restart();
        return model;
    }
    return nullptr;
}

// Counts down the time until reuse and destroys models that have waited longer than the pool's age
// limit.
void EnvSpawnPoolAdvance(float dt) {
    for (PoolEntry& entry : Pool()) {
        if (!entry.model)
            continue;
        entry.age += dt;
        entry.remaining -= dt;
        if (entry.age > ENV_SPAWN_POOL_AGE)
            entry = PoolEntry{};
    }
}

void EnvSpawnPoolDestroy() {
    // Ages start at 0, so one step of more than the limit frees each model in the pool. After the
    // clear there are no entries until the next init.
    EnvSpawnPoolAdvance(ENV_SPAWN_POOL_AGE + 1);
    Pool().clear();
}

// Counts the models waiting, not the size of the pool.
uint32_t EnvSpawnPoolCount() {
    uint32_t count = 0;
    for (const PoolEntry& entry : Pool())
        count += entry.model ? 1 : 0;
    return count;
}

}  // namespace NMap::IEnv
