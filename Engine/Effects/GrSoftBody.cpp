/*
 * Keeps private copies of a mesh's vertices and indices and hands them out unchanged whenever the
 * renderer asks for geometry. Creation validates the buffers, copies them, measures the bounds
 * once and returns an object that is both the soft body interface and the dynaset. The two sides
 * are counted separately: the interface count as a whole owns one dynaset reference, and creation
 * leaves a second one for GrSoftBodyReleaseDynaset to drop.
 */
#include "Engine/Effects/GrSoftBody.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

// The interface's count keeps one reference on the dynaset part, so the
// soft body lives until both the interface's holders and the dynaset's
// holders have let go (whichever is last).
class CGrSoftBody final : public IGrSoftBody, public CIGrDynaset {
public:
    CGrSoftBody(uint32_t transformCount, const uint32_t* transforms)
        : CIGrDynaset(0, nullptr, transformCount, transforms, GR_DYNASET_TYPE_GENERIC) {}

    // IGrSoftBody
    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        // The last interface reference gives back the one dynaset reference behind it. Testing the
        // count first keeps a surplus release from wrapping zero round to a huge count.
        if (m_refCount && !--m_refCount)
            CIGrDynaset::Release();
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }
    void Unused4(uint32_t) override {}
    CIGrDynaset* GetDynaset() override { return this; }

    // CIGrDynaset
    uint32_t GetVertexFormat() const override { return m_vertexFormat; }
    uint32_t NeedsConversion(uint32_t) const override { return 0; }
    void Output(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount, uint16_t* indices,
                const GrDynasetConvertArgs&, uint32_t* converted) override {
        // Worked out before the asserts so that a mismatch also returns early when execution
        // continues past them, leaving the caller's buffers and the converted flag untouched. The
        // product is taken in size_t so that it cannot wrap at 32 bits.
        const bool fits = destFvf == m_vertexFormat && vertexCount == m_vertexCount && indexCount == m_ib.size() &&
                          static_cast<size_t>(vertexCount) * GrFvfCalcStride(m_vertexFormat) == m_vb.size();
        ASSERTMSG(destFvf == m_vertexFormat, "vertexFvf == m_vertexFormat");
        ASSERTMSG(vertexCount == m_vertexCount, "vertexCount == m_vertexCount");
        ASSERTMSG(indexCount == m_ib.size(), "indexCount == m_ib.Count()");
        if (!fits)
            return;
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!m_vb.empty())
            memcpy(vertices, m_vb.data(), m_vb.size());
        if (!m_ib.empty())
            memcpy(indices, m_ib.data(), m_ib.size() * sizeof(uint16_t));
        if (converted)
            *converted = 0;
    }
    uint32_t GetIndexCount() const override { return static_cast<uint32_t>(m_ib.size()); }
    uint32_t GetVertexCount() const override { return m_vertexCount; }

    uint32_t m_refCount = 1;
    std::vector<uint16_t> m_ib;
    std::vector<uint8_t> m_vb;
    uint32_t m_vertexCount = 0;
    uint32_t m_vertexFormat = 0;
};

}  // namespace

IGrSoftBody* GrSoftBodyCreate(uint32_t vertexCount, uint32_t vertexFormat, const void* vertices, uint32_t indexCount,
                              const uint16_t* indices, uint32_t transformCount, const uint32_t* transforms,
                              uint32_t reserved) {
    (void)reserved;
    const uint32_t stride = GrFvfCalcStride(vertexFormat);
    // A null buffer is accepted only with a count of zero. The position flag is required because
    // the bounds loop below reads a Vec3 from the start of each vertex.
    if (!(vertexFormat & GR_FVF_POSITION) || (vertexCount && !vertices) || (indexCount && !indices)) {
        LogPrintf(LOG_ERROR, "Softbody: unusable buffers (format 0x%08x, %u vertices, %u indices)", vertexFormat,
                  vertexCount, indexCount);
        return nullptr;
    }
    // With 3 vertices the valid indices are 0 to 2; with none, any index is refused. Output copies
    // indices without checking them again.
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            LogPrintf(LOG_ERROR, "Softbody: index %u names vertex %u of %u", i, indices[i], vertexCount);
            return nullptr;
        }
    }
    auto* body = new CGrSoftBody(transformCount, transforms);
    // One reference for the creation, one held by the interface's count.
    body->CIGrDynaset::AddRef();
    body->CIGrDynaset::AddRef();
    body->m_vertexCount = vertexCount;
    body->m_vertexFormat = vertexFormat;
    body->m_ib.assign(indices, indices + indexCount);
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    // Stores exactly vertexCount * stride bytes, the size that Output compares against before
    // copying.
    body->m_vb.assign(bytes, bytes + static_cast<size_t>(vertexCount) * stride);

    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starting from an inverted infinite box lets the first vertex replace both corners.
    Vec3 lo = {inf, inf, inf};
    Vec3 hi = {-inf, -inf, -inf};
    for (uint32_t i = 0; i < vertexCount; ++i) {
        Vec3 p;
        // Copied bytewise because a vertex inside the raw buffer need not be aligned for a Vec3.
        memcpy(&p, bytes + static_cast<size_t>(i) * stride, sizeof(p));
        lo = MathMinVector(lo, p);
        hi = MathMaxVector(hi, p);
    }
    if (vertexCount) {
        GrDynasetSetBoundsMinMax(body, lo, hi, 0);
    } else {
        // No vertices: the box stays empty (minimum above maximum).
        body->m_center = {0, 0, 0, 0};
        body->m_extent = {-inf, -inf, -inf, 0};
        body->m_worldSpace = 0;
    }
    char text[17];
    GrFvfGetName(text, sizeof(text), vertexFormat);
    LogPrintf(LOG_PERF, "Softbody vertex format: %s", text);
    return body;
}

void GrSoftBodyReleaseDynaset(IGrSoftBody* softBody) {
    ASSERTMSG(softBody, "softBody");
    // A null soft body is asserted and otherwise ignored.
    if (softBody)
        softBody->GetDynaset()->Release();
}
