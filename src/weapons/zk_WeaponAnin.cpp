/*
 * Plays the weapon's clips by name and adds a procedural movement on top of them. The fire, draw,
 * hide and reload methods choose a clip and its speed, and LateUpdate reads how far the playing
 * clips have come and offsets the weapon from the rest pose that Awake stored. ReloadSound plays a
 * reload step's sound and passes the matching stage to the gun manager, which is found through the
 * root of the hierarchy. Missing clips, sounds or a missing manager are skipped.
 */
#include "weapons/zk_WeaponAnin.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/AnimationState.h"
#include "platform/engine/audio/AudioSource.h"
#include "weapons/zk_GunManager.h"

namespace {

constexpr float kPi = 3.14159265f;

// Goes up to the root and searches down from there, because the manager need not be an ancestor of
// the weapon. The result may be null.
zk_GunManager* ManagerOf(sky::GameObject& object) {
    return object.transform().root().gameObject().GetComponentInChildren<zk_GunManager>(true);
}

// Holds a Ref and reads it after the wait, since the weapon may be gone 0.6 s later.
sky::Routine StageZeroLater(sky::Ref<sky::GameObject> object) {
    co_await sky::Seconds(0.6);
    if (sky::GameObject* found = object.get()) {
        if (zk_GunManager* manager = ManagerOf(*found)) {
            manager->heatReloadAnim(0);
        }
    }
}

}  // namespace

void zk_WeaponAnin::Awake() {
    // Taken before LateUpdate first moves the weapon; a later reading would make a passing offset
    // part of the rest pose.
    m_restPosition = transform().localPosition();
    m_restRotation = transform().localRotation();
    if (sky::Animation* clips = Clips()) {
        clips->SetWrapMode(sky::WrapMode::Once);
    }
}

sky::Animation* zk_WeaponAnin::Clips() {
    // Looked up on first use and again whenever the reference is empty, so no method depends on
    // Awake having filled it.
    if (!m_animation) {
        m_animation = gameObject().GetComponent<sky::Animation>();
    }
    return m_animation.get();
}

// An empty name or an unknown clip counts as length 0.
float zk_WeaponAnin::ClipLength(const std::string& name) {
    sky::Animation* clips = Clips();
    const sky::AnimationState* state = clips != nullptr && !name.empty() ? clips->state(name) : nullptr;
    return state != nullptr ? state->length() : 0.0f;
}

void zk_WeaponAnin::PlayFrom(const std::string& name, const float speed) {
    sky::Animation* clips = Clips();
    sky::AnimationState* state = clips != nullptr && !name.empty() ? clips->state(name) : nullptr;
    if (state == nullptr) {
        return;
    }
    // Rewinding and setting the time to 0 make a repeated call start over, so a quick second shot
    // shows its whole movement.
    clips->Rewind(name);
    state->SetSpeed(speed);
    state->SetTime(0.0f);
    clips->Play(name);
}

void zk_WeaponAnin::Fire() {
    PlayFrom(FireName, FireSpeed);
}

float zk_WeaponAnin::KnifeFire() {
    Fire();
    // The caller gets the clip's own length, which FireSpeed does not change, or 0 if there is no
    // such clip.
    return ClipLength(FireName);
}

void zk_WeaponAnin::AimFire() {
    PlayFrom(FireName, AimFireSpeed);
}

void zk_WeaponAnin::DrawWeapon() {
    PlayFrom(DrawName, DrawSpeed);
}

void zk_WeaponAnin::HideWeapon() {
    sky::Animation* clips = Clips();
    if (sky::AnimationState* state = clips != nullptr && !TakeOut.empty() ? clips->state(TakeOut) : nullptr) {
        state->SetWrapMode(sky::WrapMode::Once);
    }
    PlayFrom(TakeOut, HideSpeed);
}

void zk_WeaponAnin::Reload(const float ReloadTime) {
    sky::Animation* clips = Clips();
    sky::AnimationState* state = clips != nullptr && !ReloadName.empty() ? clips->state(ReloadName) : nullptr;
    if (state == nullptr) {
        return;
    }
    clips->Stop(ReloadName);
    state->SetWrapMode(sky::WrapMode::Once);
    // The speed fits the clip to the reload: a 3 s clip with a ReloadTime of 2 plays at 1.5. The
    // lower bound guards against a time of zero.
    state->SetSpeed(state->length() / std::max(ReloadTime, 0.001f));
    state->SetTime(0.0f);
    clips->Play(ReloadName);
}

void zk_WeaponAnin::ReloadRepeat(const float m_reloadTime, const int m_repeat) {
    sky::Animation* clips = Clips();
    // All three clips are required, and nothing is queued if one name is empty.
    if (clips == nullptr || StartReloadAnim.empty() || InsertAnim.empty() || AfterReloadAnim.empty()) {
        return;
    }
    m_repeatReload = m_repeat;
    const RepeatSpeeds speeds = ReloadRepeatSpeeds(ClipLength(StartReloadAnim), ClipLength(InsertAnim),
                                                   ClipLength(AfterReloadAnim), m_repeat, m_reloadTime);
    // The queue holds the start clip, one insert per repeat and the closing clip, in that order.
    // Speeds are set on the state each call returns, and a null state is skipped.
    if (sky::AnimationState* start = clips->CrossFadeQueued(StartReloadAnim)) {
        start->SetSpeed(speeds.start);
    }
    for (int i = 0; i < m_repeat; ++i) {
        if (sky::AnimationState* insert = clips->PlayQueued(InsertAnim)) {
            insert->SetSpeed(speeds.insert);
        }
    }
    if (sky::AnimationState* after = clips->PlayQueued(AfterReloadAnim)) {
        after->SetSpeed(speeds.after);
    }
}

zk_WeaponAnin::RepeatSpeeds zk_WeaponAnin::ReloadRepeatSpeeds(const float startLength,
                                                              const float insertLength,
                                                              const float afterLength, const int repeat,
                                                              const float reloadTime) {
    // Lengths 0.5, 0.6 and 0.7 with five repeats total 4.2 s; for a reloadTime of 3 the base speed
    // is 1.4, so each part gets 1.0. Below two repeats the closing clip takes half the base speed
    // instead.
    const float total = startLength + insertLength * static_cast<float>(repeat) + afterLength;
    const float speed = total / std::max(reloadTime, 0.001f);
    return {speed / 1.4f, speed / 1.4f, repeat >= 2 ? speed / 1.4f : speed * 0.5f};
}

void zk_WeaponAnin::FireAudio() {
    if (sky::AudioSource* source = m_source.get(); source != nullptr && m_Fire) {
        // A random pitch for each shot keeps rapid fire from sounding uniform.
        source->SetPitch(sky::Random::Range(1.0f, 1.5f));
        source->PlayOneShot(m_Fire);
    }
}

void zk_WeaponAnin::ReloadSound(const int index) {
    sky::AudioSource* source = m_source.get();
    zk_GunManager* manager = ManagerOf(gameObject());
    // Index 0 moves the manager to stage 1, and index 2 moves it to stage 2 and then, after a
    // delay, back to 0. The stage calls do not depend on the sounds being set, and other indexes
    // do nothing.
    switch (index) {
        case 0:
            if (source != nullptr && Reload_1) {
                source->PlayOneShot(Reload_1);
            }
            if (manager != nullptr) {
                manager->heatReloadAnim(1);
            }
            break;
        case 1:
            if (source != nullptr && Reload_2) {
                source->PlayOneShot(Reload_2);
            }
            break;
        case 2:
            if (source != nullptr && Reload_3) {
                source->PlayOneShot(Reload_3);
            }
            if (manager != nullptr) {
                manager->heatReloadAnim(2);
            }
            ReloadStageLater();
            break;
        default:
            break;
    }
}

void zk_WeaponAnin::ReloadStageLater() {
    // The routine runs on this component but is handed a reference to the weapon object, from
    // which it finds the manager again after the wait.
    StartRoutine(StageZeroLater(sky::Ref<sky::GameObject>(gameObject())));
}

// The pose is rebuilt from the rest pose each frame, so offsets cannot pile up and the weapon is
// back at rest when nothing plays. Clips that play together add their offsets.
void zk_WeaponAnin::LateUpdate() {
    sky::Animation* clips = Clips();
    sky::Vector3 offset{0.0f};
    sky::Vector3 euler{0.0f};
    if (clips != nullptr) {
        for (const sky::AnimationState* state : clips->states()) {
            // A length of zero or less is skipped because the progress below divides by it.
            if (!clips->IsPlaying(state->name()) || state->length() <= 0.0f) {
                continue;
            }
            const float p = std::clamp(state->time() / state->length(), 0.0f, 1.0f);
            const std::string& name = state->name();
            if (name == DrawName) {
                // The weapon rises from below, fast at first: the offset is 0.25 down and 55
                // degrees at the start, and a quarter of that, 0.0625 and 13.75, halfway through.
                const float left = (1.0f - p) * (1.0f - p);
                offset.y -= 0.25f * left;
                euler.x += 55.0f * left;
            } else if (name == TakeOut) {
                // The reverse of drawing: it starts at rest and ends fully lowered.
                offset.y -= 0.25f * p * p;
                euler.x += 55.0f * p * p;
            } else if (name == FireName) {
                // The kick is strongest on the first frame and fades to nothing by the clip's end.
                const float kick = (1.0f - p) * (1.0f - p);
                offset.z -= 0.05f * kick;
                euler.x -= 5.0f * kick;
            } else if (name == ReloadName || name == StartReloadAnim || name == InsertAnim ||
                       name == AfterReloadAnim) {
                // The sine is 0 at both ends and 1 in the middle, so each reload clip dips once
                // and joins the next without a jump.
                const float dip = std::sin(kPi * p);
                offset.y -= 0.08f * dip;
                euler.x += 12.0f * dip;
                euler.z += 28.0f * dip;
            }
        }
    }
    transform().SetLocalPosition(m_restPosition + offset);
    transform().SetLocalRotation(m_restRotation * sky::Quat::Euler(euler));
}
