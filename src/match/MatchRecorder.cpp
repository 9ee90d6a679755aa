/*
 * Listens to the health components in the scene and turns their signals into match events. Start
 * empties the record, Update looks for new characters, and Watch writes a join and subscribes to
 * hits and death. OnHit remembers the last attacker and cause, which OnDied later names in the
 * death. Damage is written only for characters this client owns, but joins and deaths whoever owns
 * them; Merge drops the repeats.
 */
#include "match/MatchRecorder.h"

#include <algorithm>

#include "charkit/CharacterHealth.h"
#include "match/CharacterDescent.h"
#include "match/MatchRecord.h"
#include "match/NamedAfterOwner.h"
#include "match/ZoneCharacterDamage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayView.h"

// What the recorder remembers of one character. The callbacks hold a reference to it, so it lives
// on the heap, where its address stays the same while m_watched grows or shrinks.
struct MatchRecorder::Watched {
    sky::Ref<sky::GameObject> object;
    std::string name;
    sky::Subscriptions subscriptions;
    std::string lastAttacker;
    std::string lastCause;
    bool dead = false;
};

MatchRecorder::MatchRecorder() = default;
// Copies only the base: the watched entries belong to the original and its callbacks, so a copy
// starts with none and finds the characters itself.
MatchRecorder::MatchRecorder(const MatchRecorder& other) : sky::Behaviour(other) {}
MatchRecorder::~MatchRecorder() = default;

void MatchRecorder::Start() {
    // A new match on this device: what an earlier one left is not this one's.
    MatchRecord::Current().Clear();
}

// The search goes up through the parents, so a child object of a character gives the character's
// name; with no health above it the result is empty. "Soldier(Clone)" with view 12 becomes
// "Soldier#12", which tells apart characters made from one prefab. A character with
// NamedAfterOwner keeps its name as it is.
std::string MatchRecorder::ParticipantName(const sky::GameObject& object) {
    const sky::CharacterHealth* health = object.GetComponentInParent<sky::CharacterHealth>();
    if (health == nullptr) {
        return {};
    }
    const sky::GameObject& character = health->gameObject();
    if (character.GetComponent<NamedAfterOwner>() != nullptr) {
        return character.name();
    }
    std::string name = character.name();
    if (const std::size_t clone = name.find("(Clone)"); clone != std::string::npos) {
        name.erase(clone);
    }
    const sky::RelayView* view = character.GetComponent<sky::RelayView>();
    return view != nullptr ? name + "#" + std::to_string(view->viewID()) : name;
}

// The number is an index into the table, so the order of the names matters: unless it is the
// zone's number, 4 gives "rifle". Numbers outside the table keep their value in the text.
std::string MatchRecorder::CauseName(const int type) {
    static const char* const kWeapons[] = {"shotgun", "automatic", "sniper", "pistol",
                                           "rifle",   "grenade",   "melee"};
    if (type == ZoneCharacterDamage::kZoneHit) {
        return std::string(MatchRecord::kZone);
    }
    if (type >= 0 && type < static_cast<int>(std::size(kWeapons))) {
        return kWeapons[type];
    }
    return "weapon " + std::to_string(type);
}

bool MatchRecorder::Owned(const sky::GameObject& character) const {
    const sky::RelayView* view = character.GetComponent<sky::RelayView>();
    // A character without a network view has no other owner, so it counts as this client's.
    return view == nullptr || view->isMine();
}

void MatchRecorder::Update() {
    // Characters come by the network at any time, but fall for a while before anything can befall
    // them: a look every two seconds is soon enough, and a look at the whole scene is not cheap.
    m_lookIn -= sky::Time::deltaTime();
    // Entries whose object is gone are dropped on every frame, not just on the frames that search.
    std::erase_if(m_watched, [](const std::unique_ptr<Watched>& w) { return !w->object; });
    if (m_lookIn > 0.0f) {
        return;
    }
    m_lookIn = 2.0f;
    for (sky::CharacterHealth* health : sky::GameObject::FindObjectsOfType<sky::CharacterHealth>()) {
        sky::GameObject& character = health->gameObject();
        const bool known =
            std::any_of(m_watched.begin(), m_watched.end(),
                        [&](const std::unique_ptr<Watched>& w) { return w->object.get() == &character; });
        if (!known) {
            Watch(character);
        }
    }
}

void MatchRecorder::Watch(sky::GameObject& character) {
    // The character must carry its CharacterHealth itself, as the one found in Update does; the
    // pointer is used unchecked.
    sky::CharacterHealth* health = character.GetComponent<sky::CharacterHealth>();
    auto watched = std::make_unique<Watched>();
    watched->object = &character;
    watched->name = ParticipantName(character);
    // A character found already dead gets no join, and the flag makes both callbacks return at
    // once, but it stays listed so that Update does not pick it up again.
    watched->dead = health->isDead();
    // Still valid after the move into m_watched below, which moves the pointer and not the object.
    Watched& w = *watched;
    const CharacterDescent* descent = character.GetComponent<CharacterDescent>();
    const bool bot = character.CompareTag("Bot") || (descent != nullptr && descent->tipobot == 1);
    if (!watched->dead) {
        MatchRecord::Current().Join(MatchRecord::Now(), w.name, bot);
    }
    w.subscriptions.Keep(health->Hit.Subscribe([this, &w](const sky::HitInfo& hit) { OnHit(w, hit); }));
    w.subscriptions.Keep(health->Died.Subscribe([this, &w] { OnDied(w); }));
    m_watched.push_back(std::move(watched));
}

void MatchRecorder::OnHit(Watched& watched, const sky::HitInfo& hit) {
    if (watched.dead || !watched.object) {
        return;
    }
    // Every copy deals the same hits, so each client knows who dealt the last one; the damage is
    // written by the owner alone, so that merged records count it once.
    watched.lastAttacker = hit.attacker ? ParticipantName(*hit.attacker) : std::string();
    watched.lastCause = CauseName(hit.type);
    if (!Owned(*watched.object)) {
        return;
    }
    MatchRecord::Current().Damage(MatchRecord::Now(), watched.name, watched.lastAttacker, watched.lastCause,
                                  hit.damage);
}

void MatchRecorder::OnDied(Watched& watched) {
    if (watched.dead || !watched.object) {
        return;
    }
    // Set before the death is written, so a second death signal, or a late hit, adds nothing.
    watched.dead = true;
    // CauseName never returns an empty text, so an empty cause means that no hit was seen, and the
    // death is put down to a fall.
    const std::string cause = watched.lastCause.empty() ? std::string(MatchRecord::kFall) : watched.lastCause;
    MatchRecord::Current().Death(MatchRecord::Now(), watched.name, watched.lastAttacker, cause,
                                 watched.object->transform().position());
}
