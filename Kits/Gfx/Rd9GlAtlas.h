#pragma once
// Shared pages for small textures: a texture of one level in a plain format
// keeps a copy of its texels in a page of its format, so that draws that
// change between such textures bind one page and move its place in the
// page instead of binding another texture. The pixel stage clamps the
// coordinates half a texel inside the place and moves them there; drawn
// with clamped addressing this samples what the texture itself gives.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace rd9 {

struct GlAtlasFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
    std::array<GLint, 4> swizzle;
    bool operator==(const GlAtlasFormat&) const = default;
};

struct GlAtlasPlace {
    GLuint page = 0;  // 0: none
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t group = 0;
    uint16_t pageIndex = 0;
    uint16_t shelf = 0;
};

class CGlAtlas {
public:
    static constexpr uint32_t PAGE_SIZE = 2048;
    static constexpr uint32_t MAX_SIDE = 1024;
    static constexpr uint32_t MAX_TEXELS = 256 * 512;
    static constexpr uint32_t MAX_PAGES = 4;  // a format's

    CGlAtlas() = default;
    ~CGlAtlas();
    CGlAtlas(const CGlAtlas&) = delete;
    CGlAtlas& operator=(const CGlAtlas&) = delete;

    // Whether a texture of this size may have a place.
    static bool Fits(uint32_t width, uint32_t height);
    // A place for a texture of the size and format; false when the pages
    // of the format are full.
    bool Take(const GlAtlasFormat& format, uint32_t width, uint32_t height, GlAtlasPlace* place);
    // The place goes back to its page.
    void Give(const GlAtlasPlace& place);
    // Writes a texture's texels (rows of its width, tightly packed) into its
    // place; unit 0's binding is kept.
    void Write(const GlAtlasPlace& place, const void* texels);
    // The two rows the pixel stage reads for a unit: the scale and offset
    // into the page, and the clamp of the texture's own coordinates.
    static void Rows(const GlAtlasPlace& place, float rows[2][4]);
    // The rows of a unit that samples a texture of its own.
    static void IdentityRows(float rows[2][4]);

    uint32_t PageCount() const;

private:
    struct Shelf {
        uint32_t y;
        uint32_t height;
        uint32_t used;  // width taken from the left
        // Places given back, as (x, width), taken again first.
        std::vector<std::pair<uint32_t, uint32_t>> free;
    };
    struct Page {
        GLuint name;
        std::vector<Shelf> shelves;
        uint32_t top = 0;  // height taken by shelves
    };
    struct Group {
        GlAtlasFormat format;
        std::vector<Page> pages;
    };
    bool TakeIn(Group& group, uint16_t groupIndex, uint32_t width, uint32_t height, GlAtlasPlace* place);
    static GLuint MakePage(const GlAtlasFormat& format);

    std::vector<Group> m_groups;
};

}  // namespace rd9
