/*
 * Holds four debug tools of the gameplay scene, each with a key of its own: report markers, a
 * model picker that writes its find to the clipboard and chat, a time scale fade and a ray
 * distance overlay. Each tool takes the scene frame once in Init, and RegisterKeys must come after
 * it because it registers on that frame. Key handlers return 1 for their own key and 0 for others.
 * The last three tools act while their key is held, with Advance carrying the work on between key
 * events.
 */
#include "Game/Ui/Scenes/Gameplay/GpDebug.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Prop/PropContext.h"
#include "Engine/Map/Zones/ZoneChunks.h"
#include "Engine/Model/Model.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Content/ConstKeys.h"
#include "Game/WorldView/WvContext.h"
#include "Game/Comm/CommCli.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldMapModel/WmmBug.h"
#include "Kits/Window/Clipboard.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTable.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace Ui::Gameplay {

namespace {

constexpr uint32_t MODIFIERS_ALT_SHIFT = 5;
constexpr uint32_t PREF_VALUE_ARROW_FADE_MS = 3;
constexpr uint32_t PREF_VALUE_ARROW_PER_MILLE = 4;
constexpr uint32_t CHAT_CHANNEL_DEV = 2;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t KEY_APPEND_FIRST = 0;
constexpr uint32_t KEY_APPEND_SECOND = 114;
constexpr uint32_t PREF_VALUE_OVERLAY_FAR = 31;
constexpr uint32_t PREF_VALUE_OVERLAY_RAYS = 32;

void RunTimeScale(float scale) {
    CommProcessFormat(u"/.timescale %f", static_cast<double>(scale));
}
// One sink serves all CDebugArrowTime objects, so a test that replaces it has to put it back.
void (*s_timeScaleSink)(float) = RunTimeScale;

// How far from origin the collision scene's ray toward end first hits;
// false when it hits nothing.
bool CollisionDistance(ICollideScene* scene, const Vec3& origin, const Vec3& end, uint32_t mask, float* distance) {
    CollideRayHit hit = {};
    if (!scene->RayCast(origin, end, mask, &hit))
        return false;
    *distance = MathMagnitude(
        {hit.hitPosition.x - origin.x, hit.hitPosition.y - origin.y, hit.hitPosition.z - origin.z});
    return true;
}

// Doubles from 1 until n is covered: 57 gives 64, 64 stays 64 and 0 gives 1. The second condition
// stops at 0x80000000, since one more shift would make p zero and the loop would never end.
uint32_t PowerOfTwoAtLeast(uint32_t n) {
    uint32_t p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

void AppendUtf16(TFArray<wchar>* text, const char* ascii) {
    for (const char* c = ascii; *c; ++c)
        text->Add(static_cast<wchar>(*c));
}

}  // namespace

void GpDebugRegisterKey(FrameId frame, uint32_t key, uint32_t flags) {
    // A command the key table keeps for the game is left unregistered; keys
    // below 128 are always there.
    if (ConstKeyIsBindable(key))
        FrameKeyRegister(frame, key, flags);
}

//============================================================================
// Report markers
//============================================================================

void CDebugBugz::Init(FrameId sceneFrameId) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    m_sceneFrameId = sceneFrameId;
}

void CDebugBugz::RegisterKeys() {
    GpDebugRegisterKey(m_sceneFrameId, DEBUG_KEY_BUGZ, 0x23);
}

int32_t CDebugBugz::OnKeyDown(uint32_t key, uint32_t modifiers) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    if (key != DEBUG_KEY_BUGZ)
        return 0;
    // Only this exact combination toggles the markers; the key is consumed with any other
    // modifiers as well.
    if (modifiers == MODIFIERS_ALT_SHIFT) {
        m_shown = !m_shown;
        WmmBugToggle();
    }
    return 1;
}

// The marker's ray goes only against map module 8, which this client never
// registers: no ray hits, so a click places no marker and is not consumed.
int32_t CDebugBugz::OnButtonDown(const FrameMouseMsg& msg) {
    (void)msg;
    return 0;
}

//============================================================================
// Debug props
//============================================================================

void CDebugProp::Init(FrameId sceneFrameId) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    m_sceneFrameId = sceneFrameId;
}

void CDebugProp::RegisterKeys() {
    GpDebugRegisterKey(m_sceneFrameId, DEBUG_KEY_PROP, 4);
}

// The position is stored all the time, not just while the key is held, so a key press without a
// mouse movement already knows where to look. The message is left for others.
int32_t CDebugProp::OnMove(const FrameMouseMsg& msg) {
    m_mouse[0] = msg.x;
    m_mouse[1] = msg.y;
    return 0;
}

int32_t CDebugProp::OnKeyDown(uint32_t key) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    if (key != DEBUG_KEY_PROP)
        return 0;
    // Must be set before Update, which asserts it.
    m_showModelInfo = true;
    Update();
    return 1;
}

int32_t CDebugProp::OnKeyUp(uint32_t key) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    if (key != DEBUG_KEY_PROP)
        return 0;
    m_showModelInfo = false;
    // Dropping the model also means that the next key press describes it again, even if the mouse
    // has not moved.
    Forget();
    return 1;
}

// Gives back the one reference held on the model. It can be called with none held.
void CDebugProp::Forget() {
    if (m_model)
        m_model->Release();
    m_model = nullptr;
    m_propId = 0;
}

void CDebugProp::Advance() {
    if (m_showModelInfo)
        Update();
}

// Looks up the model under the mouse and describes it only when it differs from the last one, so a
// held key does not rewrite the clipboard on each Advance. Without a view, or with an empty frame,
// the pick stays null and the last model is forgotten.
void CDebugProp::Update() {
    ASSERTMSG(m_showModelInfo, "m_showModelInfo");
    GpModelPick pick;
    const Vec2 size = FrameGetSize(m_sceneFrameId);
    if (IWorldView* view = WorldViewFind(); view && size.x > 0.0f && size.y > 0.0f) {
        // Maps frame coordinates to -1..1: in a frame 800 wide, x 200 gives -0.5 and x 400 gives
        // 0. The size test above keeps the division from meeting zero.
        const float point[2] = {2.0f * m_mouse[0] / size.x - 1.0f, 2.0f * m_mouse[1] / size.y - 1.0f};
        Vec3 origin{0, 0, 0};
        Vec3 direction{0, 0, 0};
        view->GetWorldRay(point, &origin, &direction);
        pick = GpPickModel(origin, {origin.x + direction.x * PICK_RAY_LENGTH, origin.y + direction.y * PICK_RAY_LENGTH,
                                    origin.z + direction.z * PICK_RAY_LENGTH});
    }
    // The pick comes with a reference of its own. For an unchanged model that extra one is
    // returned, and m_model keeps the one it already has.
    if (pick.model == m_model) {
        if (pick.model)
            pick.model->Release();
        return;
    }
    Forget();
    if (!pick.model)
        return;
    // The pick's reference passes to m_model here, and Forget releases it later.
    m_model = pick.model;
    m_propId = pick.propId;
    Describe(m_model->GetFilePath(), m_propId);
}

namespace {

// Keeps the nearer of two picks, with one reference.
void TakePick(GpModelPick* pick, NModel::IModel* model, uint64_t propId) {
    if (!model)
        return;
    // Taken before the old pick is released: if both are the same model, its count cannot drop to
    // zero in between.
    model->AddRef();
    if (pick->model)
        pick->model->Release();
    *pick = {model, propId};
}

// The model of a view of the agent view context's lists, or null.
NModel::IModel* ViewModel(IAvAgent* view) {
    // A view that is not an IAvBase, or a null view, gives null from the cast and so counts as
    // having no model.
    auto* base = dynamic_cast<AgentView::IAvBase*>(view);
    return base ? base->GetModel() : nullptr;
}

}  // namespace

// Finds the model the ray meets first and returns it with a reference the caller must release; the
// model is null if nothing was hit. All tests share best, the nearest distance so far. TakePick
// replaces the old pick without comparing, so the result relies on each test accepting only hits
// nearer than best and lowering it.
GpModelPick GpPickModel(const Vec3& origin, const Vec3& end) {
    GpModelPick pick;
    float best = PICK_RAY_LENGTH;
    if (ICollideScene* scene = MapCollideScene()) {
        float distance = 0.0f;
        // A collision hit yields no pick but shortens the ray, so models behind that surface are
        // not chosen.
        if (CollisionDistance(scene, origin, end, PICK_RAY_MASK, &distance))
            best = std::min(best, distance);
    }
    NMap::CMap* map = MapThunkGetMap();
    if (auto* props = map ? map->Module<NMap::IPropContext>(NMap::MAP_MODULE_PROP) : nullptr) {
        int32_t index = -1;
        if (NMap::CProp* prop = props->PickProp(origin, end, &best, &index))
            TakePick(&pick, prop->GetModelRaw() ? prop->GetModelRaw()->GetEngineModel() : nullptr,
                     prop->GetGuid(index));
    }
    if (auto* zones = map ? map->Module<NMap::IZoneContext>(NMap::MAP_MODULE_ZONE) : nullptr) {
        if (NMap::IZoneModel* zone = zones->PickModel(origin, end, &best)) {
            TakePick(&pick, zone->GetEngineModel(), 0);
            // PickModel's reference on the zone is returned only after TakePick has secured the
            // engine model.
            zone->Release();
        }
    }
    IAvContext* views = AgentViewContext();
    // Without agent views, a prop or zone found above is still returned.
    if (!views)
        return pick;
    TFArray<IAvGadget*> gadgets;
    views->GetGadgets(&gadgets);
    for (IAvGadget* view : gadgets) {
        NModel::IModel* model = ViewModel(view);
        if (!model || !model->RayTest(origin, end, 0.0f, &best, nullptr, nullptr))
            continue;
        GadgetClient::IContext* gadgetContext = GadgetClientContext();
        GadgetClient::IGadget* gadget = gadgetContext ? gadgetContext->GetGadget(view->GetAgentId()) : nullptr;
        // A gadget that the gadget module does not know is still picked, with prop id 0, which
        // leaves the id out of the text.
        TakePick(&pick, model, gadget ? gadget->GetPropId() : 0);
    }
    TFArray<IAvItem*> items;
    views->GetItems(&items);
    for (IAvItem* view : items)
        if (NModel::IModel* model = ViewModel(view); model && model->RayTest(origin, end, 0.0f, &best, nullptr, nullptr))
            TakePick(&pick, model, 0);
    return pick;
}

// Builds the text from a name and an optional prop id. For id 0x1a2b without a table name and prop
// 12 it is "File ID 0x1a2b", a newline and "PropId 12". A path that is no archive file is copied
// as it stands. The closing zero is part of the count, so callers stop one element early.
void CDebugProp::DescribeText(const wchar* modelFile, uint64_t propId, TFArray<wchar>* text) {
    uint32_t stream = 0;
    const FileId id = modelFile ? FileConvertPathToId(modelFile, &stream) : 0;
    // An archive file is named by the build environment's file-name table
    // when it has one.
    if (id)
        FileTableLoad();
    if (const wchar* name = id ? FileTableFind(id) : nullptr) {
        for (const wchar* c = name; *c; ++c)
            text->Add(*c);
    } else if (id) {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "File ID 0x%x", id);
        AppendUtf16(text, buffer);
    } else if (modelFile) {
        for (const wchar* c = modelFile; *c; ++c)
            text->Add(*c);
    }
    if (propId) {
        char buffer[48];
        // The longest 64-bit number has 20 digits, which with the label and the closing zero needs
        // 29 of the 48 characters.
        std::snprintf(buffer, sizeof(buffer), "\nPropId %" PRIu64, propId);
        AppendUtf16(text, buffer);
    }
    text->Add(0);
}

void CDebugProp::Describe(const wchar* modelFile, uint64_t propId) {
    TFArray<wchar> text;
    DescribeText(modelFile, propId, &text);
    TFArray<wchar> copy;
    // With either key held, the clipboard's present text is kept and the new description goes on a
    // line below it.
    if (FrameIsKeyDown(KEY_APPEND_FIRST) || FrameIsKeyDown(KEY_APPEND_SECOND)) {
        ClipboardGetText(0x10000, &copy);
        // Closing zeros have to go, or the text would end there for a reader and hide what is
        // appended.
        while (copy.Count() && copy.Top() == 0)
            copy.Pop();
        copy.Add(u'\r');
        copy.Add(u'\n');
    }
    // Leaves out the closing zero and turns a bare newline into a carriage return and newline for
    // the clipboard. The chat line below keeps the text as built.
    for (uint32_t i = 0; i + 1 < text.Count(); ++i) {
        if (text[i] == u'\n')
            copy.Add(u'\r');
        copy.Add(text[i]);
    }
    copy.Add(0);
    ClipboardSetText(copy.Ptr());

    TFArray<wchar> line;
    AppendUtf16(&line, "Sent to clipboard: \"");
    for (uint32_t i = 0; i + 1 < text.Count(); ++i)
        line.Add(text[i]);
    line.Add(u'"');
    line.Add(0);
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelText(CHAT_CHANNEL_DEV, TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(7, line.Ptr())}));
}

//============================================================================
// Arrow time
//============================================================================

void CDebugArrowTime::SetCommandSinkForTest(void (*sink)(float scale)) {
    // Null restores the sink that sends the chat command.
    s_timeScaleSink = sink ? sink : RunTimeScale;
}

void CDebugArrowTime::Init(FrameId sceneFrameId) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    m_sceneFrameId = sceneFrameId;
}

void CDebugArrowTime::RegisterKeys() {
    GpDebugRegisterKey(m_sceneFrameId, DEBUG_KEY_ARROW_TIME, 4);
}

// Begins a fade to a new factor, 1 on key down and 0 on key up, with the last target as its start.
// The preference is in milliseconds, so 250 gives a fade of 0.25 seconds.
void CDebugArrowTime::Start(float to) {
    m_from = m_to;
    m_to = to;
    m_duration = m_remaining = static_cast<float>(PrefGetValue(PREF_VALUE_ARROW_FADE_MS)) / 1000.0f;
    // Without a fade time the scale jumps to the target at once.
    if (m_remaining <= 0.0f)
        Apply();
}

int32_t CDebugArrowTime::OnKeyDown(uint32_t key) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    if (key != DEBUG_KEY_ARROW_TIME)
        return 0;
    Start(1.0f);
    return 1;
}

int32_t CDebugArrowTime::OnKeyUp(uint32_t key) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    if (key != DEBUG_KEY_ARROW_TIME)
        return 0;
    Start(0.0f);
    return 1;
}

void CDebugArrowTime::Advance(float realSeconds) {
    if (m_remaining <= 0.0f)
        return;
    // The last step is cut to zero and still applied, so the exact target is sent once; after that
    // the early return keeps further commands from going out.
    m_remaining = m_remaining - realSeconds > 0.0f ? m_remaining - realSeconds : 0.0f;
    Apply();
}

// Returns how far arrow time is in effect, from 0 for normal speed to 1 for the full preference
// scale. A finished fade, or one without a duration, gives the target itself, which also avoids
// dividing by zero.
float CDebugArrowTime::Factor() const {
    if (m_remaining <= 0.0f || m_duration <= 0.0f)
        return m_to;
    const float v = m_from + (m_to - m_from) * (1.0f - m_remaining / m_duration);
    // Bends the linear value so that it changes fast near 0 and slowly near 1: halfway through a
    // fade in, v is 0.5 and the result 0.75. Both ends map to themselves, so the curve meets the
    // target without a jump.
    return 1.0f - (1.0f - v) * (1.0f - v);
}

void CDebugArrowTime::Apply() {
    const float perMille = static_cast<float>(PrefGetValue(PREF_VALUE_ARROW_PER_MILLE)) / 1000.0f;
    // Blends between scale 1 and the preference. With 250 per mille, factor 0 sends 1, factor 0.75
    // sends 0.4375 and factor 1 sends 0.25.
    s_timeScaleSink(Factor() * (perMille - 1.0f) + 1.0f);
}

void CDebugArrowTime::OnPrefValueChanged(uint32_t valueId) {
    // At factor 0 the scale is 1 whatever the preference says, so there is nothing to send.
    if (valueId == PREF_VALUE_ARROW_PER_MILLE && Factor() > 0.0f)
        Apply();
}

//============================================================================
// Ray overlay
//============================================================================

void CDebugOverlay::Init(FrameId sceneFrameId) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    m_sceneFrameId = sceneFrameId;
}

void CDebugOverlay::RegisterKeys() {
    GpDebugRegisterKey(m_sceneFrameId, DEBUG_KEY_OVERLAY, 4);
}

int32_t CDebugOverlay::OnKeyDown(uint32_t key) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    if (key != DEBUG_KEY_OVERLAY)
        return 0;
    m_shown = true;
    FrameInvalidateContent(m_sceneFrameId);
    return 1;
}

int32_t CDebugOverlay::OnKeyUp(uint32_t key) {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    if (key != DEBUG_KEY_OVERLAY)
        return 0;
    m_shown = false;
    FrameInvalidateContent(m_sceneFrameId);
    return 1;
}

// The distances change with the camera, so the content is rebuilt on each Advance while the
// overlay is shown.
void CDebugOverlay::Advance() {
    if (m_shown)
        FrameInvalidateContent(m_sceneFrameId);
}

// Derives the ray rows from the screen's shape and the texture size from the rays. With 100 rays
// across a 1600 by 900 root, 56.25 is rounded up to 57 rows, and the texture becomes 128 by 64. A
// root without width or height gives as many rows as columns.
void CDebugOverlay::Dims(uint32_t rayCountX, Vec2 root, uint32_t rays[2], uint32_t texture[2]) {
    const float aspect = root.y > 0.0f ? root.x / root.y : 1.0f;
    rays[0] = rayCountX;
    rays[1] = aspect > 0.0f ? static_cast<uint32_t>(std::ceil(static_cast<float>(rayCountX) / aspect)) : rayCountX;
    texture[0] = PowerOfTwoAtLeast(rays[0]);
    texture[1] = PowerOfTwoAtLeast(rays[1]);
}

// Colours a hit by distance, from A at the camera to B at farDistance; a miss is 0, fully
// transparent. The fourth power spends most of the range on near hits: at half the distance f is
// already 0.9375, and the first byte falls from 240 to 105.
uint32_t CDebugOverlay::Pixel(bool hit, float d, float farDistance) {
    if (!hit || farDistance <= 0.0f)
        return 0;
    const float near = 1.0f - d / farDistance;
    const float f = 1.0f - near * near * near * near;
    static constexpr float A[4] = {240, 240, 240, 255};
    static constexpr float B[4] = {96, 0, 0, 255};
    uint32_t pixel = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t byte = static_cast<uint32_t>(std::lround(A[i] + (B[i] - A[i]) * f));
        // The first table entry lands in the lowest byte and the constant 255 in the highest, the
        // alpha of the format BuildContent asks for.
        pixel |= (byte & 0xFF) << (8 * i);
    }
    return pixel;
}

bool GpCameraRayDistance(IWorldView* view, ICollideScene* scene, const float point[2], float length,
                         float* distance) {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 0};
    view->GetWorldRay(point, &origin, &direction);
    // The length multiplies the direction, so it is a world distance only as far as the view
    // returns a direction of length 1.
    const Vec3 end{origin.x + direction.x * length, origin.y + direction.y * length, origin.z + direction.z * length};
    return CollisionDistance(scene, origin, end, CAMERA_RAY_MASK, distance);
}

void CDebugOverlay::FillImage(const uint32_t rays[2], const uint32_t texture[2], float farDistance,
                              TFArray<uint32_t>* pixels) {
    pixels->SetCount(texture[0] * texture[1]);
    // Clears the whole texture first: the part beyond the rays, and the whole image if there is no
    // view or scene, stays transparent.
    for (uint32_t& pixel : *pixels)
        pixel = 0;
    IWorldView* view = WorldViewFind();
    ICollideScene* scene = MapCollideScene();
    if (!view || !scene || !rays[0] || !rays[1])
        return;
    for (uint32_t i = 0; i < rays[1]; ++i) {
        for (uint32_t j = 0; j < rays[0]; ++j) {
            // Columns run from -1 rightwards and rows from 1 downwards, without reaching the
            // opposite edge: four rays across stand at -1, -0.5, 0 and 0.5. The pixel index steps
            // by the texture's width, not by the number of rays.
            const float point[2] = {-1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(rays[0]),
                                    1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(rays[1])};
            float distance = 0.0f;
            const bool hitSomething = GpCameraRayDistance(view, scene, point, farDistance, &distance);
            (*pixels)[i * texture[0] + j] = Pixel(hitSomething, distance, farDistance);
        }
    }
}

void CDebugOverlay::BuildContent(const RectF& rect, uint32_t layer) {
    if (!m_shown)
        return;
    uint32_t rays[2] = {};
    uint32_t texture[2] = {};
    Dims(PrefGetValue(PREF_VALUE_OVERLAY_RAYS), FrameGetRootSize(), rays, texture);
    // A ray preference of zero switches the image off and keeps the texture code from an empty
    // grid.
    if (!rays[0] || !rays[1])
        return;
    TFArray<uint32_t> pixels;
    FillImage(rays, texture, static_cast<float>(PrefGetValue(PREF_VALUE_OVERLAY_FAR)), &pixels);
    uint8_t* level = reinterpret_cast<uint8_t*>(pixels.Ptr());
    const GrTextureCreateParams params{{texture[0], texture[1]}, 1, 0};
    CIGrTexture* image = GrTextureCreate(&level, GR_FORMAT_ARGB_8888, params);
    if (!image)
        return;
    CIGrMaterial* material = GrMaterialCreateTextured(image, 1, 0x5E000, 0);
    // Released right after the material is made, on failure too, so no exit below has to care for
    // the image. This relies on the material holding a reference of its own, as the frame must for
    // the material released at the end.
    RefCountPtrRelease(image);
    if (!material)
        return;
    const float w = static_cast<float>(texture[0]);
    const float h = static_cast<float>(texture[1]);
    // Maps the rectangle to the filled part of the texture, from texel centre to texel centre. For
    // 100 rays in a width of 128, the pair is 99/128 and 0.5/128; their sum, 99.5/128, is the
    // centre of the last filled column, so the transparent padding is left out.
    FrameAddImage(m_sceneFrameId, rect, material, {static_cast<float>(rays[0] - 1) / w, static_cast<float>(rays[1] - 1) / h},
                  {0.5f / w, 0.5f / h}, layer);
    RefCountPtrRelease(material);
}

}  // namespace Ui::Gameplay
