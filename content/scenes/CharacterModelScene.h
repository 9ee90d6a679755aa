#pragma once

namespace content {

// A small scene for looking at the character: a row of humanoids in different colours, clothes and
// poses on a lawn under the sun, seen from the front and a little above.
void BuildCharacterModelScene();

}  // namespace content
