#pragma once

// The zone's steps for automation scripts:
//   {"do": "leaveZone", "character": NAME, "timeout": S} — once the zone is closing, the player turns
//   the view away from the circle it closes to and runs (W and Shift) until well outside it, stands,
//   and waits until the closing edge has passed and the zone has hurt the character.
void RegisterZoneScriptSteps();
