#pragma once

// The automation steps of the fight and the end of a match: "fight" (the named character shoots the
// nearest bot down) and "fall" (the nearest bot shoots the named character down). Each prints what
// happened on the console and in the log.
void RegisterEndMatchScriptSteps();
