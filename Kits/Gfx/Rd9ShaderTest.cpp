/*
 * Runs small shader texts and raw token lists through the assembler, the reader, the disassembler
 * and the GLSL translator. Text becomes tokens in Assemble, tokens become a program in Parse, and
 * Translate chains both before it asks for GLSL, with an expectation at each stage. The tests of
 * the reader's refusals start from handwritten tokens, while those of the translator's start from
 * text that the reader has to accept first. The generated GLSL is only searched for fragments; no
 * GL context or compiler is involved.
 */
#include <gtest/gtest.h>

#include "Kits/Gfx/Rd9Shader.h"

#include <string>
#include <vector>

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value, which a
// function returning a vector cannot do. After a failure the caller therefore goes on with
// whatever tokens were written.
std::vector<uint32_t> Assemble(const char* text) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(rd9::ShaderAssemble(text, &tokens, &error)) << error << "\n" << text;
    return tokens;
}

// The size handed on is a count of 32-bit tokens, not of bytes.
bool Parse(const std::vector<uint32_t>& tokens, rd9::ShaderProgram* program, std::string* error) {
    return rd9::ShaderParse(tokens.data(), static_cast<uint32_t>(tokens.size()), program, error);
}

// The encodings the device takes: version, instruction length, register
// type split over two fields, masks, swizzles, modifiers, the relative
// address token, def and dcl.
TEST(Rd9Shader, TheAssemblerWritesTheTokenEncoding) {
    const std::vector<uint32_t> tokens = Assemble(
        "vs_3_0\n"
        "def c10, 1, 2, 0, 1 // after the version\n"
        "dcl_texcoord1 v3\n"
        "mov_sat r1.xz, -c[a0.y + 7].wzyx\n"
        "dcl_2d s2\n");
    // Each row is one instruction. In the mov row the length is 3 because the relative source
    // brings a token of its own. Destination 0x80150001 holds mask 5 (x and z) with the saturate
    // bit above it. Source 0xA11B2007 holds the negate modifier, swizzle 0x1B (wzyx, lowest two
    // bits first), the relative bit 0x2000 and index 7; 0xB0550000 is a0 with y in all four
    // places. In the last dcl, sampler type 10 is split into 2 in the high field and 8 at bit 11.
    const std::vector<uint32_t> expected = {
        0xFFFE0300u,
        0x05000051u, 0xA00F000Au, 0x3F800000u, 0x40000000u, 0x00000000u, 0x3F800000u,
        0x0200001Fu, 0x80010005u, 0x900F0003u,
        0x03000001u, 0x80150001u, 0xA11B2007u, 0xB0550000u,
        0x0200001Fu, 0x90000000u, 0xA00F0802u,
        0x0000FFFFu,
    };
    EXPECT_EQ(tokens, expected);
}

// What the disassembler writes the assembler reads back to the same tokens.
TEST(Rd9Shader, DisassemblyAssemblesBackToTheSameTokens) {
    // Between them these cover both stages in models 2 and 3, with flow control, relative
    // constants, matrix macros, modifiers and the special outputs.
    const char* programs[] = {
        "vs_3_0\ndef c10, 1, 2, 0, 1\ndefi i0, 3, 0, 1, 0\ndcl_position v0\ndcl_texcoord1 v1\ndcl_position o0\n"
        "dcl_texcoord o1\nmova a0.x, v1.x\nm4x4 o0, v0, c[a0.x + 4]\nloop aL, i0\nadd r0, r0, c[aL + 20]\nendloop\n"
        "mov_sat o1, -r0.yxzw\nrcp r2.w, r0_abs.w\n",
        "ps_3_0\ndcl_texcoord v0.xy\ndcl_2d s0\ndcl_cube s1\ndefb b0, true\ntexld r0, v0, s0\nif !b0\n"
        "texldb r1, v0, s1\nelse\nmov r1, c0\nendif\nifc_lt r0.x, c1.x\ntexkill r0\nendif\n"
        "cmp_pp oC0, r0, -r1_abs, vFace\nmov oDepth, vPos.x\n",
        "vs_2_0\ndcl_position v0\ndcl_color v1\nm4x4 oPos, v0, c0\nmov oD0, v1\nrep i1\nsincos r1.xy, r2.x, c4, c5\n"
        "endrep\nmov oT0, r1\nmov oFog, r1.x\n",
        "ps_2_0\ndcl t0.xy\ndcl v0\ndcl_2d s0\ntexldp r0, t0, s0\ndp2add r1, r0, c0, c1.x\nmul oC0, r0, v0\n",
    };
    for (const char* text : programs) {
        const std::vector<uint32_t> tokens = Assemble(text);
        rd9::ShaderProgram program;
        std::string error;
        ASSERT_TRUE(Parse(tokens, &program, &error)) << error << "\n" << text;
        // The comparison is made on tokens, not on text, so the disassembler may differ from the
        // source in spacing or number format as long as the meaning is kept.
        const std::string disassembly = rd9::ShaderDisassemble(program);
        EXPECT_EQ(Assemble(disassembly.c_str()), tokens) << disassembly;
    }
}

// Streams from data are checked before anything is made from them.
TEST(Rd9Shader, TheReaderRefusesStreamsItCannotRunSafely) {
    struct Case {
        const char* what;
        std::vector<uint32_t> tokens;
    };
    // The length sits in bits 24 to 27 and the opcode in the low 16 bits, so 0x03000001 in the
    // cases below is the same mov claiming three parameter tokens.
    const uint32_t mov = 0x02000001u;  // mov with two parameter tokens
    // Each stream is meant to break one rule and otherwise be well formed, so that a refusal
    // points at that rule. The register cases sit one past the limit: 0x100 is constant 256 in a
    // vertex shader, 0xE0 is constant 224 in a pixel shader, and 0x20 is temp 32.
    const std::vector<Case> cases = {
        {"no end token", {0xFFFE0300u, mov, 0x800F0000u, 0xA0E40000u}},
        {"tokens after the end", {0xFFFE0300u, 0x0000FFFFu, 0x0000FFFFu}},
        {"shader model 1", {0xFFFE0101u, 0x0000FFFFu}},
        {"length past the end", {0xFFFE0300u, 0x07000001u, 0x800F0000u, 0x0000FFFFu}},
        {"comment past the end", {0xFFFE0300u, 0x0005FFFEu, 0x0000FFFFu}},
        {"length too long for the operands", {0xFFFE0300u, 0x03000001u, 0x800F0000u, 0xA0E40000u, 0xA0E40000u,
                                              0x0000FFFFu}},
        {"unknown opcode (call)", {0xFFFE0300u, 0x01000019u, 0xA0E40000u, 0x0000FFFFu}},
        {"predicated", {0xFFFE0300u, mov | 1u << 28, 0x800F0000u, 0xA0E40000u, 0x0000FFFFu}},
        {"constant 256", {0xFFFE0300u, mov, 0x800F0000u, 0xA0E40100u, 0x0000FFFFu}},
        {"pixel constant 224", {0xFFFF0300u, mov, 0x800F0000u, 0xA0E400E0u, 0x0000FFFFu}},
        {"temp 32", {0xFFFE0300u, mov, 0x800F0020u, 0xA0E40000u, 0x0000FFFFu}},
        {"write to a constant", {0xFFFE0300u, mov, 0xA00F0000u, 0xA0E40000u, 0x0000FFFFu}},
        {"relative temp", {0xFFFE0300u, 0x03000001u, 0x800F0000u, 0x80E42000u, 0xB0000000u, 0x0000FFFFu}},
        {"relative without its token", {0xFFFE0300u, mov, 0x800F0000u, 0xA0E42000u, 0x0000FFFFu}},
        {"a0 in a pixel shader", {0xFFFF0300u, 0x03000001u, 0x800F0000u, 0xA0E42000u, 0xB0000000u, 0x0000FFFFu}},
        {"destination shift", {0xFFFE0300u, mov, 0x810F0000u, 0xA0E40000u, 0x0000FFFFu}},
        {"empty write mask", {0xFFFE0300u, mov, 0x80000000u, 0xA0E40000u, 0x0000FFFFu}},
        {"ps_1 source modifier", {0xFFFF0300u, mov, 0x800F0000u, 0xA2E40000u, 0x0000FFFFu}},
        {"texldl in vs_2_0", {0xFFFE0200u, 0x0300005Fu, 0x800F0000u, 0x90E40000u, 0xA0E40800u, 0x0000FFFFu}},
        {"endif without if", {0xFFFE0300u, 0x0000002Bu, 0x0000FFFFu}},
        {"if left open", {0xFFFE0300u, 0x01000028u, 0xE0E40000u | 0x0800u, 0x0000FFFFu}},
        {"break outside a loop", {0xFFFE0300u, 0x0000002Cu, 0x0000FFFFu}},
        {"sampler of an unknown type", {0xFFFF0300u, 0x0200001Fu, 0xB8000000u, 0xA00F0800u, 0x0000FFFFu}},
        // A def writes the whole register, unmodified.
        {"def with a write mask", {0xFFFE0300u, 0x05000051u, 0xA005000Au, 0, 0, 0, 0, 0x0000FFFFu}},
        {"def with a modifier", {0xFFFE0300u, 0x05000051u, 0xA0EF000Au, 0, 0, 0, 0, 0x0000FFFFu}},
    };
    for (const Case& c : cases) {
        rd9::ShaderProgram program;
        std::string error;
        EXPECT_FALSE(Parse(c.tokens, &program, &error)) << c.what;
        // A refusal has to come with a message as well as the false result.
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The well-formed neighbour of the first cases reads.
    rd9::ShaderProgram program;
    std::string error;
    // Index 0xFF is c255, the last vertex constant. This shows that the refusal of constant 256
    // comes from the range and not from the rest of the stream.
    EXPECT_TRUE(Parse({0xFFFE0300u, mov, 0x800F0000u, 0xA0E400FFu, 0x0000FFFFu}, &program, &error)) << error;
}

TEST(Rd9Shader, TheAssemblerReportsTheLineOfAnError) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_FALSE(rd9::ShaderAssemble("vs_3_0\nmov r0, c0\nfoo r0, r1\n", &tokens, &error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    // The next three are refused for having no version line, for an add with one source instead of
    // two, and for a write mask whose letters are out of xyzw order.
    EXPECT_FALSE(rd9::ShaderAssemble("mov r0, c0\n", &tokens, &error));
    EXPECT_FALSE(rd9::ShaderAssemble("ps_3_0\nadd r0, r1\n", &tokens, &error));
    EXPECT_FALSE(rd9::ShaderAssemble("ps_3_0\nmov r0.yx, r1\n", &tokens, &error));
}

std::string Translate(const char* text) {
    rd9::ShaderProgram program;
    std::string error;
    // The token vector is a temporary that is gone before the translation below, so the program
    // has to hold its own copy of whatever it needs.
    EXPECT_TRUE(Parse(Assemble(text), &program, &error)) << error;
    rd9::ShaderGlsl glsl;
    EXPECT_TRUE(rd9::ShaderTranslate(program, &glsl, &error)) << error;
    return glsl.head + glsl.body;
}

// Direct reads of a def constant read the literal; relative reads stay
// within the register file; the varyings link by usage and index.
TEST(Rd9Shader, TheTranslationKeepsConstantsAndVaryingsApart) {
    // The usages decide the links, not the register numbers: texcoord2 on o3 goes to slot 2, and
    // position on o0 becomes the clip position.
    const std::string vs = Translate(
        "vs_3_0\ndef c5, 0.5, 0, 0, 1\ndcl_position v0\ndcl_texcoord2 o3\ndcl_position o0\nmova a0.x, v0.x\n"
        "mov o0, c[a0.x + 250]\nadd o3, v0, c5\n");
    EXPECT_NE(vs.find("vec4 k5 = vec4(0.5, 0.0, 0.0, 1.0);"), std::string::npos) << vs;
    EXPECT_NE(vs.find("vc[clamp(a0.x + 250, 0, 255)]"), std::string::npos) << vs;
    EXPECT_NE(vs.find("rd9_v2 = o3;"), std::string::npos) << vs;
    EXPECT_NE(vs.find("ivec4(floor("), std::string::npos) << vs;
    // In ps_2_0 register t2 takes slot 2 by its number, which is the slot that texcoord2 got in
    // the vertex shader above. That is how the two models meet.
    const std::string ps = Translate("ps_2_0\ndcl t2\ndcl_2d s1\ntexld r0, t2, s1\nmov oC0, r0\n");
    // For a 2D sampler this line stands in the #else branch, beside the shadow variant.
    EXPECT_NE(ps.find("uniform sampler2D s1;"), std::string::npos) << ps;
    EXPECT_NE(ps.find("vec4 t2 = rd9_v2;"), std::string::npos) << ps;
    EXPECT_NE(ps.find("rd9_oC0 = oC0;"), std::string::npos) << ps;
}

TEST(Rd9Shader, TranslationRefusesWhatItCannotLink) {
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"undeclared input", "vs_3_0\ndcl_position o0\nmov o0, v2\n"},
        {"undeclared output", "vs_3_0\ndcl_position v0\nmov o1, v0\n"},
        {"undeclared sampler", "ps_3_0\ndcl_texcoord v0\ntexld r0, v0, s3\nmov oC0, r0\n"},
        {"input without an attribute", "vs_3_0\ndcl_fog v0\ndcl_position o0\nmov o0, v0\n"},
        {"attribute twice", "vs_3_0\ndcl_normal v0\ndcl_normal v1\ndcl_position o0\nmov o0, v1\n"},
    };
    for (const Case& c : cases) {
        rd9::ShaderProgram program;
        std::string error;
        // The reader has to accept these programs, since declarations are the translator's
        // concern; otherwise the refusal below would prove nothing about it.
        ASSERT_TRUE(Parse(Assemble(c.text), &program, &error)) << c.what << ": " << error;
        rd9::ShaderGlsl glsl;
        EXPECT_FALSE(rd9::ShaderTranslate(program, &glsl, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
