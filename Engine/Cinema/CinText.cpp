/*
 * Shows a text resource as lines of a font and plays its voice. A trigger or a script enters
 * through ShowText, which stores the choice and the font; ShowChosen then finds the words, breaks
 * them into line meshes and asks for a voice. Render draws the stored meshes, but first repeats
 * ShowChosen while the game still owes the words, or replays the current trigger when the screen
 * has changed. Fonts and meshes come from the installed font layer as opaque handles, and each
 * must go back to the layer it came from.
 */
#include "Engine/Cinema/CinText.h"

#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Cinema/CinBreakLines.h"
#include "Engine/Cinema/CinModel.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrFontMgr.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrText.h"
#include "Engine/Gr/GrTransform.h"
#include "Services/Packfile/PackChunkData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Cinema {

namespace {

constexpr uint32_t PROP_VISIBLE = 0;
constexpr uint32_t PROP_TEXT_TRIGGERS = 39;
constexpr uint8_t STATIC_TARGET_MODEL = 49;
// A floor in pixels, applied before the width share: a 400 pixel screen with a share of 0.1 wraps
// at 80 pixels, not 40.
constexpr float MIN_LAYOUT_WIDTH = 800.0f;
constexpr float DEFAULT_WIDTH_FRACTION = 0.9f;
constexpr float MIN_WIDTH_FRACTION = 0.1f;
// Spacing used while laying out, which fixes the block height; Render spaces the lines afresh with
// DRAW_GAP, so changing one does not change the other.
constexpr float LAYOUT_GAP = 0.2f;
constexpr float DRAW_GAP = 1.6f;
constexpr float LINE_CLIP = 10000.0f;

// Rounds down and clamps to a byte: 254.9 gives 254, -3 gives 0 and 300 gives 255.
uint8_t Byte(float v) {
    const float f = std::floor(v);
    return static_cast<uint8_t>(f < 0 ? 0 : f > 255 ? 255 : f);
}

// The graphics layer's fonts: the font manager names fonts by two 32-bit
// keys, the token's low and high halves.
class CGrFonts final : public ICinFonts {
public:
    void* GetFont(uint64_t token, float* lineHeight) override {
        // Stays null unless the manager fills it in, which callers read as having no font.
        CIGrFont* font = nullptr;
        FontMgrContext()->GetFont(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32), &font, lineHeight,
                                  nullptr);
        return font;
    }
    void ReleaseFont(void* font) override { static_cast<CIGrFont*>(font)->Release(); }
    uint32_t Fit(void* font, const wchar* text, uint32_t length, float maxWidth, float height) override {
        uint32_t chars = 0;
        GrFontMeasure(static_cast<CIGrFont*>(font), text, length, maxWidth, height, 0, &chars, nullptr);
        return chars;
    }
    void* BuildLine(void* font, const std::u16string& line, float height, float* width, float* lineHeight) override {
        const wchar* text = reinterpret_cast<const wchar*>(line.c_str());
        const uint32_t count = static_cast<uint32_t>(line.size());
        float measured = 0.0f;
        // The huge width limit keeps the measurement from stopping early, so the width is that of
        // the whole line.
        GrFontMeasure(static_cast<CIGrFont*>(font), text, count, 1e30f, height, 0, nullptr, &measured);
        const RectF clip = {-LINE_CLIP, -LINE_CLIP, LINE_CLIP, LINE_CLIP};
        // Built white and at the origin, so that DrawLine can place and colour the same mesh anew
        // at each draw.
        CIGrModel* mesh = GrFontBuildModelPlain(static_cast<CIGrFont*>(font), text, count, height, Vec3{0, 0, 0}, clip,
                                                0xFFFFFFFFu, 0);
        *width = measured;
        *lineHeight = height;
        return mesh;
    }
    void ReleaseLine(void* mesh) override { static_cast<CIGrModel*>(mesh)->Release(); }
    void DrawLine(void* mesh, float x, float y, float degrees, float sx, float sy, const uint8_t colour[4]) override {
        const float w = static_cast<float>(GrGetMetric(GR_METRIC_WIDTH));
        const float h = static_cast<float>(GrGetMetric(GR_METRIC_HEIGHT));
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        // One unit is one pixel. The window is shifted by half a pixel, which matches the 0.5 that
        // CinPlaceTextLine takes off its rounded positions.
        GrTransOrtho(GR_TRANSFORM_PROJECTION, RectF{-0.5f, -0.5f, w - 0.5f, h - 0.5f}, GR_TRANS_DEFAULT_NEAR, 1.0f);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        // Translation, rotation and scale are applied in this order; they do not commute, so
        // swapping them moves a rotated or unevenly scaled line.
        GrTransTranslate(GR_TRANSFORM_WORLD, Vec3{x, y, 0});
        GrTransRotate(GR_TRANSFORM_WORLD, Vec3{0, 0, 1}, degrees * 3.14159265358979f / 180.0f);
        GrTransScaleXyz(GR_TRANSFORM_WORLD, Vec3{sx, sy, 1});
        CIGrModel* model = static_cast<CIGrModel*>(mesh);
        GrModelSetColor(model, colour);
        GrDrawModels(1, &model, nullptr, 0);
    }
};

CGrFonts s_grFonts;
// Null selects the graphics layer. Switch layers only while no text holds a font or a mesh,
// because a handle is released through whichever layer is installed at that moment.
ICinFonts* s_fonts = nullptr;

// The line breaker's measurement through the installed font layer.
class CFontFit final : public IFontFit {
public:
    // Borrows the font without taking a reference, so it must not outlive the caller's hold on it.
    explicit CFontFit(void* font) : m_font(font) {}
    uint32_t Fit(const wchar* text, uint32_t length, float maxWidth, float height) const override {
        return CinFonts()->Fit(m_font, text, length, maxWidth, height);
    }

private:
    void* m_font;
};

}  // namespace

ICinFonts* CinFonts() {
    return s_fonts ? s_fonts : &s_grFonts;
}

void CinFontsSet(ICinFonts* fonts) {
    s_fonts = fonts;
}

// Pure arithmetic on its arguments, with y growing upwards. With W 1000, H 500, uiScale 0.5, posX
// 0.5 and a scale of 2, scaleX is 1 and the left edge is 0.5 * 0.5 * 500 + 500 = 625.
CinTextPlacement CinPlaceTextLine(const CinTextFrame& f, float lineY, float width, float height) {
    CinTextPlacement p;
    const float u = f.uiScale;
    p.scaleX = f.scaleX * u;
    p.scaleY = f.scaleY * u;
    const float W = f.screen.width;
    const float H = f.screen.height;
    const float b1 = f.screen.barFirst;
    const float b2 = f.screen.barSecond;
    float x = f.posX * u * W / 2 + W / 2;
    // Alignment 1 shifts left by one scaled width and 2 by two: a width of 30 turns 625 into 595
    // or 565.
    if (f.hAlign == 1)
        x -= width * p.scaleX;
    else if (f.hAlign == 2)
        x -= 2 * width * p.scaleX;
    float g;
    // g is the height the block hangs from. Anchor 2 spans the whole screen, 1 shrinks that span
    // by the second bar's share, and the rest use the picture between the bars. For H 500 and posY
    // 0.5, anchor 2 gives 375, and anchor 1 with a bar of 0.2 gives 75.
    if (f.anchor == 2) {
        g = H / 2 * (1 + f.posY);
    } else if (f.anchor == 1) {
        g = b2 * H / 2 * (1 + f.posY);
    } else {
        const float c = 1 - 2 * b2;
        const float k = H * c / 2;
        // l always comes to H / 2, the screen's middle; m then shifts it when the bars differ.
        // Bars 0.1 and 0.2 with H 500 and posY 0.5 give 75 + 250 + 30 = 355.
        const float l = k + b2 * H;
        const float m = (b2 - b1) * H * c;
        g = f.posY * k + l + m;
    }
    float y;
    // Line offsets count half here, so lines whose y differ by 52 are drawn 26 pixels apart.
    if (f.vAlign == 1)
        y = g + lineY / 2 - height * p.scaleY + f.blockHeight * u / 2;
    else if (f.vAlign == 2)
        y = g + lineY / 2 + f.blockHeight * u;
    else
        y = g + lineY / 2 - 2 * height * p.scaleY;
    p.x = std::round(x) - 0.5f;
    p.y = std::round(y) - 0.5f;
    return p;
}

CinScreenMetrics CText::Screen() const {
    CinScreenMetrics m;
    // Without a sequence, scene or host the metrics keep their defaults.
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    if (scene && scene->Host())
        scene->Host()->ScreenMetrics(&m);
    return m;
}

uint32_t CText::Init() {
    CContent* target = m_sequence ? m_sequence->FindContent(FindStatic(STATIC_TARGET_MODEL).value) : nullptr;
    // Only a content of the model kind is kept; ShowChosen casts this pointer to CModelContent
    // without checking again.
    m_targetModel = target && target->GetKind() == CIN_KIND_MODEL ? target : nullptr;
    const CinScreenMetrics screen = Screen();
    m_layoutScreen[0] = screen.pictureWidth;
    m_layoutScreen[1] = screen.width;
    return 1;
}

void CText::OnTrigger(uint32_t id, const TriggerKeyData& key) {
    (void)id;
    ShowText(key.token1, key.token2, key.flags1, key.flags2, key.flags3, key.value1);
}

// While disabled, the call is dropped before anything is stored, so the former choice stays.
void CText::ShowText(uint64_t resourceName, uint64_t fontToken, uint32_t anchor, uint32_t hAlign, uint32_t vAlign,
                     float widthFraction) {
    if (IsDisabled())
        return;
    m_resourceName = resourceName;
    m_anchor = anchor;
    m_hAlign = hAlign;
    m_vAlign = vAlign;
    m_widthFraction = widthFraction;
    // A repeated trigger with the same font keeps the one held. After a failed GetFont m_font is
    // null, so the next call asks again even for the same token.
    if (fontToken != m_fontToken || !m_font) {
        if (m_font)
            CinFonts()->ReleaseFont(m_font);
        m_lineHeight = 0.0f;
        m_font = CinFonts()->GetFont(fontToken, &m_lineHeight);
        m_fontToken = fontToken;
    }
    ShowChosen();
}

// Can be called repeatedly for the same choice, as Render does while waiting. An unknown resource
// returns early and leaves the lines on show as they are.
void CText::ShowChosen() {
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    if (!scene)
        return;
    const TextResourceData* resource = scene->File().FindText(m_resourceName);
    if (!resource)
        return;
    // The records of the chunk are unaligned: copy the fields out.
    const uint32_t index = resource->index;
    const PackArray<TextEntryData> entries = resource->textEntry;
    CModelContent* speaker = static_cast<CModelContent*>(m_targetModel);
    const uint64_t actorKey = speaker ? speaker->ActorKey() : 0;
    std::u16string text;
    bool have = false;
    m_waiting = 0;
    // In preview mode the game is not asked and the words come from the file's own entries.
    if (!CinemaContext()->IsPreviewMode()) {
        if (index != 0) {
            if (const wchar* set = scene->GetText(index)) {
                text = NPackFile::PackReadString(set);
                have = true;
            } else {
                // Returns before FreeLines and before the voice is asked for, so nothing changes
                // until the words arrive; Render tries again on each visible draw.
                scene->Notify()->CinemaRequestText(index, actorKey, index);
                m_waiting = 1;
                return;
            }
        } else {
            // The game may leave this null, and then the file's entries are used.
            const wchar* given = nullptr;
            scene->Notify()->CinemaGetText(m_resourceName, &given);
            if (given) {
                text = NPackFile::PackReadString(given);
                have = true;
            }
        }
    }
    if (!have) {
        // Only entries of language 0 count, and as the loop runs to its end the last of them wins.
        for (uint32_t i = 0; i < entries.count; ++i) {
            TextEntryData entry;
            std::memcpy(&entry, reinterpret_cast<const uint8_t*>(entries.data) + i * sizeof(TextEntryData),
                        sizeof entry);
            if (entry.language == 0 && entry.text) {
                text = NPackFile::PackReadString(entry.text);
                have = true;
            }
        }
    }

    // From here on the old lines are gone, even if a missing font or text means that no new ones
    // are built.
    FreeLines();
    const CinScreenMetrics screen = Screen();
    m_layoutScreen[0] = screen.pictureWidth;
    m_layoutScreen[1] = screen.width;
    if (m_font && have) {
        // A share of 0 means the default 0.9, and others are raised to at least 0.1, so 0.08 on a
        // 1000 pixel screen wraps at 100 pixels.
        const float share = m_widthFraction != 0.0f ? std::max(m_widthFraction, MIN_WIDTH_FRACTION)
                                                    : DEFAULT_WIDTH_FRACTION;
        const float maxWidth = std::max(screen.width * screen.pictureWidth, MIN_LAYOUT_WIDTH) * share;
        const std::vector<std::u16string> lines = CinBreakLines(text, CFontFit(m_font), maxWidth, m_lineHeight);
        const float gap = LAYOUT_GAP * m_lineHeight * std::min(screen.uiScale, 1.0f);
        // y is the lower edge of each line, counted down from the block's top: height 20 and gap 4
        // give -20, -44, -68 and a block height of 2 * 4 + 3 * 20 = 68.
        float y = 0.0f;
        for (const std::u16string& line : lines) {
            Line record = {nullptr, 0.0f, 0.0f, 0.0f};
            record.mesh = CinFonts()->BuildLine(m_font, line, m_lineHeight, &record.width, &record.height);
            y -= m_lineHeight;
            record.y = y;
            y -= gap;
            m_lines.push_back(record);
        }
        const float n = static_cast<float>(m_lines.size());
        m_blockHeight = n > 0 ? (n - 1) * gap + n * m_lineHeight : 0.0f;
    }

    uint32_t voice = 0;
    uint64_t category = 0;
    scene->Notify()->CinemaGetVoice(index, actorKey, &voice, &category);
    // With no new voice, one already held is left alone.
    if (voice == 0)
        return;
    if (m_voice) {
        m_voice->Release();
        m_voice = nullptr;
    }
    // Neither running nor stopped means paused, and a text shown then gets no voice.
    const bool paused = !m_sequence->IsRunning() && !m_sequence->IsStopped();
    if (paused)
        return;
    m_voice = AudioContext()->CreateVoiceScript(static_cast<int>(voice), nullptr, category);
    // With a speaker the model takes over starting the voice; otherwise it starts at once.
    if (m_voice && speaker)
        speaker->AttachVoice(m_voice);
    else if (m_voice)
        m_voice->Start();
}

void CText::Render(uint32_t pass) {
    (void)pass;
    if (GetValue(PROP_VISIBLE) == 0.0f)
        return;
    if (m_waiting) {
        ShowChosen();
        if (m_waiting)
            return;
    }
    const CinScreenMetrics screen = Screen();
    if (screen.pictureWidth != m_layoutScreen[0] || screen.width != m_layoutScreen[1] || m_relayout ||
        IsDisabled()) {
        // The key is copied out before use because file records may be unaligned. If no trigger is
        // found, the lines keep their layout.
        if (const TriggerKeyData* key = FindTrigger(m_sequence->GetTime(), PROP_TEXT_TRIGGERS)) {
            TriggerKeyData copy;
            std::memcpy(&copy, key, sizeof copy);
            OnTrigger(PROP_TEXT_TRIGGERS, copy);
        }
        m_relayout = 0;
    }
    CinTextFrame frame;
    frame.screen = screen;
    frame.uiScale = std::min(screen.uiScale, 1.0f);
    frame.posX = GetValue(24);
    frame.posY = GetValue(25);
    frame.scaleX = GetValue(31);
    frame.scaleY = GetValue(32);
    frame.hAlign = m_hAlign;
    frame.vAlign = m_vAlign;
    frame.anchor = m_anchor;
    frame.blockHeight = m_blockHeight;
    // Alpha combines a percentage with the fade: 50 at a fade of 1 gives 127.5, stored as 127.
    const uint8_t colour[4] = {Byte(GetValue(7)), Byte(GetValue(8)), Byte(GetValue(9)),
                               Byte(GetValue(22) / 100.0f * GetFade() * 255.0f)};
    float y = 0.0f;
    for (Line& line : m_lines) {
        // Overwrites the layout y. With height 20 and both scales 1 the lines get -20 and -72; the
        // gap follows the interface scale but not scaleY.
        y -= m_lineHeight * frame.scaleY * frame.uiScale;
        line.y = y;
        y -= DRAW_GAP * m_lineHeight * frame.uiScale;
        const CinTextPlacement at = CinPlaceTextLine(frame, line.y, line.width, line.height);
        if (line.mesh)
            CinFonts()->DrawLine(line.mesh, at.x, at.y, GetValue(1), at.scaleX, at.scaleY, colour);
    }
}

void CText::Pause() {
    if (m_voice)
        m_voice->Stop();
}

void CText::Resume() {
    if (m_voice)
        m_voice->Resume();
}

// Unlike Pause, this gives up the reference, so a later Resume does nothing; a second call is
// harmless because m_voice is null.
void CText::StopVoice() {
    if (!m_voice)
        return;
    m_voice->StopAll();
    m_voice->Release();
    m_voice = nullptr;
}

void CText::FreeLines() {
    for (const Line& line : m_lines)
        if (line.mesh)
            CinFonts()->ReleaseLine(line.mesh);
    m_lines.clear();
    m_blockHeight = 0.0f;
}

// Clears each handle as it is given back, so an explicit call followed by the destructor's does
// not release twice.
void CText::Release() {
    FreeLines();
    if (m_font) {
        CinFonts()->ReleaseFont(m_font);
        m_font = nullptr;
    }
    m_fontToken = 0;
    StopVoice();
}

}  // namespace Cinema
