/*
 * Holds the page texture and the small conversions that the library-backed browser relies on:
 * sizes, key codes, UTF-8 text and URLs for the log. The texture keeps its pixels in main memory;
 * a writer takes them from LockForWrite, changes them and ends with UnlockDirty, which alone
 * carries changes to the graphics texture. Without a graphics texture the same calls work on
 * memory only.
 */
#include "Engine/TovekWeb/WebBrowser.h"

#include "Engine/Gr/GrTex.h"

#include <algorithm>

#include <cstring>

#include "Core/Basics/Str.h"
#include "Engine/Input/InputApi.h"

namespace WebBrowser {

namespace {

const WebSize s_defaultTextureSize = {1024, 1024};

}  // namespace

const WebSize* WebDefaultTextureSize() {
    return &s_defaultTextureSize;
}

// Clearing the lowest set bit leaves 0 just for powers of two, which return early along with 0.
// Otherwise p doubles from 1: 1000 gives 1024.
uint32_t WebNextPowerOfTwo(uint32_t value) {
    if (value == 0 || (value & (value - 1)) == 0)
        return value;
    // No higher power fits in 32 bits; without this cap p would shift out to 0 and the loop would
    // never end.
    if (value > 0x80000000u)
        return 0x80000000u;
    uint32_t p = 1;
    while (p < value)
        p <<= 1;
    return p;
}

uint32_t WebKeyCodeToBrowser(uint32_t keyCode) {
    switch (keyCode) {
    case 3:
    case 4:
    case 7:
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
        return keyCode;
    case 19:
        return 46;  // delete
    case 20:
        return 13;  // return
    case 23:
        return 35;  // end
    case 24:
        return 36;  // home
    case 28:
        return 40;  // down
    case 29:
        return 37;  // left
    case 30:
        return 39;  // right
    case 31:
        return 38;  // up
    default:
        return InputKeyGetChar(keyCode);
    }
}

std::string WebToUtf8(const wchar* text) {
    if (!text)
        return std::string();
    std::string out(StrUtf8Bytes(text), '\0');
    StrUtf16ToUtf8(out.data(), text, (uint32_t)out.size());
    // Cuts at the first zero byte, so that unused room in the buffer does not count as text.
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string WebUrlForLog(const char* url) {
    if (!url)
        return std::string();
    const std::string text(url);
    const size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos)
        return text.substr(0, text.find_first_of("?#"));
    const size_t authorityStart = schemeEnd + 3;
    const size_t authorityEnd = text.find_first_of("/?#", authorityStart);
    std::string authority = text.substr(authorityStart, authorityEnd == std::string::npos ? std::string::npos
                                                                                          : authorityEnd - authorityStart);
    // The last '@' ends the user part, so one inside a password is dropped with it: name@host:80
    // becomes host:80.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string path;
    // If a query or fragment follows the host directly, the path stays empty.
    if (authorityEnd != std::string::npos && text[authorityEnd] == '/') {
        const size_t pathEnd = text.find_first_of("?#", authorityEnd);
        path = text.substr(authorityEnd, pathEnd == std::string::npos ? std::string::npos : pathEnd - authorityEnd);
    }
    return text.substr(0, authorityStart) + authority + path;
}

CWebTexture::CWebTexture(uint32_t width, uint32_t height, uint32_t flags)
    : m_width(width), m_height(height), m_flags(flags), m_pixels((size_t)width * height * 4) {
    // One level: the flags hold the no-mip-maps bit. A side under 4 pixels
    // makes no graphics texture.
    if (GrTexGetDevice() && width >= 4 && height >= 4)
        m_grTexture = GrTex2dCreate(WEB_TEXTURE_FORMAT, Coord2u(width, height), 0, flags, WEB_TEXTURE_CATEGORY);
}

CWebTexture::~CWebTexture() {
    if (CIGrTexture* texture = m_grTexture) {
        m_grTexture = nullptr;
        texture->Release();
    }
}

// Takes no real lock. The address stays the same for the texture's life, as the vector is never
// resized.
uint8_t* CWebTexture::LockForWrite() {
    return m_pixels.empty() ? nullptr : m_pixels.data();
}

void CWebTexture::UnlockDirty(uint32_t count, const WebDirtyRect* rects) {
    // The rectangles are kept as given, uncut, even when there is no graphics texture to update.
    m_lastDirty.assign(rects, rects + count);
    if (!m_grTexture || m_pixels.empty())
        return;
    // One write of the rectangles' bounds (cut to the texture): the device
    // brings a whole level up to date on each write, so one write of the
    // union costs less than one a rectangle.
    int64_t x0 = m_width, y0 = m_height, x1 = 0, y1 = 0;
    // The bounds start inside out, so with no usable rectangle x0 stays at or above x1 and nothing
    // is written. Rectangles (-5, 0, 10, 10) and (20, 30, 40, 50) give the bounds (0, 0, 40, 50).
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t left = std::clamp<int64_t>(rects[i].left, 0, m_width);
        const int64_t top = std::clamp<int64_t>(rects[i].top, 0, m_height);
        const int64_t right = std::clamp<int64_t>(rects[i].right, 0, m_width);
        const int64_t bottom = std::clamp<int64_t>(rects[i].bottom, 0, m_height);
        if (left >= right || top >= bottom)
            continue;
        x0 = std::min(x0, left);
        y0 = std::min(y0, top);
        x1 = std::max(x1, right);
        y1 = std::max(y1, bottom);
    }
    if (x0 >= x1 || y0 >= y1)
        return;
    // One level, so one pointer, to the start of the whole image; memory and graphics texture
    // share coordinates, hence the same corner twice.
    uint8_t* rows[1] = {m_pixels.data()};
    GrTex2dUpdateRect(m_grTexture, rows, WEB_TEXTURE_FORMAT, Coord2u(m_width, m_height),
                      Coord2u((uint32_t)x0, (uint32_t)y0), (uint32_t)x0, (uint32_t)y0, (uint32_t)x1, (uint32_t)y1);
}

}  // namespace WebBrowser
