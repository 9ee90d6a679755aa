#pragma once

namespace content {

// The island with its safe zone drawn in to a few hundred metres, seen from the aircraft's height
// ("ZoneFromAir") or from the ground just inside the wall ("ZoneFromGround").
void BuildZoneViewScene(bool fromAir);
// A player on foot just inside a small zone that soon closes in ("ZoneOutside"): walk out and be hurt.
void BuildZoneOutsideScene();

}  // namespace content
