/*
 * Builds the character's animation state machine in code and keeps its upper body layer in step
 * with the base layer. The base layer moves the whole body, from walking to descent, cover and
 * death, while a masked second layer adds carrying, aiming and short actions on top. Flags and
 * triggers on the controller drive both layers, and one controller per app is shared by the
 * characters that Attach sets up. On each update the upper layer fades out while the base layer
 * plays a move that needs the arms, and fades back in afterwards.
 */
#include "charkit/CharacterAnimator.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "charkit/CharacterClips.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/animation/AnimatorController.h"

namespace sky {

namespace {
// Named inside, so the helpers stay apart from other sources compiled in the same batch.
namespace character_animator {

using Mode = AnimatorConditionMode;
using A = CharacterAnimator;
namespace Clip = CharacterClipNames;

// Lives in a slot of the running App rather than in a static, so the shared controller belongs to
// that app.
struct SharedControllerSlot {
    std::shared_ptr<const AnimatorController> controller;
};

std::string S(std::string_view text) {
    return std::string(text);
}

// Base layer states.
constexpr std::string_view kLocomotion = "Locomotion";
constexpr std::string_view kCrouching = "Crouch";
// wholeBodyMove compares these with the name of the playing state, which works because such states
// are named after their clips. A new base state that needs the arms has to be added here, or
// carrying and aiming will play over it.
constexpr std::string_view kWholeBody[] = {Clip::kSkydive,   Clip::kParachute, Clip::kRoll, Clip::kClimb,
                                           Clip::kTakeCover, Clip::kCover,     Clip::kDeath};
// Upper layer states.
constexpr std::string_view kEmpty = "Empty";

void AddParameters(AnimatorController& c) {
    for (const std::string_view name :
         {A::kSpeed, A::kForward, A::kStrafe, A::kAimVertical, A::kGetHitType, A::kGetHitMove}) {
        c.AddFloat(S(name));
    }
    // Starts out true, so a new character does not go straight to the fall state before the flag
    // is first set.
    c.AddBool(S(A::kGrounded), true);
    for (const std::string_view name :
         {A::kCrouch, A::kRolling, A::kIsEquipped, A::kAim, A::kCover, A::kSkydive, A::kParachute}) {
        c.AddBool(S(name));
    }
    c.AddInt(S(A::kGunType));
    for (const std::string_view name : {A::kGetHit, A::kIsDead, A::kRevive, A::kIsInCover, A::kGiveHeal,
                                        A::kJump, A::kClimb, A::kFire, A::kReload, A::kMelee, A::kGrenade}) {
        c.AddTrigger(S(name));
    }
}

void BuildBase(AnimatorControllerLayer& base, const CharacterClips& clips) {
    // Strafe is the x axis and forward the y axis, with walking at 1 and running at 2. A forward
    // value of 1.5 is therefore an even mix of walk and run. Backwards and sideways have one clip
    // each, at a distance of 1.
    BlendTree locomotion = BlendTree::TwoD(S(A::kStrafe), S(A::kForward));
    locomotion.AddChild(clips.Get(Clip::kIdle), Vector2(0.0f, 0.0f))
        .AddChild(clips.Get(Clip::kWalk), Vector2(0.0f, 1.0f))
        .AddChild(clips.Get(Clip::kRun), Vector2(0.0f, 2.0f))
        .AddChild(clips.Get(Clip::kWalkBack), Vector2(0.0f, -1.0f))
        .AddChild(clips.Get(Clip::kStrafeLeft), Vector2(-1.0f, 0.0f))
        .AddChild(clips.Get(Clip::kStrafeRight), Vector2(1.0f, 0.0f));
    base.AddBlendTreeState(S(kLocomotion), std::move(locomotion));
    BlendTree crouch = BlendTree::OneD(S(A::kSpeed));
    crouch.AddChild(clips.Get(Clip::kCrouchIdle), 0.0f).AddChild(clips.Get(Clip::kCrouchWalk), 1.0f);
    base.AddBlendTreeState(S(kCrouching), std::move(crouch));
    for (const std::string_view name :
         {Clip::kJump, Clip::kFall, Clip::kLand, Clip::kSkydive, Clip::kParachute, Clip::kRoll, Clip::kClimb,
          Clip::kTakeCover, Clip::kCover, Clip::kDeath}) {
        base.AddState(S(name), clips.Get(name));
    }

    // Adds one transition per source and lets the callback set its conditions. A source equal to
    // the target is skipped, so a list such as living can be used whole even when the target is in
    // it.
    const auto from = [&base](std::initializer_list<std::string_view> sources, std::string_view to,
                              float fade, const auto& conditions) {
        for (const std::string_view source : sources) {
            if (source != to) {
                conditions(base.AddTransition(S(source), S(to)).SetDuration(fade));
            }
        }
    };
    // The base states other than death. Leaving death out of the list keeps the parachute flag
    // from pulling a dead character out of it.
    const std::initializer_list<std::string_view> living = {
        kLocomotion,      kCrouching,  Clip::kJump,  Clip::kFall,      Clip::kLand, Clip::kSkydive,
        Clip::kParachute, Clip::kRoll, Clip::kClimb, Clip::kTakeCover, Clip::kCover};
    const std::initializer_list<std::string_view> onFoot = {kLocomotion, kCrouching};

    // Death stays until revived.
    base.AddAnyStateTransition(S(Clip::kDeath))
        .AddCondition(Mode::If, 0.0f, S(A::kIsDead))
        .SetDuration(0.15f)
        .canTransitionToSelf = false;
    base.AddTransition(S(Clip::kDeath), S(kLocomotion))
        .AddCondition(Mode::If, 0.0f, S(A::kRevive))
        .SetDuration(0.3f);

    // The descent: the canopy wins over free fall.
    from(living, Clip::kParachute, 0.4f,
         [](AnimatorStateTransition& t) { t.AddCondition(Mode::If, 0.0f, S(A::kParachute)); });
    // The skydive transition also asks for the parachute flag to be off, so with both flags set
    // only the canopy can be entered.
    from({kLocomotion, kCrouching, Clip::kJump, Clip::kFall, Clip::kLand, Clip::kRoll, Clip::kClimb,
          Clip::kTakeCover, Clip::kCover},
         Clip::kSkydive, 0.3f, [](AnimatorStateTransition& t) {
             t.AddCondition(Mode::If, 0.0f, S(A::kSkydive)).AddCondition(Mode::IfNot, 0.0f, S(A::kParachute));
         });
    // On the ground, clearing the state's own flag is enough to land. In the air both flags must
    // be off before it falls, so going from free fall to the canopy does not pass through the fall
    // state.
    for (const std::string_view air : {Clip::kParachute, Clip::kSkydive}) {
        const std::string_view flag = air == Clip::kParachute ? A::kParachute : A::kSkydive;
        base.AddTransition(S(air), S(Clip::kLand))
            .AddCondition(Mode::IfNot, 0.0f, S(flag))
            .AddCondition(Mode::If, 0.0f, S(A::kGrounded))
            .SetDuration(0.2f);
        base.AddTransition(S(air), S(Clip::kFall))
            .AddCondition(Mode::IfNot, 0.0f, S(A::kParachute))
            .AddCondition(Mode::IfNot, 0.0f, S(A::kSkydive))
            .AddCondition(Mode::IfNot, 0.0f, S(A::kGrounded))
            .SetDuration(0.3f);
    }

    from({kLocomotion, kCrouching, Clip::kJump, Clip::kFall, Clip::kLand, Clip::kCover, Clip::kTakeCover},
         Clip::kClimb, 0.1f,
         [](AnimatorStateTransition& t) { t.AddCondition(Mode::If, 0.0f, S(A::kClimb)); });
    // No flag ends a climb; it runs to the end of its clip. Climb is also not among the sources of
    // the fall state below, so being off the ground does not cut it short.
    base.AddTransition(S(Clip::kClimb), S(kLocomotion)).SetExitTime(1.0f).SetDuration(0.15f);

    from({kLocomotion, kCrouching, Clip::kLand, Clip::kCover}, Clip::kRoll, 0.1f,
         [](AnimatorStateTransition& t) { t.AddCondition(Mode::If, 0.0f, S(A::kRolling)); });
    // Added before the exit to locomotion, whose single condition also holds when crouching. The
    // order lets a crouching character come out of the roll still crouched.
    base.AddTransition(S(Clip::kRoll), S(kCrouching))
        .AddCondition(Mode::IfNot, 0.0f, S(A::kRolling))
        .AddCondition(Mode::If, 0.0f, S(A::kCrouch))
        .SetDuration(0.2f);
    base.AddTransition(S(Clip::kRoll), S(kLocomotion))
        .AddCondition(Mode::IfNot, 0.0f, S(A::kRolling))
        .SetDuration(0.2f);

    from(onFoot, Clip::kJump, 0.1f,
         [](AnimatorStateTransition& t) { t.AddCondition(Mode::If, 0.0f, S(A::kJump)); });
    from({kLocomotion, kCrouching, Clip::kCover}, Clip::kFall, 0.25f,
         [](AnimatorStateTransition& t) { t.AddCondition(Mode::IfNot, 0.0f, S(A::kGrounded)); });
    // The grounded flag can still be set at take-off, so landing has to wait for 60 percent of the
    // jump clip; without that the jump could end as it starts. A jump still in the air at the end
    // of its clip becomes a fall.
    base.AddTransition(S(Clip::kJump), S(Clip::kLand))
        .AddCondition(Mode::If, 0.0f, S(A::kGrounded))
        .SetExitTime(0.6f)
        .SetDuration(0.1f);
    base.AddTransition(S(Clip::kJump), S(Clip::kFall)).SetExitTime(1.0f).SetDuration(0.2f);
    base.AddTransition(S(Clip::kFall), S(Clip::kLand))
        .AddCondition(Mode::If, 0.0f, S(A::kGrounded))
        .SetDuration(0.08f);
    // A crouching character leaves the landing at half of the clip, a standing one at 90 percent.
    base.AddTransition(S(Clip::kLand), S(kCrouching))
        .AddCondition(Mode::If, 0.0f, S(A::kCrouch))
        .SetExitTime(0.5f)
        .SetDuration(0.2f);
    base.AddTransition(S(Clip::kLand), S(kLocomotion)).SetExitTime(0.9f).SetDuration(0.15f);

    // The trigger plays the move into cover first. The flag then leads on to the cover state after
    // 40 percent of the clip, and if it is not set, the clip runs out and returns to locomotion.
    from(onFoot, Clip::kTakeCover, 0.15f,
         [](AnimatorStateTransition& t) { t.AddCondition(Mode::If, 0.0f, S(A::kIsInCover)); });
    base.AddTransition(S(Clip::kTakeCover), S(Clip::kCover))
        .AddCondition(Mode::If, 0.0f, S(A::kCover))
        .SetExitTime(0.4f)
        .SetDuration(0.2f);
    base.AddTransition(S(Clip::kTakeCover), S(kLocomotion)).SetExitTime(1.0f).SetDuration(0.2f);
    // Covers the case where the flag is set without the trigger: the character goes into cover
    // without the move that leads up to it.
    from(onFoot, Clip::kCover, 0.25f,
         [](AnimatorStateTransition& t) { t.AddCondition(Mode::If, 0.0f, S(A::kCover)); });
    base.AddTransition(S(Clip::kCover), S(kLocomotion))
        .AddCondition(Mode::IfNot, 0.0f, S(A::kCover))
        .SetDuration(0.25f);

    base.AddTransition(S(kLocomotion), S(kCrouching))
        .AddCondition(Mode::If, 0.0f, S(A::kCrouch))
        .SetDuration(0.25f);
    base.AddTransition(S(kCrouching), S(kLocomotion))
        .AddCondition(Mode::IfNot, 0.0f, S(A::kCrouch))
        .SetDuration(0.25f);
}

void BuildUpper(AnimatorControllerLayer& upper, const CharacterClips& clips) {
    upper.AddState(S(kEmpty));
    upper.AddState(S(Clip::kHold), clips.Get(Clip::kHold));
    BlendTree aim = BlendTree::OneD(S(A::kAimVertical));
    // The parameter is an angle in degrees, so 30 gives an even mix of the level and the upward
    // aim.
    aim.AddChild(clips.Get(Clip::kAimDown), -60.0f)
        .AddChild(clips.Get(Clip::kAim), 0.0f)
        .AddChild(clips.Get(Clip::kAimUp), 60.0f);
    upper.AddBlendTreeState(S(Clip::kAim), std::move(aim));
    for (const std::string_view name :
         {Clip::kFire, Clip::kReload, Clip::kMelee, Clip::kThrow, Clip::kHit, Clip::kHeal}) {
        upper.AddState(S(name), clips.Get(name));
    }
    // A hit on the move stumbles the way the character was going ("GetHitMove": 0 ahead, 90 right).
    BlendTree stumble = BlendTree::OneD(S(A::kGetHitMove));
    // The backward clip sits at both ends because -180 and 180 are the same direction, so there is
    // no jump where the angle wraps. At 135 the result is half right and half back.
    stumble.AddChild(clips.Get(Clip::kHitMovingBack), -180.0f)
        .AddChild(clips.Get(Clip::kHitMovingLeft), -90.0f)
        .AddChild(clips.Get(Clip::kHitMoving), 0.0f)
        .AddChild(clips.Get(Clip::kHitMovingRight), 90.0f)
        .AddChild(clips.Get(Clip::kHitMovingBack), 180.0f);
    upper.AddBlendTreeState(S(Clip::kHitMoving), std::move(stumble));

    // Carrying and aiming follow the flags.
    for (const std::string_view source : {kEmpty, Clip::kHold}) {
        upper.AddTransition(S(source), S(Clip::kAim))
            .AddCondition(Mode::If, 0.0f, S(A::kAim))
            .SetDuration(0.15f);
    }
    upper.AddTransition(S(kEmpty), S(Clip::kHold))
        .AddCondition(Mode::If, 0.0f, S(A::kIsEquipped))
        .SetDuration(0.25f);
    // The two exits from aiming differ only in the equipped flag, so exactly one of them applies
    // once the aim flag clears.
    upper.AddTransition(S(Clip::kAim), S(Clip::kHold))
        .AddCondition(Mode::IfNot, 0.0f, S(A::kAim))
        .AddCondition(Mode::If, 0.0f, S(A::kIsEquipped))
        .SetDuration(0.2f);
    upper.AddTransition(S(Clip::kAim), S(kEmpty))
        .AddCondition(Mode::IfNot, 0.0f, S(A::kAim))
        .AddCondition(Mode::IfNot, 0.0f, S(A::kIsEquipped))
        .SetDuration(0.25f);
    upper.AddTransition(S(Clip::kHold), S(kEmpty))
        .AddCondition(Mode::IfNot, 0.0f, S(A::kIsEquipped))
        .SetDuration(0.25f);

    // Actions cut in from any state; a hit on the move staggers instead of flinching.
    upper.AddAnyStateTransition(S(Clip::kHitMoving))
        .AddCondition(Mode::If, 0.0f, S(A::kGetHit))
        .AddCondition(Mode::Less, -0.5f, S(A::kGetHitType))
        .SetDuration(0.05f);
    // Uses the same trigger as the stumble above but does not test the type, so it has to come
    // second: a type of -1 stumbles, and 0 gets this flinch.
    upper.AddAnyStateTransition(S(Clip::kHit)).AddCondition(Mode::If, 0.0f, S(A::kGetHit)).SetDuration(0.05f);
    upper.AddAnyStateTransition(S(Clip::kFire)).AddCondition(Mode::If, 0.0f, S(A::kFire)).SetDuration(0.03f);
    const std::pair<std::string_view, std::string_view> once[] = {{A::kReload, Clip::kReload},
                                                                  {A::kMelee, Clip::kMelee},
                                                                  {A::kGrenade, Clip::kThrow},
                                                                  {A::kGiveHeal, Clip::kHeal}};
    // Turning off the transition to self keeps a repeated trigger from starting the clip over
    // while it is still playing.
    for (const auto& [trigger, state] : once) {
        upper.AddAnyStateTransition(S(state))
            .AddCondition(Mode::If, 0.0f, S(trigger))
            .SetDuration(0.12f)
            .canTransitionToSelf = false;
    }
    // ...and go back to what the flags ask for when done.
    for (const std::string_view action : {Clip::kFire, Clip::kReload, Clip::kMelee, Clip::kThrow, Clip::kHit,
                                          Clip::kHitMoving, Clip::kHeal}) {
        // The three ways back are ordered from the most to the least specific: aiming wins over
        // carrying, and the last one has no condition and takes what remains. Each waits for the
        // clip to end.
        upper.AddTransition(S(action), S(Clip::kAim))
            .AddCondition(Mode::If, 0.0f, S(A::kAim))
            .SetExitTime(1.0f)
            .SetDuration(0.12f);
        upper.AddTransition(S(action), S(Clip::kHold))
            .AddCondition(Mode::If, 0.0f, S(A::kIsEquipped))
            .SetExitTime(1.0f)
            .SetDuration(0.15f);
        upper.AddTransition(S(action), S(kEmpty)).SetExitTime(1.0f).SetDuration(0.2f);
    }
}

}  // namespace character_animator
}  // namespace

// Builds a new controller on each call. The base layer is already there and the upper one is added
// after it, an order that has to match kBaseLayer and kUpperLayer, by which the other methods
// address them.
std::shared_ptr<AnimatorController> CharacterAnimator::CreateController(const CharacterClips& clips) {
    auto controller = std::make_shared<AnimatorController>("Character");
    character_animator::AddParameters(*controller);
    character_animator::BuildBase(controller->layer(kBaseLayer), clips);
    character_animator::BuildUpper(controller->AddLayer("UpperBody", 1.0f, AvatarMask::UpperBody()), clips);
    return controller;
}

// Built on the first call for the current app; later calls return the same controller. It is
// handed out as const because a change would show on every character using it.
std::shared_ptr<const AnimatorController> CharacterAnimator::SharedController() {
    auto& slot = App::Current().Slot<character_animator::SharedControllerSlot>();
    if (!slot.controller) {
        slot.controller = CreateController(CharacterClips::Build());
    }
    return slot.controller;
}

// Can be called again on the same object: an Animator, a controller or a CharacterAnimator that is
// already there is kept, so a model with its own controller does not lose it.
CharacterAnimator& CharacterAnimator::Attach(GameObject& modelRoot) {
    Animator* animator = modelRoot.GetComponent<Animator>();
    if (animator == nullptr) {
        animator = &modelRoot.AddComponent<Animator>();
    }
    if (animator->runtimeAnimatorController() == nullptr) {
        animator->SetController(SharedController());
    }
    if (CharacterAnimator* existing = modelRoot.GetComponent<CharacterAnimator>()) {
        return *existing;
    }
    CharacterAnimator& self = modelRoot.AddComponent<CharacterAnimator>();
    self.m_animator = animator;
    return self;
}

// Looks the component up again when the stored handle is empty, which also covers a
// CharacterAnimator that was not added through Attach.
Animator* CharacterAnimator::animator() {
    if (m_animator.get() == nullptr) {
        m_animator = gameObject().GetComponent<Animator>();
    }
    return m_animator.get();
}

bool CharacterAnimator::wholeBodyMove() const {
    const Animator* a = m_animator.get();
    // The method is const and cannot store what it finds, so it looks the component up for this
    // call only.
    if (a == nullptr) {
        a = gameObject().GetComponent<Animator>();
    }
    if (a == nullptr || a->layerCount() <= kUpperLayer) {
        return false;
    }
    // During a transition the state being entered counts, so the upper layer starts to fade as the
    // move begins and returns as soon as the move is being left.
    const std::string playing = a->IsInTransition(kBaseLayer)
                                    ? a->GetNextAnimatorStateInfo(kBaseLayer).name
                                    : a->GetCurrentAnimatorStateInfo(kBaseLayer).name;
    return std::find(std::begin(character_animator::kWholeBody), std::end(character_animator::kWholeBody),
                     playing) != std::end(character_animator::kWholeBody);
}

void CharacterAnimator::Update() {
    Animator* a = animator();
    if (a == nullptr || a->layerCount() <= kUpperLayer) {
        return;
    }
    // Dead once: a death reported again while dying or dead is not kept for after a revive.
    const bool dying = a->GetCurrentAnimatorStateInfo(kBaseLayer).IsName(CharacterClipNames::kDeath) ||
                       a->GetNextAnimatorStateInfo(kBaseLayer).IsName(CharacterClipNames::kDeath);
    if (dying) {
        a->ResetTrigger(kIsDead);
    }
    const float target = wholeBodyMove() ? 0.0f : 1.0f;
    const float weight = a->GetLayerWeight(kUpperLayer);
    // A full fade takes kUpperFade seconds at any frame rate. The min and max below stop the
    // weight at its target: from 0.95 a step of 0.1 gives 1, not 1.05.
    const float step = Time::deltaTime() / kUpperFade;
    a->SetLayerWeight(kUpperLayer,
                      weight < target ? std::min(target, weight + step) : std::max(target, weight - step));
}

}  // namespace sky
