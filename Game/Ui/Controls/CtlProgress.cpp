#include "Game/Ui/Controls/CtlProgress.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Frame/FrContent.h"

#include <algorithm>

namespace {

enum : uint32_t {
    MSG_SET_STATE = 71,
    MSG_SET_RATIO = 72,
    MSG_SET_COLORS = 73,
    MSG_GET_RATIO = 74,
};
constexpr uint32_t COLORS = 4;
constexpr uint32_t DEFAULT_COLORS[COLORS] = {0xFF000000, 0xFFEA990C, 0xFF808080, 0xFFEA990C};
constexpr uint32_t LAYER_TRACK = 0;
constexpr uint32_t LAYER_FILL = 1;
constexpr float EDGE = 1.0f;

struct ProgressRecord {
    float ratio = 0.0f;
    float secondRatio = 0.0f;
    uint32_t colors[COLORS] = {DEFAULT_COLORS[0], DEFAULT_COLORS[1], DEFAULT_COLORS[2], DEFAULT_COLORS[3]};
};

struct ProgressState {
    uint32_t value;
    uint32_t secondValue;
    uint32_t maximum;
};

float Part(uint32_t value, uint32_t maximum) {
    return maximum ? std::clamp(static_cast<float>(value) / static_cast<float>(maximum), 0.0f, 1.0f) : 0.0f;
}

}  // namespace

int32_t CtlProgressProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            Ctl::NewSlotRecord<ProgressRecord>(hdr);
            break;
        case FRAME_MSG_DESTROY:
            if (hdr.param && *hdr.param)
                Ctl::FreeSlotRecord(hdr, static_cast<ProgressRecord*>(*hdr.param));
            return 0;
        default:
            break;
    }
    ProgressRecord* rec = hdr.param ? static_cast<ProgressRecord*>(*hdr.param) : nullptr;
    if (!rec)
        return FrameDefProc(hdr, p1, p2);
    switch (hdr.msgId) {
        case MSG_SET_STATE:
            if (const ProgressState* state = p1.As<const ProgressState>()) {
                rec->ratio = Part(state->value, state->maximum);
                rec->secondRatio = Part(state->secondValue, state->maximum);
                FrameInvalidateContent(hdr.frameId);
            }
            return 0;
        case MSG_SET_RATIO:
            if (const float* ratio = p1.As<const float>()) {
                rec->ratio = std::clamp(*ratio, 0.0f, 1.0f);
                FrameInvalidateContent(hdr.frameId);
            }
            return 0;
        case MSG_SET_COLORS:
            if (const uint32_t* colors = p1.As<const uint32_t>()) {
                for (uint32_t i = 0; i < COLORS; ++i)
                    rec->colors[i] = colors[i] ? colors[i] : DEFAULT_COLORS[i];
                FrameInvalidateContent(hdr.frameId);
            }
            return 0;
        case MSG_GET_RATIO:
            if (float* out = p2.As<float>())
                *out = rec->ratio;
            return 0;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>()) {
                const RectF& r = content->content;
                const float width = r.x1 - r.x0;
                Ctl::AddColorQuad(hdr.frameId, r, rec->colors[0], LAYER_TRACK);
                if (rec->secondRatio > rec->ratio)
                    Ctl::AddColorQuad(hdr.frameId, {r.x0, r.y0, r.x0 + width * rec->secondRatio, r.y1}, rec->colors[2],
                                      LAYER_FILL);
                if (rec->ratio > 0.0f) {
                    const float end = r.x0 + width * rec->ratio;
                    Ctl::AddColorQuad(hdr.frameId, {r.x0, r.y0, end, r.y1}, rec->colors[1], LAYER_FILL);
                    Ctl::AddColorQuad(hdr.frameId, {std::max(r.x0, end - EDGE), r.y0, end, r.y1}, rec->colors[3],
                                      LAYER_FILL);
                }
            }
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

void CtlProgressSetState(FrameId bar, uint32_t value, uint32_t secondValue, uint32_t maximum) {
    const ProgressState state = {value, secondValue, maximum};
    FrameSendMsg(bar, MSG_SET_STATE, &state, nullptr);
}

void CtlProgressSetValue(FrameId bar, uint32_t value, uint32_t maximum) {
    CtlProgressSetState(bar, value, 0, maximum);
}

void CtlProgressSetRatio(FrameId bar, float ratio) {
    FrameSendMsg(bar, MSG_SET_RATIO, &ratio, nullptr);
}

void CtlProgressSetColors(FrameId bar, const uint32_t colors[4]) {
    FrameSendMsg(bar, MSG_SET_COLORS, colors, nullptr);
}

float CtlProgressGetRatio(FrameId bar) {
    float ratio = 0.0f;
    FrameSendMsg(bar, MSG_GET_RATIO, nullptr, &ratio);
    return ratio;
}
