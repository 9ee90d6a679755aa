#pragma once

namespace sky::sim {

// The script step "simMatch": plays one whole match headless beside the running App (its own client
// Apps and room) and prints its table. Keys: "seed", "humans", "bots", "round" (seconds), "flat".
void RegisterSimMatchStep();

}  // namespace sky::sim
