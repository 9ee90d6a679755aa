#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sky {

class App;

// The automation script's interface steps, each a JSON object {"do": op, "path": "Root/Child", ...}:
//   click       press a button (or flip a toggle) as the player would
//   type        "text": replace an input field's text as typed, then confirm it
//   choose      "index": N or "option": "text": pick a drop-down entry
//   slide       "value": V: drag a slider's handle
//   toggle      "on": bool: set a toggle by pressing it when it differs
//   expectText  "text": the widget shows this text (a label, an input field, a drop-down's caption, or
//               the label inside a button); markup may be left out
// The player's rules hold: a widget that is inactive, disabled or not interactable fails the step.

// The ops above.
const std::vector<std::string>& UiStepOps();

// Runs one step on `app`; returns an empty string on success, else why it failed, naming the path and
// what was found there.
std::string RunUiStep(App& app, const nlohmann::json& step);

// Adds the steps above to the automation script (ScriptRunner) and the interface's part ("ui": the
// selected object and the screen size) to state dumps. Safe to call more than once.
void RegisterUiScriptSteps();

}  // namespace sky
