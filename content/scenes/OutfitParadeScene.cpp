/*
 * Six characters are lined up before a fixed camera, each in an outfit from a constant table.
 * Every one is built while inactive, dressed, handed its table row and posed, and only then
 * activated. The row is applied in ParadeLook::Start and not by the builder, since the dresser's
 * own start reads the stored gender and would undo an earlier choice.
 */
#include "content/scenes/OutfitParadeScene.h"

#include <array>
#include <string>

#include "charkit/CharacterModel.h"
#include "content/templates/OutfitTemplates.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "store/controledeloja2.h"

namespace content {

namespace {
// Named inside, so the helpers stay apart from the other scenes compiled in the same batch.
namespace outfit_parade {

// genero, shirt, trousers, shoes, hair, mask, body variant, helmet, vest, backpack
struct Look {
    // The rows of kLooks fill these by position, and all are int, so a swapped pair compiles
    // without complaint. Keep both in the same order.
    int genero, shirt, trousers, shoes, hair, mask, variant, helmet, vest, backpack;
};

// The second row, for example, reads as genero 0, shirt 4, trousers 2, shoes 5, hair 3, no change
// of order for mask 0 and variant 3, then helmet 2, vest 0 and backpack 1.
constexpr std::array<Look, 6> kLooks{{
    {1, 6, 1, 3, 1, 2, 1, 0, 2, 3},
    {0, 4, 2, 5, 3, 0, 3, 2, 0, 1},
    {1, 12, 3, 7, 6, 4, 4, 3, 5, 6},
    {0, 9, 1, 10, 5, 1, 0, 0, 1, 0},
    {1, 17, 2, 2, 7, 9, 5, 4, 6, 2},
    {0, 14, 4, 13, 4, 3, 2, 1, 3, 5},
}};

// Shirt, trousers and variant have a separate field for each genero, and only the matching one is
// written. The second row sets index to 4, index_F_calca to 2 and escolhaF to 3, leaving the M
// fields alone.
void Wear(controledeloja2& dresser, const Look& look) {
    dresser.genero = look.genero;
    (look.genero == 1 ? dresser.index_M_camisa : dresser.index) = look.shirt;
    (look.genero == 1 ? dresser.index_M_calca : dresser.index_F_calca) = look.trousers;
    dresser.sapato = look.shoes;
    dresser.cabelo = look.hair;
    dresser.mask = look.mask;
    (look.genero == 1 ? dresser.escolhaM : dresser.escolhaF) = look.variant;
    dresser.hat_use = look.helmet;
    dresser.colete_use = look.vest;
    dresser.mochila_use = look.backpack;
}

// Puts its look on the character once the dresser has started (which reads the stored gender).
class ParadeLook : public sky::Behaviour {
public:
    // All zeros until the builder assigns a row, which must happen before the character is
    // activated.
    Look look{};

    void Start() override {
        // Without a dresser on the same object the look is dropped silently.
        if (controledeloja2* dresser = gameObject().GetComponent<controledeloja2>()) {
            Wear(*dresser, look);
        }
    }

    std::string TypeName() const override { return "ParadeLook"; }
};

}  // namespace outfit_parade
}  // namespace

void BuildOutfitParadeScene() {
    using namespace outfit_parade;
    sky::GameObject& cameraObject = sky::GameObject::Create("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.0f, 1.25f, 6.2f});
    // Turned by 180 degrees to look towards -z, so +x is on the left of the picture and
    // Character1, at x = 2.5, stands leftmost.
    cameraObject.transform().SetRotation(sky::Quat::Euler(4.0f, 180.0f, 0.0f));
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetFieldOfView(40.0f);
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.55f, 0.72f, 0.88f, 1.0f});
    sky::GameObject& sun = sky::GameObject::Create("Sun");
    sun.transform().SetRotation(sky::Quat::Euler(40.0f, 150.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);
    sky::GameObject& ground = sky::CreatePrimitive(sky::PrimitiveType::Cube);
    ground.SetName("Ground");
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.transform().SetLocalScale({20.0f, 1.0f, 10.0f});
    ground.GetComponent<sky::MeshRenderer>()->material()->SetColor({0.36f, 0.56f, 0.28f, 1.0f});

    for (std::size_t i = 0; i < kLooks.size(); ++i) {
        sky::GameObject& character = sky::GameObject::Create("Character" + std::to_string(i + 1));
        // Inactive, so that no Start runs on a half-built character.
        character.SetActive(false);
        // One unit apart, from 2.5 down to -2.5. The 2.5 centres exactly six; another number of
        // looks needs another start.
        character.transform().SetPosition({2.5f - static_cast<float>(i), 0.0f, 0.0f});
        // Turned a little, so that the backpack shows beside the body.
        character.transform().SetRotation(sky::Quat::Euler(0.0f, i % 2 == 0 ? 25.0f : -25.0f, 0.0f));
        // Neither the store's keys nor a draw: the outfit set here.
        DressCharacter(character, 1);
        character.AddComponent<ParadeLook>().look = kLooks[i];
        // Dereferenced directly, so the model must be on the character once DressCharacter
        // returns.
        sky::CharacterModel& model = *character.GetComponent<sky::CharacterModel>();
        // The two arms mirror each other, hence the opposite signs.
        model.bone(sky::HumanBodyBones::LeftUpperArm)->SetLocalRotation(sky::Quat::Euler(0, 0, 72));
        model.bone(sky::HumanBodyBones::RightUpperArm)->SetLocalRotation(sky::Quat::Euler(0, 0, -72));
        character.SetActive(true);
    }
}

}  // namespace content
