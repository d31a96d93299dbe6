/*
 * Stands in for the model runtime and the atlas device so that effect code can run without either.
 * Constructing a fake installs it globally and destroying it puts the default back, so it has to
 * outlive the effect code that uses it. Models are plain records whose address is passed around as
 * the model pointer; tests fill them in beforehand and read them afterwards. Many requests become
 * text lines in one shared list, which keeps their order across models. The atlas device sends its
 * draws on to the installed model layer, so they land in the same list.
 */
#pragma once
// Test helpers: a model layer over plain records that logs what the effects
// ask of it, and an atlas device that records the frame's target switches
// and the pictures drawn.

#include "Engine/Model/Model.h"
#include "Game/Effect/EfModelLayer.h"
#include "Game/Effect/EfRenderTarget.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace EffectTest {

inline Mat34 Identity() {
    Mat34 m;
    MathMat34Identity(&m);
    return m;
}

// Translation is the fourth element of each row, so At(1, 2, 3) puts 1, 2 and 3 at 3, 7 and 11.
inline Mat34 At(float x, float y, float z) {
    Mat34 m = Identity();
    m.m[3] = x, m.m[7] = y, m.m[11] = z;
    return m;
}

// Lower case, without prefix or leading zeros: 0x2A gives "2a" and 0 gives "0". Expected log lines
// have to be written the same way. The longest value has 16 digits, which fits the buffer.
inline std::string Hex(uint64_t v) {
    char text[24];
    snprintf(text, sizeof(text), "%llx", static_cast<unsigned long long>(v));
    return text;
}

// A model as the fake layer keeps it; its address is the model.
struct FakeModel {
    bool loaded = true;
    // Starts at 1 for the reference that the create calls hand to their caller.
    int refs = 1;
    Mat34 transform = Identity();
    std::map<uint64_t, int32_t> bones;
    // Keyed by bone index, separately from the token lookup above. A bone listed there but not
    // here is found by BoneIndex, yet BoneWorldTransform returns false for it.
    std::map<int32_t, Mat34> boneWorld;
    std::map<uint64_t, float> floats;
    std::map<uint64_t, Vec3> vectors;
    std::set<uint64_t> flags;
    bool visible = true;
    float opacity = 1.0f;
    bool sound = false;
    float fadeOut = 0.0f;
    bool hasMesh = true;
    Vec3 boxMin{-1, -1, -1};
    Vec3 boxMax{1, 1, 1};
    std::vector<NModel::IModelNotify*> notifies;
    // The result is only an address in disguise. No method may be called through it;
    // CModelLayer::Of turns it back into the record.
    NModel::IModel* Get() { return reinterpret_cast<NModel::IModel*>(this); }
};

// Use one at a time: a second one would replace the first, and destroying either puts the
// runtime's layer back.
class CModelLayer final : public EffectClient::IModelLayer {
public:
    CModelLayer() { EffectClient::EffectModelLayerSet(this); }
    // Records live until here whatever their count, so a test can still read refs after the effect
    // has let go. Model pointers are invalid once the layer is gone.
    ~CModelLayer() {
        EffectClient::EffectModelLayerSet(nullptr);
        for (FakeModel* model : created)
            delete model;
    }
    // A copy would share the records in created, and both destructors would delete them.
    CModelLayer(const CModelLayer&) = delete;
    CModelLayer& operator=(const CModelLayer&) = delete;

    static FakeModel& Of(NModel::IModel* model) { return *reinterpret_cast<FakeModel*>(model); }
    void Log(const std::string& line) { calls.push_back(line); }
    // The calls whose line begins with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        // A prefix can match more than one kind of call: "create" also finds "create with texture
        // 2a" and "create detached hand.mdl". A line shorter than the prefix does not match.
        for (const std::string& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                out.push_back(call);
        return out;
    }

    NModel::IModel* CreateInScene(const wchar* path, uint64_t textureToken, CIGrTexture* texture) override {
        // Turning map off imitates having no current map. Nothing is created or logged then.
        if (!map || !path)
            return nullptr;
        // The new record is a copy of next, so next has to be set up before the effect creates its
        // model. Later changes to next do not reach this one.
        auto* model = new FakeModel(next);
        created.push_back(model);
        Log(texture ? "create with texture " + Hex(textureToken) : "create");
        return model->Get();
    }
    NModel::IModel* CreateDetached(const wchar* path) override {
        if (!path || !*path)
            return nullptr;
        auto* model = new FakeModel(next);
        created.push_back(model);
        std::string name;
        // Each character is cut down to a char, so the logged name is faithful for plain ASCII
        // paths only.
        for (const wchar* c = path; *c; ++c)
            name += static_cast<char>(*c);
        Log("create detached " + name);
        return model->Get();
    }
    void AddRef(NModel::IModel* model) override {
        if (model)
            ++Of(model).refs;
    }
    void Release(NModel::IModel* model) override {
        // Only counts. The record is not deleted at 0, and a surplus release shows as a negative
        // count.
        if (model)
            --Of(model).refs;
    }
    bool IsLoaded(NModel::IModel* model) override { return model && Of(model).loaded; }
    void* PreloadFile(const wchar* path) override {
        std::string name;
        for (const wchar* c = path; c && *c; ++c)
            name += static_cast<char>(*c);
        Log("preload " + name);
        // Counts every call, even one with a null path, so the total returns to 0 only when each
        // preload has its release.
        ++preloaded;
        return this;
    }
    void ReleasePreload(void* model, const wchar* path) override {
        std::string name;
        for (const wchar* c = path; c && *c; ++c)
            name += static_cast<char>(*c);
        // The handle has to be the one PreloadFile gave, which is this object. Any other, null
        // included, is logged as "(no model)" in place of the path.
        Log("unpreload " + (model == this ? name : "(no model)"));
        --preloaded;
    }
    int preloaded = 0;
    void AddNotify(NModel::IModel* model, NModel::IModelNotify* notify) override {
        Of(model).notifies.push_back(notify);
    }
    void RemoveNotify(NModel::IModel* model, NModel::IModelNotify* notify) override {
        auto& list = Of(model).notifies;
        // Drops every entry of this notifier, including repeated ones; one that was not registered
        // changes nothing.
        list.erase(std::remove(list.begin(), list.end(), notify), list.end());
    }
    uint32_t PlaySequence(NModel::IModel*, uint64_t token, float duration, uint32_t flags) override {
        Log("play " + Hex(token) + " " + std::to_string(duration) + " " + std::to_string(flags));
        if (!makeControls)
            return 0;
        // Counting up before storing makes the first handle 1 and leaves 0 for no control. The
        // state is a copy of animation as it is now; to change a running play, a test edits its
        // entry in controls.
        controls[++lastControl] = animation;
        return lastControl;
    }
    bool GetAnimation(NModel::IModel*, uint32_t control, EffectClient::EffectAnimState* state) override {
        // Handles are unique across models, so the model is not needed for the lookup. Erasing an
        // entry imitates a control that has gone: the result is false and the caller's state is
        // left as it was.
        auto it = controls.find(control);
        if (it == controls.end())
            return false;
        *state = it->second;
        return true;
    }
    // As the model runtime does, a stopped play stays known until it has
    // faded out; it reports that it has ended.
    void StopAnimation(NModel::IModel*, uint32_t control) override {
        auto it = controls.find(control);
        // An unknown handle leaves no "stop-anim" line, so the log shows only stops that met an
        // existing control.
        if (it == controls.end())
            return;
        it->second.playing = false;
        it->second.ended = true;
        Log("stop-anim");
    }
    void Attach(NModel::IModel* target, uint64_t token, NModel::IModel* child, uint32_t mode,
                const Mat34& transform) override {
        (void)target, (void)child;
        Log("attach " + Hex(token) + " mode " + std::to_string(mode));
        // Only the latest transform is kept; the log line has just the token and mode.
        attachTransform = transform;
    }
    void Detach(NModel::IModel*, uint64_t token, NModel::IModel*) override { Log("detach " + Hex(token)); }
    int32_t BoneIndex(NModel::IModel* model, uint64_t token) override {
        auto it = Of(model).bones.find(token);
        // The same -1 for an unknown bone that the runtime's layer gives.
        return it == Of(model).bones.end() ? -1 : it->second;
    }
    bool BoneWorldTransform(NModel::IModel* model, int32_t bone, Mat34* out) override {
        auto it = Of(model).boneWorld.find(bone);
        if (it == Of(model).boneWorld.end())
            return false;
        *out = it->second;
        return true;
    }
    void PinAttachPoint(NModel::IModel*, int32_t index, const Mat34& matrix) override {
        Log("pin " + std::to_string(index));
        pinned = matrix;
    }
    Mat34 GetTransform(NModel::IModel* model) override { return Of(model).transform; }
    void SetTransform(NModel::IModel* model, const Mat34& transform) override {
        // The value goes into the record and the log gets only the word, so a test reads the
        // numbers from the model and the order from the log.
        Of(model).transform = transform;
        Log("transform");
    }
    float GetFloatConstant(NModel::IModel* model, uint64_t token, float fallback) override {
        auto it = Of(model).floats.find(token);
        return it == Of(model).floats.end() ? fallback : it->second;
    }
    bool GetVectorConstant(NModel::IModel* model, uint64_t token, Vec3* out) override {
        auto it = Of(model).vectors.find(token);
        if (it == Of(model).vectors.end())
            return false;
        *out = it->second;
        return true;
    }
    bool GetFlag(NModel::IModel* model, uint64_t token) override { return Of(model).flags.count(token) != 0; }
    void SetValue(NModel::IModel*, uint32_t token, uint32_t value) override {
        Log("value " + Hex(token) + " " + std::to_string(value));
    }
    void SetOpacity(NModel::IModel* model, float value) override { Of(model).opacity = value; }
    void SetVisible(NModel::IModel* model, bool visible) override { Of(model).visible = visible; }
    void SetCameraPosition(NModel::IModel*, const Vec3&) override {}
    void SetDebugDisplay(NModel::IModel*, bool on) override { Log(std::string("debug ") + (on ? "1" : "0")); }
    void BindStreak(NModel::IModel*, uint64_t token, NModel::IModel*, uint32_t count, const uint64_t* anchors) override {
        std::string line = "streak " + Hex(token);
        // Token 0x1 with anchors 0xa and 0xb gives "streak 1 a b".
        for (uint32_t i = 0; i < count; ++i)
            line += " " + Hex(anchors[i]);
        Log(line);
    }
    void BindBolt(NModel::IModel*, uint64_t token, NModel::IModel* other, uint32_t count, const uint64_t* sources,
                  const uint64_t* destinations) override {
        std::string line = "bolt " + Hex(token) + (other ? " to" : " none");
        // Each source is written with its destination: token 0x1 with another model and one pair
        // 0xa, 0xb gives "bolt 1 to a>b". Both arrays need count entries.
        for (uint32_t i = 0; i < count; ++i)
            line += " " + Hex(sources[i]) + ">" + Hex(destinations[i]);
        Log(line);
    }
    bool HasSoundSource(NModel::IModel* model) override { return Of(model).sound; }
    void SetSoundParameter(NModel::IModel*, uint64_t token, uint64_t value) override {
        Log("sound " + Hex(token) + " " + Hex(value));
    }
    void BeginRelease(NModel::IModel*) override { Log("release"); }
    float FadeOutTime(NModel::IModel* model) override { return Of(model).fadeOut; }
    bool MeshBounds(NModel::IModel* model, Vec3* min, Vec3* max) override {
        if (!Of(model).hasMesh)
            return false;
        *min = Of(model).boxMin;
        *max = Of(model).boxMax;
        return true;
    }
    void DrawMeshParts(NModel::IModel*, CIGrCamera*, uint32_t drawFlags) override {
        Log("draw " + std::to_string(drawFlags));
    }
    void BindTexture(NModel::IModel*, uint64_t token, CIGrTexture*, const Mat34& mapping) override {
        Log("texture " + Hex(token));
        textureMapping = mapping;
    }
    CIGrTexture* GetTexture(NModel::IModel*, uint64_t token) override {
        Log("get-texture " + Hex(token));
        // Counted although the texture returned is null. ReleaseTexture counts nulls too, so the
        // balance comes back to 0 only if the effect releases once for each get.
        ++texturesHeld;
        return nullptr;
    }
    void ReleaseTexture(CIGrTexture*) override { --texturesHeld; }
    void ApplyMaterialFile(NModel::IModel*, uint64_t part, const wchar* file, CIGrTexture*, CIGrTexture*,
                           const uint8_t bgra[4], bool linked) override {
        std::string name;
        for (const wchar* c = file; c && *c; ++c)
            name += static_cast<char>(*c);
        // Of the colour only index 2, the red in BGRA order, is logged: {10, 20, 30, 255} shows as
        // 30.
        Log("file " + Hex(part) + " " + name + " " + std::to_string(bgra[2]) + (linked ? " linked" : ""));
    }
    void RemoveMaterialOverrides(NModel::IModel*, bool linked) override {
        Log(linked ? "remove-overrides linked" : "remove-overrides");
    }

    bool map = true;
    FakeModel next;  // what a new model starts as
    // Owned here, in order of creation, so created[0] is the first model the effect made.
    std::vector<FakeModel*> created;
    // Set to false, it makes PlaySequence log the play but return 0, as for a sequence that yields
    // no control.
    bool makeControls = true;
    EffectClient::EffectAnimState animation{true, false, 0.0f, 0.0f};
    std::map<uint32_t, EffectClient::EffectAnimState> controls;
    uint32_t lastControl = 0;
    std::vector<std::string> calls;
    Mat34 attachTransform{};
    Mat34 pinned{};
    Mat34 textureMapping{};
    int texturesHeld = 0;
};

// Pointers this device hands out as scene or texture are only non-null markers and must not be
// used as real objects. It shares the install and uninstall pattern of the model layer.
class CAtlasDevice final : public EffectClient::IAtlasDevice {
public:
    CAtlasDevice() { EffectClient::EffectAtlasDeviceSet(this); }
    ~CAtlasDevice() { EffectClient::EffectAtlasDeviceSet(nullptr); }
    CAtlasDevice(const CAtlasDevice&) = delete;
    CAtlasDevice& operator=(const CAtlasDevice&) = delete;

    bool MapView(CIGrScene** scene, Vec3* e, Vec3* u, float* farDistance) override {
        *scene = reinterpret_cast<CIGrScene*>(this);
        *e = eye;
        *u = up;
        *farDistance = far;
        // The outputs are filled in even when this returns false, so a caller has to go by the
        // result and not by the scene pointer.
        return map;
    }
    void DisplaySize(float* w, float* h) override { *w = width, *h = height; }
    CIGrTexture* CreateAtlas(uint32_t, CIGrTexture** depth) override {
        *depth = nullptr;
        // The address of a member serves as the texture: non-null and the same on every call,
        // which is enough for SetTarget to tell it from the back buffer.
        return reinterpret_cast<CIGrTexture*>(&atlas);
    }
    CIGrCamera* CreateCamera() override { return nullptr; }
    // Counts calls, not the objects passed in one call.
    void Release(CIGrTexture*, CIGrTexture*, CIGrCamera*) override { ++released; }
    void SetCameraScene(CIGrCamera*, CIGrScene* scene) override { cameraScene = scene; }
    CIGrScene* cameraScene = nullptr;
    void SetTarget(CIGrTexture* texture, CIGrTexture*) override { targets.push_back(texture != nullptr); }
    void DrawView(CIGrCamera*, const EffectClient::EffectRenderView& view, const RectF& slot,
                  NModel::IModel* model) override {
        // The view and its slot are added together, so the same index in both lists describes one
        // drawn picture.
        views.push_back(view);
        slots.push_back(slot);
        // The draw goes through whichever layer is installed. With fake models that has to be the
        // fake CModelLayer, since the runtime's layer would treat the record as a real model.
        EffectClient::EffectModelLayer()->DrawMeshParts(model, nullptr, EffectClient::EFFECT_ATLAS_DRAW_FLAGS);
    }

    bool map = true;
    Vec3 eye{0, -100, 0};
    Vec3 up{0, 0, -1};
    float far = 10240.0f;
    float width = 1000.0f, height = 1000.0f;
    int atlas = 0;
    int released = 0;
    std::vector<bool> targets;  // true: the atlas, false: the back buffer
    std::vector<EffectClient::EffectRenderView> views;
    std::vector<RectF> slots;
};

}  // namespace EffectTest
