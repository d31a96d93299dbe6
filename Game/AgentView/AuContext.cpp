/*
 * Turns audio region definitions from the game content into the records the map's audio module
 * takes, and hands them over one by one. AuRegisterMapAudioRegions walks the content and builds
 * each region afresh through AuMapAudioRegionFromContent, which picks the kind from the location's
 * shape and the sound settings from the override or the source part. A region that cannot be
 * expressed is logged and skipped, so one bad definition does not cost the map its other regions.
 */
#include "Game/AgentView/AuContext.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Map/Map.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>

using namespace NMap::MapAudio;

namespace {

const wchar* Name(const Content::NameKey& key) {
    // A null pointer and an empty string both become null, so the record has a single form for "no
    // file". The result points into the content's own text.
    return key.str && *key.str ? key.str : nullptr;
}

Vec3 Point(const float v[4]) {
    return {v[0], v[1], v[2]};
}

bool Refuse(const Content::CAudioDef& def, const char* why) {
    LogPrintf(LOG_ERROR, "Map audio region %u: %s; the region is left out", def.m_header.GetUid(), why);
    return false;
}

}  // namespace

// On failure out may be partly filled, since the shape is written before the override mode is
// checked; use it only after true. A copy of the result would still have its record pointing at
// the first object's points.
bool AuMapAudioRegionFromContent(const Content::CAudioDef& def, AuMapAudioRegion* out) {
    *out = AuMapAudioRegion{};
    MapAudioRegionRecord& r = out->record;
    const Content::CAudioOverride* over = def.GetAudioOverride();
    const Content::CAudioSource* source = def.GetAudioSource();
    if (!over && !source)
        return Refuse(def, "it has neither source nor override settings");
    const auto* location = Content::ContentDefCast<Content::CLocationDef>(def.GetLocation());
    if (!location)
        return Refuse(def, "it has no location");
    // Each shape has a source kind and, after it, an override kind; a point
    // is a source only.
    const uint32_t overrideStep = over ? 1 : 0;
    if (const Content::CLocationPoint* point = location->GetLocationPoint()) {
        if (over)
            return Refuse(def, "a point cannot override");
        r.regionType = MAP_AUDIO_POINT_SOURCE;
        r.position = Point(point->m_Point);
    } else if (const Content::CLocationPoly* poly = location->GetLocationPoly()) {
        if (poly->m_Points.count < 3)
            return Refuse(def, "its polygon has fewer than 3 corners");
        // The corners lie at the top of the height range.
        const float top = std::max(poly->m_ZRange[0], poly->m_ZRange[1]);
        for (uint32_t i = 0; i < poly->m_Points.count; ++i)
            out->points.push_back({poly->m_Points.data[i].v[0], poly->m_Points.data[i].v[1], top});
        r.regionType = MAP_AUDIO_POLYGON_SOURCE + overrideStep;
        // Either end of the range may come first: 100 and -50 give top 100 and height 150, and so
        // do -50 and 100.
        r.height = top - std::min(poly->m_ZRange[0], poly->m_ZRange[1]);
    } else if (const Content::CLocationCylinder* cylinder = location->GetLocationCylinder()) {
        r.regionType = MAP_AUDIO_CYLINDER_SOURCE + overrideStep;
        r.position = Point(cylinder->m_Center);
        r.height = cylinder->m_Height;
        r.radius = cylinder->m_Radius;
    } else if (const Content::CLocationSphere* sphere = location->GetLocationSphere()) {
        r.regionType = MAP_AUDIO_SPHERE_SOURCE + overrideStep;
        r.position = Point(sphere->m_Center);
        r.radius = sphere->m_Radius;
    } else {
        return Refuse(def, "its location has no shape an audio region can take");
    }
    // Taken only after the last push_back, because a growing vector moves its storage and would
    // leave this pointer stale.
    r.points = out->points.empty() ? nullptr : out->points.data();
    r.pointCount = static_cast<uint32_t>(out->points.size());
    r.flags = (def.GetDisabled() ? MAP_AUDIO_FLAG_DISABLED : 0) | (def.GetUnderwater() ? MAP_AUDIO_FLAG_UNDERWATER : 0);
    // The override wins if both parts exist. Without one, source cannot be null here, since the
    // first check has refused that case.
    if (over) {
        if (over->GetAudioOverrideMode() > 1)
            return Refuse(def, "its override mode is unknown (No valid case for switch variable 'audioOverrideMode')");
        r.overrideMode = over->GetAudioOverrideMode();
        r.filenameAmbientDay = Name(over->GetFileAmbientDay());
        r.filenameAmbientNight = Name(over->GetFileAmbientNight());
        r.filenameInterior = Name(over->GetFileInterior());
        r.exteriorVolume = over->GetExteriorVolume();
        r.fadeBand = over->GetFadeBand();
        r.priority = over->GetPriority();
    } else {
        r.filenameSourceDay = Name(source->GetFileSourceDay());
        r.filenameSourceNight = Name(source->GetFileSourceNight());
    }
    return true;
}

uint32_t AuRegisterMapAudioRegions(Content::IContext* content, IMapAudioContext* audio) {
    if (!content || !audio)
        return 0;
    uint32_t added = 0;
    uint32_t iterator = 0;
    while (const Content::IContentDef* def = content->Iterate(Content::CAudioDef::TYPE, &iterator)) {
        const auto* region = Content::ContentDefCast<Content::CAudioDef>(def);
        AuMapAudioRegion built;
        // Evaluated left to right, so a failed cast or build never reaches the module. A region
        // the module refuses is not counted, and the walk goes on.
        if (region && AuMapAudioRegionFromContent(*region, &built) && audio->AddRegion(built.record, def->GetUid()))
            ++added;
    }
    return added;
}
