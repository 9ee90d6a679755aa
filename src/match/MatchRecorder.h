#pragma once

#include <memory>
#include <string>
#include <vector>

#include "charkit/HitInfo.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscriptions.h"

namespace sky {
class GameObject;
}

// Writes the match as this client sees it into the App's MatchRecord: every character that appears
// joins, every death is recorded with who dealt the last hit and how, and the damage of each
// character this client owns (the player's own, the master's bots) with who dealt it. A character's name in
// the record is its object's name, the owner's nickname for a player; a bot's carries its view id, which
// every client shares, since the bots' templates repeat.
class MatchRecorder : public sky::Behaviour {
public:
    MatchRecorder();
    // A copy watches for itself.
    MatchRecorder(const MatchRecorder& other);
    MatchRecorder& operator=(const MatchRecorder&) = delete;
    ~MatchRecorder() override;
    std::string TypeName() const override { return "MatchRecorder"; }

    void Start() override;
    void Update() override;

    // The record's name of a character (and of whoever holds `object`), empty for no character.
    static std::string ParticipantName(const sky::GameObject& object);
    // The record's cause of a hit of kind `type`.
    static std::string CauseName(int type);

private:
    struct Watched;
    void Watch(sky::GameObject& character);
    void OnHit(Watched& watched, const sky::HitInfo& hit);
    void OnDied(Watched& watched);
    bool Owned(const sky::GameObject& character) const;

    std::vector<std::unique_ptr<Watched>> m_watched;
    float m_lookIn = 0.0f;
};
