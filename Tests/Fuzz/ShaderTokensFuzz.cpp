// Shader token streams as material files hand them to the device: each
// input, read as little-endian words, is checked; a stream that passes
// disassembles to text that assembles back to the same program, and its
// translation either succeeds or fails without harm.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Kits/Gfx/Rd9Shader.h"

#include <cstring>

namespace {

// Seeds and inputs are the same thing here, the raw bytes of shader words: Assembled makes them
// from text, and FuzzOne turns them back into words. A program that parses goes to text, through
// the assembler and to text again, and is then translated. Text that does not assemble gives an
// empty seed.
FuzzBytes Assembled(const char* text) {
    std::vector<uint32_t> tokens;
    std::string error;
    if (!rd9::ShaderAssemble(text, &tokens, &error))
        return {};
    FuzzBytes bytes(tokens.size() * 4);
    memcpy(bytes.data(), tokens.data(), bytes.size());
    return bytes;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    // One to three bytes at the end are dropped: 11 bytes give two words.
    std::vector<uint32_t> tokens(size / 4);
    // An empty vector may have a null pointer, which memcpy must not get even for zero bytes. The
    // parser still sees the empty stream.
    if (!tokens.empty())
        memcpy(tokens.data(), data, tokens.size() * 4);
    rd9::ShaderProgram program;
    std::string error;
    if (!rd9::ShaderParse(tokens.data(), static_cast<uint32_t>(tokens.size()), &program, &error))
        return;
    const std::string text = rd9::ShaderDisassemble(program);
    std::vector<uint32_t> again;
    // From here on failure is not allowed: whatever the parser accepts must have a text that the
    // assembler takes.
    FUZZ_CHECK(rd9::ShaderAssemble(text.c_str(), &again, &error));
    rd9::ShaderProgram reread;
    FUZZ_CHECK(rd9::ShaderParse(again.data(), static_cast<uint32_t>(again.size()), &reread, &error));
    // Texts are compared, not words, so the assembler may encode the same program differently.
    FUZZ_CHECK(rd9::ShaderDisassemble(reread) == text);
    rd9::ShaderGlsl glsl;
    // A refused translation is a valid outcome; just a success has to bring a body.
    if (rd9::ShaderTranslate(program, &glsl, &error))
        FUZZ_CHECK(!glsl.body.empty());
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Covers constants addressed through a0 and aL, and a loop.
    seeds->push_back({"vs3", Assembled("vs_3_0\ndef c10, 1, 2, 0, 1\ndefi i0, 3, 0, 1, 0\ndcl_position v0\n"
                                       "dcl_texcoord1 v1\ndcl_position o0\ndcl_texcoord0 o1\nmova a0.x, v1.x\n"
                                       "m4x4 o0, v0, c[a0.x + 4]\nloop aL, i0\nadd r0, r0, c[aL + 20]\nendloop\n"
                                       "mov_sat o1, -r0.yxzw\n")});
    seeds->push_back({"ps3", Assembled("ps_3_0\ndcl_texcoord0 v0.xy\ndcl_2d s0\ndcl_cube s1\ndefb b0, true\n"
                                       "texld r0, v0, s0\nif b0\ntexldb r1, v0, s1\nelse\nmov r1, c0\nendif\n"
                                       "ifc_lt r0.x, c1.x\ntexkill r0\nendif\ncmp oC0, r0, r1_abs, -r0\n")});
    seeds->push_back({"vs2", Assembled("vs_2_0\ndcl_position v0\ndcl_color v1\nm4x4 oPos, v0, c0\nmov oD0, v1\n"
                                       "rep i1\nsincos r1.xy, r2.x, c4, c5\nendrep\nmov oT0, r1\n")});
    seeds->push_back({"ps2", Assembled("ps_2_0\ndcl t0.xy\ndcl v0\ndcl_2d s0\ntexldp r0, t0, s0\n"
                                       "dp2add r1, r0, c0, c1.x\nmul oC0, r0, v0\n")});
}
