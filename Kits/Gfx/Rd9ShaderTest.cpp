#include <gtest/gtest.h>

#include "Kits/Gfx/Rd9Shader.h"

#include <string>
#include <vector>

namespace {

bool Read(const char* text, rd9::ShaderProgram* program, std::string* error) {
    std::vector<uint32_t> tokens;
    if (!rd9::ShaderAssemble(text, &tokens, error))
        return false;
    return rd9::ShaderParse(tokens.data(), static_cast<uint32_t>(tokens.size()), program, error);
}

TEST(Rd9Shader, DebugDump) {
    const char* text = "vs_3_0\ndcl_position v0\ndcl_color v1\ndcl_position o0\ndcl_color o1\nm4x4 o0, v0, c0\nmov o1, v1\n";
    rd9::ShaderProgram program;
    std::string error;
    ASSERT_TRUE(Read(text, &program, &error)) << error;
    rd9::ShaderGlsl glsl;
    ASSERT_TRUE(rd9::ShaderTranslate(program, &glsl, &error)) << error;
    printf("%s%s%s", glsl.head.c_str(), rd9::ShaderVaryingDecls(false, glsl.varyings, 0, 0).c_str(), glsl.body.c_str());
}

}  // namespace
