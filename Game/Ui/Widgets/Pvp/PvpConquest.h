#pragma once
// The conquest strip of the PvP game status bar: one icon per capture point
// that the map's conquest configuration lists, each showing the art of the
// capture-point marker the marker module holds for it.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Marker/MarkerClient.h"

#include <string>

struct FrameLayoutRec;

namespace Content {
struct CMapDef;
}

namespace Ui::Pvp {

class IConquestStatusFrame {
protected:
    ~IConquestStatusFrame() = default;
};

class ICapturePointIconFrame {
public:
    virtual void SetMarker(MarkerClient::IMarker* marker) = 0;
    virtual void SetTooltip(const wchar* codedText) = 0;

protected:
    ~ICapturePointIconFrame() = default;
};

// The marker type of a capture point; such a marker's definition is the
// capture point it stands for.
constexpr uint32_t PVP_MARKER_TYPE_CAPTURE_POINT = 13;
constexpr uint32_t PVP_PVP_GAME_TYPE_CONQUEST = 5;
constexpr float PVP_CAPTURE_POINT_ICON_SIZE = 32.0f;
constexpr int32_t PVP_CAPTURE_POINT_CHILD_ICON = 0;
constexpr int32_t PVP_CAPTURE_POINT_CHILD_TOOLTIP = 1;

// The current map when it is a conquest map, else null.
const Content::CMapDef* PvpConquestMap();

class CCapturePointIconFrame final : public TFrame<CCapturePointIconFrame, ICapturePointIconFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // ICapturePointIconFrame
    void SetMarker(MarkerClient::IMarker* marker) override;
    void SetTooltip(const wchar* codedText) override;

    MarkerClient::IMarker* GetMarker() const { return m_marker; }
    const std::u16string& GetTooltip() const { return m_tooltip; }

private:
    void OnMouseOver(bool entering);

    MarkerClient::IMarker* m_marker = nullptr;
    std::u16string m_tooltip;
};

class CConquestStatusFrame final : public TFrame<CConquestStatusFrame, IConquestStatusFrame>,
                                   public MarkerClient::IMarkerNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);


    // MarkerClient::IMarkerNotify
    void OnMarkerContextDestroyed() override;
    void OnMarkerAdded(MarkerClient::IMarker* marker) override;
    void OnMarkerRemoved(MarkerClient::IMarker* marker) override;

private:
    void Rebuild();
    void Layout(const FrameLayoutRec& rec);

    MarkerClient::IContext* m_markerContext = nullptr;
    uint32_t m_count = 0;
};

}  // namespace Ui::Pvp
