#pragma once
// Test support: a material cache that records which art and shader each
// request names and hands out no material, so that widgets drawn on the
// frame harness's graphics ask for their art without a device of their own.
// A request whose texture count is not its shader's fails the test, as the
// program's cache would end the program.

#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace McTest {

class CRecordingMaterialCache final : public Ui::IMaterialCache {
public:
    struct Request {
        std::vector<std::u16string> files;
        uint32_t shader;
    };

    CRecordingMaterialCache() { UiSetMaterialCacheForTest(this); }
    ~CRecordingMaterialCache() override { UiSetMaterialCacheForTest(nullptr); }
    CRecordingMaterialCache(const CRecordingMaterialCache&) = delete;
    CRecordingMaterialCache& operator=(const CRecordingMaterialCache&) = delete;

    // The id path of an art file, as requests name it.
    static std::u16string IdPath(uint32_t fileId) {
        wchar path[FILE_ID_PATH_CHARS] = {};
        return FileMakeIdPath(fileId, path) ? std::u16string(path) : std::u16string();
    }
    // Requests of one art file (first file) with the shader.
    size_t Count(uint32_t fileId, uint32_t shader) const {
        size_t n = 0;
        for (const Request& r : requests)
            n += !r.files.empty() && r.files[0] == IdPath(fileId) && r.shader == shader;
        return n;
    }

    CIGrMaterial* GetMaterial(const wchar* f0, const wchar* f1, const wchar* f2, const wchar* f3,
                              uint32_t shader) override {
        return Record({f0, f1, f2, f3}, shader);
    }
    CIGrMaterial* GetMaterial(const wchar* f0, const wchar* f1, const wchar* f2, uint32_t shader) override {
        return Record({f0, f1, f2}, shader);
    }
    CIGrMaterial* GetMaterial(const wchar* f0, const wchar* f1, uint32_t shader) override {
        return Record({f0, f1}, shader);
    }
    CIGrMaterial* GetMaterial(const wchar* f0, uint32_t shader) override { return Record({f0}, shader); }
    CIGrTexture* GetTexture(const wchar* filename) override {
        Request r{{}, MATERIAL_SHADERS};
        if (filename)
            r.files.emplace_back(filename);
        requests.push_back(std::move(r));
        return nullptr;
    }
    CIGrMaterial* GetSolidMaterial(const uint8_t* colour, uint32_t shader) override {
        solids.push_back(uint32_t(colour[0]) | uint32_t(colour[1]) << 8 | uint32_t(colour[2]) << 16 |
                         uint32_t(colour[3]) << 24);
        return Record({}, shader);
    }
    float* GetStateParams(float out[4], float a, float b, float c, float d) override {
        states.push_back({a, b, c, d});
        return Fill(out, a, b, c, d);
    }
    float* GetColorParams(float out[4], uint32_t colour, float value) override {
        colors.push_back(colour);
        return Fill(out, static_cast<float>(colour), value, 0, 0);
    }
    float* GetOffsetParams(float out[4], float a, float b, float c, float d) override {
        offsets.push_back({a, b, c, d});
        return Fill(out, a, b, c, d);
    }
    float* GetRatioParams(float out[4], const float n[2], const float d[2]) override {
        return Fill(out, n[0], n[1], d[0], d[1]);
    }
    float* GetScalarParams(float out[4], float x) override {
        scalars.push_back(x);
        return Fill(out, x, 0, 0, 0);
    }
    float* GetClampedPairOffsetParams(float out[4], float a, float b, float c, float d, float) override {
        return Fill(out, a, b, c, d);
    }
    float* GetScalarParamsB(float out[4], float x) override { return Fill(out, x, 0, 0, 0); }
    float* GetClampedOffsetParams(float out[4], float a, float b, float c, float d) override {
        return Fill(out, a, b, c, d);
    }
    float* GetScalarParamsC(float out[4], float x) override { return Fill(out, x, 0, 0, 0); }
    float* GetScalarParamsD(float out[4], float x) override { return Fill(out, x, 0, 0, 0); }
    float* GetClampedPairParams(float out[4], float a, float b) override { return Fill(out, a, b, 0, 0); }
    float* GetWipeParams(float out[4], float a, float b) override {
        wipes.push_back({a, b});
        return Fill(out, a, b, 0, 0);
    }
    float* GetClampedParams(float out[4], float a) override {
        clamped.push_back(a);
        return Fill(out, a, 0, 0, 0);
    }
    void GetShaderData(uint32_t shader, const void** data, uint32_t* bytes, uint32_t* textureCount) override {
        (void)shader;
        *data = nullptr;
        *bytes = 0;
        *textureCount = 0;
    }
    void Init() override {}
    void ReloadTextures() override {}
    void Shutdown() override {}

    std::vector<Request> requests;
    // The colours (0xAARRGGBB) of the solid materials asked for.
    std::vector<uint32_t> solids;
    // The colours (0xAARRGGBB) handed to GetColorParams, in order.
    std::vector<uint32_t> colors;
    // The values handed to GetClampedParams, in order.
    std::vector<float> clamped;
    // The values handed to GetScalarParams, in order.
    std::vector<float> scalars;
    // The four values handed to GetStateParams, in order.
    std::vector<std::vector<float>> states;
    // The pairs handed to GetWipeParams, in order.
    std::vector<std::pair<float, float>> wipes;
    // The four values handed to GetOffsetParams, in order.
    std::vector<std::vector<float>> offsets;

private:
    CIGrMaterial* Record(std::initializer_list<const wchar*> files, uint32_t shader) {
        Request r{{}, shader};
        for (const wchar* f : files)
            if (f)
                r.files.emplace_back(f);
        // A solid colour is one texture.
        const size_t textures = files.size() ? files.size() : 1;
        if (r.files.size() != files.size())
            ADD_FAILURE() << "a material request without a file name";
        if (shader >= MATERIAL_SHADERS || textures != UiShaderTextureCount(shader))
            ADD_FAILURE() << "a material of " << textures << " textures with shader " << shader;
        requests.push_back(std::move(r));
        return nullptr;
    }
    static float* Fill(float out[4], float a, float b, float c, float d) {
        out[0] = a;
        out[1] = b;
        out[2] = c;
        out[3] = d;
        return out;
    }
};

}  // namespace McTest
