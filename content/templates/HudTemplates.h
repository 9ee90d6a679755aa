#pragma once

namespace sky {
class App;
}

namespace content {

// The match HUD's line templates: a kill-feed line, a local kill notice, a left notice and a
// scoreboard row.
void RegisterHudTemplates(sky::App& app);

}  // namespace content
