/*
 * Draws three widgets: an animated circle pinned to a map position, a speaker dialog with
 * portrait, name and text, and the portrait itself. The dialog creates the portrait and the other
 * parts as child frames, measures and places them, and plays a voice-over with each text. It tells
 * its parent when a voice-over has ended or could not be played, and the parent can then send the
 * next text. Characters are looked up by agent id at each use, since they can disappear between
 * calls. The procs at the end are how frames reach the classes.
 */
#include "Game/Ui/Scenes/GameTaskRegion/GtrWidgets.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Services/UiServices.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace {

// These codes are the keys that Child() looks frames up by, so they must stay distinct. The two
// text codes take turns, which lets an old text fade out while its successor fades in.
enum : int32_t {
    DIALOG_CHILD_PORTRAIT = 0,
    DIALOG_CHILD_NAME = 1,
    DIALOG_CHILD_FIRST_TEXT = 2,
    DIALOG_CHILD_SECOND_TEXT = 3,
};
constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr int32_t STYLE_NAME = 11;
constexpr int32_t STYLE_TEXT = 4;
constexpr int32_t TEXT_ORDER = 1;
constexpr float TEXT_FADE_IN_SECONDS = 1.0f;
// The name is moved up by this much over the bottom of the portrait. Layout and NativeSize must
// both use it, or the measured height will not match the placed frames.
constexpr float NAME_OVERLAP = 32.0f;
constexpr float NAME_AREA_BOTTOM = -250.0f;
// Text may run this far into the portrait column. NativeSize takes it off the total width and
// Layout gives it back to the text area, so the two have to change together.
constexpr float TEXT_OVERLAP = 18.0f;
constexpr float TEXT_BOTTOM = 40.0f;
constexpr float TEXT_WIDTH_LIMIT = 300.0f;
// Snapshots pushed to the game's audio context: PLAYING just before a voice-over starts, STOPPED
// when its script is let go.
constexpr uint32_t SPEECH_PLAYING = 1;
constexpr uint32_t SPEECH_STOPPED = 2;
constexpr uint64_t VOICE_CATEGORY = (uint64_t{0x0005A572} << 32) | 0x4651A5F6;

constexpr float CIRCLE_SIZE = 128.0f;
constexpr uint32_t ART_CIRCLE = 55046;
constexpr uint32_t ART_CIRCLE_MASK = 55047;
constexpr uint32_t SHADER_CIRCLE = 39;

constexpr float PORTRAIT_SIZE = 256.0f;
constexpr uint32_t SHADER_PORTRAIT = 24;
constexpr uint32_t ART_PORTRAIT_MASK = 110915;

// The area the widgets draw in: the display viewport when it is a proper
// rectangle, else the frame's own.
RectF DrawArea(const RectF& own) {
    const GrRect viewport = GrGetDisplayViewport();
    if (viewport.x0 < viewport.x1 && viewport.y0 < viewport.y1)
        return {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
    return own;
}

// Returns null when there is no character context or the agent is unknown. Callers test the result
// and do not keep the pointer beyond the call.
CharClient::CCharacter* FindCharacter(uint32_t agentId) {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->CharacterFind(agentId) : nullptr;
}

}  // namespace

namespace Ui::GameTaskRegion {

//============================================================================
// Circle
//============================================================================

class IGtrCircle {
public:
    // Progress from 0 to 1, read from outside through GtrCircleGetAnimation.
    virtual float Animation() const = 0;

protected:
    ~IGtrCircle() = default;
};

class GtrCircle final : public TFrame<GtrCircle, IGtrCircle> {
public:
    // The circle takes no notify interface.
    void SetNotify(void* notify) {
        (void)notify;
        // A call to this is treated as a programming error.
        FATAL("0");
    }
    void Create(const FrameParam* createParam) {
        const GtrCircleParams* params = createParam ? createParam->As<const GtrCircleParams>() : nullptr;
        ASSERTMSG(params, "msg.createParam");
        // Without this registration the animation would stay at 0 and the content would not be
        // refreshed as time passes.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        if (params) {
            m_mapX = params->mapX;
            m_mapY = params->mapY;
            // The pointer is only borrowed: nothing here releases it, so it has to outlive the
            // circle. When it is null, Draw leaves the circle out.
            m_rendererManager = params->rendererManager;
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_ADVANCE) {
            // The second float is added as the time step and the sum is capped at 1. For example,
            // 0.95 plus a step of 0.1 gives 1.0, not 1.05.
            if (const float* times = p1.As<const float>())
                m_animation = std::min(m_animation + times[1], 1.0f);
            // The content is invalidated even after the animation has reached 1, because Draw
            // works out the position from the current map view and the circle has to follow it.
            FrameInvalidateContent(ThisFrame());
        } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(*rec);
        }
    }
    float Animation() const override { return m_animation; }

private:
    void Draw(const FrameBuildContentRec& rec) {
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        if (!m_rendererManager || !cache)
            return;
        // Map coordinates become a fraction of the view, then a frame position, and last the
        // area's corner is added to get the drawing position.
        const RectF area = DrawArea(rec.content);
        const Vec2 scene =
            m_rendererManager->ViewFractionToFrame(m_rendererManager->MapToViewFraction({m_mapX, m_mapY}));
        const float x = scene.x + area.x0;
        const float y = scene.y + area.y0;
        // Only the centre is tested, with the lower edges inside and the upper edges outside. A
        // circle centred just inside the area is still drawn whole, reaching up to 64 units past
        // the edge.
        if (x < area.x0 || x >= area.x1 || y < area.y0 || y >= area.y1)
            return;
        wchar ring[FILE_ID_PATH_CHARS];
        wchar mask[FILE_ID_PATH_CHARS];
        if (!FileMakeIdPath(ART_CIRCLE, ring) || !FileMakeIdPath(ART_CIRCLE_MASK, mask))
            return;
        CIGrMaterial* material = cache->GetMaterial(ring, mask, SHADER_CIRCLE);
        if (!material)
            return;
        float params[4];
        cache->GetClampedParams(params, m_animation);
        FrameContentParams content;
        content.Init();
        content.SetLayer(0);
        content.SetMaterial(material, {CIRCLE_SIZE, CIRCLE_SIZE});
        const float half = CIRCLE_SIZE / 2.0f;
        content.SetModelRect({x - half, y - half, x + half, y + half});
        content.SetParamVector(params);
        FrameAddContent(ThisFrame(), content);
        // Gives back the reference obtained from GetMaterial. The returns above happen before a
        // material is held, so they have nothing to release.
        RefCountPtrRelease(material);
    }

    float m_mapX = 0.0f;
    float m_mapY = 0.0f;
    WorldMapManagers::IRendererManager* m_rendererManager = nullptr;
    float m_animation = 0.0f;
};

//============================================================================
// Speaker dialog
//============================================================================

class GtrDialog final : public TCtlInstance<GtrDialog> {
public:
    GtrDialog() = default;
    // The dialog owns a reference to its voice script, and a copy would release the same one a
    // second time.
    GtrDialog(const GtrDialog&) = delete;
    GtrDialog& operator=(const GtrDialog&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown() { StopVoiceOver(); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void ShowText(const wchar* codedText, uint32_t voiceFile);
    void PlayVoiceOver(uint32_t voiceFile);
    void StopVoiceOver();
    void Done();
    void Layout(const FrameLayoutRec& rec);

    // The largest text size measured so far, not the current one. After a text 280 wide, one 150
    // wide still leaves 280 here, so the dialog does not shrink between texts.
    float m_widestText = 0.0f;
    float m_tallestText = 0.0f;
    int32_t m_nextTextCode = DIALOG_CHILD_FIRST_TEXT;
    uint32_t m_speakerAgentId = 0;
    // Held from PlayVoiceOver until StopVoiceOver. It stays set after the sound has run out, until
    // the next text or Teardown.
    Audio::IScript* m_voiceOver = nullptr;
};

void GtrDialog::Create(const FrameParam* createParam) {
    const GtrDialogParams* params = createParam ? createParam->As<const GtrDialogParams>() : nullptr;
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    ASSERTMSG(params->speakerAgentId, "createParams.speakerAgentId");
    ASSERTMSG(params->codedText, "createParams.codedText");
    const FrameId id = ThisFrame();
    // Must be set before ShowText, because PlayVoiceOver uses it to find the speaker.
    m_speakerAgentId = params->speakerAgentId;
    const GtrPortraitParams portrait = {m_speakerAgentId};
    // The parameters live on the stack, which is enough because GtrPortrait::Create copies the
    // agent id out of them.
    FrameSetZOrder(FrameCreate(id, CHILD_STYLES, DIALOG_CHILD_PORTRAIT, GtrPortraitProc, &portrait), 0);
    // With no playable voice-over, this call already notifies the parent from within Create,
    // before the name child exists.
    ShowText(params->codedText ? params->codedText : u"", params->voiceFile);
    // The speaker may have left the client's world by now: no name then.
    const CharClient::CCharacter* speaker = FindCharacter(m_speakerAgentId);
    if (!speaker) {
        LogPrintf(LOG_ERROR, "Ui: the task region speaker %u is not known", m_speakerAgentId);
        return;
    }
    const wchar* coded = CharClient::CharShownNameCoded(speaker, speaker->GetDecoratedName());
    if (!coded) {
        LogPrintf(LOG_ERROR, "Ui: the name of the task region speaker %u is no coded text; none is shown",
                  m_speakerAgentId);
        return;
    }
    const FrameId name = FrameCreate(id, CHILD_STYLES, DIALOG_CHILD_NAME, CtlTextProc, nullptr);
    CtlTextSetStyle(name, STYLE_NAME);
    CtlTextSetText(name, coded);
}

void GtrDialog::ShowText(const wchar* codedText, uint32_t voiceFile) {
    const FrameId id = ThisFrame();
    for (int32_t code : {DIALOG_CHILD_FIRST_TEXT, DIALOG_CHILD_SECOND_TEXT}) {
        if (const FrameId text = Child(code)) {
            // The current opacity also serves as the fade time in seconds, so the fade runs at a
            // constant rate. A text caught at 0.4 takes 0.4 seconds to vanish, a full one takes 1
            // second.
            const float opacity = FrameGetOpacity(text);
            FrameFadeOpacity(text, 0, opacity, 0.0f, opacity);
        }
    }
    // Codes alternate 2, 3, 2 and so on. The third text takes code 2, so the first text's frame is
    // destroyed while the second, under code 3, is still fading out.
    const int32_t code = m_nextTextCode;
    m_nextTextCode = code == DIALOG_CHILD_FIRST_TEXT ? DIALOG_CHILD_SECOND_TEXT : DIALOG_CHILD_FIRST_TEXT;
    // The text two texts back has faded out: the new one takes its code.
    if (const FrameId old = Child(code))
        FrameDestroy(old);
    const FrameId text = FrameCreate(id, CHILD_STYLES, code, CtlTextProc, nullptr);
    CtlTextSetStyle(text, STYLE_TEXT);
    CtlTextSetText(text, codedText);
    FrameFadeOpacity(text, FRAME_FADE_FROM_SOURCE, 0.0f, 1.0f, TEXT_FADE_IN_SECONDS);
    // The portrait has order 0 and the text 1, which settles how they stack where the text
    // overlaps the portrait column.
    FrameSetZOrder(text, TEXT_ORDER);
    // The new text may be larger than those before it, so the dialog has to be measured again.
    FrameInvalidateNativeSize(id);
    PlayVoiceOver(voiceFile);
}

// Sent when a text has no voice file, when its script cannot be created, or when playback has
// ended. A voice-over cut short by a new text or by Teardown sends nothing.
void GtrDialog::Done() {
    FrameNotifyParent(ThisFrame(), GTR_DIALOG_NOTIFY_DONE, 0, nullptr);
}

// Can be called at any time: with no script held it does nothing, so the STOPPED snapshot is
// pushed once per voice-over.
void GtrDialog::StopVoiceOver() {
    if (!m_voiceOver)
        return;
    m_voiceOver->Stop();
    m_voiceOver->Release();
    m_voiceOver = nullptr;
    if (Au::IAuContext* audio = AuContext())
        audio->PushSnapshot(SPEECH_STOPPED);
}

void GtrDialog::PlayVoiceOver(uint32_t voiceFile) {
    // The previous script goes first, so at most one is held and its STOPPED snapshot comes before
    // the new PLAYING one.
    StopVoiceOver();
    if (!voiceFile) {
        Done();
        return;
    }
    // The speaker's own voice line gives way to the voice-over.
    if (CharClient::CCharacter* speaker = FindCharacter(m_speakerAgentId))
        speaker->Notify96();
    Audio::IContext* audio = AudioContext();
    m_voiceOver = audio ? audio->CreateVoiceScript(static_cast<int>(voiceFile), nullptr, VOICE_CATEGORY) : nullptr;
    // A voice-over that cannot play is done at once, so the tour goes on.
    if (!m_voiceOver) {
        Done();
        return;
    }
    if (Au::IAuContext* game = AuContext())
        game->PushSnapshot(SPEECH_PLAYING);
    m_voiceOver->Start();
    // From here on FrameMessage polls the script to notice when it ends.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void GtrDialog::Layout(const FrameLayoutRec& rec) {
    RectF r = rec.content;
    const float w = rec.width;
    float pw = 0.0f;
    if (const FrameId portrait = Child(DIALOG_CHILD_PORTRAIT)) {
        FrameMarginsParams placed = {};
        // The portrait takes the top right corner and uses up its height in r, so what follows is
        // placed below it.
        FramePlaceInMargins(portrait,
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &r, &placed);
        pw = placed.placedWidth;
    }
    float nw = 0.0f;
    if (const FrameId name = Child(DIALOG_CHILD_NAME)) {
        RectF column = r;
        // Leaves a column as wide as the portrait on the right. With a width of 600 and a portrait
        // of 256, 344 is cut from the left. The name is then centred under the portrait.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &column, w - pw);
        column.y1 += NAME_OVERLAP;
        column.y0 = NAME_AREA_BOTTOM;
        FrameMarginsParams placed = {};
        FramePlaceInMargins(name, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_TOP, &column, &placed);
        nw = placed.placedWidth;
    }
    RectF textArea = r;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &textArea, std::max(pw, nw));
    // A negative amount widens the area again: with a 256 wide column, the text ends 238 from the
    // right edge.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &textArea, -TEXT_OVERLAP);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &textArea, TEXT_BOTTOM);
    for (int32_t code : {DIALOG_CHILD_FIRST_TEXT, DIALOG_CHILD_SECOND_TEXT}) {
        if (const FrameId text = Child(code)) {
            // Each text gets its own copy of the area, so the old and new texts lie on top of each
            // other during the fade instead of stacking.
            RectF area = textArea;
            FramePlaceInMargins(text, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, &area, nullptr);
        }
    }
}

int32_t GtrDialog::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const float offeredW = query->availableWidth;
    const float offeredH = query->availableHeight;
    Vec2 portrait = {0.0f, 0.0f};
    Vec2 name = {0.0f, 0.0f};
    if (const FrameId child = Child(DIALOG_CHILD_PORTRAIT))
        portrait = FrameMeasureNativeSize(child, {offeredW, offeredH});
    if (const FrameId child = Child(DIALOG_CHILD_NAME))
        name = FrameMeasureNativeSize(child, {offeredW, offeredH + NAME_OVERLAP});
    const float column = std::max(portrait.x, name.x);
    // Only the part of the name that sticks out below the overlap adds height. A 256 portrait with
    // a 50 high name gives 274.
    const float columnHeight = portrait.y + std::max(name.y - NAME_OVERLAP, 0.0f);
    // Text gets the width left beside the column plus the overlap, up to 300. With 500 offered and
    // a 256 column the limit is 262, and a text that wide brings the total back to exactly 500.
    const float limit = std::min(offeredW + TEXT_OVERLAP - column, TEXT_WIDTH_LIMIT);
    for (int32_t code : {DIALOG_CHILD_FIRST_TEXT, DIALOG_CHILD_SECOND_TEXT}) {
        if (const FrameId text = Child(code)) {
            const Vec2 size = FrameMeasureNativeSize(text, {limit, offeredH});
            m_widestText = std::max(m_widestText, size.x);
            m_tallestText = std::max(m_tallestText, size.y);
        }
    }
    *query->nativeSize = {m_widestText - TEXT_OVERLAP + column, std::max(columnHeight, m_tallestText + TEXT_BOTTOM)};
    return 0;
}

void GtrDialog::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_ADVANCE) {
        if (m_voiceOver && !m_voiceOver->IsPlaying()) {
            // Unregister before Done. If the parent answers at once with a new text, PlayVoiceOver
            // registers again, and unregistering afterwards would leave that voice-over without
            // polling.
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
            Done();
        }
    }
}

void GtrDialog::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != GTR_DIALOG_MSG_SHOW_TEXT)
        return;
    // A null text becomes an empty string, as in Create, so the text control is not handed a null
    // pointer.
    if (const GtrDialogText* text = p1.As<const GtrDialogText>())
        ShowText(text->codedText ? text->codedText : u"", text->voiceFile);
}

//============================================================================
// Portrait
//============================================================================

class GtrPortrait final : public TCtlInstance<GtrPortrait> {
public:
    void Create(const FrameParam* createParam) {
        const GtrPortraitParams* params = createParam ? createParam->As<const GtrPortraitParams>() : nullptr;
        ASSERTMSG(params, "msg.createParam");
        ASSERTMSG(params && params->agentId, "createParams.agentId");
        if (params)
            m_agentId = params->agentId;
    }
    void Teardown() {
        // The portrait goes back to the manager that supplied it. If the manager is already gone,
        // only the pointer is cleared.
        if (m_portrait)
            if (Portraits::CPortraitManager* portraits = UiGetPortraitManager())
                portraits->ReleasePortrait(&m_portrait);
        m_portrait = nullptr;
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(*rec);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {PORTRAIT_SIZE, PORTRAIT_SIZE};
        return 0;
    }

private:
    void Draw(const FrameBuildContentRec& rec) {
        const CharClient::CCharacter* character = FindCharacter(m_agentId);
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        Portraits::CPortraitManager* portraits = UiGetPortraitManager();
        if (!character || !cache || !portraits)
            return;
        const void* shader = nullptr;
        uint32_t bytes = 0;
        uint32_t textureCount = 0;
        cache->GetShaderData(SHADER_PORTRAIT, &shader, &bytes, &textureCount);
        // The portrait is requested on the first draw that finds a view for the character and is
        // then kept until Teardown. While it is still null, each later draw tries again.
        if (!m_portrait) {
            AgentView::IAvBase* view = AvGetFromAgent(character->GetAgent());
            if (IAvCharacter* characterView = view ? view->AsCharacter() : nullptr)
                portraits->GetCharacterPortrait(&m_portrait, characterView, static_cast<uint32_t>(PORTRAIT_SIZE),
                                                static_cast<uint32_t>(PORTRAIT_SIZE), 1, 0);
        }
        Portraits::PortraitInfo info;
        portraits->GetPortraitInfo(m_portrait, &info);
        // Slot 0 holds the portrait and slot 1 its mask, and the material is created only when
        // both are present.
        CIGrTexture* textures[2] = {info.texture, nullptr};
        wchar mask[FILE_ID_PATH_CHARS];
        if (FileMakeIdPath(ART_PORTRAIT_MASK, mask))
            textures[1] = cache->GetTexture(mask);
        ASSERTMSG(textureCount == 2, "arrsize(textures) == shaderTextureCount");
        CIGrMaterial* material = nullptr;
        // The texture count is tested here as well as in the assertion, so a shader expecting
        // another number gets no material.
        if (shader && textures[0] && textures[1] && textureCount == 2)
            material = GrMaterialCreate(bytes, shader, 2, textures, UI_MATERIAL_FLAGS, UI_MATERIAL_SORT_ORDER);
        if (material) {
            FrameContentParams content;
            content.Init();
            content.SetLayer(0);
            content.SetMaterialInt(material, static_cast<uint32_t>(PORTRAIT_SIZE), static_cast<uint32_t>(PORTRAIT_SIZE));
            // The portrait fills the frame's content rectangle, so it scales with the frame.
            content.SetModelRect(rec.content);
            content.SetTextureRectAt(0, info.uv, {0.0f, 0.0f});
            FrameAddContent(ThisFrame(), content);
            RefCountPtrRelease(material);
        }
        // Both texture references are given back here, whether or not a material was created. For
        // that reason, nothing after the textures are fetched may return early.
        for (CIGrTexture*& texture : textures)
            if (texture)
                RefCountPtrRelease(texture);
    }

    uint32_t m_agentId = 0;
    Portraits::PortraitCacheData* m_portrait = nullptr;
};

}  // namespace Ui::GameTaskRegion

int32_t GtrCircleProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::GameTaskRegion::GtrCircle::Proc(hdr, p1, p2);
}

int32_t GtrDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::GameTaskRegion::GtrDialog>::Proc(hdr, p1, p2);
}

// Passed to FrameCreate by GtrDialog::Create. Like the procs above, it only forwards to the class
// template's message dispatch.
int32_t GtrPortraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::GameTaskRegion::GtrPortrait>::Proc(hdr, p1, p2);
}

// Gives 0 when the frame has no circle object, which a caller cannot tell apart from an animation
// that has not begun.
float GtrCircleGetAnimation(FrameId circle) {
    const auto* object = Ui::GameTaskRegion::GtrCircle::FromFrameId(circle);
    return object ? object->Animation() : 0.0f;
}
