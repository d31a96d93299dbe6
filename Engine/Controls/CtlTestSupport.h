#pragma once
// Test support of the controls: the frame harness with a fixed font (every
// character 10 wide, lines 20 high) as the default text style, texts in
// memory that decode at Decode(), frame messages sent straight to a frame's
// procs, and a parent that records its children's notifications.

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace CtlTest {

class CFixedFont final : public Frame::ITextFont {
public:
    float Height() const override { return 20; }
    uint32_t Fit(const wchar* text, uint32_t count, float width, float* used) const override {
        uint32_t fit = 0;
        while (fit < count && text[fit] && (fit + 1) * 10.0f <= width)
            ++fit;
        *used = fit * 10.0f;
        return fit;
    }
    // Records the texts the controls draw and their colours; the model
    // itself is left out.
    CIGrModel* BuildModel(const wchar* text, uint32_t count, float, Vec2 origin, const RectF&, uint32_t argb,
                          uint32_t flags, uint32_t, const void* materialData) const override {
        drawn.emplace_back(reinterpret_cast<const char16_t*>(text), count);
        origins.push_back(origin);
        colours.push_back(argb);
        styleFlags.push_back(flags);
        materials.push_back(materialData);
        return nullptr;
    }
    mutable std::vector<std::u16string> drawn;
    mutable std::vector<uint32_t> colours;         // one per drawn text
    mutable std::vector<uint32_t> styleFlags;      // one per drawn text
    mutable std::vector<const void*> materials;  // one per drawn text
    mutable std::vector<Vec2> origins;           // one per drawn text
};

class CFixedFonts final : public Frame::ITextFontManager {
public:
    const Frame::ITextFont* Acquire(const FrameFontKey& key, uint32_t* fontFlags) override {
        *fontFlags = 0;
        return key.font ? &font : nullptr;
    }
    void Release(const Frame::ITextFont*) override {}
    CFixedFont font;
};

struct Notice {
    int32_t childCode;
    uint32_t notifyId;
    uint32_t value;
    void* data;
};

// The harness, the fonts, the texts (id i decodes to texts[i]) and a parent
// frame (child code 1 of the root) whose notifications are recorded.
class CFixture : public ::testing::Test {
protected:
    static constexpr uint32_t TEST_TEXT_STYLES = 128;
    explicit CFixture(std::vector<std::u16string> texts = {}) : m_texts(std::move(texts)) {}

    void SetUp() override {
        FrameTextSetFontManager(&m_fonts);
        // The style table lives for the process: every test starts from the
        // same one, each style the fixed font, whatever an earlier test set.
        for (uint32_t style = 0; style < TEST_TEXT_STYLES; ++style)
            FrameTextStyleSet(style, 0, 0, {1, 0}, 0xFFFFFFFF);
        if (!m_texts.empty()) {
            std::vector<TextStringSource> strings;
            for (const std::u16string& t : m_texts)
                strings.push_back({t.c_str(), 0, false});
            m_source.files[u"s"].bytes = TextTest::StringFile(strings);
            TextCacheSetFileSource(&m_source);
            Reload();
        }
        m_procs.On(0, FRAME_MSG_CHILD_NOTIFY, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            notices.push_back({rec->childCode, rec->notifyId, rec->value, rec->data});
            if (onNotice)
                onNotice(notices.back());
            return 0;
        });
        parent = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
    }
    void TearDown() override {
        onNotice = nullptr;
        FrameDestroy(parent);
        if (!m_texts.empty()) {
            TextCacheReset();
            TextCacheSetFileSource(nullptr);
        }
        TextBuffersRecycle();
        FrameTextSetFontManager(nullptr);
    }

    // Lets the pending decodes finish; later decodes wait for the next call.
    void Decode() {
        m_source.files[u"s"].notReady = 0;
        TextAdvance(40);
        TextCacheReset();
        Reload();
    }
    void Reload() {
        m_source.files[u"s"].notReady = 1000;
        ASSERT_TRUE(TextCacheAddLanguage(0, static_cast<uint32_t>(m_texts.size()), {u"s"}));
    }
    void Frame() { ui.Frame(); }

    static int32_t Send(FrameId id, uint32_t msgId, FrameParam p1 = 0, FrameParam p2 = 0) {
        Frame::CFrame* frame = Frame::FrFind(id);
        EXPECT_NE(nullptr, frame);
        return frame ? Frame::FrSend(frame, msgId, p1, p2) : 0;
    }
    static int32_t Mouse(FrameId id, uint32_t msgId, int32_t button, bool inside, uint32_t buttonState = 0,
                         float x = 0, float y = 0) {
        FrameMouseMsg msg = {button, 0, x, y, inside ? 1u : 0u, buttonState, 0};
        return Send(id, msgId, &msg, 0);
    }
    static int32_t Key(FrameId id, uint32_t msgId, uint32_t key, uint32_t modifiers = 0) {
        FrameKeyMsg msg = {key, 0, 0, modifiers};
        return Send(id, msgId, &msg, 0);
    }
    // The colours (0xAARRGGBB) of the solid-colour quads drawn by the last
    // Frame(), in draw order.
    // The texts drawn since the last call.
    std::vector<std::u16string> TakeDrawnTexts() {
        m_fonts.font.colours.clear();
        m_fonts.font.styleFlags.clear();
        m_fonts.font.materials.clear();
        m_fonts.font.origins.clear();
        return std::exchange(m_fonts.font.drawn, {});
    }
    // The colour the text was last drawn in since the last TakeDrawnTexts,
    // 0 when it was not drawn.
    uint32_t DrawnTextColour(const std::u16string& text) const {
        uint32_t colour = 0;
        for (size_t i = 0; i < m_fonts.font.drawn.size(); ++i)
            if (m_fonts.font.drawn[i] == text)
                colour = m_fonts.font.colours[i];
        return colour;
    }
    // Where the text was last drawn since the last TakeDrawnTexts.
    Vec2 DrawnTextOrigin(const std::u16string& text) const {
        Vec2 origin = {0.0f, 0.0f};
        for (size_t i = 0; i < m_fonts.font.drawn.size(); ++i)
            if (m_fonts.font.drawn[i] == text)
                origin = m_fonts.font.origins[i];
        return origin;
    }
    std::vector<uint32_t> DrawnColours() const {
        std::vector<uint32_t> out;
        for (const FrTest::Batch& batch : ui.gr.m_batches) {
            for (const FrTest::Object* model : batch.models) {
                const FrTest::Object* texture = model->material ? model->material->texture : nullptr;
                if (!texture || !texture->fileName.empty())
                    continue;
                const uint8_t* c = texture->texColour;
                out.push_back(uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24);
            }
        }
        return out;
    }
    // Types the characters into the frame (FRAME_MSG_CHAR).
    static void Type(FrameId id, const std::u16string& text) {
        for (char16_t c : text) {
            const uint32_t rec[4] = {c, 0, 0, 0};
            Send(id, FRAME_MSG_CHAR, rec);
        }
    }
    // An edit control's text.
    static std::u16string Text(FrameId id) {
        TFArray<wchar> text;
        CtlEditGetTextToArray(id, &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    std::vector<uint32_t> NoticeIds() const {
        std::vector<uint32_t> ids;
        for (const Notice& n : notices)
            ids.push_back(n.notifyId);
        return ids;
    }

    FrTest::CProcs m_procs;
    FrTest::CHarness ui;
    CFixedFonts m_fonts;
    TextTest::CMemorySource m_source;
    std::vector<std::u16string> m_texts;
    FrameId parent = 0;
    std::vector<Notice> notices;
    std::function<void(const Notice&)> onNotice;
};

inline std::u16string Str(const TFArray<wchar>& text) {
    return text.Count() ? std::u16string(text.Ptr()) : std::u16string(u"<none>");
}

// The entry codes of a frame list, in its order.
inline std::vector<int32_t> FrameListCodes(FrameId list) {
    std::vector<int32_t> codes;
    FrameId item = 0;
    int32_t code = 0;
    CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &item, &code);
    while (item) {
        codes.push_back(code);
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_NEXT, code, &item, &code);
    }
    return codes;
}

}  // namespace CtlTest
