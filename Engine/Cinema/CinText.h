#pragma once
// The text content (kind 12): a text resource of the scene shown as lines of
// a font, wrapped to a share of the screen width, placed relative to the
// letterboxed picture, optionally spoken by a voice. The font layer is
// reached through ICinFonts so that the layout can be checked without a
// device.

#include "Engine/Cinema/CinContent.h"
#include "Engine/Cinema/CinFraming.h"

#include <string>
#include <vector>

namespace Audio {
class IScript;
}

namespace Cinema {

constexpr uint8_t CIN_KIND_TEXT = 12;

// What the text content needs of the font layer. Fonts and line meshes
// are opaque handles of the layer.
class ICinFonts {
public:
    virtual ~ICinFonts() = default;
    // A new reference to the font of the token and its line height; null
    // when there is none.
    virtual void* GetFont(uint64_t token, float* lineHeight) = 0;
    virtual void ReleaseFont(void* font) = 0;
    // How many characters of the text fit into maxWidth at the height.
    virtual uint32_t Fit(void* font, const wchar* text, uint32_t length, float maxWidth, float height) = 0;
    // A white mesh of the line clipped to +-10000, with its width and height.
    virtual void* BuildLine(void* font, const std::u16string& line, float height, float* width, float* lineHeight) = 0;
    virtual void ReleaseLine(void* mesh) = 0;
    // Draws a mesh at once at (x, y) in pixels, rotated by degrees about the
    // view axis and scaled, in the colour bytes (blue, green, red, alpha)
    // of the graphics layer.
    virtual void DrawLine(void* mesh, float x, float y, float degrees, float sx, float sy, const uint8_t colour[4]) = 0;
};
ICinFonts* CinFonts();
// Installs a font layer in place of the graphics one (null: that one again).
void CinFontsSet(ICinFonts* fonts);


// Where one line of a text is drawn (lower left, in pixels), from its
// layout y, width and height.
struct CinTextPlacement {
    float scaleX;
    float scaleY;
    float x;
    float y;
};
struct CinTextFrame {
    CinScreenMetrics screen;
    float uiScale;      // min(interface scale, 1)
    float posX, posY;   // properties 24 and 25
    float scaleX, scaleY;  // properties 31 and 32
    uint32_t hAlign, vAlign, anchor;
    float blockHeight;
};
CinTextPlacement CinPlaceTextLine(const CinTextFrame& frame, float lineY, float width, float height);

class CText final : public CContent {
public:
    using CContent::CContent;
    ~CText() override { Release(); }
    uint32_t Init() override;
    void OnTrigger(uint32_t id, const TriggerKeyData& key) override;
    void Render(uint32_t pass) override;
    void Refresh() override { m_relayout = 1; }
    void Pause() override;
    void Resume() override;
    void Stop() override { FreeLines(); }
    // Drops the voice (script function 22).
    void StopVoice();
    void Release() override;

    // Shows a text resource (script function 20, or a trigger).
    void ShowText(uint64_t resourceName, uint64_t fontToken, uint32_t anchor, uint32_t hAlign, uint32_t vAlign,
                  float widthFraction);

    struct Line {
        void* mesh;
        float width;
        float height;
        float y;
    };
    const std::vector<Line>& Lines() const { return m_lines; }
    float BlockHeight() const { return m_blockHeight; }
    bool IsWaiting() const { return m_waiting != 0; }
    Audio::IScript* Voice() const { return m_voice; }

private:
    void ShowChosen();
    void FreeLines();
    CinScreenMetrics Screen() const;

    std::vector<Line> m_lines;
    uint64_t m_resourceName = 0;
    void* m_font = nullptr;
    uint64_t m_fontToken = 0;
    float m_lineHeight = 0.0f;
    float m_blockHeight = 0.0f;
    uint32_t m_hAlign = 0;
    uint32_t m_vAlign = 0;
    uint32_t m_anchor = 0;
    float m_layoutScreen[2] = {};
    float m_widthFraction = 0.0f;
    uint32_t m_relayout = 0;
    uint32_t m_waiting = 0;
    CContent* m_targetModel = nullptr;
    Audio::IScript* m_voice = nullptr;
};

}  // namespace Cinema
