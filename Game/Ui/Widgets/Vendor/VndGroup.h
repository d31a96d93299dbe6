#pragma once
// A group of vendor list rows under a header line with its title and an
// optional expand button; the sell list shows one group per bag.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

#include <vector>

struct FrameNotifyRec;

namespace Ui::VendorDialog {

struct VndHeaderData {
    const wchar* title;
    int32_t userValue;
    uint32_t hasExpandButton;
};
// The create parameter of a group.
struct VndGroupData {
    const VndHeaderData* header;
    int32_t (*sortHandler)(FrameId a, FrameId b);
    uint32_t expanded;
};
// {entry before the lost selection, has one, lost key, entry after, has one}
struct VndSelectionLost {
    int32_t previousKey;
    uint32_t hasPrevious;
    int32_t key;
    int32_t nextKey;
    uint32_t hasNext;
};

// Group messages beyond the rows' own (passed on to every row).
constexpr uint32_t VENDOR_GROUP_MSG_CLEAR = 71;
constexpr uint32_t VENDOR_GROUP_MSG_SELECT_FIRST = 77;
constexpr uint32_t VENDOR_GROUP_MSG_SELECT_LAST = 78;
constexpr uint32_t VENDOR_GROUP_MSG_ADD_ENTRY = 83;
constexpr uint32_t VENDOR_GROUP_MSG_ADD_GROUP = 84;
// Drops the group's selection, so that one row of the list is selected.
constexpr uint32_t VENDOR_GROUP_MSG_CLEAR_SELECTION = 85;
// Group notifications.
constexpr uint32_t VENDOR_GROUP_NOTIFY_ACTIVATED = 8;
constexpr uint32_t VENDOR_GROUP_NOTIFY_SELECTION_LOST = 9;
constexpr uint32_t VENDOR_GROUP_NOTIFY_TITLE = 11;
constexpr uint32_t VENDOR_GROUP_NOTIFY_SELECTION = 12;
constexpr uint32_t VENDOR_GROUP_NOTIFY_MAKE_VISIBLE = 13;

enum : int32_t {
    VENDOR_GROUP_CHILD_HEADER = 0,
    VENDOR_GROUP_CHILD_ENTRIES = 1,
};

// The keys of a frame list's items, first to last.
std::vector<int32_t> VndFrameListKeys(FrameId list);

class CVndItemListEntryHeaderedListFrame final : public TCtlInstance<CVndItemListEntryHeaderedListFrame> {
public:
    void Create(const FrameParam* createParam);
    void Teardown() {}
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    bool IsEmpty() const;
    bool IsExpanded() const { return m_flags & 1u; }
    FrameId GetEntries() const { return FrameGetChild(ThisFrame(), VENDOR_GROUP_CHILD_ENTRIES); }

private:
    void SetExpanded(bool expanded);
    void ForwardWatchingSelection(uint32_t msgId, FrameParam p1);
    void ForwardToEntries(uint32_t msgId, FrameParam p1);
    void ChildNotify(const FrameNotifyRec& rec);

    uint32_t m_flags = 0;
    int32_t m_nextGroupKey = -1;
};

class CVndHeaderFrame final : public TCtlInstance<CVndHeaderFrame> {
public:
    void Create(const FrameParam* createParam);
    void Teardown() {}
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    bool IsExpanded() const { return m_expanded; }
    void DrawRule(const RectF& content) const;

private:
    void SetExpanded(bool expanded);

    int32_t m_userValue = -1;
    bool m_expanded = false;
};

class CVndExpandButtonFrame final : public TCtlInstance<CVndExpandButtonFrame> {
public:
    void Create(const FrameParam*) {}
    void Teardown() {}
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // The face's texture file for the state.
    uint32_t GetFace() const;

private:
    bool m_pressed = false;
    bool m_over = false;
    uint32_t m_expanded = 0;
};

int32_t VndGroupProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t VndHeaderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t VndExpandButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::VendorDialog
