/*
 * Checks world map labels from the text they ask for to the objects they put in a scene. The first
 * fixture drives single labels through AddRenderer, Show, Hide and RemoveRenderer, with a text
 * system whose answers the test gives at once or later. The other two go through the model
 * context, which finds, recolours, builds and drops labels as the world's discovered sectors and
 * known points of interest change. The labels hold pointers to the layouts and map definitions, so
 * each fixture keeps these alive for longer than its labels.
 */
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Services/Confidence/Confidence.h"
#include "Game/WorldMapModel/WmmLabel.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Engine/Text/Text.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using namespace WmmTest;

// Layout data with distinct name ids, so that a wrong lookup shows up as a wrong number. Only the
// map and the region get a label point; sector, point of interest and floor keep the unset
// default.
struct Layouts {
    Layouts() {
        map.id = 33;
        // Points at this object's own member, so a test can change the levels or flags in map and
        // the layout sees it. A copy of Layouts would still point at the first object's map.
        mapLayout.mapDef = &map;
        mapLayout.nameTextId = 5001;
        mapLayout.labelPoint[0] = 100;
        mapLayout.labelPoint[1] = 200;
        region.nameTextId = 5002;
        region.labelPoint[0] = 10;
        region.labelPoint[1] = 20;
        sector.nameTextId = 5003;
        sector.sectorId = 8;
        poi.nameTextId = 5004;
        floor.nameTextId = 5005;
    }
    WmmMapDef map;
    WmmMapLayout mapLayout;
    WmmRegionLayout region;
    WmmSectorLayout sector;
    WmmPoiLayout poi;
    WmmFloorLayout floor;
};

// Expected colour of a level line, worked out from the character's level and the map level it is
// compared with. A level difference without a colour fails the test here instead of comparing as
// 0.
uint32_t Confidence(uint32_t level, uint32_t effective) {
    uint32_t argb = 0;
    EXPECT_TRUE(ConfidenceColor(ConstCharLevelDifferenceKind(level, effective), &argb));
    return argb;
}

class LabelTest : public ::testing::Test, protected Layouts {
protected:
    // Builds the expected coded text: the map's name as the first segment, then the lowest and
    // highest level as numbers 1 and 2. It reads map when called, so set the levels first.
    std::u16string LevelText(uint32_t textId) const {
        const std::u16string name = ContentTextToString(mapLayout.nameTextId);
        return TextEncodeIdArgs(textId, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name.c_str()),
                                         TextParamNumber(1, map.levelMin), TextParamNumber(2, map.levelMax)});
    }
    // The label must be showing on r with its text already laid out, since the line's graphics
    // model is looked up for that renderer.
    FakeModel& LineModel(CWorldMapLabel& label, uint32_t line, Renderer* r) {
        return graphics.Get(label.Line(line)->GetGrModel(r));
    }

    CGraphics graphics;
    CWorld world;
    CLabelText text;
    CRenderer renderer, compass;
};

TEST_F(LabelTest, MapLabelTextCarriesTheLevelRange) {
    // The text id depends on two things: whether both ends of the range are equal, and whether the
    // map is discovered. Levels 15 to 15 give 18936 when discovered and 18935 when not; 10 to 20
    // give 49646 and 49647.
    const struct {
        uint32_t levelMin, levelMax;
        bool discovered;
        uint32_t textId;
    } cases[] = {{15, 15, true, 18936}, {15, 15, false, 18935}, {10, 20, true, 49646}, {10, 20, false, 49647}};
    for (const auto& c : cases) {
        map.levelMin = c.levelMin;
        map.levelMax = c.levelMax;
        // Cleared on each pass, or the map discovered in the first case would still count as
        // discovered in the second.
        world.discoveredMaps.clear();
        if (c.discovered)
            world.discoveredMaps.insert(map.id);
        CWorldMapLabel label(&mapLayout);
        EXPECT_TRUE(label.HasLevelRange());
        EXPECT_EQ(LevelText(c.textId), label.BuildText()) << c.textId;
    }
    // Without both ends of a range, the name alone.
    map.levelMin = 0;
    // A minimum of 0 counts as missing, so 0 to 20 is no range even though the maximum is set.
    map.levelMax = 20;
    CWorldMapLabel plain(&mapLayout);
    EXPECT_FALSE(plain.HasLevelRange());
    EXPECT_EQ(std::u16string(ContentTextToString(5001)), plain.BuildText());
    CWorldMapLabel regionLabel(&region);
    EXPECT_EQ(std::u16string(ContentTextToString(5002)), regionLabel.BuildText());
}

TEST_F(LabelTest, ScaleIsCappedByLabelType) {
    CWorldMapLabel floorLabel(&floor), mapLabel(&mapLayout), poiLabel(&map, &poi), regionLabel(&region),
        sectorLabel(&map, &sector);
    // 30 is above each cap, so each label returns its own cap: 20 for floors and regions, 4 for
    // maps, 1.4 for sectors, 1 for points of interest.
    renderer.iconScale = 30.0f;
    EXPECT_FLOAT_NEAR(20.0f, floorLabel.GetScale(&renderer));
    EXPECT_FLOAT_NEAR(4.0f, mapLabel.GetScale(&renderer));
    EXPECT_FLOAT_NEAR(1.0f, poiLabel.GetScale(&renderer));
    EXPECT_FLOAT_NEAR(20.0f, regionLabel.GetScale(&renderer));
    EXPECT_FLOAT_NEAR(1.4f, sectorLabel.GetScale(&renderer));
    // 0.5 is below the caps and comes through unchanged; the cap is an upper limit, not a factor.
    renderer.iconScale = 0.5f;
    EXPECT_FLOAT_NEAR(0.5f, regionLabel.GetScale(&renderer));
    EXPECT_FLOAT_NEAR(0.5f, sectorLabel.GetScale(&renderer));
}

TEST_F(LabelTest, PositionsComeFromTheLayoutOrLater) {
    CWorldMapLabel mapLabel(&mapLayout), sectorLabel(&map, &sector), floorLabel(&floor);
    EXPECT_TRUE(mapLabel.IsPositionSet());
    float at[2];
    mapLabel.GetPosition(at, &renderer);
    EXPECT_FLOAT_NEAR(100.0f, at[0]);
    EXPECT_FLOAT_NEAR(200.0f, at[1]);
    // Unset label point; sectors are placed by the caller.
    EXPECT_FALSE(floorLabel.IsPositionSet());
    EXPECT_FALSE(sectorLabel.IsPositionSet());
    // The origin is a valid position. A label counts as unplaced by a special unset value, not by
    // zero coordinates.
    sectorLabel.SetPosition(0.0f, 0.0f);
    EXPECT_TRUE(sectorLabel.IsPositionSet());
    EXPECT_EQ(&sector, sectorLabel.GetSectorLayout());
    // The layout getters answer by label type: a sector label gives its sector layout and null for
    // a map layout, though it does know its map definition.
    EXPECT_EQ(nullptr, sectorLabel.GetMapLayout());
    EXPECT_EQ(&map, sectorLabel.GetMapDef());
    EXPECT_EQ(nullptr, floorLabel.GetMapDef());
}

TEST_F(LabelTest, TextArrivingLaterShowsLinesOnEveryWaitingRenderer) {
    CWorldMapLabel label(&region);
    // The two renderers get different layers, so the check further down can tell whether each line
    // went into each scene at that renderer's own layer.
    label.AddRenderer(&renderer, 3, 0.0f);
    label.AddRenderer(&compass, 5, 0.0f);
    float size[2];
    label.GetSize(size, &renderer);
    // Until the text arrives there are no lines to measure, and the label reports a placeholder
    // size of 250 by 50.
    EXPECT_FLOAT_NEAR(250.0f, size[0]);
    EXPECT_FLOAT_NEAR(50.0f, size[1]);
    // A text label has no graphics model of its own, so Show returns null; its lines are separate
    // objects in the scene.
    EXPECT_EQ(nullptr, label.Show(&renderer));
    label.Show(&compass);
    // One decode for both renderers.
    ASSERT_EQ(1u, text.decodes);
    EXPECT_EQ(std::u16string(ContentTextToString(5002)), text.requests[0].coded);
    EXPECT_EQ(2u, label.PendingCount());

    // The answer is split at the break mark into two lines, and both waiting renderers are served
    // by this single call.
    text.Answer(0, u"Long Name<br>Hi");
    ASSERT_EQ(2u, label.LineCount());
    EXPECT_EQ(0u, label.PendingCount());
    for (CRenderer* r : {&renderer, &compass}) {
        for (uint32_t i = 0; i < 2; ++i) {
            ASSERT_TRUE(r->scene.count(label.Line(i)));
            EXPECT_EQ(r == &renderer ? 3u : 5u, r->scene[label.Line(i)]);
            EXPECT_EQ(WMM_LABEL_COLOR, LineModel(label, i, r).color);
        }
    }
    EXPECT_EQ(u"Long Name", LineModel(label, 0, &renderer).text);
    // Lines of 90 and 20 units, 20 high each, stacked about the label point.
    label.GetSize(size, &renderer);
    // The width is that of the widest line and the height is the sum: 20 + 20 = 40.
    EXPECT_FLOAT_NEAR(90.0f, size[0]);
    EXPECT_FLOAT_NEAR(40.0f, size[1]);
    float at[2];
    label.Line(0)->GetPosition(at, &renderer);
    EXPECT_FLOAT_NEAR(10.0f, at[0]);
    // The label point is (10, 20) and the block is 40 high, so it spans 0 to 40. The lines'
    // middles fall at 10 and 30, and x stays at 10.
    EXPECT_FLOAT_NEAR(10.0f, at[1]);
    label.Line(1)->GetPosition(at, &renderer);
    EXPECT_FLOAT_NEAR(30.0f, at[1]);

    // Hiding takes the lines out; showing again needs no new decode.
    label.Hide(&renderer);
    EXPECT_FALSE(renderer.scene.count(label.Line(0)));
    label.Show(&renderer);
    EXPECT_TRUE(renderer.scene.count(label.Line(0)));
    EXPECT_EQ(1u, text.decodes);

    // When the last renderer leaves, the lines go; the next show fetches again.
    label.Hide(&renderer);
    label.Hide(&compass);
    label.RemoveRenderer(&renderer);
    // The compass is hidden but still attached, which is enough to keep the lines. Hiding alone
    // does not free them.
    EXPECT_EQ(2u, label.LineCount());
    label.RemoveRenderer(&compass);
    EXPECT_EQ(0u, label.LineCount());
    label.AddRenderer(&renderer, 1, 0.0f);
    label.Show(&renderer);
    EXPECT_EQ(2u, text.decodes);
    label.Hide(&renderer);
    label.RemoveRenderer(&renderer);
}

TEST_F(LabelTest, LeavingWhileWaitingCancelsTheRequest) {
    // Held by pointer so that the test can destroy the label at a chosen moment, while a request
    // is still open.
    auto label = std::make_unique<CWorldMapLabel>(&region);
    label->AddRenderer(&renderer, 0, 0.0f);
    label->AddRenderer(&compass, 0, 0.0f);
    label->Show(&renderer);
    label->Show(&compass);
    label->Hide(&renderer);
    // One request serves both renderers, so it must outlive the first one's leaving; the compass
    // still waits for it.
    EXPECT_EQ(0u, text.cancels);
    // Removed without a Hide first: leaving by either way takes a renderer off the waiting list,
    // and the last one to go cancels the request.
    label->RemoveRenderer(&compass);
    EXPECT_EQ(1u, text.cancels);
    EXPECT_TRUE(text.requests.empty());
    // A label destroyed while waiting cancels too.
    label->Show(&renderer);
    ASSERT_EQ(1u, text.requests.size());
    label.reset();
    EXPECT_TRUE(text.requests.empty());
}

TEST_F(LabelTest, LevelLineIsColouredByTheControlledCharactersLevel) {
    map.levelMin = 10;
    map.levelMax = 20;
    auto& player = world.Add(1);
    player.facts.isControlled = true;
    player.level = 3;
    // The answer now arrives inside Show, before it returns, so the lines can be checked straight
    // afterwards.
    text.immediate = true;
    text.answer = u"Map<br>Levels 10-20";
    CWorldMapLabel label(&mapLayout);
    label.AddRenderer(&renderer, 0, 0.0f);
    label.Show(&renderer);
    ASSERT_EQ(2u, label.LineCount());
    EXPECT_TRUE(label.IsLevelLine(label.Line(1)));
    EXPECT_EQ(WMM_LABEL_COLOR, LineModel(label, 0, &renderer).color);
    // The character is compared with the nearest end of the range: level 3 is below 10 to 20 and
    // is measured against 10, while level 25 further down is above it and is measured against 20.
    EXPECT_EQ(Confidence(3, 10), LineModel(label, 1, &renderer).color);
    EXPECT_EQ(Confidence(3, 10), label.Line(1)->GetColor());

    player.level = 25;
    // A level change alone recolours nothing; the shown models keep their colour until this call.
    label.UpdateLevelColor();
    EXPECT_EQ(Confidence(25, 20), LineModel(label, 1, &renderer).color);
    // Without a controlled character the colour stays.
    player.facts.isControlled = false;
    label.UpdateLevelColor();
    EXPECT_EQ(Confidence(25, 20), LineModel(label, 1, &renderer).color);
    label.Hide(&renderer);
    label.RemoveRenderer(&renderer);
}

TEST_F(LabelTest, SectorLinesAreWhiteAndPointsOfInterestAreIcons) {
    map.flags = WMM_MAP_FLAG_EMPHASISED_LABELS;
    text.immediate = true;
    text.answer = u"Sector";
    CWorldMapLabel sectorLabel(&map, &sector);
    // The sector's layout has no label point, so the test places the label itself, as its creator
    // has to.
    sectorLabel.SetPosition(5.0f, 5.0f);
    sectorLabel.AddRenderer(&renderer, 0, 0.0f);
    sectorLabel.Show(&renderer);
    ASSERT_EQ(1u, sectorLabel.LineCount());
    EXPECT_EQ(WMM_LABEL_SECTOR_COLOR, LineModel(sectorLabel, 0, &renderer).color);
    // The emphasised style comes from the flag on the sector's map. A region label has no map
    // definition and so keeps the plain style below.
    EXPECT_EQ(TokenFromStringA("HEADING_C_EM"), LineModel(sectorLabel, 0, &renderer).style);
    CWorldMapLabel regionLabel(&region);
    EXPECT_EQ(TokenFromStringA("WORLD_MAP_LABEL"), regionLabel.GetTextStyle());

    const uint32_t decodes = text.decodes;
    CWorldMapLabel poiLabel(&map, &poi);
    poiLabel.AddRenderer(&renderer, 0, 0.0f);
    // Here Show does return a model, the icon itself. The unchanged decode count and the zero
    // lines prove that the text path is not taken.
    CIGrModel* icon = poiLabel.Show(&renderer);
    ASSERT_TRUE(icon);
    EXPECT_EQ(WMM_TEX_POINT_OF_INTEREST, graphics.Get(icon).fileId);
    EXPECT_FLOAT_NEAR(32.0f, graphics.Get(icon).width);
    EXPECT_EQ(decodes, text.decodes);
    EXPECT_EQ(0u, poiLabel.LineCount());
    for (CWorldMapLabel* l : {&sectorLabel, &poiLabel}) {
        l->Hide(&renderer);
        l->RemoveRenderer(&renderer);
    }
}

// The layouts are a base class and so are destroyed after the members. Labels still held by the
// context in scope therefore never outlive the data they point to.
class LabelContextTest : public ::testing::Test, protected Layouts {
protected:
    CScope scope;
    CLabelText text;
    CRenderer renderer;
};

TEST_F(LabelContextTest, FindsLabelsAndRecoloursMapLabels) {
    CNotify& notify = scope.notify;
    CWorld& world = scope.world;
    scope.context->AddNotify(&notify);
    scope.context->Open();
    // Allocated with new and handed to the context by AddLabel; the test does not delete them.
    auto* mapLabel = new CWorldMapLabel(&mapLayout);
    auto* sectorLabel = new CWorldMapLabel(&map, &sector);
    scope.context->AddLabel(mapLabel);
    scope.context->AddLabel(sectorLabel);
    EXPECT_EQ((std::vector<std::string>{"+4", "+4"}), notify.events);
    EXPECT_EQ(mapLabel, scope.context->FindLabelByName(5001));
    EXPECT_EQ(nullptr, scope.context->FindLabelByName(9999));
    // A different object with the same sector id, which shows that the lookup compares ids and not
    // addresses.
    WmmSectorLayout sameSector;
    sameSector.sectorId = 8;
    EXPECT_EQ(sectorLabel, scope.context->FindSectorLabel(&sameSector));
    sameSector.sectorId = 9;
    EXPECT_EQ(nullptr, scope.context->FindSectorLabel(&sameSector));
    uint32_t index = 0;
    EXPECT_EQ(mapLabel, scope.context->GetNextLabel(&index));

    // The controlled player's level decides the colour of shown level lines.
    map.levelMin = map.levelMax = 15;
    world.discoveredMaps.insert(map.id);
    auto* ranged = new CWorldMapLabel(&mapLayout);
    scope.context->AddLabel(ranged);
    text.immediate = true;
    text.answer = u"Ranged<br>15";
    ranged->AddRenderer(&renderer, 0, 0.0f);
    ranged->Show(&renderer);
    // The player is added only after the label is shown, so the level line has to pick up its
    // colour from the update. The two labels added earlier have no lines yet and must get through
    // the same call.
    auto& player = world.Add(2);
    player.facts.isControlled = true;
    player.level = 40;
    scope.context->UpdateMapLabelColors();
    EXPECT_EQ(Confidence(40, 15), scope.graphics.Get(ranged->Line(1)->GetGrModel(&renderer)).color);
    // Take the label off the renderer first, as the rebuild below destroys it.
    ranged->Hide(&renderer);
    ranged->RemoveRenderer(&renderer);

    notify.events.clear();
    scope.context->RebuildLabels();
    // The three labels are removed and no new ones follow, because this test gives the world no
    // continent to build from.
    EXPECT_EQ((std::vector<std::string>{"-4", "-4", "-4"}), notify.events);
    EXPECT_EQ(0u, scope.context->GetModelCount());
}

}  // namespace

namespace {

// Two floors of one continent; region 200 and sector 1 stand on both.
class BuildLabelsTest : public ::testing::Test {
protected:
    // Each entry covers one rule. Map 12 has type 4 and map 13 type 3, sector 2 is discovered but
    // has no name, sector 3 is named but not discovered, point 6 is not known, and point 7 is
    // known but marked as not shown.
    BuildLabelsTest() {
        SetMap(m1, 11, 2, u"Wetland Grove");
        SetMap(m2, 12, 4, u"Instance");
        SetMap(m3, 13, 3, u"Hidden");
        SetMap(m4, 14, 2, u"Elsewhere");
        WmmFloorLayout floor1;
        floor1.floorId = 1;
        floor1.nameTextId = 100;
        WmmRegionLayout regionA;
        regionA.nameTextId = 200;
        regionA.maps = {Map(m1, 300), Map(m2, 301), Map(m3, 302), Map(m4, 303)};
        regionA.maps[0].sectors = {Sector(1, 400), Sector(2, 0), Sector(3, 401)};
        regionA.maps[0].pointsOfInterest = {Poi(5, 500), Poi(6, 501), Poi(7, 502)};
        regionA.maps[0].pointsOfInterest[2].notShown = true;
        regionA.maps[3].sectors = {Sector(8, 402)};
        floor1.regions = {regionA};
        WmmFloorLayout floor2;
        floor2.floorId = 2;
        WmmRegionLayout regionB;
        regionB.nameTextId = 200;
        regionB.maps = {Map(m1, 300)};
        // The name is 0 on this floor, yet the label 400 must still gain floor 2: the sector is
        // recognised by its id.
        regionB.maps[0].sectors = {Sector(1, 0)};
        floor2.regions = {regionB};
        continent.floors = {floor1, floor2};

        s.world.continent = &continent;
        s.world.discoveredSectors = {1, 2, 8};
        s.world.knownPois = {5, 7};
        s.context->AddNotify(&s.notify);
    }
    static void SetMap(WmmMapDef& def, uint32_t id, uint32_t type, const wchar* name) {
        def.id = id;
        def.mapType = type;
        def.name = name;
    }
    // Keeps the address of def, so pass one of the fixture's members and not a temporary.
    static WmmMapLayout Map(const WmmMapDef& def, uint32_t name) {
        WmmMapLayout map;
        map.mapDef = &def;
        map.nameTextId = name;
        return map;
    }
    static WmmSectorLayout Sector(uint32_t id, uint32_t name) {
        WmmSectorLayout sector;
        sector.sectorId = id;
        sector.nameTextId = name;
        return sector;
    }
    static WmmPoiLayout Poi(uint32_t id, uint32_t name) {
        WmmPoiLayout poi;
        poi.poiId = id;
        poi.nameTextId = name;
        return poi;
    }
    // (name text id, label type, floors) of every label, in order.
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (IWorldMapModel* model : s.context->Models(WORLD_MAP_MODEL_TYPE_LABEL)) {
            // The cast is unchecked and relies on Models returning only models of the label type.
            auto* label = static_cast<CWorldMapLabel*>(model);
            std::string row = std::to_string(label->GetNameTextId()) + ":" + std::to_string(label->GetLabelType());
            for (uint32_t floor : label->Floors())
                row += " " + std::to_string(floor);
            out.push_back(row);
        }
        return out;
    }

    WmmMapDef m1, m2, m3, m4;
    WmmContinentLayout continent;
    // Declared last and so destroyed first, while the definitions and the continent its labels
    // point to still exist.
    CScope s;
};

TEST_F(BuildLabelsTest, OneLabelPerNameWithTheFloorsItStandsOn) {
    s.context->Open();
    // The order follows the layout: floor, region, map, then that map's sectors and points of
    // interest. The second floor has no name and adds no row; it only extends the floors of 200,
    // 300 and 400.
    EXPECT_EQ((std::vector<std::string>{"100:0 1", "200:3 1 2", "300:1 1 2", "400:4 1 2", "500:2 1", "303:1 1",
                                        "402:4 1"}),
              Labels());
    // A map of type 4 is labelled while it is the current map.
    s.world.currentMap = 12;
    s.context->RebuildLabels();
    // Map 12 now appears as 301, at its place in the layout and not at the end.
    EXPECT_EQ((std::vector<std::string>{"100:0 1", "200:3 1 2", "300:1 1 2", "400:4 1 2", "500:2 1", "301:1 1",
                                        "303:1 1", "402:4 1"}),
              Labels());
}

TEST_F(BuildLabelsTest, DemoLabelsOnlyTheDemoMapsAndUnknownMapTypesAreSkipped) {
    // The capture has to exist before Open, because the message is logged while the labels are
    // built.
    TestSupport::CLogLines log;
    s.world.demo = true;
    m3.mapType = 13;
    m3.name = u"WETLAND GROVE";
    s.context->Open();
    // Map 14 drops out with its sector 402, since it is not a demo map. Map 13 gets no label
    // either because its type is unknown; in the logged message the first 13 is its id and the
    // second its type.
    EXPECT_EQ((std::vector<std::string>{"100:0 1", "200:3 1 2", "300:1 1 2", "400:4 1 2", "500:2 1"}), Labels());
    EXPECT_TRUE(log.Has("map 13 has map type 13"));
}

TEST_F(BuildLabelsTest, SectorsAndPointsOfInterestFollowTheirModules) {
    s.context->Open();
    // Drops the events from Open, so that the final check sees only the four updates.
    s.notify.events.clear();
    s.world.discoveredSectors.insert(3);
    // Adds only the label of the sector named, at the end of the list. OnSectorsChanged below
    // works the other way and removes 400, whose sector is no longer discovered.
    s.context->OnSectorDiscovered(3);
    s.world.discoveredSectors.erase(1);
    s.context->OnSectorsChanged();
    EXPECT_EQ((std::vector<std::string>{"100:0 1", "200:3 1 2", "300:1 1 2", "500:2 1", "303:1 1", "402:4 1",
                                        "401:4 1"}),
              Labels());
    // Swaps the known set in one step: point 6 comes in and 5 goes out. The first call then adds
    // 501 and the second removes 500.
    s.world.knownPois = {6};
    s.context->OnPointOfInterestKnown(6);
    s.context->OnPointsOfInterestChanged();
    EXPECT_EQ((std::vector<std::string>{"100:0 1", "200:3 1 2", "300:1 1 2", "303:1 1", "402:4 1", "401:4 1",
                                        "501:2 1"}),
              Labels());
    // One event per call, so no update rebuilt labels it had no need to touch.
    EXPECT_EQ((std::vector<std::string>{"+4", "-4", "+4", "-4"}), s.notify.events);
}

}  // namespace
