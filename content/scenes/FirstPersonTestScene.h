#pragma once

namespace content {

// The first-person practice range: grass with a pond, walls and crates, a tower with a ladder, and
// targets from 10 to 60 m, with the first-person player and its practice HUD. Built for
// "FirstPersonTest" and "Range".
void BuildFirstPersonTestScene();
// The same range played by itself (PracticeDemo), for "FirstPersonDemo".
void BuildFirstPersonDemoScene();

}  // namespace content
