#pragma once

// The lobby's static fields, one set per App: they outlive the lobby's scene.
struct LobbyStatics {
    // Play mode: 0 battle royale, 1 training. The scene router reads it.
    int modojogo = 0;
};

// The current App's lobby statics.
LobbyStatics& Lobby();
