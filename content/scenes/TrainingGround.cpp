#include "content/scenes/TrainingGround.h"

#include <fmt/format.h>

#include "core/PlayerProperties.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"
#include "player/zk_KillCam.h"
#include "player/zk_Ragdoll.h"

namespace content {

namespace {

// What a fallen battle-royale character leaves on the training ground: no body of its own (the
// character lies where it fell), only the kill camera behind and above it until the respawn.
void BuildDeltaRagdoll(sky::GameObject& root) {
    zk_Ragdoll& ragdoll = root.AddComponent<zk_Ragdoll>();
    sky::GameObject& cameraObject = sky::GameObject::Create("KillCam");
    cameraObject.transform().SetParent(&root.transform(), false);
    cameraObject.transform().SetLocalPosition({0.0f, 3.2f, -4.5f});
    cameraObject.transform().SetLocalRotation(sky::Quat::Euler(25.0f, 0.0f, 0.0f));
    cameraObject.SetTag("MainCamera");
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetNearClipPlane(0.05f);
    // Over the fallen character's own camera, which stays until the character goes.
    camera.SetDepth(5.0f);
    cameraObject.AddComponent<sky::AudioListener>();
    zk_KillCam& cam = cameraObject.AddComponent<zk_KillCam>();
    cam.Provide = root.transform();
    cam.TagTargets = "Remote";
    cam.SetEnabled(false);
    ragdoll.KillCam = cam;
}

}  // namespace

void RegisterTrainingGroundTemplates(sky::App& app) {
    app.templates().Register("RagdollDelta", [](sky::GameObject& root) { BuildDeltaRagdoll(root); });
}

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
    for (const sky::Ref<sky::GameObject>& ref : FirstPersonHud) {
        if (sky::GameObject* hud = ref.get(); hud != nullptr && hud->activeSelf() != (team == Team::Recon)) {
            hud->SetActive(team == Team::Recon);
        }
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
