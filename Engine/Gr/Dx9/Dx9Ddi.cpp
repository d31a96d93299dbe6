// The device driver interface: immediate debug drawing, the frame's light
// and wind tables, occlusion queries and a few device services; the release
// of device objects by id (command 41); the services the occlusion layer is
// given; and the global shader constant table.

#include "Core/Collections/Array.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Dx9/Dx9Buffer.h"
#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/Dx9/Dx9Ui.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrId.h"

#include <cstring>
#include <sched.h>

namespace {

constexpr uint32_t QUERY_GROW_STEP = 64;
// Caps the polls of one waiting GetQueryResult, so the wait ends even if the clock limit is never
// reached.
constexpr uint32_t QUERY_MAX_TRIES = 1000000;
// Steps of a 24-bit depth buffer.
constexpr float QUERY_DEPTH_STEPS = 16.0f;

// Indexed by counter id minus 14: element 0 counts results without a pixel, element 1 waits that
// found the query unfinished at least once, and element 2 results with pixels.
uint32_t s_queryCounters[3];
// In seconds. With 0, the first poll that finds the query unfinished already reaches the limit,
// because an elapsed time of 0 is enough.
double s_queryWaitLimit = 1.0;

// The counter must be 14, 15 or 16, as the index into the three-element array is not checked here.
void CountQuery(uint32_t counter) {
    s_queryCounters[counter - 14]++;
    GrPerfCounterAdd(counter, 1);
}

class CDx9Ddi final : public IGrDdi {
public:
    CDx9Ddi() : m_secondsPerTick(1.0 / static_cast<double>(TimeGetPerfFrequency())) {
        m_queries.SetGrowStep(QUERY_GROW_STEP);
        // The debug matrix starts as the identity, so draws made before SetDebugMatrix use their
        // positions as clip-space positions.
        for (uint32_t i = 0; i < 4; ++i)
            m_debugMatrix[i][i] = 1.0f;
    }
    ~CDx9Ddi() override { ReleaseAll(); }

    // The state is prepared before the empty case is tested, so a call with no lines still begins
    // a scene and sets mode, matrix and vertex format. A vertex is 16 bytes, three floats and a
    // packed colour, and lineCount counts lines: 2 lines read 4 vertices, 64 bytes.
    uint32_t DrawLines(uint32_t lineCount, const void* vertices) override {
        Dx9Context* context = s_dxContext;
        if (const uint32_t ready = PrepareDebugDraw(context, D3DFVF_XYZ | D3DFVF_DIFFUSE, Dx9ShaderSetColorMode))
            return ready;
        if (!lineCount || !vertices)
            return GR_RESULT_OK;
        return Result(context->device->DrawPrimitiveUP(rd9::PRIMITIVE_LINELIST, lineCount, vertices, 16));
    }
    void ClearLights() override { MemZero(s_dxContext->lights, sizeof(s_dxContext->lights)); }
    void SetPointLight(uint32_t index, const GrDdiLightRecord& light) override { SetLight(index, DDI_LIGHT_POINT, light); }
    void SetShLight(uint32_t index, const GrDdiLightRecord& light) override { SetLight(index, DDI_LIGHT_SH, light); }
    void SetWind(uint32_t index, const GrDdiWind& wind) override {
        ASSERTMSG(index < DX9_WINDS, "index < arrsize(s_dxContext->effectWind)");
        if (index >= DX9_WINDS)
            return;
        s_dxContext->effectWind[index] = wind;
        // The stored kind is 0 whatever the caller's record holds.
        s_dxContext->effectWind[index].kind = 0;
    }
    // Fills an empty slot on demand. That is what brings queries back after ReleaseAll, which
    // empties the slots but keeps the table's length. An index beyond the table is refused, so
    // CreateQuery must have been called with that index or a higher one before.
    uint32_t BeginQuery(uint32_t index) override {
        ASSERTMSG(index < m_queries.Count(), "index < m_count");
        if (index >= m_queries.Count())
            return 0;
        if (!m_queries[index] && !CreateQuery(index))
            return 0;
        return rd9::Failed(m_queries[index]->Issue(rd9::ISSUE_BEGIN)) ? 0 : 1;
    }
    // Grows the table to reach the index: with 2 slots and index 5, slots 2 to 5 are added empty
    // and slot 5 is then filled. If the device can't create the query, the slot stays empty and
    // BeginQuery may try again.
    uint32_t CreateQuery(uint32_t index) override {
        if (index >= m_queries.Count()) {
            const uint32_t old = m_queries.Count();
            m_queries.SetCount(index + 1);
            // Null marks an empty slot, which the tests in the other query methods rely on.
            for (uint32_t i = old; i <= index; ++i)
                m_queries[i] = nullptr;
        }
        // An occupied slot has to be released first; the assignment below does not release the
        // pointer it replaces.
        ASSERTMSG(!m_queries[index], "!m_queries[index]");
        rd9::IDevice* device = s_dxContext ? s_dxContext->device : nullptr;
        rd9::IQuery* query = nullptr;
        if (!device || rd9::Failed(device->CreateQuery(&query)) || !query)
            return 0;
        m_queries[index] = query;
        return 1;
    }
    // Empties the slot without removing it, so the indices of the other queries stay valid.
    void ReleaseQuery(uint32_t index) override {
        ASSERTMSG(index < m_queries.Count(), "index < m_count");
        if (index < m_queries.Count() && m_queries[index]) {
            m_queries[index]->Release();
            m_queries[index] = nullptr;
        }
    }
    uint32_t DrawTriangles(uint32_t vertexCount, const float* vertices, uint32_t triangleCount,
                           const uint32_t* indices) override {
        Dx9Context* context = s_dxContext;
        // The test geometry of the occlusion queries: depth-tested, never
        // written, and drawn a few depth steps nearer, so that a box is not
        // hidden by the surfaces it bounds.
        if (const uint32_t ready = PrepareDebugDraw(context, D3DFVF_XYZ, Dx9ShaderSetDepthOnlyMode))
            return ready;
        // Sent after PrepareDebugDraw because the mode set there sends depth states of its own.
        // These two calls bypass the draw submission's mirrors, which is allowed because
        // PrepareDebugDraw has already made them forget their values.
        context->device->SetRenderState(rd9::RENDER_STATE_ZFUNC, rd9::CMP_LESSEQUAL);
        // 16 steps of 1/2^24 give about -0.00000095; negative moves the triangles towards the
        // viewer.
        const float bias = -QUERY_DEPTH_STEPS / 16777216.0f;
        uint32_t bits;
        // The render state takes a 32-bit word holding the float's bit pattern. A numeric
        // conversion would turn this small fraction into 0.
        std::memcpy(&bits, &bias, sizeof(bits));
        context->device->SetRenderState(rd9::RENDER_STATE_DEPTHBIAS, bits);
        if (!vertexCount || !triangleCount || !vertices || !indices)
            return GR_RESULT_OK;
        // Positions are three floats, hence the stride of 12, and the indices are 32 bits wide.
        return Result(context->device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 0, vertexCount,
                                                              triangleCount, indices, rd9::INDEX_FORMAT_32, vertices,
                                                              12));
    }
    void EndQuery(uint32_t index) override {
        ASSERTMSG(index < m_queries.Count(), "index < m_count");
        if (index < m_queries.Count() && m_queries[index])
            m_queries[index]->Issue(rd9::ISSUE_END);
    }
    // Without wait, an unfinished query returns 0 and counts nothing, so the caller can ask again
    // later. With wait, an existing query returns 1 however the loop ends, and an abandoned one
    // reports 0 pixels. A caller that must tell "hidden" from "given up" can't do so from the
    // return value.
    uint32_t GetQueryResult(uint32_t index, uint32_t wait, uint32_t* pixels) override {
        *pixels = 0;
        ASSERTMSG(index < m_queries.Count(), "index < m_count");
        if (index >= m_queries.Count() || !m_queries[index])
            return 0;
        rd9::IQuery* query = m_queries[index];
        if (!wait) {
            // The flush flag makes the driver submit its queued commands; without it a poll could
            // wait for work that was never sent.
            if (query->GetData(pixels, rd9::GET_DATA_FLUSH) != rd9::RESULT_OK)
                return 0;
            CountQuery(*pixels ? 16 : 14);
            return 1;
        }
        const uint32_t frame = s_dxContext ? s_dxContext->frameCount : 0;
        const uint64_t start = TimeGetPerfCounter();
        bool spun = false;
        bool abandoned = false;
        // RESULT_FALSE means the query is not finished. Any other result, a failure included, ends
        // the loop.
        for (uint32_t tries = 0; query->GetData(pixels, rd9::GET_DATA_FLUSH) == rd9::RESULT_FALSE; ++tries) {
            spun = true;
            // A wait already given up in this frame is not tried again.
            if (m_abandonedFrame == frame) {
                abandoned = true;
                break;
            }
            // With a counter of 10,000,000 ticks a second, 10,000,000 elapsed ticks make 1.0
            // second and reach the initial limit.
            if (static_cast<double>(TimeGetPerfCounter() - start) * m_secondsPerTick >= s_queryWaitLimit) {
                // Remembering the frame bounds the cost of a stuck device: later waits in this
                // frame poll once and give up if unfinished, instead of each spending the full
                // limit.
                m_abandonedFrame = frame;
                abandoned = true;
                break;
            }
            if (tries >= QUERY_MAX_TRIES)
                break;
            sched_yield();
        }
        if (abandoned)
            *pixels = 0;
        // Added on top of the result counter below, so a query that had to wait and then found
        // pixels raises both 15 and 16.
        if (spun)
            CountQuery(15);
        CountQuery(*pixels ? 16 : 14);
        return 1;
    }
    // Stores the transpose of view times projection. In the row-vector product the translation is
    // in the bottom row; transposing moves it to the fourth column, so the dot product of a
    // register with the position gives one clip coordinate. A view translation of 5 in x and a
    // projection scale of 2 put 10 in row 0, column 3.
    void SetDebugMatrix(const float view[4][4], const float projection[4][4]) override {
        float product[4][4];
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c) {
                product[r][c] = 0.0f;
                for (uint32_t k = 0; k < 4; ++k)
                    product[r][c] += view[r][k] * projection[k][c];
            }
        // Transposed: the rows are the vertex constants.
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c)
                m_debugMatrix[r][c] = product[c][r];
    }
    // The pixel cost of the shader binary of that id.
    uint32_t ShaderCommand(uint32_t shaderIndex) override {
        DxShaderContext* shaders = s_dxContext ? Dx9ShaderContextGet(s_dxContext) : nullptr;
        return shaders ? Dx9ShaderGetCost(shaders, shaderIndex) : 0;
    }
    uint32_t GetTextureLevel(void*, uint32_t, void*, void*) override { return Unbuilt(); }
    uint32_t UpdateTexture(void*, uint32_t, uint32_t, const void*) override { return Unbuilt(); }
    uint32_t DrawUi(const void* args) override {
        return Dx9UiDrawVertices(s_dxContext, *static_cast<const GrDdiDrawUiArgs*>(args));
    }
    uint32_t DrawUiBuffered(const void* args) override {
        return Dx9UiDrawGeoset(s_dxContext, *static_cast<const GrDdiDrawUiBufferedArgs*>(args));
    }
    void GetViewport(float rect[4]) override {
        for (uint32_t i = 0; i < 4; ++i)
            rect[i] = s_dxContext->viewport[i];
    }
    void SetUiTransform(const float a[4][4], const float b[4][4]) override {
        // Stores a times b untransposed, unlike SetDebugMatrix. The result is written to the
        // context while the inputs are still being read, so neither may be the context's own
        // uiTransform.
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c) {
                float sum = 0.0f;
                for (uint32_t k = 0; k < 4; ++k)
                    sum += a[r][k] * b[k][c];
                s_dxContext->uiTransform[r][c] = sum;
            }
    }
    void SetViewportNow(const float rect[4]) override { Dx9SetViewportRect(s_dxContext, rect, true); }
    void SetCursorImage(const void* pixels, uint32_t format, uint32_t width, uint32_t height) override {
        Dx9CursorSetImage(pixels, format, width, height);
    }
    void SetCursorHotspot(int32_t x, int32_t y) override { Dx9CursorSetHotspot(x, y); }

    // Gives up the device objects but keeps the slots, so query indices held by callers remain
    // usable and BeginQuery creates the objects anew.
    void ReleaseAll() {
        for (uint32_t i = 0; i < m_queries.Count(); ++i)
            if (m_queries[i]) {
                m_queries[i]->Release();
                m_queries[i] = nullptr;
            }
    }
    const float (*DebugMatrix() const)[4] { return m_debugMatrix; }

private:
    // Drawing through the driver interface needs the shaders and vertex
    // formats of the draw submission.
    static uint32_t Unbuilt() { return GR_RESULT_NOT_EXECUTED; }

    // The lost-device code is itself a failure code, so it has to be tested before the general
    // failure test or it would be reported as invalid.
    static uint32_t Result(rd9::Result result) {
        return result == rd9::RESULT_DEVICE_LOST ? GR_RESULT_LOST
               : rd9::Failed(result)             ? GR_RESULT_INVALID
                                                 : GR_RESULT_OK;
    }

    // The immediate debug draws: a scene, the shader mode, the debug matrix
    // in vertex constants 0 to 3 and the vertex format. The draw
    // submission sends its depth and colour states again afterwards.
    uint32_t PrepareDebugDraw(Dx9Context* context, uint32_t code, void (*mode)(DxShaderContext*)) const {
        if (!context || !context->device)
            return GR_RESULT_NO_DEVICE;
        if (const uint32_t scene = Dx9BeginScene(context))
            return scene;
        DxShaderContext* shaders = Dx9ShaderContextGet(context);
        if (shaders) {
            // Must come before the mode call, which skips values its caches already hold.
            ForgetModeStates(shaders);
            mode(shaders);
        }
        // The mode and DrawTriangles change depth and colour states directly on the device.
        // Without this the draw submission would skip values it believes are still set.
        Dx9DrawForgetStates();
        // The draws come from memory.
        Dx9DrawForgetStreams(true);
        // Sent whatever the register cache holds, which the shader layer
        // shares; it then holds them.
        context->device->SetVertexShaderConstantF(0, &m_debugMatrix[0][0], 4);
        static_assert(sizeof(context->vsConstants[0]) == sizeof(m_debugMatrix[0]));
        // Keeps the register cache equal to the device. Otherwise a later Dx9SetVsConstant with
        // the value cached before would be skipped, and the debug matrix would stay in the
        // register.
        for (uint32_t reg = 0; reg < 4; ++reg)
            std::memcpy(context->vsConstants[reg], m_debugMatrix[reg], sizeof(m_debugMatrix[reg]));
        if (rd9::Failed(Dx9FvfSetVertexFormat(context, code)))
            return GR_RESULT_INVALID;
        // Recorded once the format is set, so the context names the format the device now has.
        context->currentFvf = code;
        return GR_RESULT_OK;
    }

    // Draws may set shaders and states past the shader layer's caches:
    // the modes send theirs whatever the caches hold.
    static void ForgetModeStates(DxShaderContext* shaders) {
        // All bits set stands for an unknown value here, so the next comparison with a real one
        // differs and the value is sent.
        shaders->pixelShader = shaders->vertexShader = 0xFFFFFFFFu;
        for (const uint32_t state : {DX_RS_ZENABLE, DX_RS_ZWRITEENABLE, DX_RS_CULLMODE})
            shaders->rsValues[state] = 0xFFFFFFFFu;
        shaders->modeColorWrite = 0xFFFFFFFFu;
    }

    static void SetLight(uint32_t index, uint32_t kind, const GrDdiLightRecord& light) {
        ASSERTMSG(index < DX9_LIGHTS, "index < arrsize(s_dxContext->lights)");
        if (index >= DX9_LIGHTS)
            return;
        s_dxContext->lights[index].kind = kind;
        s_dxContext->lights[index].record = light;
    }

    double m_secondsPerTick;
    // The index is the caller's query id. The table holds one reference for each slot that is not
    // null and gives it back in ReleaseQuery or ReleaseAll.
    TFArray<rd9::IQuery*> m_queries;
    // The frame in which a wait last ran into the time limit.
    uint32_t m_abandonedFrame = 0;
    // One row for each of vertex constants 0 to 3, already transposed.
    float m_debugMatrix[4][4] = {};
};

CDx9Ddi* s_ddi;
// Zero while there is no interface, otherwise the number of the current one.
uint32_t s_ddiSerial;
// The last number given out. Destroying the interface does not reset it: create, destroy, create
// gives serials 1, 0 and 2, so a holder of serial 1 can tell that its queries belonged to an
// earlier interface.
uint32_t s_ddiSerials;

// The services the occlusion layer is given: its log, its memory and its
// occlusion queries through the driver interface.
class CIGrServices {
public:
    virtual ~CIGrServices() = default;
    // The text is passed as an argument, not as the format, so a percent sign in it is printed as
    // it is.
    virtual void Report(const char* text) { LogPrintf(LOG_ERROR, "%s", text); }
    virtual void* Allocate(size_t bytes) {
        return MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes), 0, 0, __FILE__, __LINE__, 47, 0);
    }
    virtual void Free(void* block) { MemFree(block); }
    virtual bool CreateOcclusionQuery(int32_t index) {
        ASSERTMSG(index >= 0, "index >= 0");
        IGrDdi* ddi = Dx9GetDdi();
        // The negative test comes before the cast: -1 as an unsigned index would be 4294967295. A
        // missing interface gives false as well.
        return index >= 0 && ddi && ddi->CreateQuery(static_cast<uint32_t>(index));
    }
    virtual void ReleaseOcclusionQuery(int32_t index) {
        ASSERTMSG(index >= 0, "index >= 0");
        if (IGrDdi* ddi = Dx9GetDdi(); ddi && index >= 0)
            ddi->ReleaseQuery(static_cast<uint32_t>(index));
    }
};

CIGrServices* s_services;

void ServicesExit() {
    delete s_services;
    s_services = nullptr;
}

StartupExitFn ServicesStartup() {
    s_services = new CIGrServices;
    return ServicesExit;
}
STARTUP_INIT(STARTUP_ENGINE_GR, "Engine.GrServices", ServicesStartup);

// The global shader constants in ascending id order.
struct GlobalConstant {
    uint32_t id;
    float value[4];
};
// Null until ConstantsStartup has run, which happens at startup or on the first
// Dx9SetGlobalConstant, whichever comes first.
TFArray<GlobalConstant>* s_constants;

// Returns the position of the first entry whose id is not below the given one, or Count if there
// is none. With ids 10, 20 and 30, id 20 gives 1, 25 gives 2 and 40 gives 3. The caller must make
// sure that the table exists and compare the id at the position found.
uint32_t LowerBound(uint32_t id) {
    uint32_t lo = 0, hi = s_constants->Count();
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if ((*s_constants)[mid].id < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void ConstantsExit() {
    if (s_constants) {
        MemDelete(s_constants);
        s_constants = nullptr;
    }
}

StartupExitFn ConstantsStartup() {
    // May run more than once, since Dx9SetGlobalConstant calls it too; values already stored are
    // kept.
    if (!s_constants)
        s_constants = MEM_NEW(MEM_ARENA_DEFAULT, 50, TFArray<GlobalConstant>)();
    return ConstantsExit;
}
STARTUP_INIT(STARTUP_ENGINE_GR, "Engine.Dx9GlobalConstants", ConstantsStartup);

}  // namespace

// May return null, before Dx9DdiCreate and after Dx9DdiDestroy.
IGrDdi* Dx9GetDdi() {
    Dx9CheckThread();
    return s_ddi;
}

void Dx9DdiCreate() {
    ASSERTMSG(!s_ddi, "!s_ddi");
    s_ddi = new CDx9Ddi;
    s_ddiSerial = ++s_ddiSerials;
}

void Dx9DdiDestroy() {
    // The destructor releases the remaining queries.
    delete s_ddi;
    s_ddi = nullptr;
    s_ddiSerial = 0;
}

uint32_t Dx9DdiGetSerial() {
    return s_ddiSerial;
}

void Dx9ReleaseQueries() {
    if (s_ddi)
        s_ddi->ReleaseAll();
}

// A counter outside 14 to 16 reads as 0.
uint32_t Dx9DdiGetQueryCounter(uint32_t counter) {
    return counter >= 14 && counter <= 16 ? s_queryCounters[counter - 14] : 0;
}

void Dx9DdiSetQueryWaitLimitForTest(double seconds) {
    s_queryWaitLimit = seconds;
}

// Arena -1 selects the default arena.
void* Dx9AllocGeosetMemory(uint32_t size, void* memory, uint32_t category) {
    return Dx9AllocBufferMemory(size, memory, category, -1);
}

// Memory supplied by the caller is handed back unchanged and size is then ignored; only a null
// pointer leads to an allocation.
void* Dx9AllocBufferMemory(uint32_t size, void* memory, uint32_t category, int32_t arena) {
    if (memory)
        return memory;
    const uint32_t from = arena < 0 ? static_cast<uint32_t>(MEM_ARENA_DEFAULT) : static_cast<uint32_t>(arena);
    return MemAlloc(from, size, 0, 0, __FILE__, __LINE__, category, 0);
}

// Geoset and buffer releases without a context succeed and do nothing. The graph and shader
// releases pass the context on, null or not.
uint32_t Dx9ReleaseId(const GrCmdReleaseId& cmd) {
    switch (cmd.kind) {
        case DDI_ID_GEOSET:
            if (s_dxContext)
                Dx9BufferFreeGeosetIndices(s_dxContext, cmd.id);
            return GR_RESULT_OK;
        case DDI_ID_BUFFER:
            if (s_dxContext)
                Dx9BufferFreeGeosetVertices(s_dxContext, cmd.id);
            return GR_RESULT_OK;
        case DDI_ID_PERF_GRAPH:
            Dx9PerfHudReleaseGraph(s_dxContext, cmd.id);
            return GR_RESULT_OK;
        case DDI_ID_SHADER:
            // The binary points into the released material's chunk.
            Dx9ShaderDeviceReleaseShader(s_dxContext, cmd.id);
            return GR_RESULT_OK;
        case DDI_ID_TEXTURE: AssertFail("0", __FILE__, __LINE__); return GR_RESULT_INVALID;
        default: AssertFail("No valid case for switch variable 'cmd.type'", __FILE__, __LINE__); return GR_RESULT_INVALID;
    }
}

void Dx9SetGlobalConstant(uint32_t id, const float value[4]) {
    ConstantsStartup();
    const uint32_t at = LowerBound(id);
    if (at == s_constants->Count() || (*s_constants)[at].id != id) {
        GlobalConstant entry = {id, {0, 0, 0, 0}};
        // Inserting at the lower bound keeps the ids ascending, which the binary search needs:
        // adding 20 to 10 and 30 goes in at position 1. An id already present skips this and only
        // has its value replaced.
        s_constants->InsertAt(entry, at);
    }
    MemCopy((*s_constants)[at].value, value, sizeof((*s_constants)[at].value));
}

// Returns 0 and leaves value untouched when the id was never set, so the caller can keep a default
// there.
int Dx9GetGlobalConstant(uint32_t id, float value[4]) {
    if (!s_constants)
        return 0;
    const uint32_t at = LowerBound(id);
    if (at == s_constants->Count() || (*s_constants)[at].id != id)
        return 0;
    MemCopy(value, (*s_constants)[at].value, sizeof((*s_constants)[at].value));
    return 1;
}
