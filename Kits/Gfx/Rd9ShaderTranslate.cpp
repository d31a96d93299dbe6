// The translation of checked shader-model 2 and 3 programs to GLSL 3.30.
//
// Registers become vec4 locals; the float, integer and boolean constant
// files one uniform block per stage; def constants locals that direct reads
// use. Vertex outputs are copied at the end into varyings named by their
// slot, clip z is remapped to OpenGL's range and the half-pixel offset of
// the device's rasterisation rules applied, so that callers keep their
// offsets. Alpha testing, which OpenGL core lacks, ends the pixel shader.

#include "Kits/Gfx/Rd9.h"
#include "Kits/Gfx/Rd9Shader.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace rd9 {
namespace {

// Indexed by component number 0 to 3, both for mask bits and for the two-bit swizzle fields.
const char s_letters[] = "xyzw";

// The default branch stands for less-or-equal, and takes any value not listed as well.
const char* CompareOp(uint32_t compare) {
    switch (compare) {
        case SCMP_GT: return ">";
        case SCMP_EQ: return "==";
        case SCMP_GE: return ">=";
        case SCMP_LT: return "<";
        case SCMP_NE: return "!=";
        default: return "<=";
    }
}

// Writes a constant's bits as a GLSL literal. Nine significant digits are enough to bring back the
// same 32-bit float. Infinities and NaN have no GLSL literal and go through their bits, as do the
// few finite values beyond 3.4e38.
std::string Float(uint32_t bits) {
    float f;
    memcpy(&f, &bits, 4);
    char text[48];
    if (f != f || f > 3.4e38f || f < -3.4e38f) {
        snprintf(text, sizeof(text), "uintBitsToFloat(0x%08Xu)", bits);
        return text;
    }
    snprintf(text, sizeof(text), "%.9g", static_cast<double>(f));
    std::string s = text;
    // "%.9g" prints 0x3F800000 as "1", which GLSL reads as an integer, so it becomes "1.0". Text
    // such as "0.5" or "1e+10" is a float already and stays as it is.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

// Translates one program, once: the sets, masks and counters only grow and are never reset.
// Declarations fills the maps that name registers, Instruction writes the body and records which
// registers it touched, and Head, Prologue and Epilogue then declare and copy what was recorded.
// The program is held by reference and has to outlive the translator.
class CTranslator {
public:
    CTranslator(const ShaderProgram& program, std::string* error) : m_p(program), m_error(error) {}

    bool Run(ShaderGlsl* out) {
        if (!Declarations())
            return false;
        // The body has to come first although it ends up in the middle. Naming a register marks it
        // as used, and the head, prologue and epilogue read those marks; built earlier, they would
        // leave out temps, outputs and colour targets.
        std::string body;
        for (const ShaderInstruction& in : m_p.instructions)
            if (!Instruction(in, &body))
                return false;
        out->head = Head();
        out->body = Prologue() + body + Epilogue();
        // For a vertex shader this is still zero here; ShaderTranslate fills it in from the
        // finished body.
        out->varyings = m_varyings;
        out->centroid = m_centroid;
        return true;
    }

private:
    // Returns false so that callers can return its result directly. The format may take up to two
    // %u values; a message longer than 159 characters is cut. The error pointer may be null.
    bool Fail(const char* format, uint32_t a = 0, uint32_t b = 0) {
        char text[160];
        snprintf(text, sizeof(text), format, a, b);
        if (m_error)
            *m_error = text;
        return false;
    }
    bool Vertex() const { return !m_p.pixel; }
    bool Model3() const { return m_p.major == 3; }
    // Serves as the size of the uniform array, the upper bound of relative reads and the limit for
    // matrix rows, which have to agree.
    uint32_t FloatRegisters() const { return Vertex() ? MAX_VS_CONSTANTS_F : MAX_PS_CONSTANTS_F; }

    // A pass over the whole program before any code is written, so that a register's meaning is
    // known wherever it is used. If a register has several defs, the last one counts for the whole
    // shader.
    bool Declarations() {
        for (const ShaderInstruction& in : m_p.instructions) {
            // Only the address of the literal words is kept; they stay in the program's
            // instruction.
            if (in.opcode == SIO_DEF)
                m_defF[in.dst.index] = in.literal;
            else if (in.opcode == SIO_DEFI)
                m_defI[in.dst.index] = in.literal;
            else if (in.opcode == SIO_DEFB)
                m_defB[in.dst.index] = in.literal[0];
            if (in.opcode != SIO_DCL)
                continue;
            const ShaderParam& d = in.dst;
            if (d.type == SREG_SAMPLER) {
                m_samplers[d.index] = in.samplerType;
            } else if (Vertex() && d.type == SREG_INPUT) {
                const int32_t location = AttributeLocation(in.usage, in.usageIndex);
                if (location < 0)
                    return Fail("input usage %u index %u has no attribute", in.usage, in.usageIndex);
                // Each vertex attribute may feed one register only: dcl_normal v0 followed by
                // dcl_normal v1 is refused.
                if (m_locations.count(location))
                    return Fail("attribute %u declared twice", static_cast<uint32_t>(location));
                m_locations.insert(location);
                m_inputs[d.index] = static_cast<uint32_t>(location);
            } else if (Vertex() && d.type == SREG_OUTPUT) {
                // Real slots are zero or more, so negative values mark outputs that go to GL
                // built-ins: -2 for the clip position, -3 for the point size. Epilogue tests for
                // these same numbers. Position with index 1 or 2 is an ordinary varying and takes
                // the last branch.
                if (in.usage == SUSAGE_POSITION && in.usageIndex == 0) {
                    m_outputSlot[d.index] = -2;
                } else if (in.usage == SUSAGE_PSIZE) {
                    m_outputSlot[d.index] = -3;
                } else {
                    const int32_t slot = ShaderVaryingSlot(in.usage, in.usageIndex);
                    if (slot < 0)
                        return Fail("output usage %u index %u has no varying", in.usage, in.usageIndex);
                    m_outputSlot[d.index] = slot;
                }
            } else if (!Vertex() && d.type == SREG_INPUT && Model3()) {
                // The same function places the vertex outputs, so equal usage and index give equal
                // names in both stages.
                const int32_t slot = ShaderVaryingSlot(in.usage, in.usageIndex);
                if (slot < 0)
                    return Fail("input usage %u index %u has no varying", in.usage, in.usageIndex);
                m_inputs[d.index] = static_cast<uint32_t>(slot);
                m_varyings |= 1u << slot;
                if (d.modifier & DMOD_CENTROID)
                    m_centroid |= 1u << slot;
            } else if (!Vertex() && d.type == SREG_INPUT) {
                // Model 2 colour inputs have no usage to go by: v0 and v1 take slots 8 and 9,
                // where Epilogue puts oD0 and oD1 and where ShaderVaryingSlot puts colours 0 and
                // 1.
                m_inputs[d.index] = 8 + d.index;
                m_varyings |= 1u << (8 + d.index);
            } else if (!Vertex() && d.type == SREG_TEXTURE) {
                // Texture coordinates use their own number as the slot, as oT# does on the vertex
                // side.
                m_varyings |= 1u << d.index;
                if (d.modifier & DMOD_CENTROID)
                    m_centroid |= 1u << d.index;
            }
        }
        // ps_2_0 reads t# and v# without dcl too.
        if (!Vertex() && !Model3()) {
            // Entering a register twice does no harm, so declared ones need no check here. A texld
            // that reads t3 without a dcl sets bit 3, and Prologue then creates the local t3.
            for (const ShaderInstruction& in : m_p.instructions)
                for (uint32_t k = 0; k < in.srcCount; ++k) {
                    const ShaderParam& s = in.src[k];
                    if (s.type == SREG_TEXTURE)
                        m_varyings |= 1u << s.index;
                    else if (s.type == SREG_INPUT) {
                        m_inputs[s.index] = 8 + s.index;
                        m_varyings |= 1u << (8 + s.index);
                    }
                }
        }
        return true;
    }

    // Writes all that stands before main except the varyings, which ShaderVaryingDecls writes
    // separately because they depend on both stages.
    std::string Head() const {
        std::string h = "#version 330 core\n";
        char line[160];
        // Block members without an instance name are global across a linked program, so each stage
        // needs its own prefix: vc, vi and vb against pc, pi and pb.
        const char* k = Vertex() ? "v" : "p";
        // The names and the std140 layout are a contract with the code that fills the buffer. Each
        // array element takes 16 bytes, so with 256 float registers the integers begin at byte
        // 4096 and the booleans at 4352. A boolean is an ivec4 of which only x is read.
        snprintf(line, sizeof(line),
                 "layout(std140) uniform Rd9%sConstants { vec4 %sc[%u]; ivec4 %si[16]; ivec4 %sb[16]; };\n",
                 Vertex() ? "Vs" : "Ps", k, FloatRegisters(), k, k);
        h += line;
        // Both stages declare this block, and its text has to be identical in both for the program
        // to link. The vertex epilogue uses the pixel offset, clip planes and origin; the pixel
        // stage uses the alpha values and rd9_pixel.w.
        h += "layout(std140) uniform Rd9Device { vec4 rd9_pixel; vec4 rd9_alpha; vec4 rd9_clip[6]; vec4 rd9_origin; };\n";
        if (Vertex())
            h += "out float gl_ClipDistance[6];\n";
        // In a pixel shader the map holds varying slots, not attribute locations, hence the
        // immediate break.
        for (const auto& [index, location] : m_inputs) {
            if (!Vertex())
                break;
            snprintf(line, sizeof(line), "layout(location = %u) in vec4 v%u;\n", location, index);
            h += line;
        }
        bool shadowable = false;
        for (const auto& [index, type] : m_samplers) {
            // Any type other than cube or volume is declared as 2D.
            const char* kind = type == SAMPLER_TYPE_CUBE ? "samplerCube" : type == SAMPLER_TYPE_VOLUME ? "sampler3D" : "sampler2D";
            if (!Vertex() && type == SAMPLER_TYPE_2D) {
                // A depth texture with comparison bound to it makes the
                // program with RD9_SHADOW<n> defined: the sampler then
                // compares (x, y, z) against the depth, as shadow maps do.
                snprintf(line, sizeof(line),
                         "#ifdef " GLSL_SHADOW_DEFINE "%u\nuniform sampler2DShadow s%u;\n#else\nuniform sampler2D "
                         "s%u;\n#endif\n",
                         index, index, index);
                shadowable = true;
            } else {
                // The "vs_" prefix keeps vertex sampler 0 apart from pixel sampler 0; under one
                // name they would be a single uniform.
                snprintf(line, sizeof(line), "uniform %s %ss%u;\n", kind, Vertex() ? "vs_" : "", index);
            }
            h += line;
        }
        // The overloads let the body call the same function whether a sampler is declared plain or
        // as shadow, so the define changes only the declaration. They are written exactly when a
        // pixel shader declares a 2D sampler, which is also the condition under which Sample calls
        // them; the two tests have to stay in step.
        if (shadowable)
            h += GLSL_PLACES_BLOCK
                 "vec4 rd9_tex(sampler2D s, vec4 c) { return texture(s, c.xy); }\n"
                 "vec4 rd9_tex(sampler2DShadow s, vec4 c) { return vec4(texture(s, c.xyz)); }\n"
                 "vec4 rd9_texbias(sampler2D s, vec4 c) { return texture(s, c.xy, c.w); }\n"
                 "vec4 rd9_texbias(sampler2DShadow s, vec4 c) { return vec4(texture(s, c.xyz, c.w)); }\n"
                 "vec4 rd9_texlod(sampler2D s, vec4 c) { return textureLod(s, c.xy, c.w); }\n"
                 "vec4 rd9_texlod(sampler2DShadow s, vec4 c) { return vec4(textureLod(s, c.xyz, c.w)); }\n"
                 "vec4 rd9_texgrad(sampler2D s, vec4 c, vec4 dx, vec4 dy) { return textureGrad(s, c.xy, dx.xy, dy.xy); }\n"
                 "vec4 rd9_texgrad(sampler2DShadow s, vec4 c, vec4 dx, vec4 dy) {\n"
                 "    return vec4(textureGrad(s, c.xyz, dx.xy, dy.xy));\n}\n";
        if (!Vertex()) {
            // Only colour outputs that the body named are declared.
            for (uint32_t n = 0; n < 4; ++n)
                if (m_colorOut & (1u << n)) {
                    snprintf(line, sizeof(line), "layout(location = %u) out vec4 rd9_oC%u;\n", n, n);
                    h += line;
                }
        }
        // GLSL leaves pow undefined for a negative base, so the specular term is computed only
        // when both x and y are positive and is 0 otherwise. The exponent is held within -128 to
        // 128.
        h += "vec4 rd9_lit(vec4 s) {\n"
             "    float d = max(s.x, 0.0);\n"
             "    float p = clamp(s.w, -128.0, 128.0);\n"
             "    float e = (s.x > 0.0 && s.y > 0.0) ? pow(s.y, p) : 0.0;\n"
             "    return vec4(1.0, d, e, 1.0);\n"
             "}\n";
        return h;
    }

    // Opens main and declares each register as a local with a starting value, so a read before the
    // first write gives a fixed result.
    std::string Prologue() const {
        std::string p = "void main() {\n";
        char line[160];
        for (uint32_t r : m_temps) {
            snprintf(line, sizeof(line), "    vec4 r%u = vec4(0.0);\n", r);
            p += line;
        }
        // The address register is an integer vector, as it is used to index the constant array.
        if (m_usesA0)
            p += "    ivec4 a0 = ivec4(0);\n";
        for (const auto& [index, bits] : m_defF) {
            snprintf(line, sizeof(line), "    vec4 k%u = vec4(", index);
            p += line;
            for (uint32_t k = 0; k < 4; ++k)
                p += Float(bits[k]) + (k < 3 ? ", " : ");\n");
        }
        for (const auto& [index, words] : m_defI) {
            // The words are stored unsigned and printed signed, because a loop's start or step can
            // be negative: 0xFFFFFFFF comes out as -1.
            snprintf(line, sizeof(line), "    const ivec4 ki%u = ivec4(%d, %d, %d, %d);\n", index,
                     static_cast<int32_t>(words[0]), static_cast<int32_t>(words[1]), static_cast<int32_t>(words[2]),
                     static_cast<int32_t>(words[3]));
            p += line;
        }
        if (Vertex()) {
            // Stands in for gl_Position during the body, so that Epilogue can still read the
            // position before it is converted.
            p += "    vec4 rd9_pos = vec4(0.0, 0.0, 0.0, 1.0);\n";
            for (uint32_t n : m_outputs) {
                snprintf(line, sizeof(line), "    vec4 %s%u = vec4(0.0);\n", Model3() ? "o" : "oT", n);
                p += line;
            }
            // Model 2 has fixed output registers that need no dcl. If the shader leaves them
            // alone, the first colour stays white and the second stays zero.
            if (!Model3()) {
                p += "    vec4 oD0 = vec4(1.0);\n    vec4 oD1 = vec4(0.0);\n    vec4 oFog = vec4(0.0);\n"
                     "    vec4 oPts = vec4(1.0);\n";
            }
        } else {
            // Varyings are copied to locals under the register's own name, so the body needs no
            // knowledge of slots.
            for (const auto& [index, slot] : m_inputs) {
                snprintf(line, sizeof(line), "    vec4 v%u = rd9_v%u;\n", index, slot);
                p += line;
            }
            // Bits 0 to 7 are the texture coordinates; model 3 has no t registers.
            for (uint32_t n = 0; n < 8; ++n)
                if (!Model3() && (m_varyings & (1u << n))) {
                    snprintf(line, sizeof(line), "    vec4 t%u = rd9_v%u;\n", n, n);
                    p += line;
                }
            if (Model3()) {
                // gl_FragCoord lies on pixel centres, so 0.5 is taken off to give whole numbers.
                // rd9_pixel.w picks the direction of y: at 480, a y of 0.5 gives 479.5 - 0.5 =
                // 479, counted from the other edge; at 0, abs leaves y alone and the result is 0.
                p += "    vec4 vPos = vec4(gl_FragCoord.x - 0.5, abs(rd9_pixel.w - gl_FragCoord.y) - 0.5, 0.0, 0.0);\n"
                     "    vec4 vFace = vec4(gl_FrontFacing ? 1.0 : -1.0);\n";
            }
            for (uint32_t n = 0; n < 4; ++n)
                if (m_colorOut & (1u << n)) {
                    snprintf(line, sizeof(line), "    vec4 oC%u = vec4(0.0);\n", n);
                    p += line;
                }
            // Starts with the rasterised depth, so a path through the shader that skips the write
            // keeps that depth.
            if (m_depthOut)
                p += "    vec4 oDepth = vec4(gl_FragCoord.z);\n";
        }
        return p;
    }

    // Copies the locals to the real outputs and closes main. ShaderTranslate searches this text
    // for the varying assignments, so their indentation and spacing matter.
    std::string Epilogue() const {
        std::string e;
        char line[160];
        if (Vertex()) {
            if (Model3()) {
                for (uint32_t n : m_outputs) {
                    const auto it = m_outputSlot.find(n);
                    // An output without a slot is skipped here; Name has already rejected the
                    // shader in that case.
                    const int32_t slot = it == m_outputSlot.end() ? -1 : it->second;
                    if (slot == -2)
                        snprintf(line, sizeof(line), "    rd9_pos = o%u;\n", n);
                    else if (slot == -3)
                        snprintf(line, sizeof(line), "    gl_PointSize = o%u.x;\n", n);
                    else if (slot >= 0)
                        snprintf(line, sizeof(line), "    rd9_v%d = o%u;\n", slot, n);
                    else
                        continue;
                    e += line;
                }
            } else {
                // oT# goes to the slot of the same number, matching t# in a ps_2_0 shader.
                for (uint32_t n : m_outputs) {
                    snprintf(line, sizeof(line), "    rd9_v%u = oT%u;\n", n, n);
                    e += line;
                }
                // Written whether or not the body touched them, so a model 2 vertex shader always
                // provides slots 8, 9 and 10.
                e += "    rd9_v8 = oD0;\n    rd9_v9 = oD1;\n    rd9_v10 = vec4(oFog.x);\n";
            }
            // Clip distances come from the position as the shader wrote it, before z changes.
            // Depth from 0 to w becomes -w to w: with w = 1, z = 0.25 gives 2 * 0.25 - 1 = -0.5.
            // The pixel offset is multiplied by w so that it survives the perspective divide as a
            // constant shift, and the sign in rd9_origin.x comes last so that it turns the offset
            // along with y.
            e += "    for (int i = 0; i < 6; ++i)\n"
                 "        gl_ClipDistance[i] = dot(rd9_clip[i], rd9_pos);\n"
                 "    gl_Position = vec4(rd9_pos.xy + rd9_pixel.xy * rd9_pos.w, 2.0 * rd9_pos.z - rd9_pos.w, rd9_pos.w);\n"
                 "    gl_Position.y *= rd9_origin.x;\n";
        } else {
            // Needs oC0, so a shader that does not write it gets no test. A function code outside
            // 2 to 8 passes nothing, so with the test on every pixel is discarded. With code 5 and
            // a reference of 0.5, an alpha of exactly 0.5 is discarded too.
            if (m_colorOut & 1) {
                e += "    if (rd9_alpha.x != 0.0) {\n"
                     "        float a = oC0.a, ref = rd9_alpha.z;\n"
                     "        int f = int(rd9_alpha.y);\n"
                     "        bool pass = f == 8 || (f == 2 && a < ref) || (f == 3 && a == ref) || (f == 4 && a <= ref) ||\n"
                     "                    (f == 5 && a > ref) || (f == 6 && a != ref) || (f == 7 && a >= ref);\n"
                     "        if (!pass)\n"
                     "            discard;\n"
                     "    }\n";
            }
            for (uint32_t n = 0; n < 4; ++n)
                if (m_colorOut & (1u << n)) {
                    snprintf(line, sizeof(line), "    rd9_oC%u = oC%u;\n", n, n);
                    e += line;
                }
            // Holds the shader's depth within the 0 to 1 range.
            if (m_depthOut)
                e += "    gl_FragDepth = clamp(oDepth.x, 0.0, 1.0);\n";
        }
        e += "}\n";
        return e;
    }

    // Gives the GLSL name of a register and records its use, so calling it has effects: the sets
    // and flags it updates decide what gets declared. A register that cannot be named sets m_bad
    // and returns placeholder text; Instruction checks the flag before the text can reach a
    // caller.
    std::string Name(const ShaderParam& p, bool dst) {
        char text[96];
        switch (p.type) {
            case SREG_TEMP:
                m_temps.insert(p.index);
                snprintf(text, sizeof(text), "r%u", p.index);
                break;
            case SREG_INPUT:
                if (!m_inputs.count(p.index)) {
                    m_bad = true;
                    return "v";
                }
                snprintf(text, sizeof(text), "v%u", p.index);
                break;
            case SREG_CONST:
                if (p.relative) {
                    // aL means the counter of the innermost open loop, which is the last entry in
                    // m_loops.
                    const std::string base = p.relativeType == SREG_LOOP
                                                 ? (m_loops.empty() ? std::string("0") : m_loops.back())
                                                 : std::string("a0.") + s_letters[p.relativeComponent];
                    if (p.relativeType == SREG_LOOP && m_loops.empty())
                        m_bad = true;
                    if (p.relativeType == SREG_ADDR)
                        m_usesA0 = true;
                    // An index outside a uniform array is undefined in GLSL, so it is clamped:
                    // with a0.x = 10, c[a0.x + 250] reads 255 instead of 260. The clamped read
                    // goes to the uniform array even for registers that have a def.
                    snprintf(text, sizeof(text), "%sc[clamp(%s + %u, 0, %u)]", Vertex() ? "v" : "p", base.c_str(),
                             p.index, FloatRegisters() - 1);
                } else if (m_defF.count(p.index)) {
                    snprintf(text, sizeof(text), "k%u", p.index);
                } else {
                    snprintf(text, sizeof(text), "%sc[%u]", Vertex() ? "v" : "p", p.index);
                }
                break;
            case SREG_ADDR:
                // Address and texture registers share one type code, and the stage tells them
                // apart.
                if (Vertex()) {
                    m_usesA0 = true;
                    snprintf(text, sizeof(text), "a0");
                } else {
                    snprintf(text, sizeof(text), "t%u", p.index);
                }
                break;
            case SREG_RASTOUT:
                snprintf(text, sizeof(text), "%s", p.index == 0 ? "rd9_pos" : p.index == 1 ? "oFog" : "oPts");
                break;
            case SREG_ATTROUT: snprintf(text, sizeof(text), "oD%u", p.index); break;
            case SREG_OUTPUT:
                // A model 3 output needs a dcl, since its usage is what gives it a destination.
                // Model 2 outputs go by number and need none.
                if (Model3() && !m_outputSlot.count(p.index))
                    m_bad = true;
                m_outputs.insert(p.index);
                snprintf(text, sizeof(text), "%s%u", Model3() ? "o" : "oT", p.index);
                break;
            case SREG_COLOROUT:
                // This bit leads to the output declaration, the local and the final copy, so all
                // three appear together.
                m_colorOut |= 1u << p.index;
                snprintf(text, sizeof(text), "oC%u", p.index);
                break;
            case SREG_DEPTHOUT:
                m_depthOut = true;
                snprintf(text, sizeof(text), "oDepth");
                break;
            case SREG_MISCTYPE: snprintf(text, sizeof(text), "%s", p.index == 0 ? "vPos" : "vFace"); break;
            default:
                // Integer, boolean and sampler registers end up here. Their readers use IntConst,
                // BoolConst and Sample instead.
                m_bad = true;
                return "x";
        }
        (void)dst;
        return text;
    }

    // Builds a source operand: register first, then swizzle, then modifier. The offset moves to a
    // later register for the rows of a matrix.
    std::string Src(const ShaderParam& p, int32_t registerOffset = 0) {
        ShaderParam q = p;
        q.index += static_cast<uint32_t>(registerOffset);
        // The instruction names only the first row, so later rows can run off the end: in a vertex
        // shader, m4x4 with c254 would need c256 for its third row and is refused.
        if (q.type == SREG_CONST && q.index >= FloatRegisters())
            m_bad = true;
        std::string s = Name(q, false);
        if (p.maskOrSwizzle != SWIZZLE_IDENTITY) {
            s += '.';
            // Two bits per component, lowest first. For 0x1B they give 3, 2, 1, 0, which spells
            // .wzyx.
            for (uint32_t c = 0; c < 4; ++c)
                s += s_letters[(p.maskOrSwizzle >> (2 * c)) & 3];
        }
        // The parentheses matter because callers append .w or .xyz and put operators around the
        // result; without them a negation would bind differently.
        switch (p.modifier) {
            case SMOD_NEG: return "(-" + s + ")";
            case SMOD_ABS: return "abs(" + s + ")";
            case SMOD_ABSNEG: return "(-abs(" + s + "))";
            default: return s;
        }
    }

    // Bit 0 is x, so 5 gives .xz. The mask may not be zero, as that would leave a lone dot.
    std::string Mask(uint32_t mask) const {
        std::string m = ".";
        for (uint32_t c = 0; c < 4; ++c)
            if (mask & (1u << c))
                m += s_letters[c];
        return m;
    }

    // Assigns a four-component value through the destination mask. The same mask goes on both
    // sides, so z of the value lands in z of the register; scalar results therefore have to arrive
    // wrapped in vec4. The single assignment also lets a register be its own source, as the right
    // side is evaluated in full first.
    void Write(const ShaderInstruction& in, const std::string& value, std::string* body) {
        const std::string dst = Name(in.dst, true);
        const std::string mask = Mask(in.dst.maskOrSwizzle);
        std::string v = "(" + value + ")";
        if (in.dst.modifier & DMOD_SATURATE)
            v = "clamp(" + v + ", 0.0, 1.0)";
        // Addresses round to the nearest whole number instead of being cut off: 2.6 becomes
        // floor(3.1) = 3 and -2.6 becomes floor(-2.1) = -3.
        if (in.dst.type == SREG_ADDR)
            v = "ivec4(floor(" + v + " + 0.5))";
        *body += "    " + dst + mask + " = " + v + mask + ";\n";
    }

    // The integer and boolean registers the flow control reads.
    std::string IntConst(uint32_t index) const {
        // A register with a defi uses its local constant, any other one the uniform.
        char text[32];
        if (m_defI.count(index))
            snprintf(text, sizeof(text), "ki%u", index);
        else
            snprintf(text, sizeof(text), "%si[%u]", Vertex() ? "v" : "p", index);
        return text;
    }
    std::string BoolConst(const ShaderParam& p) const {
        const auto it = m_defB.find(p.index);
        // A defb is folded into the text as true or false. The uniform form is parenthesised so
        // that the "!" below negates the whole comparison.
        std::string value = it != m_defB.end() ? (it->second ? "true" : "false") : "(" + std::string(Vertex() ? "v" : "p") + "b[" + std::to_string(p.index) + "].x != 0)";
        return p.modifier == SMOD_NOT ? "!" + value : value;
    }

    // The coordinate arrives as finished text and may be repeated in the result. The sampler is
    // always the second source; its declared type picks the function and how many coordinate
    // components are passed.
    std::string Sample(const ShaderInstruction& in, const std::string& coord) {
        const uint32_t sampler = in.src[1].index;
        const auto it = m_samplers.find(sampler);
        if (it == m_samplers.end()) {
            m_bad = true;
            return "vec4(0.0)";
        }
        const std::string s = std::string(Vertex() ? "vs_s" : "s") + std::to_string(sampler);
        const uint32_t type = it->second;
        const char* xy = type == SAMPLER_TYPE_2D ? ".xy" : ".xyz";
        std::string r;
        // Takes the helpers that Head writes under the same condition.
        if (!Vertex() && type == SAMPLER_TYPE_2D) {
            // The coordinates move into the texture's place when a shared
            // page stands in for it (projected ones after the divide).
            const std::string unit = std::to_string(sampler);
            // For texldl and texldd the opcode alone decides the kind of lookup, so a project
            // control on them is not looked at.
            const std::string c = in.controls == TEXLD_PROJECT && in.opcode != SIO_TEXLDL && in.opcode != SIO_TEXLDD
                                      ? "rd9_placed(" + unit + ", rd9_projected(vec4(" + coord + ")))"
                                      : "rd9_placed(" + unit + ", vec4(" + coord + "))";
            if (in.opcode == SIO_TEXLDL)
                r = "rd9_texlod(" + s + ", " + c + ")";
            else if (in.opcode == SIO_TEXLDD)
                r = "rd9_texgrad(" + s + ", " + c + ", rd9_placedstep(" + unit + ", vec4(" + Src(in.src[2]) +
                    ")), rd9_placedstep(" + unit + ", vec4(" + Src(in.src[3]) + ")))";
            else if (in.controls == TEXLD_BIAS)
                r = "rd9_texbias(" + s + ", " + c + ")";
            else
                r = "rd9_tex(" + s + ", " + c + ")";
        } else if (in.opcode == SIO_TEXLDL) {
            r = "textureLod(" + s + ", " + coord + xy + ", " + coord + ".w)";
        } else if (in.opcode == SIO_TEXLDD) {
            const std::string dx = Src(in.src[2]), dy = Src(in.src[3]);
            r = "textureGrad(" + s + ", " + coord + xy + ", " + dx + xy + ", " + dy + xy + ")";
        } else if (in.controls == TEXLD_PROJECT) {
            // GLSL has no textureProj for cube maps, so the divide by w is written out.
            r = type == SAMPLER_TYPE_CUBE ? "texture(" + s + ", " + coord + ".xyz / " + coord + ".w)"
                                          : "textureProj(" + s + ", " + coord + ")";
        } else if (in.controls == TEXLD_BIAS) {
            r = "texture(" + s + ", " + coord + xy + ", " + coord + ".w)";
        } else {
            r = "texture(" + s + ", " + coord + xy + ")";
        }
        // A swizzle on the sampler operand reorders the fetched texel, not the coordinate.
        if (in.src[1].maskOrSwizzle != SWIZZLE_IDENTITY) {
            r += '.';
            for (uint32_t c = 0; c < 4; ++c)
                r += s_letters[(in.src[1].maskOrSwizzle >> (2 * c)) & 3];
        }
        return r;
    }

    // Writes one instruction as GLSL. Operands are turned into text up front, except those that
    // Src cannot name or that have to be expanded differently.
    bool Instruction(const ShaderInstruction& in, std::string* body) {
        std::string a, b, c;
        // The first source of these is a boolean, integer or loop register; passing it to Src
        // would set m_bad and reject a valid shader.
        if (in.srcCount >= 1 && in.opcode != SIO_IF && in.opcode != SIO_REP && in.opcode != SIO_LOOP)
            a = Src(in.src[0]);
        // Left out here are integer registers and samplers, which are named elsewhere, and
        // matrices, whose second source is expanded row by row below.
        if (in.srcCount >= 2 && in.opcode != SIO_LOOP && in.opcode != SIO_TEX && in.opcode != SIO_TEXLDL &&
            in.opcode != SIO_TEXLDD && !(in.opcode >= SIO_M4X4 && in.opcode <= SIO_M3X2))
            b = Src(in.src[1]);
        // The third source of sincos and sgn is not used by the GLSL built-ins that replace them.
        if (in.srcCount >= 3 && in.opcode != SIO_SINCOS && in.opcode != SIO_SGN)
            c = Src(in.src[2]);
        // One dot product per row, with rows in consecutive registers and 0.0 for those beyond the
        // count. m4x3 with c4 reads c4, c5 and c6 and leaves w at 0.0. The flag limits the product
        // to xyz.
        auto matrix = [&](uint32_t rows, bool three) {
            std::string v = "vec4(";
            for (uint32_t k = 0; k < 4; ++k) {
                if (k < rows)
                    v += three ? "dot(" + a + ".xyz, " + Src(in.src[1], static_cast<int32_t>(k)) + ".xyz)"
                               : "dot(" + a + ", " + Src(in.src[1], static_cast<int32_t>(k)) + ")";
                else
                    v += "0.0";
                v += k < 3 ? ", " : ")";
            }
            return v;
        };
        char line[200];
        switch (in.opcode) {
            case SIO_NOP:
            case SIO_DCL:
            case SIO_DEF:
            case SIO_DEFI:
            case SIO_DEFB: break;
            case SIO_MOV:
            case SIO_MOVA: Write(in, a, body); break;
            case SIO_ADD: Write(in, a + " + " + b, body); break;
            case SIO_SUB: Write(in, a + " - " + b, body); break;
            case SIO_MAD: Write(in, a + " * " + b + " + " + c, body); break;
            case SIO_MUL: Write(in, a + " * " + b, body); break;
            // Scalar operations read w. A source such as r0.x carries x in all four places, so w
            // holds the component that was asked for.
            case SIO_RCP: Write(in, "vec4(1.0 / " + a + ".w)", body); break;
            case SIO_RSQ: Write(in, "vec4(inversesqrt(abs(" + a + ".w)))", body); break;
            case SIO_EXP:
            case SIO_EXPP: Write(in, "vec4(exp2(" + a + ".w))", body); break;
            case SIO_LOG:
            case SIO_LOGP: Write(in, "vec4(log2(abs(" + a + ".w)))", body); break;
            // GLSL leaves pow undefined for a negative base, hence the abs.
            case SIO_POW: Write(in, "vec4(pow(abs(" + a + ".w), " + b + ".w))", body); break;
            case SIO_DP3: Write(in, "vec4(dot(" + a + ".xyz, " + b + ".xyz))", body); break;
            case SIO_DP4: Write(in, "vec4(dot(" + a + ", " + b + "))", body); break;
            case SIO_MIN: Write(in, "min(" + a + ", " + b + ")", body); break;
            case SIO_MAX: Write(in, "max(" + a + ", " + b + ")", body); break;
            // The constructor turns true into 1.0 and false into 0.0 for each component.
            case SIO_SLT: Write(in, "vec4(lessThan(" + a + ", " + b + "))", body); break;
            case SIO_SGE: Write(in, "vec4(greaterThanEqual(" + a + ", " + b + "))", body); break;
            case SIO_LIT: Write(in, "rd9_lit(" + a + ")", body); break;
            case SIO_DST: Write(in, "vec4(1.0, " + a + ".y * " + b + ".y, " + a + ".z, " + b + ".w)", body); break;
            // The operands run backwards because mix takes its weight last: weight 0.25 with 8 and
            // 4 gives 4 * 0.75 + 8 * 0.25 = 5.
            case SIO_LRP: Write(in, "mix(" + c + ", " + b + ", " + a + ")", body); break;
            case SIO_FRC: Write(in, "fract(" + a + ")", body); break;
            case SIO_M4X4: Write(in, matrix(4, false), body); break;
            case SIO_M4X3: Write(in, matrix(3, false), body); break;
            case SIO_M3X4: Write(in, matrix(4, true), body); break;
            case SIO_M3X3: Write(in, matrix(3, true), body); break;
            case SIO_M3X2: Write(in, matrix(2, true), body); break;
            case SIO_CRS: Write(in, "vec4(cross(" + a + ".xyz, " + b + ".xyz), 0.0)", body); break;
            case SIO_SGN: Write(in, "sign(" + a + ")", body); break;
            case SIO_ABS: Write(in, "abs(" + a + ")", body); break;
            // The length comes from xyz alone, but all four components are scaled by it.
            case SIO_NRM: Write(in, a + " * inversesqrt(dot(" + a + ".xyz, " + a + ".xyz))", body); break;
            case SIO_SINCOS: Write(in, "vec4(cos(" + a + ".w), sin(" + a + ".w), 0.0, 0.0)", body); break;
            // With a boolean selector mix picks one value per component and does not blend. Zero
            // counts as non-negative and takes the second source.
            case SIO_CMP: Write(in, "mix(" + c + ", " + b + ", greaterThanEqual(" + a + ", vec4(0.0)))", body); break;
            case SIO_DP2ADD: Write(in, "vec4(dot(" + a + ".xy, " + b + ".xy) + " + c + ".x)", body); break;
            case SIO_DSX: Write(in, "dFdx(" + a + ")", body); break;
            case SIO_DSY: Write(in, "(-dFdy(" + a + "))", body); break;
            case SIO_TEX:
            case SIO_TEXLDL:
            case SIO_TEXLDD: Write(in, Sample(in, a), body); break;
            case SIO_TEXKILL: {
                // texkill has its register in the destination field although it reads it; the mask
                // says which components are tested.
                const std::string r = Name(in.dst, false);
                std::string comps;
                for (uint32_t k = 0; k < 4; ++k)
                    if (in.dst.maskOrSwizzle & (1u << k))
                        comps += s_letters[k];
                // lessThan takes vectors only, so a single component needs a plain comparison.
                if (comps.size() == 1)
                    *body += "    if (" + r + "." + comps + " < 0.0)\n        discard;\n";
                else
                    *body += "    if (any(lessThan(" + r + "." + comps + ", vec" + std::to_string(comps.size()) +
                             "(0.0))))\n        discard;\n";
                break;
            }
            case SIO_IF: *body += "    if (" + BoolConst(in.src[0]) + ") {\n"; break;
            // Only x is compared, as a condition has to be a single boolean.
            case SIO_IFC:
                *body += "    if (" + a + ".x " + CompareOp(in.controls) + " " + b + ".x) {\n";
                break;
            case SIO_ELSE: *body += "    } else {\n"; break;
            case SIO_ENDIF:
            case SIO_ENDREP: *body += "    }\n"; break;
            // Does not push onto m_loops, so aL inside a rep still means the enclosing loop's
            // counter.
            case SIO_REP: {
                const std::string n = IntConst(in.src[0].index);
                snprintf(line, sizeof(line), "    for (int rd9_rep%u = 0; rd9_rep%u < clamp(%s.x, 0, 255); ++rd9_rep%u) {\n",
                         m_counter, m_counter, n.c_str(), m_counter);
                ++m_counter;
                *body += line;
                break;
            }
            // The integer register holds the count in x, the start of aL in y and its step in z:
            // (3, 20, 2) runs three times with aL at 20, 22 and 24. The separate counter keeps the
            // number of passes independent of the step, which may be zero or negative.
            case SIO_LOOP: {
                const std::string n = IntConst(in.src[1].index);
                const std::string var = "rd9_aL" + std::to_string(m_counter);
                snprintf(line, sizeof(line),
                         "    for (int rd9_n%u = 0, %s = %s.y; rd9_n%u < clamp(%s.x, 0, 255); ++rd9_n%u, %s += %s.z) {\n",
                         m_counter, var.c_str(), n.c_str(), m_counter, n.c_str(), m_counter, var.c_str(), n.c_str());
                ++m_counter;
                // From here until the matching endloop, aL reads resolve to this variable. The
                // number in its name keeps nested loops apart.
                m_loops.push_back(var);
                *body += line;
                break;
            }
            case SIO_ENDLOOP:
                if (!m_loops.empty())
                    m_loops.pop_back();
                *body += "    }\n";
                break;
            case SIO_BREAK: *body += "    break;\n"; break;
            case SIO_BREAKC:
                *body += "    if (" + a + ".x " + CompareOp(in.controls) + " " + b + ".x)\n        break;\n";
                break;
            default: return Fail("opcode %u cannot be translated", in.opcode);
        }
        // Checked once per instruction, so Name, Src and Sample can report trouble without a
        // failure path of their own. The flag is never cleared.
        if (m_bad)
            return Fail("opcode %u reads a register the shader did not declare", in.opcode);
        return true;
    }

    const ShaderProgram& m_p;
    std::string* m_error;
    // Points at literal words inside m_p, and is valid only as long as the program is.
    std::map<uint32_t, const uint32_t*> m_defF;
    std::map<uint32_t, const uint32_t*> m_defI;
    std::map<uint32_t, uint32_t> m_defB;
    std::map<uint32_t, uint32_t> m_samplers;
    std::map<uint32_t, uint32_t> m_inputs;  // register: attribute location or varying slot
    std::set<int32_t> m_locations;
    // A varying slot, or -2 or -3 for the built-ins; see Declarations.
    std::map<uint32_t, int32_t> m_outputSlot;
    // An ordered set, so the same program always yields the same text.
    std::set<uint32_t> m_temps;
    std::set<uint32_t> m_outputs;
    // Names of the open loops' counters, innermost last.
    std::vector<std::string> m_loops;
    // One bit per varying slot, as in m_centroid; both are filled for pixel shaders only.
    uint32_t m_varyings = 0;
    uint32_t m_centroid = 0;
    uint32_t m_colorOut = 0;
    // Shared by rep and loop, and never reused within a shader.
    uint32_t m_counter = 0;
    bool m_depthOut = false;
    bool m_usesA0 = false;
    bool m_bad = false;
};

}  // namespace

// Fixes the slot that both stages use for a usage and index: texture coordinates 0 to 7, colours 8
// and 9, fog 10, normal 11, tangent 12, binormal 13, and positions 1 and 2 at 14 and 15. Position
// 0 gives -1 because it is the clip position and not a varying. No two pairs may share a slot, or
// their values would overwrite each other.
int32_t ShaderVaryingSlot(uint32_t usage, uint32_t usageIndex) {
    switch (usage) {
        case SUSAGE_TEXCOORD: return usageIndex < 8 ? static_cast<int32_t>(usageIndex) : -1;
        case SUSAGE_COLOR: return usageIndex < 2 ? 8 + static_cast<int32_t>(usageIndex) : -1;
        case SUSAGE_FOG: return usageIndex == 0 ? 10 : -1;
        case SUSAGE_NORMAL: return usageIndex == 0 ? 11 : -1;
        case SUSAGE_TANGENT: return usageIndex == 0 ? 12 : -1;
        case SUSAGE_BINORMAL: return usageIndex == 0 ? 13 : -1;
        case SUSAGE_POSITION: return usageIndex == 1 || usageIndex == 2 ? 13 + static_cast<int32_t>(usageIndex) : -1;
        default: return -1;
    }
}

// The result is emptied first and filled only on success, so a failed call leaves no half-built
// shader behind.
bool ShaderTranslate(const ShaderProgram& program, ShaderGlsl* glsl, std::string* error) {
    *glsl = {};
    CTranslator translator(program, error);
    ShaderGlsl out;
    if (!translator.Run(&out))
        return false;
    // The vertex shader's varyings are the outputs it wrote.
    if (!program.pixel) {
        out.varyings = 0;
        const std::string& b = out.body;
        // Finds the assignments in the generated text, which ties this to the exact form that
        // Epilogue writes. The " = " after the number keeps slot 1 from matching rd9_v10. A
        // changed indent there would make varyings vanish from the mask without an error.
        for (uint32_t n = 0; n < SHADER_VARYINGS; ++n)
            if (b.find("    rd9_v" + std::to_string(n) + " = ") != std::string::npos)
                out.varyings |= 1u << n;
    }
    *glsl = out;
    return true;
}

// Writes the declarations that join the two stages. A slot that the pixel shader reads but that is
// not in the present mask becomes a zero constant of the same name, so the body stays valid and
// the program still links. With varyings 5 and present 1, slot 0 is an input and slot 2 a
// constant. For the vertex stage the present mask is ignored.
std::string ShaderVaryingDecls(bool pixel, uint32_t varyings, uint32_t present, uint32_t centroid) {
    std::string d;
    char line[96];
    for (uint32_t n = 0; n < SHADER_VARYINGS; ++n) {
        if (!(varyings & (1u << n)))
            continue;
        // Applied to outputs and inputs alike, so passing one mask for both stages keeps their
        // qualifiers equal.
        const char* c = centroid & (1u << n) ? "centroid " : "";
        if (!pixel)
            snprintf(line, sizeof(line), "%sout vec4 rd9_v%u;\n", c, n);
        else if (present & (1u << n))
            snprintf(line, sizeof(line), "%sin vec4 rd9_v%u;\n", c, n);
        else
            snprintf(line, sizeof(line), "const vec4 rd9_v%u = vec4(0.0);\n", n);
        d += line;
    }
    return d;
}

}  // namespace rd9
