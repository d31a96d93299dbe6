#include "Engine/Cinema/CinContent.h"

#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinSceneFile.h"

namespace Cinema {

CContent::CContent(CSequence* sequence, const TrackGroupData& data, uint8_t kind)
    : m_sequence(sequence), m_data(data), m_kind(kind) {}

uint64_t CContent::GetId() const {
    return m_data.name;
}

CContent* CinCreateContent(CSequence* sequence, const TrackGroupData& data) {
    if (data.type >= CIN_CONTENT_KINDS) {
        CinemaLog(3, "Unknown cinema content group! (kind %u of content %llx)", data.type,
                  static_cast<unsigned long long>(data.name));
        return new CContent(sequence, data, CIN_KIND_INERT);
    }
    return new CContent(sequence, data, data.type);
}

}  // namespace Cinema
