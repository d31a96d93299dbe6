/*
 * Draws the extra controls of the download dialogs into a canvas of three bytes per pixel, blue
 * first. Constructors do the fixed work once, such as converting colours, decoding picture blocks
 * and building the glint's ramp; Draw then only reads that state, and the setters change a value
 * or position between draws. The glint and the modulating image work on the pixels already there,
 * so their result depends on what was drawn before them.
 */
#include "Game/DownloadDialog/DlgControls.h"

#include "Core/Platform/Common/Log.h"
#include "Game/DownloadDialog/DlgDxt1.h"
#include "Services/Compress/CmpDecompress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace MessageBox {

namespace {

// The stride counts pixels, not bytes, which is why the factor 3 covers both terms. Nothing is
// clipped here: x and y must lie inside the canvas.
uint8_t* Pixel(const CDrawContext& context, int32_t x, int32_t y) {
    return context.pixels + (static_cast<size_t>(y) * context.stride + static_cast<size_t>(x)) * 3;
}

}  // namespace

void DlgDecodeDxt1Block(const uint8_t block[8], ColorBgra texels[16]) {
    DlgDxt1::Decode(block, texels);
}

bool DlgPictureLoad(uint32_t width, uint32_t height, const void* compressed, uint32_t compressedBytes,
                    uint32_t decompressedBytes, DlgPicture* out) {
    *out = DlgPicture();
    // A block of 4x4 texels takes 8 bytes, so 64x32 needs 16 x 8 x 8 = 1024. The product is 64-bit
    // so that a large size cannot wrap round to a matching number.
    const uint64_t needed = uint64_t((width + 3) / 4) * ((height + 3) / 4) * 8;
    if (!width || !height || width % 4 || height % 4 || needed != decompressedBytes || !compressed) {
        LogPrintf(LOG_ERROR, "Dialog: a picture of %ux%u does not fit its %u bytes", width, height,
                  decompressedBytes);
        return false;
    }
    std::vector<uint8_t> blocks(decompressedBytes);
    if (!CmpDecompress(blocks.data(), decompressedBytes, compressed, compressedBytes, nullptr, 0)) {
        LogPrintf(LOG_ERROR, "Dialog: a picture of %ux%u cannot be decompressed", width, height);
        return false;
    }
    out->width = width;
    out->height = height;
    // Filled only after both checks have passed, so a failure leaves the picture as cleared at the
    // top.
    out->blocks.swap(blocks);
    return true;
}

CCtlFrame::CCtlFrame(uint32_t id, const Rect& rect, uint32_t argb)
    : CCtl(0, id, rect, nullptr), m_color(MessageBoxColor(argb)) {}

void CCtlFrame::Draw(const CDrawContext& context) {
    context.Frame(m_color, m_rect, 2);
}

CCtlPattern::CCtlPattern(uint32_t id, const Rect& rect, const uint32_t* argb, uint32_t count)
    : CCtl(0, id, rect, nullptr) {
    // Draw takes the column modulo the number of colours, which needs at least one.
    ASSERTMSG(count, "patternCount");
    for (uint32_t i = 0; i < count; ++i)
        m_colors.push_back(MessageBoxColor(argb[i]));
}

void CCtlPattern::Draw(const CDrawContext& context) {
    for (int32_t y = m_rect.top; y < m_rect.bottom; ++y) {
        for (int32_t x = m_rect.left; x < m_rect.right; ++x) {
            // With 3 colours, column 7 takes colour 1. The row plays no part, so the colours form
            // upright stripes.
            const ColorBgra& c = m_colors[static_cast<size_t>(x - m_rect.left) % m_colors.size()];
            uint8_t* px = Pixel(context, x, y);
            px[0] = c.b;
            px[1] = c.g;
            px[2] = c.r;
        }
    }
}

CCtlImage::CCtlImage(uint32_t id, const Rect& rect, DlgPicture picture, bool modulate)
    : CCtl(0, id, rect, nullptr), m_picture(std::move(picture)), m_modulate(modulate) {
    // The parameter has been moved from, so only m_picture may be read. An empty picture gives 0
    // blocks per row, but the loop then has no block and never divides by it.
    const uint32_t blocksPerRow = m_picture.width / 4;
    m_texels.resize(static_cast<size_t>(m_picture.width) * m_picture.height);
    for (size_t b = 0; b * 8 + 8 <= m_picture.blocks.size(); ++b) {
        ColorBgra texels[16];
        DlgDecodeDxt1Block(m_picture.blocks.data() + b * 8, texels);
        // In a picture 16 wide, block 6 starts at bx 8, by 4, and its texel 5 lands at index 5 x
        // 16 + 9 = 89.
        const uint32_t bx = static_cast<uint32_t>(b % blocksPerRow) * 4;
        const uint32_t by = static_cast<uint32_t>(b / blocksPerRow) * 4;
        for (uint32_t i = 0; i < 16; ++i)
            m_texels[(by + i / 4) * m_picture.width + bx + i % 4] = texels[i];
    }
}

void CCtlImage::Draw(const CDrawContext& context) {
    // An empty picture has width 0, which the modulo below could not take.
    if (m_texels.empty())
        return;
    for (int32_t y = m_rect.top; y < m_rect.bottom; ++y) {
        for (int32_t x = m_rect.left; x < m_rect.right; ++x) {
            const uint32_t tx = static_cast<uint32_t>(x - m_rect.left) % m_picture.width;
            const uint32_t ty = static_cast<uint32_t>(y - m_rect.top) % m_picture.height;
            const ColorBgra& t = m_texels[ty * m_picture.width + tx];
            uint8_t* px = Pixel(context, x, y);
            if (m_modulate) {
                // Texel 255 leaves the pixel as it was; texel 128 over pixel 200 gives 25728 / 255
                // = 100. Alpha is not looked at in this mode.
                px[0] = static_cast<uint8_t>((t.b * px[0] + 128) / 255);
                px[1] = static_cast<uint8_t>((t.g * px[1] + 128) / 255);
                px[2] = static_cast<uint8_t>((t.r * px[2] + 128) / 255);
            } else if (t.a) {
                // Texels with alpha 0 are passed over, so the background shows through.
                px[0] = t.b;
                px[1] = t.g;
                px[2] = t.r;
            }
        }
    }
}

CCtlGlint::CCtlGlint(uint32_t id, const Rect& rect, uint32_t argb, uint8_t upper, uint8_t lower)
    : CCtl(0, id, rect, nullptr), m_upper(upper), m_lower(lower) {
    const ColorBgra a = MessageBoxColor(argb);
    // Entry 63 is the full distance from upper to the colour's channel. With upper 100 and channel
    // 226, entry 10 adds 20 and entry 63 adds 126. A channel at or below upper adds 0, so the
    // glint never darkens.
    auto step = [&](uint8_t channel, int32_t k) {
        return static_cast<uint8_t>(std::max(0, k * (static_cast<int32_t>(channel) - upper) / 63));
    };
    for (int32_t k = 0; k < 64; ++k)
        m_ramp[k] = ColorBgra{step(a.b, k), step(a.g, k), step(a.r, k), 255};
}

void CCtlGlint::Draw(const CDrawContext& context) {
    for (int32_t r = 0; r < m_height; ++r) {
        for (int32_t c = 0; c < m_width; ++c) {
            const int32_t d = r + c;
            // The band covers the diagonals from position - 127 to position - 1, brightest at
            // position - 64. At position 100, diagonal 36 gets ramp entry 63 and diagonal 99 entry
            // 0; at position 0 nothing is drawn.
            if (!(d < m_position && m_position < d + 128))
                continue;
            uint8_t* px = Pixel(context, m_rect.left + c, m_rect.top + r);
            // All three channels must lie between lower and upper, so darker, lighter or strongly
            // coloured pixels outside that range stay untouched.
            bool inRange = true;
            for (int i = 0; i < 3; ++i)
                inRange &= px[i] >= m_lower && px[i] <= m_upper;
            if (!inRange)
                continue;
            const int32_t h = m_position >= d + 64 ? m_position - d - 64 : d + 64 - m_position;
            const ColorBgra& add = m_ramp[63 - std::min(h, 63)];
            px[0] = static_cast<uint8_t>(std::min(255, px[0] + add.b));
            px[1] = static_cast<uint8_t>(std::min(255, px[1] + add.g));
            px[2] = static_cast<uint8_t>(std::min(255, px[2] + add.r));
        }
    }
}

// Underline is taken out of the stored flags because Draw adds it only while the button is hot.
CCtlTextButton::CCtlTextButton(uint32_t id, const Rect& rect, uint32_t normalArgb, uint32_t focusedArgb,
                               uint32_t textFlags, const char* text)
    : CCtl(CTL_FLAG_PUSH_BUTTON | CTL_FLAG_TRACKS_MOUSE | CTL_FLAG_TAB_STOP, id, rect, text),
      m_normalColor(MessageBoxColor(normalArgb)),
      m_focusedColor(MessageBoxColor(focusedArgb)),
      m_textFlags(textFlags & ~TEXT_FLAG_UNDERLINE) {}

void CCtlTextButton::Draw(const CDrawContext& context) {
    if (!m_text)
        return;
    const uint32_t textFlags = (m_flags & CTL_FLAG_HOT) ? m_textFlags | TEXT_FLAG_UNDERLINE : m_textFlags;
    context.Text((m_flags & CTL_FLAG_FOCUS) ? m_focusedColor : m_normalColor, m_rect, textFlags, m_text);
}

CCtlButton* DlgNewButton(uint32_t id, const Rect& rect, uint32_t faceArgb, uint32_t textArgb, uint32_t style,
                         const char* text) {
    CCtlButton* button = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlButton)(id, rect, faceArgb, textArgb, style, text);
    // The constructor takes no control flags, so tracking is cleared once the button exists.
    button->CtlSetFlags(0, CTL_FLAG_TRACKS_MOUSE);
    return button;
}

CCtlProgressLine::CCtlProgressLine(uint32_t id, const Rect& rect, uint32_t argb)
    : CCtl(0, id, rect, nullptr), m_color(MessageBoxColor(argb)) {}

void CCtlProgressLine::Draw(const CDrawContext& context) {
    // SetValue stores any number; the limit is applied here. A width of 500 at value 1024 fills
    // 125 pixels, and the 64-bit product cannot overflow.
    const uint32_t value = std::min(m_value, DLG_PROGRESS_FULL);
    const int32_t width = static_cast<int32_t>(static_cast<int64_t>(m_width) * value / DLG_PROGRESS_FULL);
    context.Fill(m_color, Rect{m_rect.left, m_rect.top, m_rect.left + width, m_rect.bottom});
}

CCtlProgressPercent::CCtlProgressPercent(uint32_t id, const Rect& rect, uint32_t barArgb, uint32_t textArgb)
    : CCtl(0, id, rect, nullptr), m_bar(MessageBoxColor(barArgb)), m_textColor(MessageBoxColor(textArgb)) {}

void CCtlProgressPercent::SetValue(uint32_t percent) {
    // The limit also keeps the text at "100%" or shorter, which fits m_shown.
    m_value = std::min(percent, 100u);
    snprintf(m_shown, sizeof(m_shown), "%u%%", m_value);
}

int32_t CCtlProgressPercent::BarRight() const {
    // Adding 50 rounds to the nearest pixel: a width of 200 leaves 196 inside the frame, and 33%
    // gives 6518 / 100 = 65. At 100% the bar ends at the frame's inner edge.
    const int32_t right = m_rect.left + 2 + ((m_width - 4) * static_cast<int32_t>(m_value) + 50) / 100;
    return std::min(right, m_rect.right - 2);
}

void CCtlProgressPercent::Draw(const CDrawContext& context) {
    context.Frame(m_bar, m_rect, 2);
    context.Fill(m_bar, Rect{m_rect.left + 2, m_rect.top + 2, BarRight(), m_rect.bottom - 2});
    // Drawn last so that the number stays readable over the filled part.
    context.Text(m_textColor, m_rect, TEXT_FLAG_CENTER | TEXT_FLAG_VCENTER | TEXT_FLAG_BOLD, m_shown);
}

}  // namespace MessageBox
