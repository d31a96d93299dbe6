/*
 * Stands in for the map's graphics layer for as long as it lives: the constructor registers it
 * through WorldMapGraphicsSet and the destructor registers null. Calls made by the code under test
 * end up in public containers, which a test then reads directly. Handles are addresses of one-byte
 * allocations held in m_tokens, so they serve as distinct keys but must never be dereferenced.
 * Loading happens only when a test asks for it through LoadAll.
 */
#pragma once
// For the world map renderer's tests: a graphics layer that records what is
// built; models, textures, scenes and cameras are tokens.

#include "Engine/Map/PagedImage/PagedImage.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapGraphics.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace WorldMapTest {

using namespace WorldMap;

class CRecordingGraphics final : public IMapGraphics {
public:
    // What was last set on one model, except constants, which keeps each value passed for an id in
    // call order. A record comes into being on the first models[model] access, not in NewModel.
    struct Model {
        std::vector<CIGrTexture*> textures;
        ChunkVertex vertices[4] = {};
        bool loaded = false;
        bool attached = false;
        bool released = false;
        int32_t sort = 0;
        uint32_t opacity = 255;
        Vec2 translation{};
        std::map<uint32_t, std::vector<std::array<float, 4>>> constants;
        // SetTextureOffset indexes this without a check, so only 0 and 1 are valid.
        float textureOffset[2] = {};
        float angle = 0.0f;
        float scale = 1.0f;
    };

    CRecordingGraphics() { WorldMapGraphicsSet(this); }
    ~CRecordingGraphics() override { WorldMapGraphicsSet(nullptr); }

    // Unlike the other creators this returns a real paged image, not a token. The name "missing"
    // lets a test exercise the null result.
    NMap::IPagedImage* CreatePagedImage(const wchar* file) override {
        if (std::u16string(file) == u"missing")
            return nullptr;
        return NMap::PagedImageTextureCreate(file, WORLD_MAP_TEXTURE_CATEGORY);
    }
    CIGrTexture* CreateFileTexture(const wchar* file) override {
        files.push_back(file);
        return NewTexture();
    }
    CIGrTexture* CreateColorTexture(uint32_t) override { return NewTexture(); }
    // The entry stays in the map at 0 instead of being erased, and a second release takes it to
    // -1, which LiveTextures then includes in its sum.
    void ReleaseTexture(CIGrTexture* texture) override { --liveTextures[texture]; }
    CIGrModel* CreateChunkModel(const ChunkVertex vertices[4], CIGrTexture* const* textures,
                                uint32_t count) override {
        CIGrModel* model = NewModel();
        Model& record = models[model];
        record.textures.assign(textures, textures + count);
        std::copy(vertices, vertices + 4, record.vertices);
        return model;
    }
    CIGrModel* CreateCloudModel(const CloudVertex[4], CIGrTexture* const textures[2]) override {
        CIGrModel* model = NewModel();
        models[model].textures.assign(textures, textures + 2);
        return model;
    }
    CIGrModel* CreateRectModel(float, float, CIGrTexture* texture) override {
        CIGrModel* model = NewModel();
        models[model].textures.assign(1, texture);
        return model;
    }
    // False until LoadAll runs. A model created after that call starts unloaded again, so a test
    // can hold back loading at any point.
    bool IsLoaded(CIGrModel* model) override { return models[model].loaded; }
    void Attach(CIGrModel* model, CIGrScene*) override { models[model].attached = true; }
    void Detach(CIGrModel* model) override { models[model].attached = false; }
    // NewModel adds no record, so scene and camera tokens do not count in LiveModels.
    CIGrScene* CreateScene() override { return reinterpret_cast<CIGrScene*>(NewModel()); }
    void ReleaseScene(CIGrScene*) override {}
    CIGrCamera* CreateCamera(CIGrScene*) override { return reinterpret_cast<CIGrCamera*>(NewModel()); }
    void ReleaseCamera(CIGrCamera*) override {}
    // Both lists grow together: the same index in rendered and renderedParts belongs to one call.
    void RenderView(CIGrCamera*, const RectF& rect, const RectF& part) override {
        rendered.push_back(rect);
        renderedParts.push_back(part);
    }
    // Keeps only the lines of the latest call and leaves the caller's debug object pointer
    // untouched.
    void DrawLines(CGrDebugRender2d**, uint32_t, uint32_t, const std::vector<DebugLine>& lines) override {
        debugLines = lines;
    }
    void ReleaseDebug(CGrDebugRender2d*) override {}
    CIGrTexture* CreateMaskTexture(const uint8_t* pixels) override {
        maskPixels.assign(pixels, pixels + WORLD_MAP_MASK_SIZE * WORLD_MAP_MASK_SIZE);
        return NewTexture();
    }
    // Shares the translation field with SetTranslation, so whichever ran last is what a test sees.
    void SetObjectTransform(CIGrModel* model, Vec2 position, float angle, float scale) override {
        models[model].translation = position;
        models[model].angle = angle;
        models[model].scale = scale;
    }
    void SetSort(CIGrModel* model, int32_t value) override { models[model].sort = value; }
    void SetStereoAboveParam(CIGrModel*) override {}
    void SetOpacity(CIGrModel* model, uint32_t opacity) override { models[model].opacity = opacity; }
    void SetConstant(CIGrModel* model, uint32_t id, const float v[4]) override {
        models[model].constants[id].push_back({v[0], v[1], v[2], v[3]});
    }
    void SetTranslation(CIGrModel* model, float x, float y) override { models[model].translation = {x, y}; }
    void SetTextureOffset(CIGrModel* model, uint32_t index, float offset) override {
        models[model].textureOffset[index] = offset;
    }
    // Only flags the record, so a test can still inspect a model after its release.
    void Release(CIGrModel* model) override { models[model].released = true; }

    void LoadAll() {
        for (auto& [model, record] : models)
            record.loaded = true;
    }
    size_t LiveModels() const {
        size_t n = 0;
        for (const auto& [model, record] : models)
            n += !record.released;
        return n;
    }
    // Sums the balance per texture: three created and one released gives 2.
    int LiveTextures() const {
        int n = 0;
        for (const auto& [texture, count] : liveTextures)
            n += count;
        return n;
    }

    std::map<CIGrModel*, Model> models;
    std::map<CIGrTexture*, int> liveTextures;
    std::vector<std::u16string> files;
    std::vector<RectF> rendered;
    std::vector<RectF> renderedParts;
    std::vector<DebugLine> debugLines;
    std::vector<uint8_t> maskPixels;

private:
    CIGrTexture* NewTexture() {
        // The vector may move its unique_ptrs as it grows, but the characters stay put. None is
        // freed before destruction, so no address is handed out twice.
        auto* texture = reinterpret_cast<CIGrTexture*>(m_tokens.emplace_back(std::make_unique<char>()).get());
        ++liveTextures[texture];
        return texture;
    }
    CIGrModel* NewModel() { return reinterpret_cast<CIGrModel*>(m_tokens.emplace_back(std::make_unique<char>()).get()); }
    std::vector<std::unique_ptr<char>> m_tokens;
};

}  // namespace WorldMapTest
