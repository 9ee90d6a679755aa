#include <string>

#include "content/island/IslandBuilder.h"
#include "content/scenes/GameplayScene.h"
#include "core/GameEnums.h"
#include "match/zk_SpawnPoint.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace content {

namespace {

using sky::GameObject;
using sky::Vector3;

GameObject& AreaMarker(const std::string& name, const Vector3& lowestCorner, const Vector3& size) {
    GameObject& marker = GameObject::Create(name);
    marker.transform().SetPosition(lowestCorner);
    marker.transform().SetLocalScale(size);
    return marker;
}

// Where the island placed a marker; the origin when the layout made none.
Vector3 PlaceOf(const char* name) {
    const GameObject* marker = GameObject::Find(name);
    return marker != nullptr ? marker->transform().position() : Vector3{0.0f};
}

}  // namespace

// The match reads its places by the names it was written with: the aircraft's path ends, the boxes
// bots appear in, and spawn points that carry a team. The island names its own places; this piece
// gives them the match's meaning.
void BuildIslandMatchMarkers() {
    const Vector3 start = PlaceOf(island_names::kAircraftStart);
    const Vector3 end = PlaceOf(island_names::kAircraftEnd);
    GameObject::Create("AviaoInicio").transform().SetPosition(start);
    GameObject::Create("AviaoFim").transform().SetPosition(end);

    // The first wave appears at the aircraft's height over the land, replacements lower down.
    const float height = start.y;
    const float seaLevel = PlaceOf(island_names::kRoot).y;
    AreaMarker("BotArea", {-300.0f, height - 40.0f, -300.0f}, {600.0f, 40.0f, 600.0f});
    AreaMarker("BotAreaReplace", {-320.0f, seaLevel + 80.0f, -320.0f}, {640.0f, 210.0f, 640.0f});

    // Every landing spawn point is team 1's; the last one also serves team 2.
    GameObject* points = GameObject::Find(island_names::kSpawnPoints);
    if (points == nullptr) {
        return;
    }
    sky::Transform& group = points->transform();
    const int count = group.childCount();
    for (int i = 0; i < count; ++i) {
        zk_SpawnPoint& point = group.GetChild(i)->gameObject().AddComponent<zk_SpawnPoint>();
        point.m_Team = i + 1 < count ? Team::Delta : Team::Recon;
    }
}

}  // namespace content
