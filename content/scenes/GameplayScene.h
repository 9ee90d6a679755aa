#pragma once

namespace content {

// The match's map, "gameplay": the island (BuildIsland), then the match's own pieces. When nothing
// in the scene drives a camera, a free camera looks down on the island from the aircraft's height.
void BuildGameplayScene();

}  // namespace content
