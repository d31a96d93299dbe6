#pragma once
// What the world map objects use of the graphics object layer, behind one
// interface so that tests record what is built. The installed default is
// the layer itself, with materials from the UI material cache.

#include "Core/Basics/Types.h"

class CIGrModel;
class CIGrAppDynaset;

namespace WorldMapModel {

// A vertex of the instance boundary mask (vertex format 273).
struct MaskVertex {
    float x, y, z;
    uint8_t color[4];  // blue, green, red, alpha
    float u, v;
};
static_assert(sizeof(MaskVertex) == 24);

// A vertex of a stroke (vertex format 17).
struct StrokeVertex {
    float x, y, z;
    uint8_t color[4];  // blue, green, red, alpha
};
static_assert(sizeof(StrokeVertex) == 16);

constexpr uint32_t WMM_FVF_STROKE = 17;
constexpr uint32_t WMM_FVF_MASK = 273;

class IGraphics {
public:
    virtual ~IGraphics() = default;
    // A textured square (w x h) centred on the origin, stereo depth 0, of a
    // UI shader (UI_SHADER_TEXTURED for icons). Null when it cannot be made.
    virtual CIGrModel* CreateIcon(uint32_t fileId, uint32_t shader, float width, float height) = 0;
    // The model of one dynamic set with the white solid UI material (shader 38).
    virtual CIGrModel* CreateStrokeModel(CIGrAppDynaset* dynaset) = 0;
    // The mask's model: geometry of the vertices and indices, the texture
    // material of UI shader 11, model kind 9.
    virtual CIGrModel* CreateMaskModel(uint32_t fileId, const MaskVertex* vertices, uint32_t vertexCount,
                                       const uint16_t* indices, uint32_t indexCount) = 0;
    // The extent of one line of text in a text style (a 64-bit style
    // token) with unlimited width; zero when the style has no font.
    virtual void MeasureText(uint64_t style, const wchar* text, uint32_t count, float* width, float* height) = 0;
    // The text model of one line, centred on the origin in a rectangle of
    // that extent, stereo depth 0. Null when it cannot be made.
    virtual CIGrModel* CreateText(uint64_t style, const wchar* text, uint32_t count, float width, float height,
                                  uint32_t argb) = 0;
    virtual CIGrAppDynaset* CreateDynaset(uint32_t fvf) = 0;
    virtual void ReleaseDynaset(CIGrAppDynaset* dynaset) = 0;
    virtual void SetOpacity(CIGrModel* model, uint32_t opacity) = 0;
    // 0xAARRGGBB.
    virtual void SetColor(CIGrModel* model, uint32_t argb) = 0;
    virtual void Enable(CIGrModel* model, bool enable) = 0;
    virtual void Release(CIGrModel* model) = 0;
};

// The layer itself.
class CGraphicsLayer : public IGraphics {
public:
    CIGrModel* CreateIcon(uint32_t fileId, uint32_t shader, float width, float height) override;
    CIGrModel* CreateStrokeModel(CIGrAppDynaset* dynaset) override;
    CIGrModel* CreateMaskModel(uint32_t fileId, const MaskVertex* vertices, uint32_t vertexCount,
                               const uint16_t* indices, uint32_t indexCount) override;
    void MeasureText(uint64_t style, const wchar* text, uint32_t count, float* width, float* height) override;
    CIGrModel* CreateText(uint64_t style, const wchar* text, uint32_t count, float width, float height,
                          uint32_t argb) override;
    CIGrAppDynaset* CreateDynaset(uint32_t fvf) override;
    void ReleaseDynaset(CIGrAppDynaset* dynaset) override;
    void SetOpacity(CIGrModel* model, uint32_t opacity) override;
    void SetColor(CIGrModel* model, uint32_t argb) override;
    void Enable(CIGrModel* model, bool enable) override;
    void Release(CIGrModel* model) override;
};

}  // namespace WorldMapModel

WorldMapModel::IGraphics* WmmGraphics();
// Installs a layer in place of the built-in one (null: the built-in again).
void WmmGraphicsSet(WorldMapModel::IGraphics* graphics);
