#pragma once

namespace content {

// What a busy moment of a match puts on screen, for drawing benchmarks: 30 characters built of
// primitives (ten shapes each), 500 loot objects on a ground plane, a directional light, the safe
// zone's edge, and a full interface (status texts with markup, bars, a minimap, a kill feed, a row of
// buttons, a slider and a toggle).
void BuildRenderBenchScene();

// The same busy moment on the island of "gameplay", at its first landing area, with the island's
// sun, shadows and fog: what a match's frame costs.
void BuildGameplayBenchScene();

// The same camera and nothing to draw: the floor a frame costs.
void BuildEmptyBenchScene();

}  // namespace content
