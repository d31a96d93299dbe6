/*
 * Declares the information screen, its picture, its instruction list and the single instruction
 * row. The screen creates the picture and the list, and the list creates its rows and hands each
 * one its text through SetText.
 */
#pragma once
// The PvP information screen: a picture of the current PvP map beside the
// map's instructions.

#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui {

// The protected destructor keeps anyone from deleting a frame through this interface. The other
// interfaces here follow the same rule.
class IPvpInfoScreen {
protected:
    ~IPvpInfoScreen() = default;
};
class IPvpInfoImageFrame {
protected:
    ~IPvpInfoImageFrame() = default;
};
class IPvpInfoInstructionList {
protected:
    ~IPvpInfoInstructionList() = default;
};
class IPvpInfoInstruction {
public:
    // Takes coded text, as produced by TextEncodeId, and not plain characters.
    virtual void SetText(const wchar* codedText) = 0;

protected:
    ~IPvpInfoInstruction() = default;
};

namespace Pvp {

// Text of the row that ends the list on any map.
constexpr uint32_t PVP_INFO_TEXT_CLOSING = 46977;
// Fill colour used when the map names no picture.
constexpr uint32_t PVP_INFO_PLACEHOLDER = 0xFF00FF00u;
// With the picture 512 wide, this leaves 288 for the instructions.
constexpr float PVP_INFO_WIDTH = 800.0f;

enum EPvpInfoChild : int32_t {
    PVP_INFO_CHILD_IMAGE = 0,
    PVP_INFO_CHILD_INSTRUCTIONS = 1,
};

class CPvpInfoScreen final : public TFrame<CPvpInfoScreen, IPvpInfoScreen> {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

class CPvpInfoImageFrame final : public TFrame<CPvpInfoImageFrame, IPvpInfoImageFrame> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void BuildContent(const FrameBuildContentRec& content);
};

class CPvpInfoInstructionList final : public TFrame<CPvpInfoInstructionList, IPvpInfoInstructionList> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetCount() const { return m_count; }

private:
    void Add(const wchar* codedText);
    void Layout(const FrameLayoutRec& rec);

    // Number of rows added and also the next row's child code. Rows are never removed, so it only
    // grows.
    uint32_t m_count = 0;
};

}  // namespace Pvp

namespace PvpScoreboard {

class CPvpInfoInstruction final : public TFrame<CPvpInfoInstruction, IPvpInfoInstruction> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetText(const wchar* codedText) override;
};

}  // namespace PvpScoreboard
}  // namespace Ui
