/*
 * Replaces the texture layer and the model runtime with fakes that do no drawing, only
 * bookkeeping. Each fake layer installs itself when constructed and uninstalls itself when
 * destroyed, so one of each should exist at a time. Drawing calls become text lines in a log,
 * loads and creations go into lists, and textures and models carry plain reference counts. Fake
 * models take and drop their texture references through the same layer, so the counts cover both
 * sides. Public switches such as failScratch and ready let a test make work fail or wait.
 */
#pragma once
// Recording stand-ins for the texture layer and the model runtime, so that
// composites can be driven and their work read back without a device.

#include "Game/Composite/Data/CpsTex.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace CpsTest {

// A new texture starts with one reference, which belongs to whoever asked for it. A dataState
// other than 0 is how Load marks a name listed as unusable.
struct FakeTexture {
    std::string name;
    int refs = 1;
    bool loaded = true;
    uint32_t dataState = 0;
};

// Textures stay in m_textures after their last release, so a test can still count them and a
// release too many touches valid memory.
class CFakeTextures final : public Composite::ITextures {
public:
    CFakeTextures() { Composite::CompositeSetTextures(this); }
    ~CFakeTextures() override { Composite::CompositeSetTextures(nullptr); }

    // The handle is a FakeTexture under another type, so it must only go back to this fake and
    // never be used as a real texture. Each one is allocated separately, so handles stay valid
    // when the vector grows.
    CIGrTexture* Make(const std::string& name) {
        m_textures.push_back(std::make_unique<FakeTexture>());
        m_textures.back()->name = name;
        return reinterpret_cast<CIGrTexture*>(m_textures.back().get());
    }
    // Valid only for handles that came from Make.
    static FakeTexture* Of(const CIGrTexture* texture) {
        return reinterpret_cast<FakeTexture*>(const_cast<CIGrTexture*>(texture));
    }
    static std::string Name(const CIGrTexture* texture) { return texture ? Of(texture)->name : "null"; }
    // Textures of that name still referenced.
    int Live(const std::string& name) const {
        int live = 0;
        for (const auto& texture : m_textures)
            live += texture->name == name && texture->refs > 0;
        return live;
    }
    // Also affects scratch textures created later, because CreateScratch copies scratchLoaded into
    // each new one.
    void LoadAll() {
        scratchLoaded = true;
        for (const auto& texture : m_textures)
            texture->loaded = true;
    }
    uint32_t ScratchRequests() const { return m_scratchRequests; }
    // Zero means that every reference has been given back.
    int LiveTotal() const {
        int live = 0;
        for (const auto& texture : m_textures)
            live += texture->refs > 0;
        return live;
    }

    CIGrTexture* CreateOutput(uint32_t textureType, uint32_t size) override {
        outputSizes.push_back(size);
        return Make(textureType == 0 ? "outColor" : "outNormal");
    }
    CIGrTexture* CreateScratch(uint32_t textureType, uint32_t size) override {
        // Counted before the failure check, so refused requests show up as attempts.
        ++m_scratchRequests;
        if (failScratch)
            return nullptr;
        CIGrTexture* texture = Make(textureType == 0 ? "scratchColor" : "scratchNormal");
        // Copied at creation: changing scratchLoaded later does not touch this texture, but
        // LoadAll does.
        Of(texture)->loaded = scratchLoaded;
        (void)size;
        return texture;
    }
    CIGrTexture* Load(const wchar* name, uint32_t textureType, uint32_t flags) override {
        std::string text;
        // Keeps one byte of each character, which is enough for the plain ASCII names of the test
        // table.
        for (const wchar* c = name; *c; ++c)
            text += static_cast<char>(*c);
        // Recorded before the check for missing names, so failed loads are listed too. Loading
        // skin0 with type 0 and flags 0 gives "skin0/0/0".
        loads.push_back(text + "/" + std::to_string(textureType) + "/" + std::to_string(flags));
        if (missing.count(text))
            return nullptr;
        // An unusable name still yields a texture, with dataState 1, whereas a missing one yields
        // null. Tests can thus cover both kinds of failure.
        CIGrTexture* texture = Make(text);
        if (unusable.count(text))
            Of(texture)->dataState = 1;
        return texture;
    }
    void AddRef(CIGrTexture* texture) override { ++Of(texture)->refs; }
    // A release at zero or below is counted in overReleased, which the fixture expects to be 0 at
    // the end.
    void Release(CIGrTexture* texture) override {
        FakeTexture* fake = Of(texture);
        if (fake->refs <= 0)
            ++overReleased;
        --fake->refs;
    }
    // A line reads, for example, "blit scratchColor @0,32 skin0 (0,32,64,96)": target, position,
    // source and source rectangle.
    void Blit(CIGrTexture* dst, uint32_t x, uint32_t y, CIGrTexture* src, const CpsRect& rect) override {
        log.push_back("blit " + Name(dst) + " " + At(x, y) + " " + Name(src) + " " + Rect(rect));
    }
    void Composite(CIGrTexture* dst, uint32_t x, uint32_t y, CIGrTexture* src, const CpsRect& rect,
                   uint32_t passCount, const Composite::CompositePass* passes, uint32_t tag) override {
        std::string text = "composite " + Name(dst) + " " + At(x, y) + " " + Name(src) + " " + Rect(rect) + " [";
        // Each pass is written as mode:mask, with the brightness added if it has a colour, as in
        // "[0:null 1:coatmask:0.5625]". Colours that differ only in contrast, hue, saturation or
        // lightness look the same in the log.
        for (uint32_t i = 0; i < passCount; ++i) {
            text += (i ? " " : "") + std::to_string(passes[i].mode) + ":" + Name(passes[i].mask);
            if (passes[i].color) {
                char value[24];
                snprintf(value, sizeof(value), ":%g", passes[i].color->brightness);
                text += value;
            }
        }
        log.push_back(text + "] tag " + std::to_string(tag));
    }
    void CopyToScratch(CIGrTexture* scratch, CIGrTexture* output) override {
        log.push_back("copy-in " + Name(scratch) + " " + Name(output));
    }
    void CopyToOutput(CIGrTexture* output, CIGrTexture* scratch) override {
        log.push_back("copy-out " + Name(output) + " " + Name(scratch));
    }
    void SetReady(CIGrTexture* texture, bool ready) override {
        log.push_back(std::string("ready ") + Name(texture) + (ready ? " 1" : " 0"));
    }
    bool IsLoaded(const CIGrTexture* texture) override { return Of(texture)->loaded; }
    uint32_t GetDataState(const CIGrTexture* texture) override { return Of(texture)->dataState; }
    void GenerateMips(CIGrTexture* texture) override { log.push_back("mips " + Name(texture)); }
    void FlushPending() override { log.push_back("flush"); }

    // Lines of the log that begin with prefix.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.compare(0, prefix.size(), prefix) == 0)
                out.push_back(line);
        return out;
    }

    std::vector<std::string> log;
    std::vector<std::string> loads;
    std::vector<uint32_t> outputSizes;
    std::set<std::string> missing;
    std::set<std::string> unusable;
    bool failScratch = false;
    bool scratchLoaded = true;
    int overReleased = 0;

private:
    static std::string At(uint32_t x, uint32_t y) { return "@" + std::to_string(x) + "," + std::to_string(y); }
    static std::string Rect(const CpsRect& r) {
        return "(" + std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) + "," +
               std::to_string(r.y1) + ")";
    }
    std::vector<std::unique_ptr<FakeTexture>> m_textures;
    uint32_t m_scratchRequests = 0;
};

// Holds its own reference to each texture it shows, as long as refs is above zero. The object
// itself belongs to CFakeModels, so a test can still read refs after the last release.
class CFakeModel final : public Composite::IModelAccess {
public:
    CFakeModel(Composite::ITextures* layer, CIGrTexture* const textures[2], bool colorSlot) : m_layer(layer) {
        for (uint32_t i = 0; i < 2; ++i) {
            // Without a colour slot only the normal texture is kept, and GetTexture then returns
            // null for colour.
            m_textures[i] = colorSlot || i ? textures[i] : nullptr;
            if (m_textures[i])
                m_layer->AddRef(m_textures[i]);
        }
    }
    void AddRef() override { ++refs; }
    void Release() override {
        // The last release hands the textures back and clears the pointers, so GetTexture finds
        // nothing afterwards.
        if (--refs == 0)
            for (CIGrTexture*& texture : m_textures) {
                if (texture)
                    m_layer->Release(texture);
                texture = nullptr;
            }
    }
    bool IsReady() const override { return ready; }
    NModel::CModel* GetModel() override { return nullptr; }
    // The result carries a new reference that the caller must release. An unknown slot gives null
    // and adds none.
    CIGrTexture* GetTexture(uint64_t slot) override {
        CIGrTexture* texture = slot == Composite::COMPOSITE_SLOT_COLOR    ? m_textures[0]
                               : slot == Composite::COMPOSITE_SLOT_NORMAL ? m_textures[1]
                                                                          : nullptr;
        if (texture)
            m_layer->AddRef(texture);
        return texture;
    }
    void RebuildMeshes(uint32_t count, const uint32_t* meshTokens, uint32_t textureMode, const uint64_t slots[2],
                       CIGrTexture* const textures[2]) override {
        meshLists.emplace_back(meshTokens, meshTokens + count);
        textureModes.push_back(textureMode);
        rebuildSlots = {slots[0], slots[1]};
        // The meshes show the given textures from now on.
        if (textureMode)
            for (uint32_t i = 0; i < 2; ++i) {
                // The new texture is referenced before the old one is released, so passing the
                // texture already shown never takes its count to zero on the way. With a nonzero
                // textureMode both entries must be non-null, because AddRef writes through the
                // pointer.
                m_layer->AddRef(textures[i]);
                if (m_textures[i])
                    m_layer->Release(m_textures[i]);
                m_textures[i] = textures[i];
            }
    }
    // Only the number of items is recorded, here and for the morph weights; their contents are not
    // kept.
    void SetBoneScales(const TFArray<CompositeScaleItem>& items) override { boneScaleCalls.push_back(items.Count()); }
    void SetMorphWeights(const TFArray<CpsMorphWeight>& weights) override { morphCalls.push_back(weights.Count()); }
    // Keeps the latest value for each id. Four floats are read whatever count says, so value must
    // hold that many.
    void SetMaterialConstant(uint32_t id, const float value[4], uint32_t count) override {
        constants[id] = {value[0], value[1], value[2], value[3]};
        (void)count;
    }
    void SetMode(uint32_t mode) override { modes.push_back(mode); }

    int refs = 1;
    bool ready = true;
    std::vector<std::vector<uint32_t>> meshLists;
    std::vector<uint32_t> textureModes;
    std::vector<uint64_t> rebuildSlots;
    std::vector<uint32_t> boneScaleCalls, morphCalls, modes;
    std::map<uint32_t, std::vector<float>> constants;

private:
    Composite::ITextures* m_layer;
    CIGrTexture* m_textures[2];
};

class CFakeModels final : public Composite::IModelRuntime {
public:
    explicit CFakeModels(Composite::ITextures* layer) : m_layer(layer) { Composite::CompositeSetModels(this); }
    ~CFakeModels() override { Composite::CompositeSetModels(nullptr); }

    // The new model's one reference belongs to the caller, while the memory stays with models
    // until this fake is destroyed.
    Composite::IModelAccess* Create(const wchar* skeletonFile, uint32_t flags, uint64_t modelToken,
                                    const uint64_t slots[2], CIGrTexture* const textures[2],
                                    uint32_t category) override {
        (void)skeletonFile, (void)category;
        created.push_back({flags, modelToken, slots[0], slots[1]});
        models.push_back(std::make_unique<CFakeModel>(m_layer, textures, colorSlot));
        return models.back().get();
    }
    void SetGlobalFlags(uint32_t flags) override { globalFlags.push_back(flags); }
    // The depth returns to 0 when pushes and pops are balanced.
    void TracePush(const char* file, uint32_t line) override { (void)file, (void)line, ++traceDepth; }
    void TracePop() override { --traceDepth; }
    // Reports that there is no trace entry and leaves both outputs unwritten.
    bool TraceGet(const char** file, uint32_t* line) override {
        (void)file, (void)line;
        return false;
    }
    // The newest model, or null before the first creation. The pointer stays valid when more
    // models are created.
    CFakeModel* Last() { return models.empty() ? nullptr : models.back().get(); }

    struct Creation {
        uint32_t flags;
        uint64_t modelToken;
        uint64_t slot0, slot1;
    };
    std::vector<Creation> created;
    std::vector<std::unique_ptr<CFakeModel>> models;
    std::vector<uint32_t> globalFlags;
    // Read when a model is created, so a change affects only later models.
    bool colorSlot = true;
    int traceDepth = 0;

private:
    Composite::ITextures* m_layer;
};

}  // namespace CpsTest
