#pragma once
// Shader-model 2 and 3 token streams: the checked reading of a stream into
// instructions, an assembler from the text form to tokens, the disassembler
// back to text, and the translation to GLSL 3.30 that the OpenGL device
// runs. Token streams can come from data files, so reading checks every
// token: lengths, the opcodes this layer runs, register files and their
// limits, relative addressing and the nesting of flow control.

#include "Core/Basics/Types.h"

#include <string>
#include <vector>

namespace rd9 {

enum EShaderOpcode : uint32_t {
    SIO_NOP = 0,
    SIO_MOV = 1,
    SIO_ADD = 2,
    SIO_SUB = 3,
    SIO_MAD = 4,
    SIO_MUL = 5,
    SIO_RCP = 6,
    SIO_RSQ = 7,
    SIO_DP3 = 8,
    SIO_DP4 = 9,
    SIO_MIN = 10,
    SIO_MAX = 11,
    SIO_SLT = 12,
    SIO_SGE = 13,
    SIO_EXP = 14,
    SIO_LOG = 15,
    SIO_LIT = 16,
    SIO_DST = 17,
    SIO_LRP = 18,
    SIO_FRC = 19,
    SIO_M4X4 = 20,
    SIO_M4X3 = 21,
    SIO_M3X4 = 22,
    SIO_M3X3 = 23,
    SIO_M3X2 = 24,
    SIO_LOOP = 27,
    SIO_ENDLOOP = 29,
    SIO_DCL = 31,
    SIO_POW = 32,
    SIO_CRS = 33,
    SIO_SGN = 34,
    SIO_ABS = 35,
    SIO_NRM = 36,
    SIO_SINCOS = 37,
    SIO_REP = 38,
    SIO_ENDREP = 39,
    SIO_IF = 40,
    SIO_IFC = 41,
    SIO_ELSE = 42,
    SIO_ENDIF = 43,
    SIO_BREAK = 44,
    SIO_BREAKC = 45,
    SIO_MOVA = 46,
    SIO_DEFB = 47,
    SIO_DEFI = 48,
    SIO_TEXKILL = 65,
    SIO_TEX = 66,  // texld, texldp, texldb
    SIO_EXPP = 78,
    SIO_LOGP = 79,
    SIO_DEF = 81,
    SIO_CMP = 88,
    SIO_DP2ADD = 90,
    SIO_DSX = 91,
    SIO_DSY = 92,
    SIO_TEXLDD = 93,
    SIO_TEXLDL = 95,
    SIO_COMMENT = 0xFFFE,
    SIO_END = 0xFFFF,
};

enum EShaderRegister : uint32_t {
    SREG_TEMP = 0,
    SREG_INPUT = 1,
    SREG_CONST = 2,
    SREG_ADDR = 3,  // a0 in vertex shaders, t# in pixel shaders
    SREG_RASTOUT = 4,
    SREG_ATTROUT = 5,
    SREG_OUTPUT = 6,  // o# of vs_3_0, oT# of vs_2_0
    SREG_CONSTINT = 7,
    SREG_COLOROUT = 8,
    SREG_DEPTHOUT = 9,
    SREG_SAMPLER = 10,
    SREG_CONSTBOOL = 14,
    SREG_LOOP = 15,
    SREG_MISCTYPE = 17,
};
constexpr uint32_t SREG_TEXTURE = SREG_ADDR;

// Source modifiers the layer runs.
constexpr uint32_t SMOD_NONE = 0;
constexpr uint32_t SMOD_NEG = 1;
constexpr uint32_t SMOD_ABS = 11;
constexpr uint32_t SMOD_ABSNEG = 12;
constexpr uint32_t SMOD_NOT = 13;
// Destination modifiers.
constexpr uint32_t DMOD_SATURATE = 1;
constexpr uint32_t DMOD_PARTIAL = 2;
constexpr uint32_t DMOD_CENTROID = 4;

// Comparisons of ifc, breakc (instruction controls).
enum EShaderCompare : uint32_t {
    SCMP_GT = 1,
    SCMP_EQ = 2,
    SCMP_GE = 3,
    SCMP_LT = 4,
    SCMP_NE = 5,
    SCMP_LE = 6,
};
// texld controls.
constexpr uint32_t TEXLD_PROJECT = 1;
constexpr uint32_t TEXLD_BIAS = 2;

// dcl usages.
enum EShaderUsage : uint32_t {
    SUSAGE_POSITION = 0,
    SUSAGE_BLENDWEIGHT = 1,
    SUSAGE_BLENDINDICES = 2,
    SUSAGE_NORMAL = 3,
    SUSAGE_PSIZE = 4,
    SUSAGE_TEXCOORD = 5,
    SUSAGE_TANGENT = 6,
    SUSAGE_BINORMAL = 7,
    SUSAGE_COLOR = 10,
    SUSAGE_FOG = 11,
    SUSAGE_DEPTH = 12,
    SUSAGE_COUNT = 14,
};
// Sampler types of dcl.
constexpr uint32_t SAMPLER_TYPE_2D = 2;
constexpr uint32_t SAMPLER_TYPE_CUBE = 3;
constexpr uint32_t SAMPLER_TYPE_VOLUME = 4;

constexpr uint32_t SWIZZLE_IDENTITY = 0xE4;
constexpr uint32_t WRITE_MASK_ALL = 0xF;

struct ShaderParam {
    uint32_t type = 0;
    uint32_t index = 0;
    // Destinations: the write mask; sources: the swizzle (two bits per
    // component from x).
    uint32_t maskOrSwizzle = 0;
    uint32_t modifier = 0;
    bool relative = false;
    uint32_t relativeType = 0;       // SREG_ADDR or SREG_LOOP
    uint32_t relativeComponent = 0;  // 0..3
};

struct ShaderInstruction {
    uint32_t opcode = 0;
    uint32_t controls = 0;
    bool hasDst = false;
    ShaderParam dst;
    uint32_t srcCount = 0;
    ShaderParam src[4];
    // dcl
    uint32_t usage = 0;
    uint32_t usageIndex = 0;
    uint32_t samplerType = 0;
    // def (float bits), defi, defb
    uint32_t literal[4] = {};
};

struct ShaderProgram {
    bool pixel = false;
    uint32_t major = 0;
    uint32_t minor = 0;
    std::vector<ShaderInstruction> instructions;
};

// The opcodes the layer runs: name, whether the instruction has a
// destination, and its sources (sincos: those of shader model 3; shader
// model 2 adds two).
struct ShaderOpInfo {
    uint32_t opcode;
    const char* name;
    bool dst;
    uint32_t srcCount;
};
const ShaderOpInfo* ShaderFindOp(uint32_t opcode);
const ShaderOpInfo* ShaderFindOpByName(const std::string& name);
// The name of a usage ("texcoord"), null for an unknown one.
const char* ShaderUsageName(uint32_t usage);

// Reads and checks a token stream; false with the reason.
bool ShaderParse(const uint32_t* tokens, uint32_t count, ShaderProgram* program, std::string* error);

// The assembler: text (one instruction a line, "//" and ";" comments) to
// tokens; false with the line and reason.
bool ShaderAssemble(const char* text, std::vector<uint32_t>* tokens, std::string* error);
// The text of a program, in the form the assembler reads.
std::string ShaderDisassemble(const ShaderProgram& program);

// The GLSL 3.30 translation of a program. The stages meet through
// varyings named by usage and index; the translation lists the ones it
// writes (vertex) or reads (pixel) so that a pair can be linked.
constexpr uint32_t SHADER_VARYINGS = 16;
// The pixel units' places in shared pages (two rows a unit: the scale and
// offset into the page, the clamp of the texture's own coordinates), and
// the functions that move coordinates there.
#define GLSL_PLACES_BLOCK                                                                       \
    "layout(std140) uniform Rd9Places { vec4 rd9_places[32]; };\n"                              \
    "vec4 rd9_placed(int u, vec4 c) {\n"                                                        \
    "    vec2 t = clamp(c.xy, rd9_places[2 * u + 1].xy, rd9_places[2 * u + 1].zw);\n"          \
    "    return vec4(t * rd9_places[2 * u].xy + rd9_places[2 * u].zw, c.zw);\n"                 \
    "}\n"                                                                                      \
    "vec4 rd9_placedstep(int u, vec4 d) { return vec4(d.xy * rd9_places[2 * u].xy, d.zw); }\n" \
    "vec4 rd9_projected(vec4 c) { return vec4(c.xyz / c.w, 1.0); }\n"

struct ShaderGlsl {
    // Text before and after the varying declarations.
    std::string head;
    std::string body;
    uint32_t varyings = 0;  // bit n: varying n
    // Pixel shaders: the bits of varyings read through centroid.
    uint32_t centroid = 0;
};
// The varying slot of a usage and index, -1 for none: texture coordinates
// 0 to 7 at 0 to 7, colours 0 and 1 at 8 and 9, fog 10, normal 11,
// tangent 12, binormal 13, positions 1 and 2 at 14 and 15.
int32_t ShaderVaryingSlot(uint32_t usage, uint32_t usageIndex);
bool ShaderTranslate(const ShaderProgram& program, ShaderGlsl* glsl, std::string* error);
// The declarations of the varyings (out for a vertex shader, in for a
// pixel shader) of the mask; a pixel shader's inputs outside the mask
// read as zero.
std::string ShaderVaryingDecls(bool pixel, uint32_t varyings, uint32_t present, uint32_t centroid);

// Pixel shaders' 2-D samplers: a program made with RD9_SHADOW<n> defined
// samples sampler n as a depth comparison (a shadow map).
#define GLSL_SHADOW_DEFINE "RD9_SHADOW"

// Bytes of a stage's block: float registers, then 16 integer registers,
// then 16 booleans (one per 16 bytes).
constexpr uint32_t GlslBlockBytes(uint32_t floatRegisters) {
    return (floatRegisters + 32) * 16;
}

}  // namespace rd9
