#pragma once
// The controls the download dialogs add to the message-box toolkit:
// frames, colour patterns, DXT1 pictures (plain and modulating), the glint
// band and the two progress bars.

#include "Core/Basics/Color.h"
#include "Services/MessageBox/MessageBox.h"

#include <vector>

namespace MessageBox {

constexpr uint32_t DLG_PROGRESS_FULL = 4096;

// One DXT1 block: 16 texels, row by row; transparent ones have alpha 0.
void DlgDecodeDxt1Block(const uint8_t block[8], ColorBgra texels[16]);

// A picture of DXT1 blocks (width / 4 blocks per row).
struct DlgPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> blocks;
};
// A picture record of the program: the blocks in the program's compressed
// form. False (and an empty picture) for a record whose sizes do not fit.
bool DlgPictureLoad(uint32_t width, uint32_t height, const void* compressed, uint32_t compressedBytes,
                    uint32_t decompressedBytes, DlgPicture* out);

class CCtlFrame final : public CCtl {
public:
    CCtlFrame(uint32_t id, const Rect& rect, uint32_t argb);
    void Draw(const CDrawContext& context) override;

private:
    ColorBgra m_color;
};

// Each row: the colours repeated left to right, from the first on.
class CCtlPattern final : public CCtl {
public:
    CCtlPattern(uint32_t id, const Rect& rect, const uint32_t* argb, uint32_t count);
    void Draw(const CDrawContext& context) override;

private:
    std::vector<ColorBgra> m_colors;
};

// The picture tiled over the rectangle; with modulate, each pixel is
// multiplied by the texel instead.
class CCtlImage final : public CCtl {
public:
    CCtlImage(uint32_t id, const Rect& rect, DlgPicture picture, bool modulate);
    void Draw(const CDrawContext& context) override;

private:
    DlgPicture m_picture;
    std::vector<ColorBgra> m_texels;  // decoded once
    bool m_modulate;
};

// A diagonal band that brightens pixels of a grey range near position.
class CCtlGlint final : public CCtl {
public:
    CCtlGlint(uint32_t id, const Rect& rect, uint32_t argb, uint8_t upper, uint8_t lower);
    void SetPosition(int32_t position) { m_position = position; }
    void Draw(const CDrawContext& context) override;

private:
    ColorBgra m_ramp[64];
    uint8_t m_upper;
    uint8_t m_lower;
    int32_t m_position = 0;
};

// The left part of the rectangle, width x value / 4096, filled.
class CCtlProgressLine final : public CCtl {
public:
    CCtlProgressLine(uint32_t id, const Rect& rect, uint32_t argb);
    void SetValue(uint32_t value) { m_value = value; }
    void Draw(const CDrawContext& context) override;

private:
    ColorBgra m_color;
    uint32_t m_value = 0;
};

// A text that acts as a button: the normal colour, the focused colour while
// it has the focus, underlined while the pointer is over it.
class CCtlTextButton final : public CCtl {
public:
    CCtlTextButton(uint32_t id, const Rect& rect, uint32_t normalArgb, uint32_t focusedArgb, uint32_t textFlags,
                   const char* text);
    void Draw(const CDrawContext& context) override;

private:
    ColorBgra m_normalColor;
    ColorBgra m_focusedColor;
    uint32_t m_textFlags;
};

// The bevelled button of the download dialogs: pressable and focusable, but
// not hot-tracked, so a pointer resting on it leaves the focus where it is.
CCtlButton* DlgNewButton(uint32_t id, const Rect& rect, uint32_t faceArgb, uint32_t textArgb, uint32_t style,
                         const char* text);

// A framed bar of value percent with its number.
class CCtlProgressPercent final : public CCtl {
public:
    CCtlProgressPercent(uint32_t id, const Rect& rect, uint32_t barArgb, uint32_t textArgb);
    void SetValue(uint32_t percent);
    const char* GetShownText() const { return m_shown; }
    // The bar's right edge for the value.
    int32_t BarRight() const;
    void Draw(const CDrawContext& context) override;

private:
    ColorBgra m_bar;
    ColorBgra m_textColor;
    uint32_t m_value = 0;
    char m_shown[8] = "0%";
};

}  // namespace MessageBox
