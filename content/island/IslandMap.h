#pragma once

#include "content/island/IslandLayout.h"
#include "match/MatchReport.h"

namespace content {

// The island seen from above as a map picture of `size` × `size` pixels: the sea by its depth, the
// ground in its facets' colours, the roads, the settlements' squares.
MatchMap IslandMatchMap(const IslandLayout& layout, int size);

}  // namespace content
