/*
 * Serves ITextFont and its manager from the graphics layer's fonts. Each Acquire wraps the font it
 * gets, with its height and flags, in a new object, and Release deletes that object, which gives
 * the font reference back.
 */
#include "Engine/Frame/FrTextFont.h"

#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrFontMgr.h"
#include "Engine/Gr/GrText.h"

namespace Frame {
namespace {

class CGrTextFont final : public ITextFont {
public:
    CGrTextFont(CIGrFont* font, float height, uint32_t flags) : m_font(font), m_height(height), m_flags(flags) {}
    // The wrapper owns one reference to the font, so each wrapper must be deleted exactly once.
    ~CGrTextFont() override { m_font->Release(); }
    float Height() const override { return m_height; }
    uint32_t Fit(const wchar* text, uint32_t count, float width, float* used) const override {
        uint32_t chars = 0;
        float w = 0;
        // With no characters or no height the measuring is skipped and both results stay 0.
        if (count && m_height > 0)
            GrFontMeasure(m_font, text, count, width, m_height, m_flags, &chars, &w);
        if (used)
            *used = w;
        return chars;
    }
    CIGrModel* BuildModel(const wchar* text, uint32_t count, float height, Vec2 origin, const RectF& clip,
                          uint32_t argb, uint32_t flags, uint32_t materialBytes,
                          const void* materialData) const override {
        if (height <= 0)
            return nullptr;
        // Draws with the caller's height and flags, not the stored ones; FrameAddText has already
        // merged the font's flags in.
        return GrFontBuildModel(m_font, text, count, height, {origin.x, origin.y, 0}, clip, argb, flags,
                                materialBytes, materialData);
    }

private:
    CIGrFont* m_font;
    float m_height;
    uint32_t m_flags;
};

class CFontMgrFonts final : public ITextFontManager {
public:
    const ITextFont* Acquire(const FrameFontKey& key, uint32_t* fontFlags) override {
        CIGrFont* font = nullptr;
        float height = 0;
        uint32_t value = 0;
        FontMgrContext()->GetFont(static_cast<uint32_t>(key.font), key.param, &font, &height, &value);
        *fontFlags = value;
        // The flags are written even when there is no font, and there is nothing to release then.
        if (!font)
            return nullptr;
        return new CGrTextFont(font, height, value);
    }
    void Release(const ITextFont* font) override { delete font; }
};

}  // namespace

ITextFontManager* TextFontMgrFonts() {
    // Built on first call, so it can be used while other globals are still being initialised.
    static CFontMgrFonts s_fonts;
    return &s_fonts;
}

}  // namespace Frame
