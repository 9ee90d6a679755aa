/*
 * Stateless helpers that pass scene loads, one-shot sounds and cursor changes on to the engine.
 * The text overload of LoadLevel chooses its scene from the lobby's shared modojogo, so that value
 * must be set before the call; the other two loaders use their argument.
 */
#include "lobby/zk_UtilityHelper.h"

#include <string>

#include "lobby/LobbyStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"

void zk_UtilityHelper::LoadLevel(std::string_view /*scene*/) {
    switch (Lobby().modojogo) {
        case 0:
            sky::Scenes::LoadScene("GAME");
            break;
        case 1:
            sky::Scenes::LoadScene("GAMETREINO");
            break;
        default:
            break;
    }
}

void zk_UtilityHelper::LoadLevel(const int scene) {
    sky::Scenes::LoadSceneAsync(scene);
}

void zk_UtilityHelper::LoadScene(const std::string_view scene) {
    sky::Scenes::LoadScene(std::string(scene));
}

void zk_UtilityHelper::PlayOneShot(const std::shared_ptr<const sky::AudioClip>& clip,
                                   const sky::Vector3& position, const float volume) {
    if (!clip) {
        return;
    }
    // The sound gets its own object, so it does not depend on the caller's object staying alive.
    sky::GameObject& holder = sky::GameObject::Create("One shot audio");
    holder.transform().SetPosition(position);
    sky::AudioSource& source = holder.AddComponent<sky::AudioSource>();
    source.SetClip(clip);
    source.SetVolume(volume);
    source.Play();
    // Removal is timed from the clip's length plus 0.1 seconds, so a 2 second clip keeps its
    // object for 2.1 seconds and its end is not cut off.
    sky::Object::Destroy(holder, clip->length() + 0.1f);
}

void zk_UtilityHelper::SetCursorLocked(const bool locked) {
    sky::Input::SetCursorLockState(locked ? sky::CursorLockMode::Locked : sky::CursorLockMode::None);
    // Visibility is set together with the lock, so the two change as a pair.
    sky::Input::SetCursorVisible(!locked);
}

bool zk_UtilityHelper::IsCursorLocked() {
    return sky::Input::cursorLockState() == sky::CursorLockMode::Locked;
}
