#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/zk_RelayHelper.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace sky {
class Material;
class Texture;
}  // namespace sky

// Sets a player object up for who holds it: the owner names it after the local nickname, takes the
// local team and its hands' colours, and drops what only copies need; a copy drops what only the
// owner needs (the first-person rig) and is tagged "Remote".
class zk_PlayerSettings final : public zk_RelayHelper {
public:
    static constexpr const char* LocalTag = "Player";

    struct Hands {
        std::shared_ptr<sky::Material> SlevesMat;
        std::shared_ptr<sky::Material> GlovesMat;
        sky::Color SlevesDelta{0.78f, 0.24f, 0.2f, 1.0f};
        sky::Color GlovesDelta{0.2f, 0.12f, 0.1f, 1.0f};
        sky::Color SlevesRecon{0.2f, 0.62f, 0.28f, 1.0f};
        sky::Color GlovesRecon{0.16f, 0.16f, 0.18f, 1.0f};
        bool useEffect = true;
        sky::Color HandsInitColor{1.0f, 1.0f, 1.0f, 1.0f};
        sky::Color mBettewColor{0.1f, 0.1f, 1.0f, 1.0f};
    };
    struct SendMessage {
        sky::Ref<sky::Behaviour> m_script;
        std::string m_method;
    };

    std::string RemoteTag = "Remote";
    Team m_Team = Team::All;
    std::vector<sky::Ref<sky::Behaviour>> LocalDisabledScripts;
    std::vector<sky::Ref<sky::Behaviour>> RemoteDisabledScripts;
    std::vector<sky::Ref<sky::GameObject>> Local_DesactiveObjects;
    std::vector<sky::Ref<sky::GameObject>> RemoteDesactiveObjects;
    std::vector<SendMessage> m_SendMessage;
    Hands m_hands;

    // Owned here (or not in a room at all).
    bool IsOwner() const;

    void Awake() override;

    std::string TypeName() const override { return "zk_PlayerSettings"; }

private:
    sky::Routine HandsBlink();
};
