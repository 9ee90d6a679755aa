#pragma once

// Automation steps for runs that talk to a room server:
//   {"do": "say", "text": "..."}   prints the text (a walk-through narrates its steps)
//   {"do": "waitOnline", "active": "Root/Child" | "scene": "Name", "timeout": 20}
//       steps frames at the pace of the wall clock until the condition holds: a server's answers
//       arrive in real time, not in game time. The timeout is in wall-clock seconds.
// Safe to call more than once.
void RegisterLobbyScriptSteps();
