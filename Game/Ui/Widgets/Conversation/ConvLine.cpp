/*
 * Draws the parts of the conversation window around the spoken line: the line with its portrait,
 * names, the previous answer, the timer, prices and the player's karma and coins. Each part is a
 * control object behind a frame procedure: a control message stores data or passes it to child
 * frames, and later build, layout and native-size messages read that state. Child codes are fixed
 * numbers shared by creation, layout and measuring. Portrait handles are given back when the agent
 * changes and at teardown. The karma and coins widget registers itself with a character's stats
 * and inventory and must leave both before it goes.
 */
#include "Game/Ui/Widgets/Conversation/ConvLine.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/ServerText.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Conversation/ConvArt.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"
#include "Game/Ui/Widgets/Conversation/ConvResponse.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t WHITE = CONV_WHITE;
// This shader is used with two textures, the portrait and its mask; see DrawAgentPortrait.
constexpr uint32_t SHADER_PORTRAIT = 24;
constexpr uint32_t PORTRAIT_KIND_SMALL = 0;
constexpr uint32_t PORTRAIT_KIND_CONVERSATION = 1;

constexpr uint32_t TEXT_COST_LABEL = 49481;
constexpr uint32_t TEXT_COST_HAVE = 46612;
constexpr uint32_t TEXT_KARMA_LABEL = 46797;
constexpr uint32_t TEXT_COINS_LABEL = 47135;
constexpr uint32_t TEXT_AVAILABLE = 46595;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The opacity of the line's texts for the line's in and out channels.
float Visibility(float in, float out) {
    // The texts appear in the second half of the way in and are gone by the middle of the way out:
    // in 0.75 with out 0 gives 2 * 0.25 = 0.5, and in 1 with out 0.5 gives 0.
    return 2.0f * Clamp01(std::min(in, 1.0f - out) - 0.5f);
}

// A missing child measures 0 x 0, so callers can add up sizes without testing each child.
Vec2 Measure(FrameId parent, int32_t code, Vec2 available = {0.0f, 0.0f}) {
    const FrameId child = FrameGetChild(parent, code);
    return child ? FrameMeasureNativeSize(child, available) : Vec2{0.0f, 0.0f};
}

// Flags that consume width make the call shrink margins, so the order of calls decides where the
// next child lands. A missing child leaves margins untouched and takes no room.
void Place(FrameId parent, int32_t code, uint32_t flags, RectF* margins) {
    if (const FrameId child = FrameGetChild(parent, code))
        FramePlaceInMargins(child, flags, margins, nullptr);
}

// Pairs an art file with the line's mask for the wipe shader. It returns one reference, which
// ConvAddMaterial releases, or null when either path cannot be made.
CIGrMaterial* WipeMaterial(uint32_t fileId) {
    wchar art[FILE_ID_PATH_CHARS] = {}, mask[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(fileId, art) || !FileMakeIdPath(ConvArt::LINE_MASK, mask))
        return nullptr;
    return UiGetMaterialCache()->GetMaterial(art, mask, UI_SHADER_WIPE);
}

// Null for agent 0, without a character context, or when the agent is no character.
CharClient::CCharacter* CharacterOfAgent(uint32_t agentId) {
    CharClient::CContext* chars = CharClientContext();
    return agentId && chars ? chars->CharacterFind(agentId) : nullptr;
}

// Whether the agent is a character's (character module) or, failing that, a
// gadget's (gadget module): only those have portraits.
bool HasPortrait(uint32_t agentId) {
    if (CharacterOfAgent(agentId))
        return true;
    // Agent 0 skips this lookup too, so it never has a portrait.
    GadgetClient::IContext* gadgets = agentId ? GadgetClientContext() : nullptr;
    return gadgets && gadgets->GetGadget(agentId);
}

// Draws the portrait of an agent's character or gadget through the portrait
// manager, asking for the portrait once (the token kept in handle).
void DrawAgentPortrait(FrameId frame, uint32_t agentId, uint32_t kind, float side,
                       Ui::Portraits::PortraitCacheData** handle, const RectF& rect) {
    Ui::Portraits::CPortraitManager* portraits = UiGetPortraitManager();
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    if (!portraits || !cache || !HasPortrait(agentId))
        return;
    // A handle already held is reused, so repeated builds do not ask again. While neither view
    // exists the handle stays null and the next build tries once more.
    if (!*handle) {
        const uint32_t size = static_cast<uint32_t>(side);
        if (IAvCharacter* characterView = AvFindCharacterView(agentId))
            portraits->GetCharacterPortrait(handle, characterView, size, size, kind, 0);
        else if (IAvGadget* gadgetView = AvFindGadgetView(agentId))
            portraits->GetGadgetPortrait(handle, gadgetView, size, size, kind, 0);
    }
    Ui::Portraits::PortraitInfo info;
    portraits->GetPortraitInfo(*handle, &info);
    // Without a texture nothing is added to the frame, but the handle is kept for a later build.
    CIGrTexture* portrait = info.texture;
    if (!portrait)
        return;
    const uint32_t shader = kind == PORTRAIT_KIND_CONVERSATION ? SHADER_PORTRAIT : UI_SHADER_TEXTURED;
    const void* data = nullptr;
    uint32_t bytes = 0, textureCount = 0;
    cache->GetShaderData(shader, &data, &bytes, &textureCount);
    CIGrTexture* textures[2] = {portrait, nullptr};
    // The conversation kind draws portrait and mask, the small kind the portrait alone. The count
    // must agree with what the shader reports, or no material is made.
    const uint32_t wanted = kind == PORTRAIT_KIND_CONVERSATION ? 2 : 1;
    if (wanted == 2) {
        wchar mask[FILE_ID_PATH_CHARS] = {};
        if (FileMakeIdPath(ConvArt::PORTRAIT_MASK, mask))
            textures[1] = cache->GetTexture(mask);
    }
    if (textureCount != wanted)
        LogPrintf(LOG_ERROR, "Conversation: portrait shader %u takes %u textures", shader, textureCount);
    CIGrMaterial* material = nullptr;
    // A missing mask also prevents the material, since the two-texture shader would get a null
    // texture.
    if (data && textureCount == wanted && (wanted == 1 || textures[1]))
        material = GrMaterialCreate(bytes, data, wanted, textures, UI_MATERIAL_FLAGS, UI_MATERIAL_SORT_ORDER);
    // The local texture references end here whether or not a material was made, so this must stay
    // ahead of the return below.
    for (CIGrTexture*& texture : textures)
        if (texture)
            RefCountPtrRelease(texture);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(0);
    item.SetMaterial(material, {side, side});
    item.SetModelRect(rect);
    item.SetColor(WHITE);
    // The portrait may fill only a part of its texture; the rectangle from the portrait info
    // selects that part for texture 0.
    item.SetTextureRectAt(0, info.uv, {0.0f, 0.0f});
    FrameAddContent(frame, item);
    RefCountPtrRelease(material);
}

// Does nothing for a handle that is null, and leaves it null in every case, even without a
// portrait manager, so a later draw starts with a new request.
void ReleasePortrait(Ui::Portraits::PortraitCacheData** handle) {
    if (*handle)
        if (Ui::Portraits::CPortraitManager* portraits = UiGetPortraitManager())
            portraits->ReleasePortrait(handle);
    *handle = nullptr;
}

}  // namespace

// Accepts only a plain file name: not null, not empty, not starting with a dot, and without a
// slash, backslash or colon. "a.b" passes, ".a" and "a/b" do not.
bool ConvPortraitNameIsSafe(const wchar* name) {
    if (!name || !name[0] || name[0] == u'.')
        return false;
    for (const wchar* c = name; *c; ++c)
        if (*c == u'/' || *c == u'\\' || *c == u':')
            return false;
    return true;
}

namespace Ui::Conversation {

//============================================================================
// Portrait of the speaker
//============================================================================

class CConvPortrait final : public TCtlInstance<CConvPortrait> {
public:
    void Create(const FrameParam*) { FrameMouseEnable(ThisFrame(), 0); }
    // The portrait manager's handle outlives single builds, so it has to be given back here.
    void Teardown() { ReleasePortrait(&m_handle); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_BUILD_CONTENT)
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Build(*rec);
    }
    int32_t NativeSize(FrameParam p1) {
        ConvAnswerSize(p1, {256.0f, 256.0f});
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        const ConvPortraitParams* params = p1.As<const ConvPortraitParams>();
        if (hdr.msgId != CONV_SIDE_MSG_SET || !params)
            return;
        // Cleared first, so a message with no name or a refused one leaves it empty and Build
        // falls back to the speaker's own portrait.
        m_name.clear();
        if (params->portraitName) {
            if (ConvPortraitNameIsSafe(params->portraitName))
                m_name = params->portraitName;
            else
                LogPrintf(LOG_ERROR,
                          "Conversation: portrait name %S is no archive name; the "
                          "speaker is shown",
                          params->portraitName);
        }
        // The handle belongs to the previous agent, so the comparison must come before m_agentId
        // is overwritten. The same agent keeps its handle and causes no new request.
        if (params->speakerAgentId != m_agentId)
            ReleasePortrait(&m_handle);
        m_agentId = params->speakerAgentId;
        FrameInvalidateContent(ThisFrame());
    }

private:
    void Build(const FrameBuildContentRec& rec) {
        // A named portrait takes precedence over the agent's; the handle, if held, is left alone
        // and serves again once the name is empty.
        if (!m_name.empty()) {
            ConvAddMaterial(ThisFrame(), UiGetMaterialCache()->GetMaterial(m_name.c_str(), UI_SHADER_TEXTURED),
                            {256.0f, 256.0f}, rec.content, WHITE, 0);
            return;
        }
        DrawAgentPortrait(ThisFrame(), m_agentId, PORTRAIT_KIND_CONVERSATION, 256.0f, &m_handle, rec.content);
    }

    uint32_t m_agentId = 0;
    // Archive name of a special portrait; empty means the speaker's.
    std::u16string m_name;
    // Held from the first successful request until the agent changes or the frame is torn down.
    Ui::Portraits::PortraitCacheData* m_handle = nullptr;
};

//============================================================================
// Line
//============================================================================

class CConvLine final : public TCtlInstance<CConvLine> {
public:
    // Child 0 is the text and child 1 the portrait; the text has the higher z order and so lies
    // above. Both start transparent, in step with m_opacity, until the first fade message.
    void Create(const FrameParam*) {
        const FrameId self = ThisFrame();
        FrameMouseEnable(self, 0);
        if (const FrameId text = ConvCreateText(self, 0x10, 0, 0, 1))
            FrameSetOpacity(text, 0.0f);
        const FrameId portrait = FrameCreate(self, 0x10, 1, ConvPortraitProc, nullptr);
        FrameSetZOrder(portrait, 0);
        FrameSetOpacity(portrait, 0.0f);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Build(*rec);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        // The size of the wipe textures, so at native size the background is drawn unscaled.
        ConvAnswerSize(p1, {1024.0f, 512.0f});
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        switch (hdr.msgId) {
            case CONV_LINE_MSG_OVERLAY:
                if (const ConvLineOverlay* overlay = p1.As<const ConvLineOverlay>()) {
                    // The overlay is part of the built content, so storing it shows nothing until
                    // the content is invalidated.
                    m_overlayType = overlay->type;
                    m_overlayValue = overlay->value;
                    FrameInvalidateContent(self);
                }
                break;
            case CONV_LINE_MSG_TEXT:
                // One message feeds both children; the line keeps no copy of the text or of the
                // speaker.
                if (const ConvLineText* line = p1.As<const ConvLineText>()) {
                    if (const FrameId text = FrameGetChild(self, 0))
                        UiSetServerText(text, line->text);
                    const ConvPortraitParams portrait = {line->portraitName, line->speakerAgentId};
                    if (const FrameId frame = FrameGetChild(self, 1))
                        FrameSendMsg(frame, CONV_SIDE_MSG_SET, &portrait, nullptr);
                }
                break;
            case CONV_LINE_MSG_FADE:
                // The parameter points at two floats, the in channel first and the out channel
                // second; the sender must supply both.
                if (const float* fade = p1.As<const float>()) {
                    m_in = Clamp01(fade[0]);
                    m_out = Clamp01(fade[1]);
                    m_opacity = Visibility(m_in, m_out);
                    // The background wipes by shader while text and portrait fade by frame
                    // opacity, so the children need the value set on them.
                    for (int32_t code : {0, 1})
                        if (const FrameId child = FrameGetChild(self, code))
                            FrameSetOpacity(child, m_opacity);
                    // Build copies both channels into the shader parameters, so each fade step
                    // needs the content built again.
                    FrameInvalidateContent(self);
                }
                break;
            default:
                break;
        }
    }
    float TextOpacity() const { return m_opacity; }

private:
    void Build(const FrameBuildContentRec& rec) const {
        // Shared by background, overlay and strip, which therefore wipe in step.
        const float params[4] = {m_in, m_out, 0.0f, 0.0f};
        const Vec2 size = {1024.0f, 512.0f};
        ConvAddMaterial(ThisFrame(), WipeMaterial(ConvArt::LINE_BACKGROUND), size, rec.content, WHITE, 0, params);
        if (m_overlayType != CONV_REQUIREMENT_NONE) {
            // Types above CONV_REQUIREMENT_NONE tint with the plain background art; those below it
            // are personality types, mapped to one of the three aspect textures. The type equal to
            // it draws no overlay.
            const uint32_t art = m_overlayType > CONV_REQUIREMENT_NONE
                                     ? ConvArt::LINE_BACKGROUND
                                     : ConvArt::LINE_ASPECTS[ConvPersonalityAspect(m_overlayType)];
            // The overlay's value becomes the alpha byte above a white color: 0.5 gives 127, so
            // the color is 0x7FFFFFFF. Clamping keeps the shift from spilling out of the byte.
            const uint32_t alpha = static_cast<uint32_t>(Clamp01(m_overlayValue) * 255.0f);
            ConvAddMaterial(ThisFrame(), WipeMaterial(art), size, rec.content, (alpha << 24) | 0xFFFFFFu, 1, params);
        }
        // A band 700 wide and 16 high that starts 100 from the left and 60 below the top edge; y1
        // is the top.
        const RectF strip = {rec.content.x0 + 100.0f, rec.content.y1 - 76.0f, rec.content.x0 + 800.0f,
                             rec.content.y1 - 60.0f};
        ConvAddMaterial(ThisFrame(), WipeMaterial(ConvArt::LINE_STRIP), size, strip, WHITE, 2, params);
    }
    void Layout(const FrameLayoutRec& rec) const {
        const FrameId self = ThisFrame();
        RectF margins = rec.content;
        // The portrait is placed between the insets, so it is subject to the right one but not to
        // the left and top ones, which are for the text alone.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 100.0f);
        Place(self, 1, 0x98, &margins);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 150.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 80.0f);
        const FrameId text = FrameGetChild(self, 0);
        if (!text)
            return;
        // Measured against the room left by the insets, so the wrapped height is known before the
        // text is centered.
        const Vec2 size = FrameMeasureNativeSize(text, {margins.x1 - margins.x0, margins.y1 - margins.y0});
        // Centers the text in a band 100 high: a text 40 high is moved down by 30. One higher than
        // 100 gives a negative amount, 140 giving -20.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, (100.0f - size.y) * 0.5f);
        FramePlaceInMargins(text, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
    }

    uint32_t m_overlayType = CONV_REQUIREMENT_NONE;
    float m_overlayValue = 0.0f;
    float m_in = 0.0f;
    float m_out = 0.0f;
    // Derived from m_in and m_out on each fade message and kept for ConvLineGetTextOpacity.
    float m_opacity = 0.0f;
};

//============================================================================
// Speaker name
//============================================================================

class CConvSpeakerName final : public TCtlInstance<CConvSpeakerName> {
public:
    void Create(const FrameParam*) {
        FrameMouseEnable(ThisFrame(), 0);
        ConvCreateText(ThisFrame(), 0x10, 0, 5, 1);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            // The plate never changes, so this build needs no stored state.
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                ConvAddMaterial(ThisFrame(), ConvArtMaterial(ConvArt::NAME_PLATE), {256.0f, 64.0f}, rec->content, WHITE,
                                0);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                // The insets keep the name off the plate's ends: of 256 units 191 remain for the
                // text.
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 20.0f);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 45.0f);
                Place(ThisFrame(), 0, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) {
        ConvAnswerSize(p1, {256.0f, 64.0f});
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        // Here the parameter is the coded text itself, not a record that holds it.
        if (hdr.msgId == CONV_SIDE_MSG_SET)
            if (const FrameId text = FrameGetChild(ThisFrame(), 0))
                UiSetServerText(text, p1.As<const wchar>());
    }
};

//============================================================================
// Previous response
//============================================================================

class CConvPrevResponse final : public TCtlInstance<CConvPrevResponse> {
public:
    void Create(const FrameParam*) {
        const FrameId self = ThisFrame();
        FrameMouseEnable(self, 0);
        // Icon at child 0, text at child 1; the z orders 1 and 2 put both over the background
        // quad.
        const FrameId icon = FrameCreate(self, 0x10, 0, ConvResponseIconProc, nullptr);
        FrameSetZOrder(icon, 1);
        ConvCreateText(self, 0x10, 1, 4, 2);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                const uint8_t colour[4] = {240, 0, 0, 0};
                ConvAddMaterial(self, UiGetMaterialCache()->GetSolidMaterial(colour, UI_SHADER_TEXTURED), {4.0f, 4.0f},
                                rec->content, WHITE, 0);
            }
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                // The icon consumes its width, so the text placed next begins at the icon's right
                // edge.
                Place(self, 0,
                      FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                      &margins);
                Place(self, 1, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) {
        // Widths add up and the larger height wins: an icon of 32 x 32 beside a text of 100 x 20
        // gives 132 x 32. This must match the layout, which puts no gap between them.
        const Vec2 icon = Measure(ThisFrame(), 0);
        const Vec2 text = Measure(ThisFrame(), 1);
        ConvAnswerSize(p1, {icon.x + text.x, std::max(icon.y, text.y)});
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        const ConvPrevResponseParams* params = p1.As<const ConvPrevResponseParams>();
        if (hdr.msgId != CONV_SIDE_MSG_SET || !params)
            return;
        // Every id above CONV_ICON_NONE becomes CONV_ICON_NONE, so the icon child gets no id
        // beyond it.
        const uint32_t icon = std::min(params->icon, CONV_ICON_NONE);
        if (const FrameId frame = FrameGetChild(ThisFrame(), 0))
            FrameSendMsg(frame, 72, &icon, nullptr);
        if (const FrameId text = FrameGetChild(ThisFrame(), 1))
            UiSetServerText(text, params->text);
    }
};

//============================================================================
// Responder portrait
//============================================================================

class CConvResponderPortrait final : public TCtlInstance<CConvResponderPortrait> {
public:
    void Create(const FrameParam*) { FrameMouseEnable(ThisFrame(), 0); }
    // As with the speaker's portrait, the handle is kept between builds and must be released with
    // the frame.
    void Teardown() { ReleasePortrait(&m_handle); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        // The side of 64 is both the size asked for and the size of the quad, so it has to agree
        // with NativeSize.
        if (msgId == FRAME_MSG_BUILD_CONTENT)
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                DrawAgentPortrait(ThisFrame(), m_agentId, PORTRAIT_KIND_SMALL, 64.0f, &m_handle, rec->content);
    }
    int32_t NativeSize(FrameParam p1) {
        ConvAnswerSize(p1, {64.0f, 64.0f});
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        // The parameter points at the agent id. Id 0 is accepted and leaves the portrait blank,
        // while a null pointer changes nothing.
        const uint32_t* agent = p1.As<const uint32_t>();
        if (hdr.msgId != CONV_SIDE_MSG_SET || !agent)
            return;
        // Released before the new id is stored; otherwise the next build would find a handle and
        // draw the old agent again.
        if (*agent != m_agentId)
            ReleasePortrait(&m_handle);
        m_agentId = *agent;
        FrameInvalidateContent(ThisFrame());
    }
    uint32_t Agent() const { return m_agentId; }

private:
    uint32_t m_agentId = 0;
    Ui::Portraits::PortraitCacheData* m_handle = nullptr;
};

//============================================================================
// Timer
//============================================================================

class CConvTimerFill final : public TCtlInstance<CConvTimerFill> {
public:
    void Create(const FrameParam*) { FrameMouseEnable(ThisFrame(), 0); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId != FRAME_MSG_BUILD_CONTENT)
            return;
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        // Nothing is built without a record or a material; past this check both are present.
        CIGrMaterial* material = rec ? ConvArtMaterial(ConvArt::TIMER_FILL) : nullptr;
        if (!material)
            return;
        FrameContentParams item;
        item.Init();
        item.SetLayer(0);
        item.SetMaterial(material, {512.0f, 32.0f});
        item.SetModelRect(rec->content);
        // Cuts the texture where the frame ends, so the fill is cropped and not squeezed. Of 512
        // texels 0.125 is 64 and 0.777 about 398, the numbers in NativeSize: at fill 0.5 the cut
        // is near texel 263 and the frame is 263 wide.
        item.SetTextureRect({0.0f, 0.0f, m_fill * 0.777f + 0.125f, 1.0f});
        FrameAddContent(ThisFrame(), item);
        RefCountPtrRelease(material);
    }
    int32_t NativeSize(FrameParam p1) {
        // Even an empty timer keeps 64 units of width; a full one has 462.
        ConvAnswerSize(p1, {398.0f * m_fill + 64.0f, 32.0f});
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        if (hdr.msgId != CONV_SIDE_MSG_SET)
            return;
        if (const float* fill = p1.As<const float>()) {
            // Clamped here because the timer passes its parameter on unchecked.
            m_fill = Clamp01(*fill);
            FrameInvalidateContent(ThisFrame());
            // The fill changes both the texture cut and the width, so content and native size must
            // be invalidated together.
            FrameInvalidateNativeSize(ThisFrame());
        }
    }
    float Fill() const { return m_fill; }

private:
    // A new timer shows full until the first message.
    float m_fill = 1.0f;
};

class CConvTimer final : public TCtlInstance<CConvTimer> {
public:
    void Create(const FrameParam*) {
        const FrameId self = ThisFrame();
        FrameMouseEnable(self, 0);
        // Fill at child 0 and icon at child 1, with z orders that put the icon over the fill and
        // both over the bar.
        FrameSetZOrder(FrameCreate(self, 0x10, 0, ConvTimerFillProc, nullptr), 1);
        FrameSetZOrder(FrameCreate(self, 0x10, 1, ConvTimerIconProc, nullptr), 2);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                ConvAddMaterial(self, ConvArtMaterial(ConvArt::TIMER_BAR), {512.0f, 32.0f}, rec->content, WHITE, 0);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                Place(self, 0, 0x94, &margins);
                // Minus half of the icon's width of 32: it moves the left margin outwards, so the
                // icon is set half its width further left.
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, -16.0f);
                Place(self, 1, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &margins);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) {
        ConvAnswerSize(p1, {512.0f, 32.0f});
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        // The timer stores nothing itself; the pointer to the fill value goes on to the fill child
        // as it came.
        if (hdr.msgId == CONV_SIDE_MSG_SET)
            if (const FrameId fill = FrameGetChild(ThisFrame(), 0))
                FrameSendMsg(fill, CONV_SIDE_MSG_SET, p1, nullptr);
    }

    static int32_t ConvTimerIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
};

// The timer's icon: one texture at 32 x 32.
int32_t CConvTimer::ConvTimerIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // This procedure has no object behind it, so it draws through the frame id of the message
    // header.
    if (hdr.msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            ConvAddMaterial(hdr.frameId, ConvArtMaterial(ConvArt::TIMER_ICON), {32.0f, 32.0f}, rec->content, WHITE, 0);
    } else if (hdr.msgId == FRAME_MSG_NATIVE_SIZE) {
        // The default handling runs first, so the 32 x 32 written after it is the answer that
        // stands.
        FrameDefProc(hdr, p1, p2);
        ConvAnswerSize(p1, {32.0f, 32.0f});
        return 0;
    }
    return FrameDefProc(hdr, p1, p2);
}

//============================================================================
// Cost
//============================================================================

class CConvCost final : public TCtlInstance<CConvCost> {
public:
    void Create(const FrameParam*) { FrameMouseEnable(ThisFrame(), 0); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        // The widget draws nothing of its own; the children made by Rebuild do all the drawing.
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF margins = rec->content;
        const uint32_t flags =
            FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
        // Child codes from left to right. Each child consumes its width, so the next one starts
        // after it and the gap.
        const int32_t order[4] = {2, 0, 3, 1};
        const float gaps[3] = {5.0f, 10.0f, 5.0f};
        for (int32_t i = 0; i < 4; ++i) {
            Place(ThisFrame(), order[i], flags, &margins);
            // There are four children but three gaps, so none follows the last child.
            if (i < 3)
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, gaps[i]);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        // Starts with the gaps of the layout, 5 + 10 + 5 = 20; a change to the gaps there has to
        // be made here too.
        Vec2 size = {20.0f, 0.0f};
        for (int32_t code = 0; code < 4; ++code) {
            const Vec2 s = Measure(ThisFrame(), code);
            size.x += s.x;
            size.y = std::max(size.y, s.y);
        }
        ConvAnswerSize(p1, size);
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        const ConvCostParams* params = p1.As<const ConvCostParams>();
        if (hdr.msgId != CONV_SIDE_MSG_SET || !params)
            return;
        // Both are stored before Rebuild, which reads them from the object.
        m_amount = params->costAmount;
        m_type = params->costType;
        Rebuild();
    }
    uint32_t Type() const { return m_type; }

private:
    void Rebuild() const {
        const FrameId self = ThisFrame();
        // The children are made anew on every message, because the meter's kind depends on the
        // cost type. Doing it before the type check means that an unknown type leaves the widget
        // empty and not with the previous price.
        FrameDestroyChildren(self);
        if (m_type != CONV_COST_COINS && m_type != CONV_COST_KARMA) {
            LogPrintf(LOG_ERROR, "Conversation: a price of %u has cost type %u; no price is shown", m_amount, m_type);
            return;
        }
        const CharClient::CContext* chars = CharClientContext();
        // The amount held is that of the controlled character. Without a character, inventory or
        // stats it counts as 0.
        const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
        uint32_t have = 0;
        FrameProc meter = nullptr;
        if (m_type == CONV_COST_COINS) {
            const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
            // Read once per message: the widget registers for no changes, so a later gain or loss
            // shows only with the next cost message.
            have = inventory ? inventory->GetCoins() : 0;
            meter = MoneyMeter::Proc;
        } else {
            const CharClient::ICoreStats* stats = character ? character->GetCoreStats() : nullptr;
            have = stats ? stats->GetKarma() : 0;
            meter = KarmaMeter::Proc;
        }
        // Price and held amount use the same kind of meter, so the two are shown in the same form.
        const FrameId price = FrameCreate(self, 0x130, 1, meter, nullptr);
        FrameSendMsg(price, METER_MSG_SET_VALUE, m_amount, nullptr);
        const FrameId held = FrameCreate(self, 0x130, 0, meter, nullptr);
        FrameSendMsg(held, METER_MSG_SET_VALUE, have, nullptr);
        if (const FrameId label = ConvCreateText(self, 0x10, 2, 4, 0))
            CtlTextSetText(label, TextEncodeId(TEXT_COST_LABEL));
        if (const FrameId label = ConvCreateText(self, 0x10, 3, 4, 0))
            CtlTextSetText(label, TextEncodeId(TEXT_COST_HAVE));
    }

    uint32_t m_amount = 0;
    uint32_t m_type = CONV_COST_NONE;
};

//============================================================================
// Karma and coins available
//============================================================================

class CConversationKarmaAvailable final : public TCtlInstance<CConversationKarmaAvailable>,
                                          public CharClient::ICoreStatsNotify,
                                          public CharClient::IInventoryNotify {
public:
    // The meters get their tooltips here, and their values only once a character arrives by
    // control message or a notification.
    void Create(const FrameParam*) {
        const FrameId self = ThisFrame();
        FrameMouseEnable(self, 0);
        const FrameId karma = FrameCreate(self, 0x10, 0, KarmaMeter::Proc, nullptr);
        FrameSetZOrder(karma, 2);
        FrameSendMsg(karma, METER_MSG_SET_TOOLTIP, TextEncodeId(TEXT_KARMA_LABEL), nullptr);
        const FrameId coins = FrameCreate(self, 0x130, 1, MoneyMeter::Proc, nullptr);
        FrameSetZOrder(coins, 2);
        FrameSendMsg(coins, METER_MSG_SET_TOOLTIP, TextEncodeId(TEXT_COINS_LABEL), nullptr);
        if (const FrameId text = ConvCreateText(self, 0x10, 2, 4, 2))
            CtlTextSetText(text, TextEncodeId(TEXT_AVAILABLE));
    }
    // The stats and the inventory hold a pointer to this object as a listener, so both
    // registrations have to end before the object does.
    void Teardown() {
        LeaveCoreStats();
        LeaveInventory();
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF margins = rec->content;
        const uint32_t flags =
            FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
        Place(ThisFrame(), 0, flags, &margins);
        // The only gap of the row; the text follows the coins directly, as the coins consume their
        // width.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 5.0f);
        Place(ThisFrame(), 1, flags, &margins);
        Place(ThisFrame(), 2, flags, &margins);
    }
    int32_t NativeSize(FrameParam p1) {
        // 5 is the gap between karma and coins. With children 60, 80 and 40 wide the width is 5 +
        // 60 + 80 + 40 = 185.
        Vec2 size = {5.0f, 0.0f};
        for (int32_t code = 0; code < 3; ++code) {
            const Vec2 s = Measure(ThisFrame(), code);
            size.x += s.x;
            size.y = std::max(size.y, s.y);
        }
        ConvAnswerSize(p1, size);
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        // The parameter is the character itself; null ends both registrations.
        if (hdr.msgId == CONV_SIDE_MSG_SET)
            Register(p1.As<CharClient::ICharacter>());
    }

    // ICoreStatsNotify
    void OnKarmaChanged(CharClient::ICharacter*, uint32_t) override {
        // The amount passed in is ignored and the current one read from the stats, so there is one
        // way to fill the meter.
        if (m_registeredCoreStats)
            ShowKarma();
    }
    // Leaving at this point clears the pointer, so neither Teardown nor a later Register calls
    // into destroyed stats.
    void OnCoreStatsDestroyed(CharClient::ICharacter*) override { LeaveCoreStats(); }
    // IInventoryNotify
    void OnCoinsChanged(CharClient::ICharacter*, uint32_t) override {
        // Coins are refreshed only while both registrations stand.
        if (m_registeredInventory && m_registeredCoreStats)
            ShowCoins();
    }
    // Drops the pointer for the same reason as with the stats; the coins meter keeps its last
    // value.
    void OnInventoryDestroyed(CharClient::ICharacter*) override { LeaveInventory(); }

private:
    void Register(CharClient::ICharacter* character) {
        // The old stats are left before the pointer is replaced, since the pointer is the only
        // record of where this object is registered. The same character given twice is thus left
        // and joined again, not joined twice.
        LeaveCoreStats();
        m_registeredCoreStats = character ? character->GetCoreStats() : nullptr;
        if (m_registeredCoreStats)
            m_registeredCoreStats->RegisterNotify(this);
        // Runs without stats as well, and then puts the karma meter at 0.
        ShowKarma();
        LeaveInventory();
        m_registeredInventory = character ? character->GetInventory() : nullptr;
        if (m_registeredInventory)
            m_registeredInventory->RegisterNotify(this, u"ConvKarmaAvailable");
        if (m_registeredCoreStats)
            ShowCoins();
    }
    // Can be called any number of times: after the first call the pointer is null and nothing is
    // unregistered.
    void LeaveCoreStats() {
        if (m_registeredCoreStats)
            m_registeredCoreStats->UnregisterNotify(this);
        m_registeredCoreStats = nullptr;
    }
    // Passes the same name with which Register joined the inventory.
    void LeaveInventory() {
        if (m_registeredInventory)
            m_registeredInventory->UnregisterNotify(this, u"ConvKarmaAvailable");
        m_registeredInventory = nullptr;
    }
    void ShowKarma() const {
        // Falls back to 0 without stats, so a meter never keeps the karma of a former character.
        const uint32_t karma = m_registeredCoreStats ? m_registeredCoreStats->GetKarma() : 0;
        if (const FrameId meter = FrameGetChild(ThisFrame(), 0))
            FrameSendMsg(meter, METER_MSG_SET_VALUE, karma, nullptr);
    }
    void ShowCoins() const {
        const uint32_t coins = m_registeredInventory ? m_registeredInventory->GetCoins() : 0;
        if (const FrameId meter = FrameGetChild(ThisFrame(), 1))
            FrameSendMsg(meter, METER_MSG_SET_VALUE, coins, nullptr);
    }

    // Both are null exactly while this object is not registered there; Register sets them and the
    // Leave methods clear them. They are not owned.
    CharClient::ICoreStats* m_registeredCoreStats = nullptr;
    CharClient::IInventory* m_registeredInventory = nullptr;
};

}  // namespace Ui::Conversation

using namespace Ui::Conversation;

int32_t ConvLineProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // The line, the responder portrait and the timer fill go through WidgetObjectProc, and these
    // are the three classes whose objects the getters below look up by frame id. The others use
    // their own Proc.
    return WidgetObjectProc<CConvLine>(hdr, p1, p2);
}
int32_t ConvPortraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CConvPortrait::Proc(hdr, p1, p2);
}
int32_t ConvSpeakerNameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CConvSpeakerName::Proc(hdr, p1, p2);
}
int32_t ConvPrevResponseProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CConvPrevResponse::Proc(hdr, p1, p2);
}
int32_t ConvResponderPortraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CConvResponderPortrait>(hdr, p1, p2);
}
int32_t ConvTimerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CConvTimer::Proc(hdr, p1, p2);
}
int32_t ConvTimerFillProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CConvTimerFill>(hdr, p1, p2);
}
int32_t ConvCostProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CConvCost::Proc(hdr, p1, p2);
}
int32_t ConvKarmaAvailableProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CConversationKarmaAvailable::Proc(hdr, p1, p2);
}

float ConvLineGetTextOpacity(FrameId line) {
    // The class check must come before FromFrameId, which would otherwise treat another control's
    // object as a line. A frame of another class gives 0, the same as a line whose texts are
    // hidden.
    const CConvLine* object = FrameHasClass(line, ConvLineProc) ? CConvLine::FromFrameId(line) : nullptr;
    return object ? object->TextOpacity() : 0.0f;
}

float ConvTimerFillGetFill(FrameId fill) {
    // The 0 for a frame of another class cannot be told from an empty timer.
    const CConvTimerFill* object = FrameHasClass(fill, ConvTimerFillProc) ? CConvTimerFill::FromFrameId(fill) : nullptr;
    return object ? object->Fill() : 0.0f;
}

uint32_t ConvResponderGetAgent(FrameId portrait) {
    const CConvResponderPortrait* object =
        FrameHasClass(portrait, ConvResponderPortraitProc) ? CConvResponderPortrait::FromFrameId(portrait) : nullptr;
    // 0 stands both for a frame of another class and for a portrait that has not been given an
    // agent.
    return object ? object->Agent() : 0;
}
