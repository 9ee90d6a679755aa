/*
 * Waits in a coroutine, so frames keep running, and reads cena only after the wait.
 */
#include "lobby/LAODER.h"

#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"

void LAODER::Start() {
    StartRoutine(Wait());
}

sky::Routine LAODER::Wait() {
    co_await sky::Seconds(tempo);
    sky::Scenes::LoadScene(cena);
}
