#pragma once

namespace content {

// The small loading scenes: each shows a label and, after its wait, loads its successor.
// "load_home" and "load" go back to the menu; "load_treino" goes to the training scene.
void BuildLoadHomeScene();
void BuildLoadScene();
void BuildLoadTreinoScene();

// A placeholder match scene: the mode's name, the room and a leave button that goes home through build
// index 1.
void BuildGameScene();

}  // namespace content
