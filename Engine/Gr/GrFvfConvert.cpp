/*
 * Rewrites runs of vertices from one format to another with a single set of per-vertex templates
 * that serves two paths. ConvertFvf settles plain copies, refusals and empty runs first, then
 * hands the run to a registered CFvfConverter or to FvfConvertGeneric. Both end in ConvertRun,
 * which sends each vertex through ConvertVertex or TransformVertex. The templates take formats and
 * offsets from one object, FvfRuntime with run-time values or FvfConst with constants, so a change
 * to the vertex code reaches both paths. The offsets hold only for formats that FvfRefusal passes,
 * so that check has to come before either path.
 */
#include "Engine/Gr/GrFvfConvert.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrFvf.h"

#include <cstring>

namespace {

// Each mask joins the two encodings of one field. A checked format holds at most one bit of each,
// so a nonzero dst & src & mask means both sides use the same encoding. For frames and positions
// that is enough to copy the bytes; compressed normals also need equal packing options.
constexpr uint32_t FVF_FRAMES = GR_FVF_TANGENT_FRAME | GR_FVF_TANGENT_FRAME_DEC3;
constexpr uint32_t FVF_NORMALS = GR_FVF_NORMAL | GR_FVF_NORMAL_COMPRESSED;
constexpr uint32_t FVF_POSITIONS = GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED;
// Bits for which FvfLayout has no offset. Bits 24, 25 and 27 still count in GrFvfCalcStride, so a
// format with one of them would get a layout stride smaller than its real one.
constexpr uint32_t FVF_UNLAID = GR_FVF_BIT24 | GR_FVF_BIT25 | GR_FVF_BIT27 | 0xC0000000u;

// Field offsets of a checked format.
struct FvfLayout {
    uint32_t pos, weights, group, normal, diffuse, tangent, bitangent, frame, tex, stride;
    uint32_t sets;  // texture-coordinate sets, float or half
    // Bytes per set: 4 for two halves, 8 for two floats. It is also 8 for a format without sets,
    // where sets is 0 and the stride gains nothing.
    uint32_t setSize;
};

// Adds up field sizes in storage order. For 0x36D the group lies at 12, the normal at 16, the
// tangent at 28, the bitangent at 40 and the two float sets at 52, giving a stride of 68. An
// absent field gets the offset of whatever follows it, so test the format bit before using an
// offset.
constexpr FvfLayout FvfLayoutOf(uint32_t fvf) {
    FvfLayout l{};
    uint32_t off = 0;
    l.pos = off;
    off += fvf & GR_FVF_POSITION ? 12 : fvf & GR_FVF_POSITION_COMPRESSED ? 6 : 0;
    l.weights = off;
    off += fvf & GR_FVF_WEIGHTS ? 4 : 0;
    l.group = off;
    off += fvf & GR_FVF_GROUP ? 4 : 0;
    l.normal = off;
    off += fvf & GR_FVF_NORMAL ? 12 : fvf & GR_FVF_NORMAL_COMPRESSED ? 4 : 0;
    l.diffuse = off;
    off += fvf & GR_FVF_DIFFUSE ? 4 : 0;
    l.tangent = off;
    off += fvf & GR_FVF_TANGENT ? 12 : 0;
    l.bitangent = off;
    off += fvf & GR_FVF_BITANGENT ? 12 : 0;
    l.frame = off;
    off += fvf & FVF_FRAMES ? 12 : 0;
    l.tex = off;
    const bool half = fvf & GR_FVF_TEXCOORD_F16_BITS;
    l.sets = half ? GR_FVF_TEXCOORD_COUNT_F16(fvf) : GR_FVF_TEXCOORD_COUNT(fvf);
    l.setSize = half ? 4 : 8;
    l.stride = off + l.sets * l.setSize;
    return l;
}

// The formats of a run, known at run time (the generic loop) or at compile
// time (a compiled converter); the per-vertex code is the same.
struct FvfRuntime {
    uint32_t dst, src;
    bool xform;
    FvfLayout dl, sl;
};

// Has the same member names as FvfRuntime, but as static constants, so the format tests in the
// shared templates can be resolved when a converter is compiled.
template <uint32_t D, uint32_t S, bool X>
struct FvfConst {
    static constexpr uint32_t dst = D, src = S;
    static constexpr bool xform = X;
    static constexpr FvfLayout dl = FvfLayoutOf(D), sl = FvfLayoutOf(S);
};

// These helpers go through memcpy because fields need not be aligned: after a 6-byte compressed
// position the next field starts at offset 6.
inline Vec3 Load3(const uint8_t* p) {
    Vec3 v;
    std::memcpy(&v, p, 12);
    return v;
}
inline void Store3(uint8_t* p, const Vec3& v) {
    std::memcpy(p, &v, 12);
}
inline uint32_t Load32(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
inline void Store32(uint8_t* p, uint32_t w) {
    std::memcpy(p, &w, 4);
}
// The packed word does not tell its own packing. For a frame the caller takes dec3 from the format
// bit, for a lone compressed normal from the conversion options.
inline Vec3 Unpack(uint32_t word, bool dec3) {
    return dec3 ? MathVec3FromPacked32(word) : MathVec3FromPackedNormal(word);
}
inline uint32_t Pack(const Vec3& v, bool dec3) {
    return dec3 ? MathVec3ToPacked32(v) : MathVec3ToPackedNormal(v);
}
// The matrix is three rows of four, with the translation in elements 3, 7 and 11. Scaling by 2 and
// moving by (0, 0, 4) takes (1, 1, 1) to (2, 2, 6).
inline Vec3 XformPoint(const float* e, const Vec3& p) {
    return {e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3], e[4] * p.x + e[5] * p.y + e[6] * p.z + e[7],
            e[8] * p.x + e[9] * p.y + e[10] * p.z + e[11]};
}
// Leaves out the translation, as suits a direction, and does not renormalise: a matrix that scales
// by 2 turns (0, 1, 0) into (0, 2, 0).
inline Vec3 XformDir(const float* e, const Vec3& p) {
    return {e[0] * p.x + e[1] * p.y + e[2] * p.z, e[4] * p.x + e[5] * p.y + e[6] * p.z,
            e[8] * p.x + e[9] * p.y + e[10] * p.z};
}
// With the table {1, 0}, group 0 selects matrix 1. Nothing is range-checked, so each index used
// must lie inside the table, and the result inside the matrix array.
inline uint32_t MatrixIndex(const uint32_t* table, uint32_t index) {
    return table ? table[index] : index;
}

// The axes stand in for missing source fields: X for the normal, Y for the tangent and Z for the
// bitangent when a frame is built. X also serves as the missing position and, in TransformVertex,
// as the missing separate tangent and bitangent.
constexpr Vec3 kAxisX{1, 0, 0}, kAxisY{0, 1, 0}, kAxisZ{0, 0, 1}, kZero{0, 0, 0};

// The source position widened to floats; (1, 0, 0) without one.
template <class F>
inline Vec3 ReadPosition(const F& f, const uint8_t* s) {
    if (f.src & GR_FVF_POSITION)
        return Load3(s + f.sl.pos);
    if (f.src & GR_FVF_POSITION_COMPRESSED) {
        uint16_t half[3];
        std::memcpy(half, s + f.sl.pos, 6);
        return BoundsHalfToVec(half);
    }
    return kAxisX;
}

// Does nothing when the destination has no position, so only the encoding needs choosing here.
template <class F>
inline void WritePosition(const F& f, uint8_t* d, const Vec3& v) {
    if (f.dst & GR_FVF_POSITION) {
        Store3(d + f.dl.pos, v);
    } else if (f.dst & GR_FVF_POSITION_COMPRESSED) {
        uint16_t half[3];
        BoundsVecToHalf(v, half);
        std::memcpy(d + f.dl.pos, half, 6);
    }
}

// The source normal as floats; (1, 0, 0) without one.
template <class F>
inline Vec3 ReadNormal(const F& f, const uint8_t* s, bool readDec3) {
    if (f.src & GR_FVF_NORMAL)
        return Load3(s + f.sl.normal);
    if (f.src & GR_FVF_NORMAL_COMPRESSED)
        return Unpack(Load32(s + f.sl.normal), readDec3);
    return kAxisX;
}

// writeDec3 matters only for a compressed destination normal; a float normal is stored as given,
// without normalising.
template <class F>
inline void WriteNormal(const F& f, uint8_t* d, const Vec3& n, bool writeDec3) {
    if (f.dst & GR_FVF_NORMAL)
        Store3(d + f.dl.normal, n);
    else if (f.dst & GR_FVF_NORMAL_COMPRESSED)
        Store32(d + f.dl.normal, Pack(n, writeDec3));
}

// The source pointer is read only when has is true; for an absent field it points at other data.
// With keep set and no source field, the destination bytes stay as they were. The value must
// supply at least size bytes.
inline void CopyOrDefault(uint8_t* d, const uint8_t* s, uint32_t size, bool has, const void* value, bool keep) {
    if (has)
        std::memcpy(d, s, size);
    else if (!keep)
        std::memcpy(d, value, size);
}

// The normal, tangent and bitangent a frame is built from: the source's
// frame, or its separate fields with (1,0,0), (0,1,0), (0,0,1) for those it
// lacks.
template <class F>
inline void ReadFrame(const F& f, const uint8_t* s, bool readDec3, Vec3 out[3]) {
    if (f.src & FVF_FRAMES) {
        // A frame's packing comes from its own format bit; readDec3 applies only to the separate
        // compressed normal read further down.
        const bool dec3 = f.src & GR_FVF_TANGENT_FRAME_DEC3;
        for (uint32_t k = 0; k < 3; ++k)
            out[k] = Unpack(Load32(s + f.sl.frame + 4 * k), dec3);
        return;
    }
    out[0] = ReadNormal(f, s, readDec3);
    out[1] = f.src & GR_FVF_TANGENT ? Load3(s + f.sl.tangent) : kAxisY;
    out[2] = f.src & GR_FVF_BITANGENT ? Load3(s + f.sl.bitangent) : kAxisZ;
}

// Writes a frame to the destination's frame, or over its separate fields.
template <class F>
inline void WriteFrame(const F& f, uint8_t* d, const Vec3 v[3], bool writeDec3) {
    if (f.dst & FVF_FRAMES) {
        const bool dec3 = f.dst & GR_FVF_TANGENT_FRAME_DEC3;
        for (uint32_t k = 0; k < 3; ++k)
            Store32(d + f.dl.frame + 4 * k, Pack(v[k], dec3));
        return;
    }
    // Each separate field is written only if the destination has it, so a frame can feed a
    // destination with a normal alone.
    if (f.dst & GR_FVF_BITANGENT)
        Store3(d + f.dl.bitangent, v[2]);
    if (f.dst & GR_FVF_TANGENT)
        Store3(d + f.dl.tangent, v[1]);
    WriteNormal(f, d, v[0], writeDec3);
}

// Goes set by set: copies equal precisions, converts unequal ones, and fills sets beyond the
// source's count with zeros unless keep is set. Surplus source sets are dropped. A float pair
// (0.5, 65504) becomes the halves 0x3800 and 0x7BFF.
template <class F>
inline void ConvertTexcoords(const F& f, uint8_t* d, const uint8_t* s, bool keep) {
    uint8_t* dt = d + f.dl.tex;
    const uint8_t* st = s + f.sl.tex;
    const bool dHalf = f.dst & GR_FVF_TEXCOORD_F16_BITS;
    const bool sHalf = f.src & GR_FVF_TEXCOORD_F16_BITS;
    for (uint32_t i = 0; i < f.dl.sets; ++i, dt += f.dl.setSize, st += f.sl.setSize) {
        // This test has to come first. A source without sets counts as float, so the copy and
        // conversion branches would otherwise read past its vertex.
        if (i >= f.sl.sets) {
            if (!keep)
                std::memset(dt, 0, f.dl.setSize);
        } else if (dHalf == sHalf) {
            std::memcpy(dt, st, f.dl.setSize);
        } else if (dHalf) {
            float uv[2];
            std::memcpy(uv, st, 8);
            const uint16_t h[2] = {FvfFloatToHalf(uv[0]), FvfFloatToHalf(uv[1])};
            std::memcpy(dt, h, 4);
        } else {
            uint16_t h[2];
            std::memcpy(h, st, 4);
            const float uv[2] = {FvfHalfToFloat(h[0]), FvfHalfToFloat(h[1])};
            std::memcpy(dt, uv, 8);
        }
    }
}

// Converts one vertex without a matrix. Fields present on both sides in the same encoding are
// copied as bytes, which avoids rounding; the others are converted or given defaults. The frame
// step comes after the separate fields because a source frame overwrites the defaults put there.
template <class F>
inline void ConvertVertex(const F& f, uint8_t* d, const uint8_t* s, uint32_t options) {
    const bool keep = options & GR_FVF_CONVERT_KEEP;
    const bool writeDec3 = options & GR_FVF_CONVERT_WRITE_DEC3;
    const bool readDec3 = options & GR_FVF_CONVERT_READ_DEC3;
    static constexpr uint32_t zero[3] = {};

    if (f.dst & FVF_POSITIONS) {
        // The size can be taken from the destination alone: a common bit means the source has the
        // same encoding.
        if ((f.dst & f.src & FVF_POSITIONS) != 0)
            std::memcpy(d + f.dl.pos, s + f.sl.pos, f.dst & GR_FVF_POSITION ? 12 : 6);
        else if ((f.src & FVF_POSITIONS) || !keep)
            WritePosition(f, d, ReadPosition(f, s));
    }
    if (f.dst & GR_FVF_WEIGHTS)
        CopyOrDefault(d + f.dl.weights, s + f.sl.weights, 4, f.src & GR_FVF_WEIGHTS, zero, keep);
    if (f.dst & GR_FVF_GROUP)
        CopyOrDefault(d + f.dl.group, s + f.sl.group, 4, f.src & GR_FVF_GROUP, zero, keep);
    if (f.dst & FVF_NORMALS) {
        // Two compressed normals are copied only when the read and write packings agree; otherwise
        // the word is unpacked with one and repacked with the other.
        if ((f.dst & f.src & GR_FVF_NORMAL) || ((f.dst & f.src & GR_FVF_NORMAL_COMPRESSED) && writeDec3 == readDec3))
            std::memcpy(d + f.dl.normal, s + f.sl.normal, f.dst & GR_FVF_NORMAL ? 12 : 4);
        else if ((f.src & FVF_NORMALS) || !keep)
            WriteNormal(f, d, ReadNormal(f, s, readDec3), writeDec3);
    }
    if (f.dst & GR_FVF_DIFFUSE)
        CopyOrDefault(d + f.dl.diffuse, s + f.sl.diffuse, 4, f.src & GR_FVF_DIFFUSE, zero, keep);
    if (f.dst & GR_FVF_TANGENT)
        CopyOrDefault(d + f.dl.tangent, s + f.sl.tangent, 12, f.src & GR_FVF_TANGENT, zero, keep);
    if (f.dst & GR_FVF_BITANGENT)
        CopyOrDefault(d + f.dl.bitangent, s + f.sl.bitangent, 12, f.src & GR_FVF_BITANGENT, zero, keep);
    if (f.dst & FVF_FRAMES) {
        // True only for two frames of the same kind. Copying keeps the exact words, which
        // unpacking and repacking might not give back.
        if (f.dst & f.src & FVF_FRAMES) {
            // One source normal, tangent or bitangent is enough to write the whole frame, even
            // with keep. From 0x109 to 0x181 the normal comes from the source, while the tangent
            // and bitangent become (0, 1, 0) and (0, 0, 1).
            std::memcpy(d + f.dl.frame, s + f.sl.frame, 12);
        } else if (!keep || (f.src & (FVF_FRAMES | FVF_NORMALS | GR_FVF_TANGENT | GR_FVF_BITANGENT))) {
            Vec3 v[3];
            ReadFrame(f, s, readDec3, v);
            WriteFrame(f, d, v, writeDec3);
        }
    } else if (f.src & FVF_FRAMES) {
        // The source has a frame and the destination does not, so the frame is unpacked over
        // whichever separate fields exist, replacing what the steps above wrote.
        Vec3 v[3];
        ReadFrame(f, s, readDec3, v);
        WriteFrame(f, d, v, writeDec3);
    }
    ConvertTexcoords(f, d, s, keep);
}

// The vertex's matrix: its blend of up to four weighted matrices, its
// group's or the first.
template <class F>
inline const float* VertexMatrix(const F& f, const uint8_t* s, const uint32_t* table, const Mat34* matrices,
                                 float* blend) {
    // The indices are read from the group field, which is why ConvertFvf refuses a transform of
    // weights without a group. The result is the caller's blend buffer, so it lives only as long
    // as that buffer; the other branches point into the matrix array.
    if (f.src & GR_FVF_WEIGHTS) {
        uint8_t w[4], index[4];
        std::memcpy(w, s + f.sl.weights, 4);
        std::memcpy(index, s + f.sl.group, 4);
        // The first influence starts the sum and is read even at weight 0, so index[0] must be
        // valid in a weighted vertex.
        const float* m = matrices[MatrixIndex(table, index[0])].m;
        const float k = w[0] / 255.0f;
        for (uint32_t j = 0; j < 12; ++j)
            blend[j] = k * m[j];
        for (uint32_t i = 1; i < 4; ++i) {
            // A later zero weight is skipped before its index is looked up, so that index may be
            // out of range. The weights are not renormalised: 128 and 127 add up to 255 and so to
            // a full matrix, while smaller sums shrink the result, translation included.
            if (!w[i])
                continue;
            const float* mi = matrices[MatrixIndex(table, index[i])].m;
            const float ki = w[i] / 255.0f;
            for (uint32_t j = 0; j < 12; ++j)
                blend[j] += ki * mi[j];
        }
        return blend;
    }
    // Only the first byte of the group field selects the matrix.
    if (f.src & GR_FVF_GROUP)
        return matrices[MatrixIndex(table, s[f.sl.group])].m;
    return matrices[MatrixIndex(table, 0)].m;
}

// Converts one vertex through its matrix. Weights and group are not written, since ConvertFvf
// refuses destinations that hold them when transforming. Position, normal and frame vectors go
// through floats even when both sides share an encoding, because their values change.
template <class F>
inline void TransformVertex(const F& f, uint8_t* d, const uint8_t* s, const uint32_t* table, const Mat34* matrices,
                            uint32_t options) {
    const bool keep = options & GR_FVF_CONVERT_KEEP;
    const bool writeDec3 = options & GR_FVF_CONVERT_WRITE_DEC3;
    const bool readDec3 = options & GR_FVF_CONVERT_READ_DEC3;
    static constexpr uint32_t zero = 0;
    float blend[12];
    const float* m = VertexMatrix(f, s, table, matrices, blend);

    if ((f.dst & FVF_POSITIONS) && ((f.src & FVF_POSITIONS) || !keep))
        WritePosition(f, d, XformPoint(m, ReadPosition(f, s)));
    // Keep is not consulted here: without a source normal, (1, 0, 0) is turned by the matrix and
    // written.
    if (f.dst & FVF_NORMALS)
        WriteNormal(f, d, XformDir(m, ReadNormal(f, s, readDec3)), writeDec3);
    if (f.dst & GR_FVF_DIFFUSE)
        CopyOrDefault(d + f.dl.diffuse, s + f.sl.diffuse, 4, f.src & GR_FVF_DIFFUSE, &zero, keep);
    // Separate tangents and bitangents are copied without turning. The missing-field default is
    // (1, 0, 0) here, where ConvertVertex uses zeros. If the source has a frame, the step below
    // writes the turned vectors over both.
    if (f.dst & GR_FVF_TANGENT)
        CopyOrDefault(d + f.dl.tangent, s + f.sl.tangent, 12, f.src & GR_FVF_TANGENT, &kAxisX, keep);
    if (f.dst & GR_FVF_BITANGENT)
        CopyOrDefault(d + f.dl.bitangent, s + f.sl.bitangent, 12, f.src & GR_FVF_BITANGENT, &kAxisX, keep);
    // Runs when either side has a frame, and after the separate fields so that its turned vectors
    // win. With keep, a source that has none of these vectors leaves the destination frame alone.
    if (((f.dst | f.src) & FVF_FRAMES) &&
        (!keep || (f.src & (FVF_FRAMES | FVF_NORMALS | GR_FVF_TANGENT | GR_FVF_BITANGENT)))) {
        Vec3 v[3];
        ReadFrame(f, s, readDec3, v);
        for (Vec3& e : v)
            e = XformDir(m, e);
        WriteFrame(f, d, v, writeDec3);
    }
    ConvertTexcoords(f, d, s, keep);
}

// Takes both pointers by reference and leaves them one past the last vertex, which lets a compiled
// converter compare them with the ends it was given.
template <class F>
inline void ConvertRun(const F& f, uint8_t*& d, const uint8_t*& s, uint32_t count, const uint32_t* table,
                       const Mat34* matrices, uint32_t options) {
    const uint32_t dstStride = f.dl.stride, srcStride = f.sl.stride;
    for (uint32_t i = 0; i < count; ++i, d += dstStride, s += srcStride) {
        if (f.xform)
            TransformVertex(f, d, s, table, matrices, options);
        else
            ConvertVertex(f, d, s, options);
    }
}

// Binds one exact triple of destination, source and transform. The triple goes to the base class
// as the key for the registry lookup, and the same values fix the code in Convert.
template <uint32_t D, uint32_t S, bool X>
class CFvfConverter final : public CFvfInterface {
public:
    CFvfConverter() : CFvfInterface({D, S, X ? 1u : 0u}) {
    }
    void Convert(uint8_t* dest, const uint8_t* destEnd, const uint8_t* source, const uint8_t* sourceEnd,
                 uint32_t count, const uint32_t* indexTable, const Mat34* matrices, uint32_t options) const override {
        // Ties the two stride calculations together: ConvertFvf works out the end pointers with
        // GrFvfCalcStride, while ConvertRun steps by the layout's stride.
        static_assert(FvfLayoutOf(D).stride == GrFvfCalcStride(D) && FvfLayoutOf(S).stride == GrFvfCalcStride(S));
        ConvertRun(FvfConst<D, S, X>{}, dest, source, count, indexTable, matrices, options);
        ASSERTMSG(dest == destEnd, "dest == destTerm");
        ASSERTMSG(source == sourceEnd, "source == sourceTerm");
    }
};

// clang-format off
#define FVF_CONVERTERS(X) \
    X(0x1, 0x9, 0)     X(0x9, 0x1, 0)     X(0x9, 0xD, 1)     X(0x101, 0x109, 0) \
    X(0x109, 0x101, 0) X(0x109, 0x109, 1) X(0x101, 0x105, 1) X(0x109, 0x10D, 1) \
    X(0x119, 0x119, 1) X(0x111, 0x111, 1) X(0x301, 0x309, 0) X(0x309, 0x301, 0) \
    X(0x309, 0x309, 1) X(0x309, 0x30D, 1) X(0x701, 0x709, 0) X(0x709, 0x701, 0) \
    X(0x709, 0x709, 1) X(0x709, 0x70D, 1) X(0xF01, 0xF09, 0) X(0xF09, 0xF01, 0) \
    X(0xF09, 0xF09, 1) X(0xF09, 0xF0D, 1) X(0x9, 0x109, 0)   X(0x9, 0x309, 0)   \
    X(0x9, 0x709, 0)   X(0x9, 0xF09, 0)   X(0x9, 0x10D, 1)   X(0x9, 0x30D, 1)   \
    X(0x9, 0x70D, 1)   X(0x9, 0xF0D, 1)   X(0x119, 0x109, 1) X(0x319, 0x109, 1) \
    X(0x319, 0x119, 1) X(0x119, 0x111, 0) X(0x119, 0x169, 1) X(0x181, 0x169, 0) \
    X(0x381, 0x369, 0) X(0x381, 0x36D, 1) X(0x385, 0x36D, 0) X(0x781, 0x769, 0) \
    X(0x781, 0x76D, 1) X(0x785, 0x76D, 0) X(0xF81, 0xF6D, 1) X(0xF85, 0xF6D, 0) \
    X(0xF81, 0xF69, 0) X(0x191, 0x179, 0) X(0x391, 0x379, 0) X(0x791, 0x779, 0) \
    X(0xF91, 0xF79, 0) X(0x197, 0x17F, 0) X(0x187, 0x16F, 0) X(0x387, 0x36F, 0)
// clang-format on

#define FVF_MEMBER(d, s, t) CFvfConverter<d, s, t> conv_##d##_##s##_##t;
// The pasted names, such as conv_0x1_0x9_0, must match the members declared by FVF_MEMBER, and
// must be unique, so a triple may appear only once in the list.
#define FVF_POINTER(d, s, t) &all.conv_##d##_##s##_##t,

struct FvfConverters {
    FVF_CONVERTERS(FVF_MEMBER)
};

// Builds the converters on the first call, so a caller during start-up does not depend on the
// order of static initialisation. Members and table expand from the same list, so a table index is
// a position in that list.
const CFvfInterface* const* Converters() {
    static FvfConverters all;
    static const CFvfInterface* const table[] = {FVF_CONVERTERS(FVF_POINTER)};
    // The count is repeated in FvfConverterCount, so adding a converter means changing both
    // numbers.
    static_assert(sizeof(table) / sizeof(table[0]) == 52);
    return table;
}

// Why a format cannot be converted; null when it can.
const char* FvfRefusal(uint32_t fvf) {
    const uint32_t sets = (fvf & GR_FVF_TEXCOORD_BITS) >> 8;
    const uint32_t halfSets = (fvf & GR_FVF_TEXCOORD_F16_BITS) >> 16;
    if (fvf & FVF_UNLAID)
        return "a field without a layout";
    // A mask filled from bit 0 has no bit in common with itself plus one: 3 & 4 is 0. With a gap,
    // 5 & 6 is 4, and with set 0 missing, 2 & 3 is 2. Gaps matter because the set count comes from
    // the highest bit alone.
    if ((sets & (sets + 1)) || (halfSets & (halfSets + 1)))
        return "texture-coordinate sets not contiguous from set 0";
    if (sets && halfSets)
        return "float and half texture coordinates together";
    // The negations reduce both bits to truth values, so the comparison is true when exactly one
    // of the two is present.
    if (!(fvf & GR_FVF_TANGENT) != !(fvf & GR_FVF_BITANGENT))
        return "a tangent without its bitangent";
    if ((fvf & FVF_FRAMES) && (fvf & (FVF_NORMALS | GR_FVF_TANGENT | GR_FVF_BITANGENT)))
        return "a tangent frame beside a normal, tangent or bitangent";
    // Both encodings together would count twice in GrFvfCalcStride, but the layout makes room for
    // only one.
    if ((fvf & FVF_FRAMES) == FVF_FRAMES || (fvf & FVF_NORMALS) == FVF_NORMALS ||
        (fvf & FVF_POSITIONS) == FVF_POSITIONS)
        return "a field in both precisions";
    return nullptr;
}

// Returns false so that the caller can log and fail in one statement. The 16-byte buffers satisfy
// GrFvfGetName's minimum of 11.
bool FvfRefuse(uint32_t destFvf, uint32_t sourceFvf, bool transform, const char* reason) {
    char from[16], to[16];
    GrFvfGetName(from, sizeof(from), sourceFvf);
    GrFvfGetName(to, sizeof(to), destFvf);
    LogPrintf(LOG_ERROR, "ConvertFvf(): cannot convert '%s' (0x%08X) to '%s' (0x%08X) transform %s: %s", from,
              sourceFvf, to, destFvf, transform ? "true" : "false", reason);
    return false;
}

}  // namespace

uint32_t FvfConverterCount() {
    return 52;
}

const CFvfInterface* FvfConverterGet(uint32_t index) {
    ASSERT(index < FvfConverterCount());
    return Converters()[index];
}

void FvfConvertersRegister() {
    // A registry that is not empty counts as already filled, so this has to run before other
    // converters are added.
    if (ImgFvfConverterCount())
        return;
    const CFvfInterface* const* all = Converters();
    for (uint32_t i = 0; i < FvfConverterCount(); ++i)
        ImgFvfConverterRegister(const_cast<CFvfInterface*>(all[i]));
}

const CFvfInterface* FvfFindConverter(uint32_t destFvf, uint32_t sourceFvf, uint32_t transform) {
    return ImgFvfConverterFind(destFvf, sourceFvf, transform);
}

namespace {

// Returns the registry's destroy function as the exit step that pairs with the registration.
StartupExitFn FvfConvertersStartup() {
    FvfConvertersRegister();
    return ImgFvfConvertersDestroy;
}
STARTUP_INIT(STARTUP_ENGINE_GR_CONVERTERS, "Engine.GrFvfConverters", FvfConvertersStartup);

}  // namespace

// Checks nothing itself: both formats must already have passed FvfRefusal, and a transform needs
// matrices.
void FvfConvertGeneric(uint8_t* dest, uint32_t destFvf, const uint8_t* source, uint32_t sourceFvf, uint32_t count,
                       const uint32_t* indexTable, const Mat34* matrices, uint32_t transform, uint32_t options) {
    const FvfRuntime f{destFvf, sourceFvf, transform != 0, FvfLayoutOf(destFvf), FvfLayoutOf(sourceFvf)};
    ConvertRun(f, dest, source, count, indexTable, matrices, options);
}

bool ConvertFvf(void* dest, uint32_t firstVertex, uint32_t destFvf, const void* source, uint32_t sourceFvf,
                uint32_t count, const uint32_t* indexTable, const Mat34* matrices, uint32_t transform,
                uint32_t options) {
    const uint32_t destStride = GrFvfCalcStride(destFvf);
    // Widened before multiplying, since the product can pass 32 bits: 100,000,000 vertices of 44
    // bytes are 4.4 billion bytes.
    uint8_t* d = static_cast<uint8_t*>(dest) + static_cast<size_t>(firstVertex) * destStride;
    const uint8_t* s = static_cast<const uint8_t*>(source);
    if (destFvf == sourceFvf && !transform) {
        // memcpy must not be given null pointers even for zero bytes, and an empty run may come
        // with them.
        if (count)
            std::memcpy(d, s, static_cast<size_t>(count) * destStride);
        return true;
    }
    // A source that loses its group is transformed unasked, for example 0xD to 0x9 with matrices
    // given. Without matrices the same pair is converted untransformed.
    const bool xform = transform || (destFvf != sourceFvf && (sourceFvf & GR_FVF_GROUP) &&
                                     !(destFvf & GR_FVF_GROUP) && matrices);
    const char* reason = FvfRefusal(sourceFvf);
    if (!reason)
        reason = FvfRefusal(destFvf);
    if (!reason && xform) {
        if (destFvf & (GR_FVF_WEIGHTS | GR_FVF_GROUP))
            reason = "a transformed destination with weights or a group";
        else if (!matrices)
            reason = "a transform without matrices";
        else if ((sourceFvf & GR_FVF_WEIGHTS) && !(sourceFvf & GR_FVF_GROUP))
            reason = "weights without their group";
    }
    if (reason)
        return FvfRefuse(destFvf, sourceFvf, xform, reason);
    // Comes after the checks, so an unsupported pair is refused even for an empty run.
    if (!count)
        return true;
    // Looks up the settled xform, not the caller's transform: 0xD to 0x9 is registered only as a
    // transform, so an implied transform must find it under 1.
    if (const CFvfInterface* converter = FvfFindConverter(destFvf, sourceFvf, xform ? 1 : 0)) {
        const uint32_t sourceStride = GrFvfCalcStride(sourceFvf);
        converter->Convert(d, d + static_cast<size_t>(count) * destStride, s,
                           s + static_cast<size_t>(count) * sourceStride, count, indexTable, matrices, options);
        return true;
    }
    FvfConvertGeneric(d, destFvf, s, sourceFvf, count, indexTable, matrices, xform ? 1 : 0, options);
    return true;
}

bool ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count,
                const uint32_t* indexTable, const Mat34* matrices, uint32_t options) {
    return ConvertFvf(dest, 0, destFvf, source, sourceFvf, count, indexTable, matrices, 0, options);
}

bool ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count) {
    return ConvertFvf(dest, 0, destFvf, source, sourceFvf, count, nullptr, nullptr, 0, 0);
}

// Only the position and the one row that yields the depth are needed. For position (1, 2, 3) and
// row (0, 0, 2, 1) the result is 3 * 2 + 1 = 7. The position is read at offset 0, where a full one
// lies.
void GrFvfCalcVertexDepths(float* out, const void* vertices, uint32_t fvf, uint32_t count,
                           const float (*rows)[4]) {
    ASSERTMSG(fvf & GR_FVF_POSITION, "fvf & GR_FVF_POSITION");
    const uint32_t stride = GrFvfCalcStride(fvf);
    // Uses the helpers from the format header instead of FvfLayoutOf because they allow for bit
    // 27's 16 bytes, for which the layout has no place.
    const uint32_t weightsAt = GrFvfCalcWeightsOffset(fvf), groupAt = GrFvfCalcGroupOffset(fvf);
    const uint8_t* v = static_cast<const uint8_t*>(vertices);
    for (uint32_t i = 0; i < count; ++i, v += stride) {
        const Vec3 p = Load3(v);
        float row[4];
        if (fvf & GR_FVF_WEIGHTS) {
            uint8_t w[4], index[4];
            std::memcpy(w, v + weightsAt, 4);
            std::memcpy(index, v + groupAt, 4);
            for (uint32_t j = 0; j < 4; ++j)
                row[j] = 0;
            // All four rows are read whatever their weights, so each blend index must be valid,
            // even one whose weight is 0. Four zero weights give a depth of 0.
            for (uint32_t k = 0; k < 4; ++k) {
                const float weight = w[k] / 255.0f;
                for (uint32_t j = 0; j < 4; ++j)
                    row[j] += weight * rows[index[k]][j];
            }
        } else {
            // The whole 32-bit group word is the index here, so its upper three bytes must be zero
            // for a small group number.
            const uint32_t index = fvf & GR_FVF_GROUP ? Load32(v + groupAt) : 0;
            std::memcpy(row, rows[index], sizeof(row));
        }
        out[i] = row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3];
    }
}
