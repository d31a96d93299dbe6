/*
 * Checks the path from content definitions to the map's audio module, using a hand-built content
 * and a real CMapAudioManager. CFakeContent owns the definitions and links them by pointer: a
 * region points to its sound part and its location, and the location to its shape. One test reads
 * each stored record back and compares it with the content; the other feeds in regions that must
 * be dropped, some by the conversion and some by the module, and expects one survivor.
 */
#include "Game/AgentView/AuContext.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace NMap::MapAudio;

namespace {

// Hand-built content: map audio regions with their parts and locations.
class CFakeContent final : public Content::IContext {
public:
    // Hands out the regions in the order they were added. The iterator is the index of the next
    // region, so a walk must start at 0; another type ends the walk at once with null.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type != Content::CAudioDef::TYPE || *iterator >= regions.size())
            return nullptr;
        return &regions[(*iterator)++].m_header;
    }

    // These records differ only in their names. Each part points to one of them through m_record,
    // which tells what kind of part it is.
    Content::TypeRecord overrideRecord{0, u"AudioOverride", 0, 0, nullptr, 0, nullptr};
    Content::TypeRecord sourceRecord{0, u"AudioSource", 0, 0, nullptr, 0, nullptr};
    Content::TypeRecord cylinderRecord{0, u"Cylinder", 0, 0, nullptr, 0, nullptr};
    Content::TypeRecord sphereRecord{0, u"Sphere", 0, 0, nullptr, 0, nullptr};
    Content::TypeRecord pointRecord{0, u"Point", 0, 0, nullptr, 0, nullptr};
    Content::TypeRecord polyRecord{0, u"Poly", 0, 0, nullptr, 0, nullptr};
    Content::TypeRecord multiRecord{0, u"Multipoint", 0, 0, nullptr, 0, nullptr};

    // The names cover two cases: ordinary text, and an empty interior name that must arrive as
    // null. Mode and fade band are parameters because the second test needs values that get
    // refused.
    Content::CAudioOverride* Override(uint32_t mode, float fadeBand) {
        Content::CAudioOverride& o = overrides.emplace_back();
        o.m_record = &overrideRecord;
        o.m_FileAmbientDay = {u"amb_day", 0};
        o.m_FileAmbientNight = {u"amb_night", 0};
        o.m_FileInterior = {u"", 0};
        o.m_ExteriorVolume = 0.25f;
        o.m_FadeBand = fadeBand;
        o.m_Priority = 3;
        o.m_AudioOverrideMode = mode;
        return &o;
    }
    // The night name is null from the start, the counterpart to the empty interior name in
    // Override; both must read back as null.
    Content::CAudioSource* Source() {
        Content::CAudioSource& s = sources.emplace_back();
        s.m_record = &sourceRecord;
        s.m_FileSourceDay = {u"src_day", 0};
        s.m_FileSourceNight = {nullptr, 0};
        return &s;
    }
    // Keeps only the pointer to the part, so the part must stay where it is for as long as the
    // content is used. The test puts its parts into the deques below for that reason.
    const Content::CLocationDef* Location(const void* part) {
        Content::CLocationDef& l = locations.emplace_back();
        l.m_header.m_contentType = Content::CLocationDef::TYPE;
        l.m_TypePart = part;
        return &l;
    }
    // A null typePart gives a region without sound settings and a null location one without a
    // place; the second test uses both.
    void Add(uint32_t uid, const void* typePart, const Content::CLocationDef* location, uint32_t disabled = 0,
             uint32_t underwater = 0) {
        Content::CAudioDef& d = regions.emplace_back();
        d.m_header.m_contentType = Content::CAudioDef::TYPE;
        d.m_header.m_uid = uid;
        d.m_TypePart = typePart;
        d.m_Location = {location, 0};
        d.m_Disabled = disabled;
        d.m_Underwater = underwater;
    }

    // Deques, not vectors: emplace_back on a deque leaves references to existing elements valid,
    // and the definitions hold pointers to each other's elements. A vector would move its elements
    // as it grew and break those links.
    std::deque<Content::CAudioDef> regions;
    std::deque<Content::CAudioOverride> overrides;
    std::deque<Content::CAudioSource> sources;
    std::deque<Content::CLocationDef> locations;
    std::deque<Content::CLocationCylinder> cylinders;
    std::deque<Content::CLocationSphere> spheres;
    std::deque<Content::CLocationPoint> points;
    std::deque<Content::CLocationPoly> polys;
    std::deque<Content::CLocationMultiPoint> multis;
    // Shared by the polygons of both tests: a count of 3 makes a valid triangle, a count of 2 one
    // corner too few.
    Content::Float2 corners[3] = {{{0, 0}}, {{100, 0}}, {{0, 100}}};
};

std::u16string Text(const wchar* s) {
    return s ? s : u"(null)";
}

// Each shape becomes its source or override kind with the content's values;
// the module reads back what it was given.
TEST(AuMapAudioRegions, ContentRegionsReachTheMapAudioModule) {
    CFakeContent content;
    auto& cylinder = content.cylinders.emplace_back();
    cylinder.m_record = &content.cylinderRecord;
    cylinder.m_Center[0] = 10, cylinder.m_Center[1] = 20, cylinder.m_Center[2] = 30;
    cylinder.m_Height = 400, cylinder.m_Radius = 250;
    content.Add(11, content.Override(1, 64), content.Location(&cylinder), 1, 1);

    auto& poly = content.polys.emplace_back();
    poly.m_record = &content.polyRecord;
    poly.m_Points = {content.corners, 3};
    // The higher end comes first on purpose, to show that the conversion sorts the range itself
    // instead of relying on its order.
    poly.m_ZRange[0] = 100, poly.m_ZRange[1] = -50;
    content.Add(12, content.Source(), content.Location(&poly));

    auto& sphere = content.spheres.emplace_back();
    sphere.m_record = &content.sphereRecord;
    sphere.m_Center[0] = -5, sphere.m_Radius = 80;
    content.Add(13, content.Override(0, 10), content.Location(&sphere));

    auto& point = content.points.emplace_back();
    point.m_record = &content.pointRecord;
    point.m_Point[0] = 1, point.m_Point[1] = 2, point.m_Point[2] = 3;
    content.Add(14, content.Source(), content.Location(&point));

    CMapAudioManager audio(nullptr);
    EXPECT_EQ(AuRegisterMapAudioRegions(&content, &audio), 4u);
    std::vector<uint64_t> guids;
    audio.GetRegionGuids(&guids);
    EXPECT_EQ(guids, (std::vector<uint64_t>{11, 12, 13, 14}));

    // Reused for each region below; every GetRegion that succeeds is followed by the checks for
    // that uid.
    MapAudioRegionRecord r;
    ASSERT_TRUE(audio.GetRegion(11, &r));
    EXPECT_EQ(r.regionType, uint32_t(MAP_AUDIO_CYLINDER_OVERRIDE));
    EXPECT_EQ(r.flags, MAP_AUDIO_FLAG_DISABLED | MAP_AUDIO_FLAG_UNDERWATER);
    EXPECT_FLOAT_NEAR(r.position.z, 30.0f);
    EXPECT_FLOAT_NEAR(r.height, 400.0f);
    EXPECT_FLOAT_NEAR(r.radius, 250.0f);
    EXPECT_EQ(Text(r.filenameAmbientDay), u"amb_day");
    EXPECT_EQ(Text(r.filenameAmbientNight), u"amb_night");
    EXPECT_EQ(Text(r.filenameInterior), u"(null)");
    EXPECT_EQ(r.overrideMode, 1u);
    EXPECT_EQ(r.priority, 3);
    EXPECT_FLOAT_NEAR(r.exteriorVolume, 0.25f);
    EXPECT_FLOAT_NEAR(r.fadeBand, 64.0f);

    ASSERT_TRUE(audio.GetRegion(12, &r));
    EXPECT_EQ(r.regionType, uint32_t(MAP_AUDIO_POLYGON_SOURCE));
    // Must be an ASSERT: the next lines index into points, which would be out of bounds if the
    // count were wrong.
    ASSERT_EQ(r.pointCount, 3u);
    EXPECT_FLOAT_NEAR(r.points[1].x, 100.0f);
    EXPECT_FLOAT_NEAR(r.points[2].z, 100.0f);  // corners at the top of the range
    // From 100 down to -50 is 150.
    EXPECT_FLOAT_NEAR(r.height, 150.0f);
    EXPECT_EQ(Text(r.filenameSourceDay), u"src_day");
    EXPECT_EQ(Text(r.filenameSourceNight), u"(null)");
    EXPECT_EQ(r.flags, 0u);

    ASSERT_TRUE(audio.GetRegion(13, &r));
    EXPECT_EQ(r.regionType, uint32_t(MAP_AUDIO_SPHERE_OVERRIDE));
    EXPECT_FLOAT_NEAR(r.position.x, -5.0f);
    EXPECT_FLOAT_NEAR(r.radius, 80.0f);
    ASSERT_TRUE(audio.GetRegion(14, &r));
    EXPECT_EQ(r.regionType, uint32_t(MAP_AUDIO_POINT_SOURCE));
    EXPECT_FLOAT_NEAR(r.position.y, 2.0f);
}

// Content the module has no kind for is logged and left out; the regions
// after it still arrive.
TEST(AuMapAudioRegions, RegionsWithoutAKindAreLeftOut) {
    CFakeContent content;
    auto& point = content.points.emplace_back();
    point.m_record = &content.pointRecord;
    auto& multi = content.multis.emplace_back();
    multi.m_record = &content.multiRecord;
    auto& sphere = content.spheres.emplace_back();
    sphere.m_record = &content.sphereRecord;
    sphere.m_Radius = 50;
    auto& poly = content.polys.emplace_back();
    poly.m_record = &content.polyRecord;
    // The array has three corners, but the count of 2 is what the conversion looks at.
    poly.m_Points = {content.corners, 2};

    content.Add(1, content.Override(0, 10), content.Location(&point));   // a point cannot override
    content.Add(2, content.Source(), content.Location(&multi));          // no such shape
    content.Add(3, nullptr, content.Location(&sphere));                  // no sound settings
    content.Add(4, content.Source(), nullptr);                           // no location
    content.Add(5, content.Override(2, 10), content.Location(&sphere));  // unknown override mode
    content.Add(6, content.Override(0, 0), content.Location(&sphere));   // the module wants a fade band
    content.Add(7, content.Source(), content.Location(&poly));           // two corners
    content.Add(8, content.Source(), content.Location(&sphere));
    content.Add(8, content.Source(), content.Location(&sphere));  // the uid is taken

    CMapAudioManager audio(nullptr);
    // Regions 1 to 5 and 7 fail in the conversion. Region 6 and the second 8 convert well and are
    // turned down by the module, which leaves the first 8.
    EXPECT_EQ(AuRegisterMapAudioRegions(&content, &audio), 1u);
    std::vector<uint64_t> guids;
    audio.GetRegionGuids(&guids);
    EXPECT_EQ(guids, (std::vector<uint64_t>{8}));
    // Null content is an ordinary "nothing to add", not a failure.
    EXPECT_EQ(AuRegisterMapAudioRegions(nullptr, &audio), 0u);
}

}  // namespace
