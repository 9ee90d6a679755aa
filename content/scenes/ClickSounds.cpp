/*
 * Adds a click listener to each button that exists under the root when called, so buttons created
 * later stay silent.
 */
#include "content/scenes/ClickSounds.h"

#include "charkit/SoundNames.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/ui/Button.h"

namespace content {

void AddClickSounds(sky::GameObject& root, sky::GameObject& speaker) {
    sky::AudioSource* source = speaker.GetComponent<sky::AudioSource>();
    if (source == nullptr) {
        source = &speaker.AddComponent<sky::AudioSource>();
        source->SetSpatialBlend(0.0f);
        source->SetPlayOnAwake(false);
    }
    const sky::Ref<sky::AudioSource> ref = *source;
    for (sky::Button* button : root.GetComponentsInChildren<sky::Button>(true)) {
        // The listener keeps a checked reference, so a button that outlives the speaker does
        // nothing, and looks the clip up at each press.
        button->onClick().AddListener([ref] {
            if (ref) {
                ref->PlayOneShot(sky::SoundBank::Current().Get(sky::SoundNames::kUiClick));
            }
        });
    }
}

}  // namespace content
