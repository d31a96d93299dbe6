// Text with chat links, as other players write it: the bytes are 16-bit
// text, its links decoded against a content that knows a few items, a point
// of interest, a skill and a trait (DataLinkFuzzSupport.h). The built text
// is valid coded text and every kept link holds one reference.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Ui/Controls/CtlTextDataLink.h"
#include "Tests/Fuzz/DataLinkFuzzSupport.h"

void FuzzInit() {
    static CFuzzLinkContent s_content;
}

void FuzzOne(const uint8_t* data, size_t size) {
    const std::u16string text = FuzzWideText(data, size);
    Ui::CTextDataLinks links;
    TextBuffer out;
    Ui::CtlTextDataLinkBuild(text.c_str(), &links, &out);
    FUZZ_CHECK(out.Count() && TextValidateCoded(out.Ptr()));
    for (uint32_t i = 0; i < links.Count(); ++i)
        FUZZ_CHECK(links.Get(i)->GetRefCount() == 1);
    TextBuffersRecycle();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const Guid id = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    TStrBuf<wchar> coins, user, npc, item, weapon, poi, skill;
    DataLinkEncodeCoins(&coins, 10000);
    DataLinkEncodeUser(&user, u"Somebody", id);
    DataLinkEncodeNpc(&npc, TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Guard")}));
    DataLinkEncodeItem(&item, 1234);
    DataLinkEncodeItem(&weapon, 1236);
    DataLinkEncodePoi(&poi, 7);
    DataLinkEncodeSkill(&skill, 42);
    const std::u16string content = u"[" + std::u16string(item.Str()) + u"][" + std::u16string(weapon.Str()) +
                                   u"] at [" + std::u16string(poi.Str()) + u"] with [" + std::u16string(skill.Str()) +
                                   u"]";
    seeds->push_back({"content-links", FuzzWideBytes(content, false)});
    const std::u16string links = u"pay [" + std::u16string(coins.Str()) + u"] to [" + std::u16string(user.Str()) +
                                 u"] or [" + std::u16string(npc.Str()) + u"]";
    seeds->push_back({"links", FuzzWideBytes(links, false)});
    seeds->push_back({"quoted", FuzzWideBytes(u"a<quote>b [] [ab[" + std::u16string(coins.Str()) + u"]", false)});
    TextBuffersRecycle();
}
