// The checked reading of shader-model 2 and 3 token streams.

#include "Kits/Gfx/Rd9Shader.h"

#include <cstdio>
#include <cstring>

namespace rd9 {
namespace {

// Opcode, mnemonic, whether the first operand is a destination, and the number of sources. The
// assembler, the disassembler and ShaderParse all use it. dcl and the def family list no sources
// because their extra tokens are not registers, and sincos shows its model 3 count. texkill has
// its one operand in the destination place.
const ShaderOpInfo s_ops[] = {
    {SIO_NOP, "nop", false, 0},       {SIO_MOV, "mov", true, 1},         {SIO_ADD, "add", true, 2},
    {SIO_SUB, "sub", true, 2},        {SIO_MAD, "mad", true, 3},         {SIO_MUL, "mul", true, 2},
    {SIO_RCP, "rcp", true, 1},        {SIO_RSQ, "rsq", true, 1},         {SIO_DP3, "dp3", true, 2},
    {SIO_DP4, "dp4", true, 2},        {SIO_MIN, "min", true, 2},         {SIO_MAX, "max", true, 2},
    {SIO_SLT, "slt", true, 2},        {SIO_SGE, "sge", true, 2},         {SIO_EXP, "exp", true, 1},
    {SIO_LOG, "log", true, 1},        {SIO_LIT, "lit", true, 1},         {SIO_DST, "dst", true, 2},
    {SIO_LRP, "lrp", true, 3},        {SIO_FRC, "frc", true, 1},         {SIO_M4X4, "m4x4", true, 2},
    {SIO_M4X3, "m4x3", true, 2},      {SIO_M3X4, "m3x4", true, 2},       {SIO_M3X3, "m3x3", true, 2},
    {SIO_M3X2, "m3x2", true, 2},      {SIO_LOOP, "loop", false, 2},      {SIO_ENDLOOP, "endloop", false, 0},
    {SIO_DCL, "dcl", true, 0},        {SIO_POW, "pow", true, 2},         {SIO_CRS, "crs", true, 2},
    {SIO_SGN, "sgn", true, 3},        {SIO_ABS, "abs", true, 1},         {SIO_NRM, "nrm", true, 1},
    {SIO_SINCOS, "sincos", true, 1},  {SIO_REP, "rep", false, 1},        {SIO_ENDREP, "endrep", false, 0},
    {SIO_IF, "if", false, 1},         {SIO_IFC, "ifc", false, 2},        {SIO_ELSE, "else", false, 0},
    {SIO_ENDIF, "endif", false, 0},   {SIO_BREAK, "break", false, 0},    {SIO_BREAKC, "breakc", false, 2},
    {SIO_MOVA, "mova", true, 1},      {SIO_DEFB, "defb", true, 0},       {SIO_DEFI, "defi", true, 0},
    {SIO_TEXKILL, "texkill", true, 0}, {SIO_TEX, "texld", true, 2},      {SIO_EXPP, "expp", true, 1},
    {SIO_LOGP, "logp", true, 1},      {SIO_DEF, "def", true, 0},         {SIO_CMP, "cmp", true, 3},
    {SIO_DP2ADD, "dp2add", true, 3},  {SIO_DSX, "dsx", true, 1},         {SIO_DSY, "dsy", true, 1},
    {SIO_TEXLDD, "texldd", true, 4},  {SIO_TEXLDL, "texldl", true, 2},
};

// Indexed by usage value, so the order of the names must follow the SUSAGE_ values.
const char* const s_usageNames[SUSAGE_COUNT] = {
    "position", "blendweight", "blendindices", "normal", "psize",   "texcoord", "tangent",
    "binormal", "tessfactor",  "positiont",    "color",  "fog",     "depth",    "sample",
};

// Holds what the checks share during one ShaderParse call. It refers to the program being filled,
// so Vertex and Model3 give useful answers only after the version token has been stored there.
struct Reader {
    const ShaderProgram& program;
    std::string* error;

    // Formats at most two numbers and returns false, so a check can end in "return r.Fail(...)".
    // The message is dropped when the caller passed no error string.
    bool Fail(const char* format, uint32_t a = 0, uint32_t b = 0) {
        char text[160];
        snprintf(text, sizeof(text), format, a, b);
        if (error)
            *error = text;
        return false;
    }
    bool Vertex() const { return !program.pixel; }
    bool Model3() const { return program.major == 3; }

    // The registers of a file, 0 for a file the stage does not have.
    uint32_t FileSize(uint32_t type) const {
        // The result is a count, so valid indices stay below it: ps_2_0 has 32 constants, c0 to
        // c31. Several files depend on both stage and model; vertex samplers, for instance, exist
        // only in model 3.
        switch (type) {
            case SREG_TEMP: return 32;
            case SREG_INPUT: return Vertex() ? 16 : Model3() ? 10 : 2;
            case SREG_CONST: return Vertex() ? 256 : Model3() ? 224 : 32;
            case SREG_ADDR: return Vertex() ? 1 : Model3() ? 0 : 8;
            case SREG_RASTOUT: return Vertex() && !Model3() ? 3 : 0;
            case SREG_ATTROUT: return Vertex() && !Model3() ? 2 : 0;
            case SREG_OUTPUT: return Vertex() ? (Model3() ? 12 : 8) : 0;
            case SREG_CONSTINT:
            case SREG_CONSTBOOL: return 16;
            case SREG_COLOROUT: return Vertex() ? 0 : 4;
            case SREG_DEPTHOUT: return Vertex() ? 0 : 1;
            case SREG_SAMPLER: return Vertex() ? (Model3() ? 4 : 0) : 16;
            case SREG_LOOP: return Vertex() || Model3() ? 1 : 0;
            case SREG_MISCTYPE: return !Vertex() && Model3() ? 2 : 0;
            default: return 0;
        }
    }
    // These files can be written but not read back; Register uses this for both rules.
    static bool IsOutput(uint32_t type) {
        return type == SREG_RASTOUT || type == SREG_ATTROUT || type == SREG_OUTPUT || type == SREG_COLOROUT ||
               type == SREG_DEPTHOUT;
    }

    // Checks one register against the stage and against its role as destination or source. It runs
    // for every parameter, after the token has been fully unpacked.
    bool Register(const ShaderParam& p, bool dst, uint32_t opcode) {
        const uint32_t size = FileSize(p.type);
        // Also refuses a file the stage lacks, because with a size of 0 no index is small enough.
        if (p.index >= size)
            return Fail("register %u of file %u is outside the stage's registers", p.index, p.type);
        // Declarations name registers that ordinary instructions may not write, such as c5 in a
        // def. ShaderParse checks their files itself, so the writable test is skipped for them.
        const bool declaring = opcode == SIO_DCL || opcode == SIO_DEF || opcode == SIO_DEFI || opcode == SIO_DEFB;
        // texkill only tests its operand, though the operand stands in the destination place, so
        // the list of writable files does not apply.
        if (dst && opcode == SIO_TEXKILL) {
            if (p.type != SREG_TEMP && !(p.type == SREG_TEXTURE && !Vertex()))
                return Fail("texkill of file %u", p.type);
        } else if (dst && !declaring) {
            const bool writable = p.type == SREG_TEMP || IsOutput(p.type) || (p.type == SREG_ADDR && Vertex());
            if (!writable)
                return Fail("file %u cannot be written", p.type);
        }
        if (!dst && IsOutput(p.type))
            return Fail("output file %u cannot be read", p.type);
        // Restricted to the vertex stage, because the same file number means the t registers in a
        // pixel shader.
        if (!dst && p.type == SREG_ADDR && Vertex())
            return Fail("a0 is read through relative addressing only");
        if (p.relative) {
            // Only a constant used as a source may have a relative address.
            if (dst || p.type != SREG_CONST)
                return Fail("relative addressing of file %u", p.type);
            // a0 serves vertex shaders only. The loop register serves any stage that has one, so
            // ps_2_0, where its file size is 0, has no relative addressing at all.
            if (p.relativeType == SREG_ADDR ? !Vertex() : p.relativeType != SREG_LOOP || !FileSize(SREG_LOOP))
                return Fail("relative addressing through file %u", p.relativeType);
        }
        return true;
    }
};

}  // namespace

// Returns a pointer into the static table, valid for the whole run, or null for an unknown opcode.
const ShaderOpInfo* ShaderFindOp(uint32_t opcode) {
    for (const ShaderOpInfo& op : s_ops)
        if (op.opcode == opcode)
            return &op;
    return nullptr;
}

// Wants the exact lower-case mnemonic, with suffixes such as "_sat" already removed. Returns null
// when there is none.
const ShaderOpInfo* ShaderFindOpByName(const std::string& name) {
    for (const ShaderOpInfo& op : s_ops)
        if (name == op.name)
            return &op;
    return nullptr;
}

// Returns null for a usage past the table, so callers need a checked value before using the result
// as text.
const char* ShaderUsageName(uint32_t usage) {
    return usage < SUSAGE_COUNT ? s_usageNames[usage] : nullptr;
}

// Reads the whole stream in one pass and stops at the first violation. The program is reset at the
// start and filled along the way, so after a false return it may hold the instructions read so far
// and should not be used.
bool ShaderParse(const uint32_t* tokens, uint32_t count, ShaderProgram* program, std::string* error) {
    *program = {};
    Reader r{*program, error};
    // The shortest stream is a version token and an end token.
    if (!tokens || count < 2)
        return r.Fail("no tokens");
    const uint32_t version = tokens[0];
    if ((version >> 16) != 0xFFFEu && (version >> 16) != 0xFFFFu)
        return r.Fail("version token 0x%08X", version);
    program->pixel = (version >> 16) == 0xFFFFu;
    program->major = (version >> 8) & 0xFF;
    program->minor = version & 0xFF;
    if (program->major < 2 || program->major > 3 || program->minor != 0)
        return r.Fail("shader model %u.%u", program->major, program->minor);

    // Flow control nesting: 1 if, 2 rep, 3 loop; else is allowed once per if.
    std::vector<uint8_t> nesting;
    // Grows and shrinks together with nesting, so its last entry belongs to the innermost open
    // block.
    std::vector<bool> hadElse;
    // Counts the open rep and loop entries of nesting, which spares break a search through the
    // stack.
    uint32_t loops = 0;
    uint32_t i = 1;
    bool ended = false;
    while (i < count) {
        const uint32_t t = tokens[i];
        const uint32_t opcode = t & 0xFFFF;
        // Comments have a longer, 15-bit length field and are skipped before the instruction
        // checks, which would read their bits differently.
        if (opcode == SIO_COMMENT && !(t & 0x80000000u)) {
            const uint32_t length = (t >> 16) & 0x7FFF;
            // count - i is what is left including this token, at least 1 here, so the comparison
            // cannot wrap as i + length might. With count 10 and i 7, a length of 2 fits and 3
            // does not.
            if (length >= count - i)
                return r.Fail("a comment of %u tokens at %u runs past the end", length, i);
            i += 1 + length;
            continue;
        }
        // The end token must be the last one of the array; the caller's count may not include
        // anything after it.
        if (t == 0x0000FFFFu) {
            if (i != count - 1)
                return r.Fail("tokens after the end token at %u", i);
            ended = true;
            break;
        }
        if (t & 0x80000000u)
            return r.Fail("a parameter token 0x%08X where an instruction belongs", t);
        if (t & (1u << 28))
            return r.Fail("predicated instruction at %u", i);
        if (t & (1u << 30))
            return r.Fail("co-issued instruction at %u", i);
        // Tokens that follow this one. The check below makes the whole range readable, so operand
        // reading only has to watch the instruction's own end.
        const uint32_t length = (t >> 24) & 0xF;
        if (length >= count - i)
            return r.Fail("instruction at %u runs past the end", i);
        const ShaderOpInfo* info = ShaderFindOp(opcode);
        if (!info)
            return r.Fail("opcode %u is not supported", opcode);
        ShaderInstruction in;
        in.opcode = opcode;
        in.controls = (t >> 16) & 0xFF;
        // p moves forward as operands are taken and end stays fixed. Comparing the two at the
        // bottom shows whether the length field was right.
        const uint32_t* p = tokens + i + 1;
        const uint32_t* end = p + length;
        // Takes one parameter, plus its relative token if it has one, and advances p. Destinations
        // and sources use bits 16 to 27 differently, hence the flag. A false return has already
        // set the message.
        auto param = [&](ShaderParam* out, bool dst) -> bool {
            if (p >= end)
                return r.Fail("instruction at %u has too few parameters", i);
            const uint32_t token = *p++;
            if (!(token & 0x80000000u))
                return r.Fail("parameter token 0x%08X without its marker", token);
            // Rejoins the split type: bits 28 to 30 are its low part and bits 11 and 12 its high
            // part. 0xA0000803 gives type 10 and index 3.
            out->type = ((token >> 28) & 7) | ((token >> 8) & 0x18);
            out->index = token & 0x7FF;
            if (dst) {
                out->maskOrSwizzle = (token >> 16) & 0xF;
                out->modifier = (token >> 20) & 0xF;
                if ((token >> 24) & 0xF)
                    return r.Fail("a destination shift at %u", i);
                if (!out->maskOrSwizzle)
                    return r.Fail("an empty write mask at %u", i);
            } else {
                out->maskOrSwizzle = (token >> 16) & 0xFF;
                out->modifier = (token >> 24) & 0xF;
                const uint32_t m = out->modifier;
                if (m != SMOD_NONE && m != SMOD_NEG && m != SMOD_ABS && m != SMOD_ABSNEG && m != SMOD_NOT)
                    return r.Fail("source modifier %u at %u", m, i);
                // A logical not has a meaning only for boolean constants.
                if (m == SMOD_NOT && out->type != SREG_CONSTBOOL)
                    return r.Fail("a not of file %u", out->type);
            }
            // Bit 13 says that the next token holds the address register.
            if (token & 0x2000) {
                if (p >= end)
                    return r.Fail("a relative address without its token at %u", i);
                const uint32_t rel = *p++;
                out->relative = true;
                out->relativeType = ((rel >> 28) & 7) | ((rel >> 8) & 0x18);
                // The lowest swizzle field is enough, since the assembler writes the same
                // component into all four.
                out->relativeComponent = (rel >> 16) & 3;
                // The index must be 0, as there is just one a0 and one aL to address through.
                if (!(rel & 0x80000000u) || (rel & 0x7FF))
                    return r.Fail("relative address token 0x%08X", rel);
            }
            return r.Register(*out, dst, opcode);
        };

        if (opcode == SIO_DCL) {
            if (p >= end)
                return r.Fail("dcl without its usage at %u", i);
            // The usage token has its own layout and comes before the register, so it is taken
            // here and not through param.
            const uint32_t usage = *p++;
            if (!(usage & 0x80000000u))
                return r.Fail("dcl usage token 0x%08X", usage);
            in.usage = usage & 0x1F;
            in.usageIndex = (usage >> 16) & 0xF;
            in.samplerType = (usage >> 27) & 0xF;
            in.hasDst = true;
            if (!param(&in.dst, true))
                return false;
            const uint32_t type = in.dst.type;
            if (type == SREG_SAMPLER) {
                if (in.samplerType != SAMPLER_TYPE_2D && in.samplerType != SAMPLER_TYPE_CUBE &&
                    in.samplerType != SAMPLER_TYPE_VOLUME)
                    return r.Fail("sampler type %u", in.samplerType);
            } else if (type == SREG_INPUT || type == SREG_OUTPUT || type == SREG_TEXTURE || type == SREG_MISCTYPE) {
                // Keeps the usage inside the name table, on which the disassembler depends.
                if (in.usage >= SUSAGE_COUNT)
                    return r.Fail("usage %u", in.usage);
                // Model 2 vertex outputs have their meaning from their file, such as oPos or oD0;
                // only the generic outputs of model 3 need a usage.
                if (type == SREG_OUTPUT && !program->pixel && !r.Model3())
                    return r.Fail("dcl of an output in shader model 2");
            } else {
                return r.Fail("dcl of file %u", type);
            }
        } else if (opcode == SIO_DEF || opcode == SIO_DEFI || opcode == SIO_DEFB) {
            in.hasDst = true;
            if (!param(&in.dst, true))
                return false;
            // Each def form belongs to one constant file: def to c#, defi to i#, defb to b#.
            const uint32_t want = opcode == SIO_DEF ? SREG_CONST : opcode == SIO_DEFI ? SREG_CONSTINT : SREG_CONSTBOOL;
            if (in.dst.type != want || in.dst.relative)
                return r.Fail("def of file %u", in.dst.type);
            // A def sets a whole register, so a partial mask or a modifier is refused.
            if (in.dst.maskOrSwizzle != WRITE_MASK_ALL || in.dst.modifier)
                return r.Fail("def with write mask 0x%x and modifier %u", in.dst.maskOrSwizzle, in.dst.modifier);
            const uint32_t words = opcode == SIO_DEFB ? 1 : 4;
            // param never moves p beyond end, so the difference is not negative and the cast keeps
            // its value.
            if (static_cast<uint32_t>(end - p) < words)
                return r.Fail("def without its values at %u", i);
            for (uint32_t k = 0; k < words; ++k)
                in.literal[k] = *p++;
        } else {
            const bool pixelOnly = opcode == SIO_TEXKILL || opcode == SIO_TEX || opcode == SIO_DSX ||
                                   opcode == SIO_DSY || opcode == SIO_TEXLDD;
            const bool flow = opcode == SIO_LOOP || opcode == SIO_ENDLOOP || opcode == SIO_REP ||
                              opcode == SIO_ENDREP || opcode == SIO_IF || opcode == SIO_IFC || opcode == SIO_ELSE ||
                              opcode == SIO_ENDIF || opcode == SIO_BREAK || opcode == SIO_BREAKC;
            if (pixelOnly && !program->pixel)
                return r.Fail("opcode %u in a vertex shader", opcode);
            if (opcode == SIO_MOVA && program->pixel)
                return r.Fail("mova in a pixel shader");
            if ((opcode == SIO_TEXLDL || opcode == SIO_TEXLDD || opcode == SIO_DSX || opcode == SIO_DSY) &&
                !r.Model3())
                return r.Fail("opcode %u needs shader model 3", opcode);
            if (flow && program->pixel && !r.Model3())
                return r.Fail("flow control in ps_2_0");
            if (opcode == SIO_TEX && in.controls > TEXLD_BIAS)
                return r.Fail("texld controls %u", in.controls);
            // The disassembler indexes its comparison names with this value, so it has to be in
            // range.
            if ((opcode == SIO_IFC || opcode == SIO_BREAKC) && (in.controls < SCMP_GT || in.controls > SCMP_LE))
                return r.Fail("comparison %u", in.controls);
            in.hasDst = info->dst;
            // The destination comes first in the stream, so it must be read before the sources.
            if (in.hasDst && !param(&in.dst, true))
                return false;
            in.srcCount = info->srcCount;
            // Overrides the table's count for model 2, as the assembler does; otherwise two
            // operands would be left over and fail the length check.
            if (opcode == SIO_SINCOS && !r.Model3())
                in.srcCount = 3;
            for (uint32_t k = 0; k < in.srcCount; ++k)
                if (!param(&in.src[k], false))
                    return false;
            // Operand files the instructions need.
            auto need = [&](const ShaderParam& q, uint32_t type) {
                return q.type == type ? true : r.Fail("opcode %u takes file %u there", opcode, type);
            };
            switch (opcode) {
                case SIO_TEX:
                case SIO_TEXLDL:
                case SIO_TEXLDD:
                    // The sampler is the second source in all three texture instructions.
                    if (!need(in.src[1], SREG_SAMPLER))
                        return false;
                    break;
                case SIO_MOVA:
                    if (!need(in.dst, SREG_ADDR))
                        return false;
                    break;
                case SIO_IF:
                    if (!need(in.src[0], SREG_CONSTBOOL))
                        return false;
                    break;
                case SIO_REP:
                    if (!need(in.src[0], SREG_CONSTINT))
                        return false;
                    break;
                case SIO_LOOP:
                    // loop takes the loop register first and the integer constant with its counts
                    // second.
                    if (!need(in.src[0], SREG_LOOP) || !need(in.src[1], SREG_CONSTINT))
                        return false;
                    break;
                default:
                    for (uint32_t k = 0; k < in.srcCount; ++k) {
                        // Instructions that get here compute with float values, so samplers,
                        // integer and boolean constants and the loop register are not valid
                        // sources for them.
                        const uint32_t type = in.src[k].type;
                        if (type == SREG_SAMPLER || type == SREG_CONSTINT || type == SREG_CONSTBOOL ||
                            (type == SREG_LOOP && !in.src[k].relative))
                            return r.Fail("opcode %u cannot read file %u", opcode, type);
                    }
                    if (in.hasDst && in.dst.type == SREG_ADDR)
                        return r.Fail("only mova writes a0");
            }
            switch (opcode) {
                case SIO_IF:
                case SIO_IFC:
                    // Both forms of if push the same mark, so one endif closes either.
                    nesting.push_back(1);
                    hadElse.push_back(false);
                    break;
                case SIO_REP:
                case SIO_LOOP:
                    nesting.push_back(opcode == SIO_REP ? 2 : 3);
                    hadElse.push_back(false);
                    // Counts rep and loop together; a fifth one open at the same time is refused.
                    if (++loops > 4)
                        return r.Fail("loops nested deeper than 4");
                    break;
                case SIO_ELSE:
                    // The innermost open block must be an if without an else so far. An else
                    // directly inside a rep within that if fails, because the rep is then
                    // innermost.
                    if (nesting.empty() || nesting.back() != 1 || hadElse.back())
                        return r.Fail("else without its if at %u", i);
                    hadElse.back() = true;
                    break;
                case SIO_ENDIF:
                case SIO_ENDREP:
                case SIO_ENDLOOP: {
                    // A closing instruction must match the innermost open block, so blocks cannot
                    // overlap: if, rep, endif fails at the endif.
                    const uint8_t want = opcode == SIO_ENDIF ? 1 : opcode == SIO_ENDREP ? 2 : 3;
                    if (nesting.empty() || nesting.back() != want)
                        return r.Fail("opcode %u closes nothing at %u", opcode, i);
                    nesting.pop_back();
                    hadElse.pop_back();
                    if (want != 1)
                        --loops;
                    break;
                }
                case SIO_BREAK:
                case SIO_BREAKC:
                    // Looks at the count and not at the innermost block, because a break usually
                    // stands in an if inside the loop.
                    if (!loops)
                        return r.Fail("break outside a loop at %u", i);
                    break;
                default: break;
            }
            // This limit covers ifs and loops together.
            if (nesting.size() > 24)
                return r.Fail("flow control nested deeper than 24");
        }
        // Tokens left over mean that the length field and the operands disagree, and the next
        // instruction could not be found reliably.
        if (p != end)
            return r.Fail("instruction at %u has %u tokens too many", i, static_cast<uint32_t>(end - p));
        // Stored only after all checks of this instruction have passed.
        program->instructions.push_back(in);
        i += 1 + length;
    }
    if (!ended)
        return r.Fail("no end token");
    // An open block can be recognised only once the end token is reached, since its closing
    // instruction may come at any later point.
    if (!nesting.empty())
        return r.Fail("flow control left open");
    return true;
}

}  // namespace rd9
