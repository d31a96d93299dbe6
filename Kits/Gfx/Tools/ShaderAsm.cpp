// vl_shader_asm <out.cpp> <file.asm>...: assembles shader text files and
// writes their tokens as C++ arrays, one pair of symbols per file in the
// namespace vl_shaders: <name> (the tokens) and <name>Count, the name being
// the file's base name. Every program is read back through the checked
// reader before it is written, so a shader the device would refuse fails
// the build.

#include "Kits/Gfx/Rd9Shader.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: vl_shader_asm <out.cpp> <file.asm>...\n");
        return 2;
    }
    std::string out = "// Written by vl_shader_asm from the shader text files; do not edit.\n#include <cstdint>\n\n"
                      "namespace vl_shaders {\n";
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        std::ifstream in(path);
        if (!in) {
            fprintf(stderr, "%s: cannot be read\n", path.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::vector<uint32_t> tokens;
        std::string error;
        rd9::ShaderProgram program;
        if (!rd9::ShaderAssemble(text.str().c_str(), &tokens, &error) ||
            !rd9::ShaderParse(tokens.data(), static_cast<uint32_t>(tokens.size()), &program, &error)) {
            fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        std::string name = path.substr(path.find_last_of('/') + 1);
        name = name.substr(0, name.find('.'));
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        out += "extern const uint32_t " + name + "[] = {";
        char word[24];
        for (size_t k = 0; k < tokens.size(); ++k) {
            snprintf(word, sizeof(word), "%s0x%08Xu", k == 0 ? "\n    " : k % 8 ? ", " : ",\n    ", tokens[k]);
            out += word;
        }
        out += "\n};\nextern const uint32_t " + name + "Count = " + std::to_string(tokens.size()) + ";\n";
    }
    out += "}  // namespace vl_shaders\n";
    FILE* file = fopen(argv[1], "w");
    if (!file || fwrite(out.data(), 1, out.size(), file) != out.size() || fclose(file) != 0) {
        fprintf(stderr, "%s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
