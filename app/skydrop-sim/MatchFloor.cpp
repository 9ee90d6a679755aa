#include "MatchFloor.h"

namespace sky::sim {

MatchFloorResult MeasureMatchFloor(const SimMatchResult& /*match*/, const SimMatchOptions& /*options*/) {
    return {};
}

}  // namespace sky::sim
