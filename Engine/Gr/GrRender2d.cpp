/*
 * Collects quads into a batch that goes to the driver interface as one draw, while geosets and
 * texts are sent at once. Two states take turns: quads go into the current one, while the setters
 * for material, textures and constants fill the other and mark a switch, which the next quad or
 * geoset carries out by flushing and swapping. A flush drops the current material, so one has to
 * be set or already pending before more quads can be drawn. Materials, fonts and textures are held
 * by reference until the state, text or id that owns them is cleared.
 */
#include "Engine/Gr/GrRender2d.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Ui.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"

#include <cstring>
#include <string>

namespace {

IGrDdi* s_ddiOverride = nullptr;
// One counter serves the texts and textures of all renderers, so the two kinds of id come from a
// single sequence.
uint32_t s_nextId = 0;

IGrDdi* Ddi() {
    return s_ddiOverride ? s_ddiOverride : Dx9GetDdi();
}

const float IDENTITY34[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// pages stays empty until the first DrawText lays the text out, and is then reused for later
// draws.
struct Render2dText {
    CIGrFont* font = nullptr;
    std::u16string text;
    uint32_t flags = 0;
    uint32_t colour = 0;
    float height = 0;
    RectF clip{};
    uint32_t count = 0;
    std::vector<FontPage> pages;
};

struct Render2dTextureEntry {
    CIGrTexture* texture = nullptr;
    RectF rect{};
};

class CGrRender2d final : public IGrRender2d {
public:
    ~CGrRender2d() override {
        for (Render2dState& s : m_states)
            ClearState(&s);
        for (auto& [id, text] : m_texts)
            FreeText(&text);
        for (auto& [id, entry] : m_textures)
            entry.texture->Release();
    }

    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (!--m_refCount)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    // Either both matrices are given or neither; with neither, the current transforms supply them.
    // Quads still waiting in a state are dropped here, not drawn, so a caller that wants them has
    // to call Flush first.
    void Begin(const Mat44* view, const Mat44* projection) override {
        ASSERTMSG((view == nullptr) == (projection == nullptr), "(view == NULL) == (projection == NULL)");
        for (Render2dState& s : m_states)
            ClearState(&s);
        if (GrGetActiveDevice())
            GrFlush();
        Mat44 v, p;
        if (!view) {
            GrTransGetMatrix4x4(&v, &p);
            view = &v;
            projection = &p;
        }
        if (IGrDdi* ddi = Ddi())
            ddi->SetUiTransform(reinterpret_cast<const float(*)[4]>(view->m),
                                reinterpret_cast<const float(*)[4]>(projection->m));
    }

    // Draws the current batch if it has both a material and vertices, and clears it in either
    // case, but leaves the other state untouched. The material, constants and texture rectangles
    // are gone afterwards; the key stays, because ClearState does not reset it.
    void Flush() override {
        Render2dState& s = Current();
        if (s.material && !s.vertices.empty()) {
            SetConstants(s);
            GrMaterialDrawInfo info;
            GrMaterialGetDrawInfo(s.material, &info);
            const GrDdiDrawUiArgs args{info.shaderId,
                                       &s.key,
                                       info.collageId,
                                       IDENTITY34,
                                       RENDER2D_FVF,
                                       static_cast<uint32_t>(s.vertices.size()),
                                       s.vertices.data(),
                                       static_cast<uint32_t>(s.indices.size()),
                                       s.indices.data(),
                                       0};
            if (IGrDdi* ddi = Ddi())
                ddi->DrawUi(&args);
        }
        // The draw arguments point into this state's vectors, so clearing has to wait until DrawUi
        // has returned.
        ClearState(&s);
    }

    void DrawText(uint32_t id, float x, float y) override {
        Render2dState& other = Other();
        // With no material in the other state, the text borrows the current one. The extra
        // reference is taken first because Flush releases the current state's own, and flushing
        // here draws the quads batched so far before the text.
        if (!other.material) {
            Render2dState& cur = Current();
            ASSERTMSG(cur.material, "stateCurrent.material != NULL");
            cur.material->AddRef();
            other.material = cur.material;
            Flush();
        }
        auto it = m_texts.find(id);
        ASSERTMSG(it != m_texts.end(), "entry != NULL");
        Render2dText& text = it->second;
        if (text.pages.empty())
            GrFontBuildQuadLists(text.font, reinterpret_cast<const wchar*>(text.text.c_str()), text.count,
                                 text.height, {0, 0, 0}, text.clip, text.colour, text.flags, &text.pages);
        // The glyph quads are laid out around the origin and this matrix moves them, so drawing
        // the same text elsewhere needs no new layout.
        const float translate[12] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, 0};
        const uint64_t key = RENDER2D_DEFAULT_KEY;
        for (FontPage& page : text.pages) {
            if (!page.region)
                continue;
            // Replaces the material's collage for each page, and has to precede
            // GrMaterialGetDrawInfo, which supplies the collage id for the draw. The last page's
            // texture stays on the material afterwards.
            GrCollageAssign(other.material, 1, &page.region);
            SetConstants(other);
            GrMaterialDrawInfo info;
            GrMaterialGetDrawInfo(other.material, &info);
            const GrDdiDrawUiArgs args{info.shaderId,
                                       &key,
                                       info.collageId,
                                       translate,
                                       FONT_TEXT_FVF,
                                       static_cast<uint32_t>(page.vertices.size()),
                                       page.vertices.data(),
                                       static_cast<uint32_t>(page.indices.size()),
                                       page.indices.data(),
                                       0};
            if (IGrDdi* ddi = Ddi())
                ddi->DrawUi(&args);
        }
    }

    // Transforms two opposite corners on the CPU and spans an axis-aligned quad between them, so
    // quads with different transforms can share a batch. A transform with scale 2 and translation
    // (10, 20) turns the rectangle (0, 0)-(5, 5) into (10, 20)-(20, 30).
    void DrawQuad(const RectF& rect, const float* t, uint32_t texCoordCount,
                  const float* const* texTransforms) override {
        ASSERTMSG(texCoordCount <= RENDER2D_TEXCOORDS, "texCoordCount <= Vertex::TexCoords");
        // Has to come before Current(), since it may swap the states.
        Switch();
        Render2dState& s = Current();
        auto apply = [](const float* m, float x, float y, float* ox, float* oy) {
            *ox = m[0] * x + m[1] * y + m[3];
            *oy = m[4] * x + m[5] * y + m[7];
        };
        float ax, ay, bx, by;
        apply(t, rect.x0, rect.y0, &ax, &ay);
        apply(t, rect.x1, rect.y1, &bx, &by);
        Render2dVertex v[4] = {};
        const float pos[4][2] = {{ax, ay}, {ax, by}, {bx, ay}, {bx, by}};
        for (uint32_t k = 0; k < 4; ++k) {
            v[k].x = pos[k][0];
            v[k].y = pos[k][1];
        }
        for (uint32_t i = 0; i < RENDER2D_TEXCOORDS; ++i) {
            // Sets without a rectangle use the full texture. V runs against y: with the default
            // rectangle, the y0 corners get v = 1 and the y1 corners v = 0.
            const RectF r = i < s.rects.size() ? s.rects[i] : RectF{0, 0, 1, 1};
            const float uv[4][2] = {{r.x0, r.y1}, {r.x0, r.y0}, {r.x1, r.y1}, {r.x1, r.y0}};
            for (uint32_t k = 0; k < 4; ++k) {
                v[k].uv[i][0] = uv[k][0];
                v[k].uv[i][1] = uv[k][1];
                if (i < texCoordCount && texTransforms && texTransforms[i])
                    apply(texTransforms[i], uv[k][0], uv[k][1], &v[k].uv[i][0], &v[k].uv[i][1]);
            }
        }
        const uint16_t b = static_cast<uint16_t>(s.vertices.size());
        s.vertices.insert(s.vertices.end(), v, v + 4);
        // Two triangles share the edge between corners 1 and 2. The second quad of a batch has b =
        // 4 and adds 4, 5, 6, 6, 5, 7.
        const uint16_t idx[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                 uint16_t(b + 3)};
        s.indices.insert(s.indices.end(), idx, idx + 6);
    }

    // Keeps the state after drawing, so several geosets can follow one SetMaterial. The view
    // transform applies here, while batched quads go out with the identity matrix.
    void DrawGeoset(CIGrGeoset* geoset) override {
        Switch();
        Render2dState& s = Current();
        if (!s.material)
            return;
        SetConstants(s);
        GrMaterialDrawInfo info;
        GrMaterialGetDrawInfo(s.material, &info);
        uint32_t geosetId = 0, vertexBufferId = 0;
        GrGeosetGetIds(geoset, &geosetId, &vertexBufferId);
        const GrDdiDrawUiBufferedArgs args{info.shaderId, &s.key, info.shaderFlags, info.collageId,
                                           m_viewSet ? m_view.m : IDENTITY34, geosetId, vertexBufferId, 0};
        if (IGrDdi* ddi = Ddi())
            ddi->DrawUiBuffered(&args);
    }

    // Flushes first so that quads batched so far are drawn in the viewport they were added under.
    // Without a driver interface, the saved rectangle is 0 to 1 on both axes.
    void PushViewport() override {
        Flush();
        RectF r{0, 0, 1, 1};
        if (IGrDdi* ddi = Ddi())
            ddi->GetViewport(&r.x0);
        m_viewports.push_back(r);
    }
    void PopViewport() override {
        Flush();
        ASSERTMSG(!m_viewports.empty(), "m_viewportStack.Count()");
        const RectF r = m_viewports.back();
        m_viewports.pop_back();
        if (IGrDdi* ddi = Ddi())
            ddi->SetViewportNow(&r.x0);
    }

    void SetShaderConstants(uint32_t count, const Render2dConstant* constants) override {
        const Render2dState& cur = Current();
        // Compares raw bytes with the current batch's constants, so repeating the same list does
        // not split the batch. A zero count skips memcmp.
        if (cur.constants.size() == count &&
            (!count || !std::memcmp(cur.constants.data(), constants, count * sizeof(Render2dConstant))))
            return;
        Render2dState& other = Other();
        other.constants.assign(constants, constants + count);
        // With no switch pending the other state is the drawn one: the next
        // batch keeps the current material and key.
        if (!m_stateFlush && cur.material)
            CarryCurrentMaterial();
        m_stateFlush = 1;
    }

    void SetTextureIds(uint32_t count, const uint32_t* ids) override {
        std::vector<CIGrTexture*> textures;
        std::vector<RectF> rects;
        for (uint32_t i = 0; i < count; ++i) {
            auto it = m_textures.find(ids[i]);
            ASSERTMSG(it != m_textures.end(), "entry != NULL");
            textures.push_back(it->second.texture);
            rects.push_back(it->second.rect);
        }
        SetTextures(count, textures.data(), rects.data());
    }

    void SetMaterial(CIGrMaterial* material, uint32_t keyLow, uint32_t keyHigh) override {
        // For example, keyLow 0x2CC22 with keyHigh 0 gives RENDER2D_DEFAULT_KEY.
        const uint64_t key = uint64_t(keyLow) | (uint64_t(keyHigh) << 32);
        const Render2dState& cur = Current();
        if (cur.material == material && cur.key == key)
            return;
        Render2dState& other = Other();
        // The new reference is taken before the old one is released, so setting a material this
        // state already holds cannot destroy it.
        if (material)
            material->AddRef();
        if (other.material)
            other.material->Release();
        other.material = material;
        other.key = key;
        m_stateFlush = 1;
    }

    // Textures live in the material's collage, not in the state. When the next batch reuses the
    // current material, the open batch therefore has to be drawn before the collage changes. A
    // material that is already pending takes the textures without a flush.
    void SetTextures(uint32_t count, CIGrTexture* const* textures, const RectF* rects) override {
        ASSERTMSG(count <= RENDER2D_TEXCOORDS || !rects, "state.rects.Count() <= Vertex::TexCoords");
        Render2dState& cur = Current();
        Render2dState& other = Other();
        if (!m_stateFlush) {
            ASSERTMSG(cur.material, "m_states[m_stateIndex].material");
            // With no switch pending, a material in the other state is one DrawText left there.
            if (other.material)
                other.material->Release();
            other.material = nullptr;
        }
        if (!other.material) {
            ASSERTMSG(cur.material != nullptr || !m_stateFlush, "stateCurrent.material != NULL || !m_stateFlush");
            // Carried before the flush, which releases the current material.
            if (cur.material)
                CarryCurrentMaterial();
            Flush();
        }
        if (rects)
            other.rects.assign(rects, rects + count);
        if (other.material)
            GrCollageAssign(other.material, count, textures);
        m_stateFlush = 1;
    }

    void SetViewport(const RectF& rect) override {
        Flush();
        if (IGrDdi* ddi = Ddi())
            ddi->SetViewportNow(&rect.x0);
    }
    void SetViewTransform(const Mat34& matrix) override {
        m_view = matrix;
        m_viewSet = true;
    }
    void ClearViewTransform() override { m_viewSet = false; }
    void SetTexTransform(const Mat34& matrix, bool flag) override {
        m_texTransform = matrix;
        m_texTransformFlags = flag ? 2 : 0;
    }

    // Copies the characters and takes its own font reference, so the caller may let go of both.
    // Layout waits for the first DrawText.
    uint32_t CreateText(const Render2dTextDesc& desc) override {
        const uint32_t id = s_nextId++;
        Render2dText& text = m_texts[id];
        desc.font->AddRef();
        text.font = desc.font;
        const char16_t* chars = reinterpret_cast<const char16_t*>(desc.text);
        text.text.assign(chars, chars + desc.count);
        text.flags = desc.flags;
        text.colour = desc.colour;
        text.height = desc.height;
        text.clip = desc.clip;
        text.count = desc.count;
        return id;
    }
    // An unknown id is ignored here, whereas DrawText asserts on one.
    void DestroyText(uint32_t id) override {
        auto it = m_texts.find(id);
        if (it == m_texts.end())
            return;
        FreeText(&it->second);
        m_texts.erase(it);
    }
    uint32_t CreateTextureId(CIGrTexture* texture, const RectF& rect) override {
        const uint32_t id = s_nextId++;
        texture->AddRef();
        m_textures[id] = {texture, rect};
        return id;
    }
    void DestroyTextureId(uint32_t id) override {
        auto it = m_textures.find(id);
        if (it == m_textures.end())
            return;
        it->second.texture->Release();
        m_textures.erase(it);
    }

    const Render2dState& CurrentState() const { return m_states[m_stateIndex]; }

private:
    Render2dState& Current() { return m_states[m_stateIndex]; }
    Render2dState& Other() { return m_states[m_stateIndex ^ 1]; }

    // The next batch takes the current material and key.
    void CarryCurrentMaterial() {
        Render2dState& cur = Current();
        Render2dState& other = Other();
        // The reference is taken before the release in case both states hold the same material.
        // Constants and texture rectangles are not carried over.
        cur.material->AddRef();
        if (other.material)
            other.material->Release();
        other.material = cur.material;
        other.key = cur.key;
    }

    // With three quads open and a new material pending, the next quad first sends those 12
    // vertices, then the index flips and the quad goes into the prepared state. The drained state
    // becomes the one the next setters fill, empty apart from its key.
    void Switch() {
        if (!m_stateFlush)
            return;
        Flush();
        m_stateFlush = 0;
        m_stateIndex ^= 1;
    }
    static void ClearState(Render2dState* s) {
        if (s->material)
            s->material->Release();
        s->material = nullptr;
        s->constants.clear();
        s->vertices.clear();
        s->indices.clear();
        s->rects.clear();
    }
    static void SetConstants(const Render2dState& s) {
        for (const Render2dConstant& c : s.constants)
            GrSetShaderConstant(c.id, c.value);
    }
    static void FreeText(Render2dText* text) {
        FontPagesRelease(&text->pages);
        if (text->font)
            text->font->Release();
        text->font = nullptr;
    }

    uint32_t m_refCount = 1;
    std::unordered_map<uint32_t, Render2dText> m_texts;
    std::unordered_map<uint32_t, Render2dTextureEntry> m_textures;
    Render2dState m_states[2];
    uint32_t m_stateIndex = 0;
    // Nonzero while the other state holds settings that wait for the next quad or geoset.
    uint32_t m_stateFlush = 0;
    Mat34 m_view{};
    bool m_viewSet = false;
    Mat34 m_texTransform{};
    uint32_t m_texTransformFlags = 0;
    std::vector<RectF> m_viewports;
};

}  // namespace

// The renderer starts with one reference, which the caller gives up through Release.
IGrRender2d* GrRender2dCreate() {
    return new CGrRender2d;
}

// Applies to all renderers at once and takes no reference, so the interface has to outlive its use
// here.
void GrRender2dSetDdi(IGrDdi* ddi) {
    s_ddiOverride = ddi;
}

// render must come from GrRender2dCreate, since the cast is unchecked. The result refers to one of
// the two states, and after a switch that is no longer the current one.
const Render2dState& GrRender2dCurrentState(const IGrRender2d* render) {
    return static_cast<const CGrRender2d*>(render)->CurrentState();
}

void GrCollageAssign(CIGrMaterial* material, uint32_t count, CIGrTexture* const* textures) {
    ASSERTMSG(material, "material");
    // The new collage is fetched before the old one is released, so getting the same one back does
    // not drop its last reference in between. The material keeps the returned reference until the
    // next assignment.
    CIGrCollage* collage = GrCollageGet(count, textures);
    if (material->m_collage)
        material->m_collage->Release();
    material->m_collage = collage;
}
