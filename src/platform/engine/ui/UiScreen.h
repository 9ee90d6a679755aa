#pragma once

namespace sky {

class App;

// The size in pixels of the screen the App's canvases cover. Headless Apps keep the default; the front
// end sets the window's size.
struct UiScreen {
    float width = 1280;
    float height = 720;

    static UiScreen& Of(App& app);
    // The current App's screen.
    static UiScreen& Current();
};

}  // namespace sky
