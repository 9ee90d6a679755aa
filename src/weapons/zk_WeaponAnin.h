#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"

// The weapon's clips and their sounds: draw, holster, fire, reload (whole, or shell by shell). It plays
// them on the Animation component of its object and, since the engine's clips carry no curves, poses
// its own object to match: a draw swings the weapon up, a holster down, a shot kicks it back and a
// reload dips and rolls it.
class zk_WeaponAnin final : public sky::Behaviour {
public:
    std::string DrawName;
    std::string TakeOut;
    std::string FireName;
    std::string ReloadName;
    std::string StartReloadAnim;
    std::string InsertAnim;
    std::string AfterReloadAnim;
    float FireSpeed = 1.0f;
    float AimFireSpeed = 1.0f;
    float DrawSpeed = 1.0f;
    float HideSpeed = 1.0f;
    sky::Ref<sky::AudioSource> m_source;
    std::shared_ptr<const sky::AudioClip> Reload_1;
    std::shared_ptr<const sky::AudioClip> Reload_2;
    std::shared_ptr<const sky::AudioClip> Reload_3;
    std::shared_ptr<const sky::AudioClip> m_Fire;
    int m_repeatReload = 0;

    // The playing speeds of a shell-by-shell reload: the opening, each insert and the closing clip.
    struct RepeatSpeeds {
        float start;
        float insert;
        float after;
    };
    static RepeatSpeeds ReloadRepeatSpeeds(float startLength, float insertLength, float afterLength,
                                           int repeat, float reloadTime);

    void Fire();
    float KnifeFire();
    void AimFire();
    void DrawWeapon();
    void HideWeapon();
    void Reload(float ReloadTime);
    void ReloadRepeat(float m_reloadTime, int m_repeat);
    void FireAudio();
    void ReloadSound(int index);

    void Awake() override;
    void LateUpdate() override;

    std::string TypeName() const override { return "zk_WeaponAnin"; }

private:
    sky::Animation* Clips();
    float ClipLength(const std::string& name);
    void PlayFrom(const std::string& name, float speed);
    void ReloadStageLater();
    sky::Vector3 m_restPosition{0.0f};
    sky::Quaternion m_restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    sky::Ref<sky::Animation> m_animation;
};
