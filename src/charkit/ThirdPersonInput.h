#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscriptions.h"
#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayStream.h"

namespace sky {

class CharacterMotor;
class GameObject;
class GrenadeThrower;
class Gun;
class ThirdPersonCamera;
class WeaponHolder;

// Reads a character's controls and drives its motor, weapons and grenades. Only the owning client
// reads; every other client follows the owner's stream (the movement of the frame, the motor's state
// flags and the weapon in hand), so a copy shows what its owner does.
//
// The controls are named buttons ("Fire", "Melee", "Zoom", "Block", "Scope", "Reload", "Grenade",
// "Cancel", "Run", "Jump", "Crouch", "Cover") and axes ("Horizontal", "Vertical"), read from the App's
// input (keyboard and mouse, or the on-screen sticks and buttons that write the same names) or, with
// `Source` set to Script, from values a script or a bot sets here. A movement vector injected for the
// frame replaces the axes.
//
// The steps of a frame, in order: camera, target, custom actions, movement, weapons, reload, roll,
// attack, grenade, crouch, climb, cover, jump. BeforeSteps runs first, CustomActions as its step.
class ThirdPersonInput : public RelayBehaviour, public RelayObservable {
public:
    enum class InputSource { Player, Script };
    // The weapon keys: Alpha1 selects bare hands, Alpha2 ... Alpha7 the entries 1 to 6.
    static constexpr int kWeaponKeys = 7;
    static constexpr int kMaxWeaponIndex = 64;

    ThirdPersonInput();
    ThirdPersonInput(const ThirdPersonInput&) = delete;
    ThirdPersonInput& operator=(const ThirdPersonInput&) = delete;

    std::string TypeName() const override { return "ThirdPersonInput"; }

    InputSource Source = InputSource::Player;
    // Movement follows the camera's heading when there is a camera; otherwise the character's own.
    Ref<ThirdPersonCamera> Camera;
    bool WeaponKeys = true;

    // --- scripted controls (Source == Script) ---
    void SetScriptButton(std::string_view name, bool held);
    void SetScriptAxis(std::string_view name, float value);
    void ClearScript();
    // The point a scripted character aims at (no camera to find it).
    void SetScriptTarget(const Vector3& target) { m_scriptTarget = target; }

    // Replaces the axes for the coming frame only (world-space, horizontal, length up to 1).
    void InjectMovement(const Vector3& worldDirection) { m_injected = worldDirection; }
    // The movement input of the last frame, in world space.
    const Vector3& local() const { return m_local; }

    // The weapon switch: 0 bare hands, i >= 1 entry i - 1. A held grenade is cancelled first.
    void inputWeapon(int index);
    void TakeGrenade();
    void CancelGrenade();

    // Button reads through the source in use.
    bool Held(std::string_view button) const;
    bool Pressed(std::string_view button) const;
    bool Released(std::string_view button) const;
    float Axis(std::string_view axis) const;

    Event<> BeforeSteps;
    Event<> CustomActions;
    // On a copy: the owner fired the weapon entry given (so the copy can be heard).
    Event<int> RemoteShot;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo& info) override;

    // Gives the App's input the kit's default bindings for the buttons it has none for.
    static void BindDefaults(class InputState& input);

private:
    struct ScriptButton {
        bool held = false;
        bool wasHeld = false;
    };

    bool IsOwner() const;
    void FindParts();
    void StepCamera();
    void StepTarget();
    void AimGuns(const Vector3& target);
    void StepMovement();
    void StepWeapons();
    void StepReload();
    void StepRoll();
    void StepAttack();
    void StepGrenade();
    void StepCrouch();
    bool StepClimb();
    void StepCover();
    void StepJump(bool climbed);
    void FollowOwner();
    bool ReadStream(RelayStream& stream);
    void EndScriptFrame();
    void TellShots();
    void KitShot(int weapon);
    void KitGrenade(Vector3 position, Vector3 velocity);

    CharacterMotor* m_motor = nullptr;
    WeaponHolder* m_weapons = nullptr;
    GrenadeThrower* m_grenades = nullptr;
    std::map<std::string, ScriptButton, std::less<>> m_buttons;
    std::map<std::string, float, std::less<>> m_axes;
    std::optional<Vector3> m_injected;
    std::optional<Vector3> m_scriptTarget;
    Vector3 m_local{0.0f};
    bool m_crouchToggle = false;
    Subscriptions m_shots;
    // The guns of each weapon entry, found once per weapon object: the entries' objects they were
    // found under, and the guns below each.
    std::vector<Ref<GameObject>> m_aimedWeapons;
    std::vector<std::vector<Ref<Gun>>> m_aimedGuns;

    struct Received {
        Vector3 move{0.0f};
        int flags = 0;
        int weapon = 0;
        bool any = false;
    };
    Received m_received;
};

}  // namespace sky
