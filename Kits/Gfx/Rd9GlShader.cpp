// Shaders of the OpenGL device: token streams checked and translated when
// they are made (a stream that cannot be translated or compiled fails the
// creation, logged), programs linked per pair on first draw, and the
// built-in fixed-function pair.

#include "Core/Platform/Common/Log.h"
#include "Kits/Gfx/Rd9GlPipeline.h"

#include <cstring>

namespace rd9 {
namespace {

// A made shader keeps its translated GLSL text and no GL object, since the final source depends on
// the shader it is paired with; ProgramFor compiles from this text.
template <typename I>
class CGlShader final : public TShader<I> {
public:
    CGlShader(IDevice* device, CGlPipeline* pipeline, const uint32_t* tokens, uint32_t count, const ShaderGlsl& glsl,
              uint64_t serial, bool pixel)
        : TShader<I>(tokens, count), m_device(device), m_pipeline(pipeline), m_glsl(glsl), m_serial(serial),
          m_pixel(pixel) {
        m_device->AddRef();
    }
    // Runs with the context current because Forget deletes GL programs. The reference is released
    // last: the device owns the pipeline, so letting go of it earlier could take the pipeline away
    // before Forget is called.
    ~CGlShader() override {
        GlMakeCurrent(m_device);
        m_pipeline->Forget(static_cast<IShader*>(this), m_serial);
        m_device->Release();
    }

    IDevice* m_device;
    // Not counted itself; the reference held on the device keeps it alive.
    CGlPipeline* m_pipeline;
    ShaderGlsl m_glsl;
    // Names the shader in program keys. Unlike the object's address it does not come back after
    // the shader is gone.
    uint64_t m_serial;
    bool m_pixel;
};

// Both kinds share the layout; the pixel flag tells them apart.
struct ShaderView {
    // Borrowed from the shader, or from the fixed pair's text in ProgramFor, so a view must not
    // outlive its source.
    const ShaderGlsl* glsl;
    uint64_t serial;
};
// The casts are unchecked, so pixel has to match the kind the shader was created as.
ShaderView ViewOf(IShader* shader, bool pixel) {
    if (pixel) {
        auto* s = static_cast<CGlShader<IPixelShader>*>(static_cast<IPixelShader*>(shader));
        return {&s->m_glsl, s->m_serial};
    }
    auto* s = static_cast<CGlShader<IVertexShader>*>(static_cast<IVertexShader*>(shader));
    return {&s->m_glsl, s->m_serial};
}

// Returns a shader name the caller must delete, or 0 with the compiler's message in log; log is
// left alone on success.
GLuint Compile(GLenum stage, const std::string& source, std::string* log) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[1024] = {};
        // The buffer starts zeroed and its last byte is held back, so the message is terminated
        // even when it is cut short.
        glGetShaderInfoLog(shader, sizeof(buffer) - 1, nullptr, buffer);
        *log = buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The fixed-function pair. Vertex: pre-transformed positions to the
// viewport's coordinates, or positions through world, view and projection;
// the diffuse colour (white without one) and the first texture coordinate
// pass on. Pixel: stage 0's colour and alpha operations on its texture and
// the diffuse colour.
constexpr uint32_t FIXED_PRETRANSFORMED = 1;
// The FIXED_ values are bits of one key: 5 means pre-transformed positions with a texture
// coordinate and no diffuse colour.
constexpr uint32_t FIXED_DIFFUSE = 2;
constexpr uint32_t FIXED_TEXCOORD = 4;
// Bit 63 sets the built-in stages apart from made shaders, whose serials count up from 1. It lies
// outside SHADOW_KEY_MASK, so masking a key's pixel half does not strip it.
constexpr uint64_t FIXED_SERIAL = 1ull << 63;
// The program key's pixel half: the serial, and the shadow samplers in bits 47-62.
constexpr uint64_t SHADOW_KEY_MASK = 0xFFFFull << 47;

// Both stages include the same text because a uniform block shared by two linked stages must be
// declared alike. In std140 the fixed block takes 8 rows of four floats (4 for the matrix, 4
// vectors) and the device block 9 (2, 6 clip planes, 1), the sizes of m_fixedSent and
// m_deviceSent.
const char s_fixedBlock[] =
    "layout(std140, row_major) uniform Rd9Fixed { mat4 rd9_wvp; vec4 rd9_viewport; vec4 rd9_ops; vec4 rd9_args;\n"
    "    vec4 rd9_tfactor; };\n"
    "layout(std140) uniform Rd9Device { vec4 rd9_pixel; vec4 rd9_alpha; vec4 rd9_clip[6]; vec4 rd9_origin; };\n";

ShaderGlsl FixedVertex(uint32_t key) {
    ShaderGlsl g;
    g.head = std::string("#version 330 core\n") + s_fixedBlock +
             "out float gl_ClipDistance[6];\n"
             "layout(location = 0) in vec4 a_position;\n"
             "layout(location = 4) in vec4 a_diffuse;\n"
             "layout(location = 8) in vec4 a_texcoord;\n";
    g.body = "void main() {\n";
    if (key & FIXED_PRETRANSFORMED) {
        // Maps viewport pixels to clip space, the half pixel included: with a viewport at 0 and
        // 800 wide, x = 399.5 gives 400 * 2 / 800 - 1 = 0. The position's w is a reciprocal, so
        // its inverse is multiplied in for OpenGL to divide out again, which keeps interpolation
        // perspective-correct; a w of 0 counts as 1. Clip distances of 1 keep the planes from
        // cutting these vertices.
        g.body +=
            "    vec4 p = a_position;\n"
            "    float w = p.w != 0.0 ? 1.0 / p.w : 1.0;\n"
            "    vec2 ndc = vec2((p.x + 0.5 - rd9_viewport.x) * 2.0 / rd9_viewport.z - 1.0,\n"
            "                    1.0 - (p.y + 0.5 - rd9_viewport.y) * 2.0 / rd9_viewport.w);\n"
            "    gl_Position = vec4(ndc.x * w, ndc.y * w * rd9_origin.x, (p.z * 2.0 - 1.0) * w, w);\n"
            "    for (int i = 0; i < 6; ++i)\n"
            "        gl_ClipDistance[i] = 1.0;\n";
    } else {
        // The clip planes are tested against the position before the pixel offset, the depth
        // change and the y scale. The offset is multiplied by w so that it stays constant on
        // screen after the divide. Depth goes from 0..w to OpenGL's -w..w: z = 0 becomes -w, and z
        // = w stays w.
        g.body +=
            "    vec4 p = vec4(a_position.xyz, 1.0) * rd9_wvp;\n"
            "    for (int i = 0; i < 6; ++i)\n"
            "        gl_ClipDistance[i] = dot(rd9_clip[i], p);\n"
            "    gl_Position = vec4(p.xy + rd9_pixel.xy * p.w, 2.0 * p.z - p.w, p.w);\n"
            "    gl_Position.y *= rd9_origin.x;\n";
    }
    // Both varyings are written whatever the key says, so the mask below is the same for each
    // variant and the pixel stage never reads an unset input.
    g.body += key & FIXED_DIFFUSE ? "    rd9_v8 = a_diffuse;\n" : "    rd9_v8 = vec4(1.0);\n";
    g.body += key & FIXED_TEXCOORD ? "    rd9_v0 = a_texcoord;\n" : "    rd9_v0 = vec4(0.0);\n";
    g.body += "}\n";
    g.varyings = 1u << 0 | 1u << 8;
    return g;
}

ShaderGlsl FixedPixel() {
    ShaderGlsl g;
    // An argument's low four bits pick its source (2 texture, 3 the factor, otherwise diffuse), 16
    // inverts it and 32 spreads its alpha: 18 is one minus the texture. An operation not listed
    // yields the diffuse colour.
    g.head = std::string("#version 330 core\n") + s_fixedBlock +
             "uniform sampler2D s0;\n" GLSL_PLACES_BLOCK
             "layout(location = 0) out vec4 rd9_oC0;\n"
             "vec4 rd9_arg(float a, vec4 tex, vec4 diffuse) {\n"
             "    int k = int(a) & 15;\n"
             "    vec4 v = k == 2 ? tex : k == 3 ? rd9_tfactor : diffuse;\n"
             "    if ((int(a) & 16) != 0)\n"
             "        v = vec4(1.0) - v;\n"
             "    return (int(a) & 32) != 0 ? v.aaaa : v;\n"
             "}\n"
             "vec4 rd9_op(float op, vec4 a, vec4 b, vec4 diffuse) {\n"
             "    int k = int(op);\n"
             "    if (k == 2) return a;\n"
             "    if (k == 3) return b;\n"
             "    if (k == 4) return a * b;\n"
             "    if (k == 5) return a * b * 2.0;\n"
             "    if (k == 6) return a * b * 4.0;\n"
             "    if (k == 7) return a + b;\n"
             "    if (k == 8) return a + b - 0.5;\n"
             "    if (k == 10) return a - b;\n"
             "    return diffuse;\n"
             "}\n";
    // ops.x with ops.y and ops.z make the colour, ops.w with args.x and args.y the alpha. When
    // args.w is 0 the texture reads as white, so a multiply leaves the other argument unchanged.
    // The result is clamped before the alpha test, which therefore compares a value in 0..1; with
    // function 5 and a reference of 0.5, an alpha of exactly 0.5 is discarded.
    g.body =
        "void main() {\n"
        "    vec4 tex = rd9_args.w != 0.0 ? texture(s0, rd9_placed(0, rd9_v0).xy) : vec4(1.0);\n"
        "    vec4 diffuse = rd9_v8;\n"
        "    vec4 c = rd9_op(rd9_ops.x, rd9_arg(rd9_ops.y, tex, diffuse), rd9_arg(rd9_ops.z, tex, diffuse), diffuse);\n"
        "    vec4 a = rd9_op(rd9_ops.w, rd9_arg(rd9_args.x, tex, diffuse), rd9_arg(rd9_args.y, tex, diffuse), diffuse);\n"
        "    vec4 oC0 = clamp(vec4(c.rgb, a.a), 0.0, 1.0);\n"
        "    if (rd9_alpha.x != 0.0) {\n"
        "        float al = oC0.a, ref = rd9_alpha.z;\n"
        "        int f = int(rd9_alpha.y);\n"
        "        bool pass = f == 8 || (f == 2 && al < ref) || (f == 3 && al == ref) || (f == 4 && al <= ref) ||\n"
        "                    (f == 5 && al > ref) || (f == 6 && al != ref) || (f == 7 && al >= ref);\n"
        "        if (!pass)\n"
        "            discard;\n"
        "    }\n"
        "    rd9_oC0 = oC0;\n"
        "}\n";
    g.varyings = 1u << 0 | 1u << 8;
    return g;
}

}  // namespace

// The out pointer stays null on each failure. Badly shaped tokens are an invalid call; a stream
// that cannot be translated or compiled is reported as not available.
Result CGlPipeline::CreateShader(const uint32_t* tokens, uint32_t count, bool pixel, IShader** shader) {
    *shader = nullptr;
    if (!ShaderTokensShaped(tokens, count, pixel))
        return RESULT_INVALID_CALL;
    ShaderProgram program;
    ShaderGlsl glsl;
    std::string error;
    if (!ShaderParse(tokens, count, &program, &error) || !ShaderTranslate(program, &glsl, &error)) {
        LogPrintf(LOG_ERROR, "Gfx: %s shader 0x%08X refused: %s", pixel ? "pixel" : "vertex", tokens[0],
                  error.c_str());
        return RESULT_NOT_AVAILABLE;
    }
    // Compiled alone, with every varying it names present.
    const std::string source =
        glsl.head + ShaderVaryingDecls(pixel, glsl.varyings, glsl.varyings, glsl.centroid) + glsl.body;
    const GLuint compiled = Compile(pixel ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, source, &error);
    if (!compiled) {
        LogPrintf(LOG_ERROR, "Gfx: %s shader 0x%08X does not compile: %s", pixel ? "pixel" : "vertex", tokens[0],
                  error.c_str());
        return RESULT_NOT_AVAILABLE;
    }
    // The compile was a trial to report errors at creation. The object is of no further use, as
    // ProgramFor compiles again with the partner's varyings and shadow defines.
    glDeleteShader(compiled);
    // Taken only once nothing can fail any more, and never handed out twice, so a new shader
    // cannot match a program cached for an old one.
    const uint64_t serial = m_nextSerial++;
    if (pixel)
        *shader = new CGlShader<IPixelShader>(m_device, this, tokens, count, glsl, serial, true);
    else
        *shader = new CGlShader<IVertexShader>(m_device, this, tokens, count, glsl, serial, false);
    return RESULT_OK;
}

void CGlPipeline::Forget(IShader* shader, uint64_t serial) {
    // One shader may sit in many programs, one for each partner and shadow set, so the whole map
    // is walked.
    for (auto it = m_programs.begin(); it != m_programs.end();) {
        // The shadow bits are masked off the pixel half, so the variants for every shadow set go
        // too. The vertex half carries none.
        if (it->first.first == serial || (it->first.second & ~SHADOW_KEY_MASK) == serial) {
            // OpenGL may give a deleted program's name to a new one, so no record of the old name
            // may remain.
            if (it->second == m_usedProgram)
                m_usedProgram = 0;
            if (it->second == m_unitsProgram)
                m_unitsProgram = 0;
            m_programUnits.erase(it->second);
            // An entry of 0 marks a pair that failed to build; OpenGL ignores deleting it.
            glDeleteProgram(it->second);
            it = m_programs.erase(it);
        } else {
            ++it;
        }
    }
    // The current shaders are plain pointers without a reference, so they must be cleared here or
    // they would dangle.
    if (static_cast<IShader*>(m_pixelShader) == shader)
        m_pixelShader = nullptr;
    if (static_cast<IShader*>(m_vertexShader) == shader)
        m_vertexShader = nullptr;
}

// Finds or builds the program of a pair; a null shader stands for the built-in stage. Returns 0
// when the pair cannot be built. Building leaves the new program in use, while a cached one is
// returned without being bound.
GLuint CGlPipeline::ProgramFor(IShader* vertex, IShader* pixel, uint32_t fixedKey, uint32_t shadowMask) {
    static const ShaderGlsl s_fixedPixel = FixedPixel();
    // Declared out here because vs points at it. It stays empty through the lookup, which needs
    // just the serial.
    ShaderGlsl fixedVertex;
    ShaderView vs, ps;
    if (vertex)
        vs = ViewOf(vertex, false);
    else
        vs = {&fixedVertex, FIXED_SERIAL | fixedKey};
    ps = pixel ? ViewOf(pixel, true) : ShaderView{&s_fixedPixel, FIXED_SERIAL};
    // Pixel shaders get one program per set of samplers that compare depth.
    if (!pixel)
        shadowMask = 0;
    // The mask goes above the pixel serial: samplers 0 and 2 (mask 5) set bits 47 and 49. Serials
    // must stay below bit 47 for this to hold.
    const auto key = std::make_pair(vs.serial, ps.serial | static_cast<uint64_t>(shadowMask & 0xFFFF) << 47);
    const auto found = m_programs.find(key);
    // A cached 0 is returned as well, so a failing pair is not compiled again for each draw.
    if (found != m_programs.end())
        return found->second;
    // The fixed vertex stage's source is written only for a program to build.
    if (!vertex)
        fixedVertex = FixedVertex(fixedKey);

    std::string log;
    // Both stages get the pixel shader's centroid set, so that their declarations of a varying
    // agree.
    const std::string vsSource =
        vs.glsl->head + ShaderVaryingDecls(false, vs.glsl->varyings, 0, ps.glsl->centroid) + vs.glsl->body;
    std::string psSource =
        ps.glsl->head + ShaderVaryingDecls(true, ps.glsl->varyings, vs.glsl->varyings, ps.glsl->centroid) +
        ps.glsl->body;
    if (shadowMask) {
        std::string defines;
        for (uint32_t s = 0; s < 16; ++s)
            if (shadowMask & (1u << s))
                defines += "#define " GLSL_SHADOW_DEFINE + std::to_string(s) + "\n";
        // GLSL wants the version directive ahead of the rest, so the defines go in after the
        // source's first line.
        psSource.insert(psSource.find('\n') + 1, defines);
    }
    const GLuint v = Compile(GL_VERTEX_SHADER, vsSource, &log);
    // Skipped when the vertex stage failed, which leaves that stage's message in the log.
    const GLuint f = v ? Compile(GL_FRAGMENT_SHADER, psSource, &log) : 0;
    GLuint program = 0;
    if (v && f) {
        program = glCreateProgram();
        glAttachShader(program, v);
        glAttachShader(program, f);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buffer[1024] = {};
            glGetProgramInfoLog(program, sizeof(buffer) - 1, nullptr, buffer);
            log = buffer;
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A linked program keeps its attached shaders alive; deleting them here lets them go with the
    // program.
    if (v)
        glDeleteShader(v);
    if (f)
        glDeleteShader(f);
    if (!program) {
        LogPrintf(LOG_ERROR, "Gfx: shader pair does not link: %s", log.c_str());
        m_programs[key] = 0;
        return 0;
    }
    // The position in this list is the block's binding point and must follow the order of
    // m_blocks.
    const char* blocks[BLOCKS] = {"Rd9VsConstants", "Rd9PsConstants", "Rd9Device", "Rd9Fixed", "Rd9Places"};
    for (GLuint b = 0; b < BLOCKS; ++b) {
        const GLuint index = glGetUniformBlockIndex(program, blocks[b]);
        // A block neither stage uses has no index in the linked program.
        if (index != GL_INVALID_INDEX)
            glUniformBlockBinding(program, index, b);
    }
    // glUniform1i writes to the program in use, so it is bound before the sampler units are set.
    // Those values stay with the program and need no setting at later draws.
    glUseProgram(program);
    m_usedProgram = program;
    char name[16];
    uint32_t units = 0;
    // Pixel sampler s reads unit s, and the vertex samplers take the units after the pixel ones. A
    // name that is absent or unused has location -1 and stays out of the mask; a program reading
    // s0 and s3 gets mask 9.
    for (uint32_t s = 0; s < MAX_PIXEL_SAMPLERS; ++s) {
        snprintf(name, sizeof(name), "s%u", s);
        const GLint location = glGetUniformLocation(program, name);
        if (location >= 0) {
            glUniform1i(location, static_cast<GLint>(s));
            units |= 1u << s;
        }
    }
    for (uint32_t s = 0; s < MAX_VERTEX_SAMPLERS; ++s) {
        snprintf(name, sizeof(name), "vs_s%u", s);
        const GLint location = glGetUniformLocation(program, name);
        if (location >= 0) {
            glUniform1i(location, static_cast<GLint>(MAX_PIXEL_SAMPLERS + s));
            units |= 1u << (MAX_PIXEL_SAMPLERS + s);
        }
    }
    m_programs[key] = program;
    m_programUnits[program] = units;
    return program;
}

// No reference is taken; Forget clears the pointer when the shader is destroyed. Null is accepted.
Result CGlPipeline::SetVertexShader(IVertexShader* shader) {
    m_vertexShader = shader;
    return RESULT_OK;
}

Result CGlPipeline::SetPixelShader(IPixelShader* shader) {
    m_pixelShader = shader;
    return RESULT_OK;
}

Result CGlPipeline::SetConstantsF(bool pixel, uint32_t first, const float* values, uint32_t count) {
    const uint32_t limit = pixel ? MAX_PS_CONSTANTS_F : MAX_VS_CONSTANTS_F;
    // Compares count with the room left instead of adding, since first + count could wrap: 4 +
    // 0xFFFFFFFF is 3 in 32 bits.
    if (!values || first > limit || count > limit - first)
        return RESULT_INVALID_CALL;
    WriteBlock(pixel, first, values, count);
    return RESULT_OK;
}

Result CGlPipeline::SetConstantsI(bool pixel, uint32_t first, const int32_t* values, uint32_t count) {
    if (!values || first > MAX_CONSTANTS_I || count > MAX_CONSTANTS_I - first)
        return RESULT_INVALID_CALL;
    // A block holds the float registers, then the integer ones, then the booleans. Integers are
    // stored as raw bits in the float array, not converted.
    const uint32_t base = pixel ? MAX_PS_CONSTANTS_F : MAX_VS_CONSTANTS_F;
    WriteBlock(pixel, base + first, values, count);
    return RESULT_OK;
}

Result CGlPipeline::SetConstantsB(bool pixel, uint32_t first, const int32_t* values, uint32_t count) {
    if (!values || first > MAX_CONSTANTS_B || count > MAX_CONSTANTS_B - first)
        return RESULT_INVALID_CALL;
    const uint32_t base = (pixel ? MAX_PS_CONSTANTS_F : MAX_VS_CONSTANTS_F) + MAX_CONSTANTS_I;
    const float(*block)[4] = pixel ? m_psBlock : m_vsBlock;
    // Each boolean has a register of its own, of which the first word is set to 0 or 1; the other
    // three are read back so they stay as they were. Values 0 and 7 from register 2 put 0 in
    // register 2 and 1 in register 3.
    for (uint32_t k = 0; k < count; ++k) {
        float reg[4];
        memcpy(reg, block[base + first + k], sizeof(reg));
        const int32_t word = values[k] ? 1 : 0;
        memcpy(reg, &word, 4);
        WriteBlock(pixel, base + first + k, reg, 1);
    }
    return RESULT_OK;
}

// Does no range check; the setters have done it. A register is four 4-byte words, hence the 16.
void CGlPipeline::WriteBlock(bool pixel, uint32_t first, const void* values, uint32_t count) {
    float(*block)[4] = pixel ? m_psBlock : m_vsBlock;
    // Comparing bytes makes 0.0 and -0.0 differ and equal NaN patterns match. An empty write must
    // leave here, or Add could widen the range for nothing.
    if (!count || !memcmp(block[first], values, count * 16))
        return;
    // The whole span is marked even if one register differs, and the range covers gaps: writing
    // registers 4 to 7 and then 20 leaves [4, 21).
    memcpy(block[first], values, count * 16);
    (pixel ? m_psDirty : m_vsDirty).Add(first, first + count);
}

}  // namespace rd9
