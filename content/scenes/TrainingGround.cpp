#include "content/scenes/TrainingGround.h"

#include <fmt/format.h>

#include "core/PlayerProperties.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"

namespace content {

TrainingGround::TrainingGround() {
    RegisterOperation("ChangeTeam", &TrainingGround::ChangeTeam);
}

void TrainingGround::ChangeTeam() {
    const Team team = GetTeamEnum(sky::RelayNetwork::LocalPlayer());
    if (zk_UIReferences* ui = UIReferences.get()) {
        ui->JoinTeam(team == Team::Recon ? 1 : 2);
    }
}

void TrainingGround::ShowScores(const int team1, const int team2) {
    if (sky::Text* text = ScoreText.get()) {
        text->SetText(fmt::format("DELTA  {}  :  {}  RECON", team1, team2));
    }
}

void TrainingGround::Update() {
    const Team team = GetTeamEnum(sky::RelayNetwork::LocalPlayer());
    if (sky::GameObject* hud = FirstPersonHud.get();
        hud != nullptr && hud->activeSelf() != (team == Team::Recon)) {
        hud->SetActive(team == Team::Recon);
    }
    sky::Text* text = TeamText.get();
    if (text == nullptr) {
        return;
    }
    const std::string label = team == Team::Delta   ? "TEAM DELTA"
                              : team == Team::Recon ? "TEAM RECON"
                                                    : "NO TEAM";
    if (text->text() != label) {
        text->SetText(label);
        // The team's colour, lightened to read on the dark panel.
        const sky::Color color = team == Team::Delta || team == Team::Recon
                                     ? PlayerProperties::GetTeamColor(team)
                                     : sky::Color::White();
        text->SetColor({0.5f + color.r * 0.5f, 0.5f + color.g * 0.5f, 0.5f + color.b * 0.5f, 1.0f});
    }
}

}  // namespace content
