#pragma once

// The automation steps that play the first-person player the way a person does, through the mouse
// axes and the movement keys of the input layer:
//   {"do": "aimAt", "target": "creature" | OBJECT, "height": 1.2, "within": 1.5, "timeout": 4}
//       turns the view with "Mouse X"/"Mouse Y" until it points at the nearest living creature (or
//       the named object) `height` above its feet, within `within` degrees;
//   {"do": "walkTo", "x": 0, "z": 6, "run": true, "within": 1, "timeout": 20}
//       walks (holding "Vertical", and Shift when running) while steering with "Mouse X" until the
//       player stands within `within` metres of the point, looking level; with "character": NAME the
//       named battle-royale character walks there instead, by "Horizontal"/"Vertical" along its
//       camera's heading; with "target": OBJECT (or "creature", the nearest one) the point is where that
//       object is, frame by frame; with "untilDead": true it keeps at the target until the player
//       dies (a player who is not there counts as dead);
//   {"do": "waitFlag", "team": "Delta" | "Recon", "state": "home" | "carried" | "dropped", "timeout": 30}
//       waits until that team's capture-the-flag flag is so.
// Both fail when the player has no first-person character or the time runs out.
void RegisterPlayerScriptSteps();
