#include "match/ZoneCharacterDamage.h"

#include "charkit/CharacterAI.h"
#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/CharacterRegistry.h"
#include "charkit/HitInfo.h"
#include "match/CharacterDescent.h"
#include "match/ZoneSeeker.h"
#include "match/ZoneState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayView.h"

ZoneCharacterDamage::ZoneCharacterDamage() {
    RegisterOperation("Tick", &ZoneCharacterDamage::Tick);
}

void ZoneCharacterDamage::Start() {
    InvokeRepeating("Tick", Interval, Interval > 0.0f ? Interval : 2.0f);
}

void ZoneCharacterDamage::Tick() {
    const ZoneState& zone = ZoneState::Current();
    if (!zone.present || Damage <= 0.0f) {
        return;
    }
    // The characters this client moves are in the kit's registry; the others' owners hurt them.
    const std::vector<sky::CharacterMotor*> characters = sky::CharacterRegistry::Current().characters();
    for (sky::CharacterMotor* motor : characters) {
        sky::GameObject& character = motor->gameObject();
        sky::CharacterHealth* health = character.GetComponent<sky::CharacterHealth>();
        if (health == nullptr || health->isDead() || !health->TakesDamage) {
            continue;
        }
        const sky::RelayView* view = character.GetComponent<sky::RelayView>();
        if (view != nullptr && !view->isMine()) {
            continue;
        }
        // In the aircraft or in the air no one is hurt: the zone is a thing of the ground.
        if (const CharacterDescent* descent = character.GetComponent<CharacterDescent>();
            descent != nullptr && descent->passo != CharacterDescent::kLanded) {
            continue;
        }
        // Whoever the bot mind drives also heeds the zone.
        if (character.GetComponent<sky::CharacterAI>() != nullptr &&
            character.GetComponent<ZoneSeeker>() == nullptr) {
            character.AddComponent<ZoneSeeker>();
        }
        const sky::Vector3 at = character.transform().position();
        if (zone.Inside(at)) {
            continue;
        }
        sky::HitInfo hit;
        hit.position = at;
        hit.damage = Damage;
        hit.target = &character;
        hit.type = kZoneHit;
        health->ApplyHit(hit);
    }
}
