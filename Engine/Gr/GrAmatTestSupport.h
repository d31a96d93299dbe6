/*
 * Turns a material described by plain vectors into the bytes of an "AMAT" file. The defaults of
 * the description types already form a small complete material, so a caller changes only the
 * fields it cares about. Write passes the description to WriteDx9s, which builds the packed
 * records as views into the caller's vectors and lets the packfile writer follow them. WriteWith
 * does the same job for a ready-made root record of any version, and WriteDx9sV0 uses it for one
 * fixed old chunk.
 */
#pragma once
// Material files for tests and fuzz seeds, written by the program's own
// packfile writer: a GRMT chunk and a DX9S chunk described by plain vectors.

#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrAmatOld.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace AmatTest {

struct Effect {
    uint64_t key = 0x000000000002CC22ull;
    // Two mask words with no bit set, so no values follow.
    std::vector<uint32_t> renderStates = {0, 0};
    std::vector<uint32_t> samplers;
    uint32_t pixelShader = 0;
    uint32_t vertexShader = 0xFFFFFFFFu;
    std::vector<uint32_t> texGen;
    uint32_t vertexFlags = 0;
    uint32_t flags = 0;
};
struct Technique {
    std::string name = "h";
    uint16_t minVs = 0x200;
    uint16_t minPs = 0x200;
    // One pass with one default effect.
    std::vector<std::vector<Effect>> passes = {{Effect{}}};
};
struct Shader {
    // The Direct3D 9 version token of pixel shader 2.0, then the end token: a shader without
    // instructions.
    std::vector<uint32_t> tokens = {0xFFFF0200u, 0x0000FFFFu};
    std::vector<uint32_t> constRegisters;
    std::vector<uint32_t> constTokens;
    uint16_t cost = 0;
};
struct Sampler {
    uint32_t textureIndex = 0;
    // An empty mask, so no values follow.
    std::vector<uint32_t> state = {0};
};
struct Material {
    AmatGr grmt = {1, 1, 0, 1, 0, 0, 0, 0, 0, {0, 0, 1, 1}};
    // Clearing this or withDx9s leaves that chunk out, which gives files that lack one.
    bool withGrmt = true;
    bool withDx9s = true;
    std::vector<Sampler> samplers;
    std::vector<Shader> shaders = {Shader{}};
    std::vector<Technique> techniques = {Technique{}};
};

template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    // The result is a view, not a copy: it is valid only while the vector lives and does not grow.
    // Take it once the vector is filled.
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

// Writes the DX9S chunk of the description into the packfile.
inline bool WriteDx9s(NPackFile::CPackFile* pack, Material& m) {
    std::vector<DxStateBlock> samplers;
    for (Sampler& s : m.samplers)
        samplers.push_back({s.textureIndex, ArrayOf(s.state)});
    std::vector<DxShaderCode> shaders;
    for (Shader& s : m.shaders)
        shaders.push_back({ArrayOf(s.tokens), ArrayOf(s.constRegisters), ArrayOf(s.constTokens), s.cost});
    // Growing a deque at its end does not move the elements already there, so the pointers to
    // effects stay valid. The same holds for the inner vectors in refs and passes, whose data is
    // already referenced when the next one is added.
    std::deque<DxEffect> effects;
    std::deque<std::vector<DxEffect*>> refs;
    std::deque<std::vector<DxPass>> passes;
    std::vector<DxTechnique> techniques;
    for (Technique& t : m.techniques) {
        passes.emplace_back();
        for (auto& pass : t.passes) {
            refs.emplace_back();
            for (Effect& e : pass) {
                effects.push_back({e.key, ArrayOf(e.renderStates), ArrayOf(e.samplers), e.pixelShader, e.vertexShader,
                                   ArrayOf(e.texGen), {0, nullptr}, e.vertexFlags, e.flags});
                refs.back().push_back(&effects.back());
            }
            // Taken only after the loop has filled the list, since a push_back could move its
            // data.
            passes.back().push_back({ArrayOf(refs.back())});
        }
        techniques.push_back({t.name.c_str(), ArrayOf(passes.back()), t.minVs, t.minPs});
    }
    DxShaderFileData root = {ArrayOf(samplers), ArrayOf(shaders), ArrayOf(techniques)};
    return pack->WriteChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, AmatDx9sType(AMAT_DX9S_VERSION), &root) != 0;
}

// The bytes of the material file; empty when the writer refused it.
inline std::vector<uint8_t> Write(Material& m) {
    // The GRMT chunk goes in before DX9S. After a refused chunk nothing more is written, but the
    // packfile is still released.
    NPackFile::CPackFile* pack = PackFileCreate(AMAT_FILE_TYPE);
    bool ok = true;
    if (m.withGrmt)
        ok = pack->WriteChunk(AMAT_CHUNK_GRMT, AMAT_GRMT_VERSION, AmatGrmtType(AMAT_GRMT_VERSION), &m.grmt) != 0;
    if (ok && m.withDx9s)
        ok = WriteDx9s(pack, m);
    TFArray<uint8_t> out;
    if (ok)
        pack->Write(&out);
    pack->Release();
    return ok ? std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<uint8_t>();
}


// A file with a current GRMT chunk and one chunk of any version.
inline std::vector<uint8_t> WriteWith(uint32_t chunkId, uint32_t version, const PackTypeDef* type, const void* root) {
    const AmatGr grmt = {1, 1, 0, 1, 0, 0, 0, 0, 0, {0, 0, 1, 1}};
    NPackFile::CPackFile* pack = PackFileCreate(AMAT_FILE_TYPE);
    bool ok = pack->WriteChunk(AMAT_CHUNK_GRMT, AMAT_GRMT_VERSION, AmatGrmtType(AMAT_GRMT_VERSION), &grmt) != 0;
    // The second write is skipped when the first one failed.
    ok = ok && pack->WriteChunk(chunkId, version, type, root) != 0;
    TFArray<uint8_t> out;
    if (ok)
        pack->Write(&out);
    pack->Release();
    return ok ? std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<uint8_t>();
}

// A version-0 shader chunk of one pass.
inline std::vector<uint8_t> WriteDx9sV0() {
    using namespace AmatOld;
    std::vector<uint32_t> states = {0x08000000u, 0, 1};
    std::vector<uint32_t> texGen = {7, 9};
    std::vector<uint32_t> tokens = {0xFFFF0200u, 0x0000FFFFu};
    ShaderV0 code = {{2, tokens.data()}, {0, nullptr}, {0, nullptr}};
    PassV0 pass = {{3, states.data()}, {0, nullptr}, 0, 0xFFFFFFFFu, {2, texGen.data()}, {0, nullptr}, 0x40, 0x1};
    TechniqueOld<PassV0> technique = {"high", 1, {1, &pass}, 0x200, 0x200};
    MaterialOf<TechniqueOld<PassV0>> root = {{0, nullptr}, {1, &code}, {1, &technique}};
    // The records above point at one another and at local vectors, so the chunk has to be written
    // before this function returns.
    return WriteWith(AMAT_CHUNK_DX9S, 0, AmatDx9sType(0), &root);
}

}  // namespace AmatTest
