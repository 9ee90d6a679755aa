#pragma once

// Automation steps of the match, for scripts and the autoplay:
//   {"do": "waitLanded", "character": "Name", "timeout": 60}
//       steps frames until the character of that name has landed (its descent phase is 4), then
//       prints where it stands and how many bots are on the map. The timeout is in game seconds at
//       time scale 1 (frames of the driver's frame time).
// Safe to call more than once.
void RegisterMatchScriptSteps();
