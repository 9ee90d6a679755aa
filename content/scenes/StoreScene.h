#pragma once

namespace content {

// "loja": the store. The mannequin on its stand, the face, clothes and weapons tabs, the cart and the
// buy window, laid out for a phone held in landscape.
void BuildStoreScene();

}  // namespace content
