/*
 * Builds characters that wear the store's outfit and registers them as a player and a bot
 * template. DressCharacter makes the model with its items and the dresser; BuildDressedCharacter
 * calls it and then adds a RelayView that observes the dresser and three more components. The
 * number passed down as `bot`, 0 or 2, is all that differs between the two templates.
 */
#include "content/templates/OutfitTemplates.h"

#include <string>

#include "charkit/CharacterModel.h"
#include "content/models/OutfitModels.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/TextMesh.h"
#include "platform/relay/RelayView.h"
#include "store/controleIma.h"
#include "store/controledeloja2.h"
#include "store/customize.h"
#include "store/relayTeste2.h"

namespace content {

// The model has to come first, because the items are added to it.
controledeloja2& DressCharacter(sky::GameObject& root, const int bot) {
    sky::CharacterModel& model = sky::CharacterModel::Build(root);
    AddOutfitItems(model, OutfitSet::Match);
    controledeloja2& dresser = root.AddComponent<controledeloja2>();
    dresser.bot = bot;
    return dresser;
}

void BuildDressedCharacter(sky::GameObject& root, const int bot) {
    controledeloja2& dresser = DressCharacter(root, bot);
    sky::RelayView& view = root.AddComponent<sky::RelayView>();
    view.AddObserved(dresser);
    view.AddObserved(root.AddComponent<customize>());
    view.AddObserved(root.AddComponent<relayTeste2>());

    // The test value floats over the head: a 3D text and two markers.
    sky::GameObject& panel = sky::GameObject::Create("TestPanel");
    panel.transform().SetParent(&root.transform(), false);
    // The panel floats 0.25 above the model's height, and the markers sit another 0.2 above the
    // panel.
    panel.transform().SetLocalPosition({0.0f, sky::CharacterModel::kHeight + 0.25f, 0.0f});
    controleIma& test = root.AddComponent<controleIma>();
    test.te1 = panel.AddComponent<sky::TextMesh>();
    // Both markers take the same spot and differ in shape and colour: true makes the green sphere
    // for obj1, false the red cube for obj2.
    for (const bool first : {true, false}) {
        sky::GameObject& marker =
            sky::CreatePrimitive(first ? sky::PrimitiveType::Sphere : sky::PrimitiveType::Cube);
        marker.SetName(first ? "obj1" : "obj2");
        marker.transform().SetParent(&panel.transform(), false);
        marker.transform().SetLocalPosition({0.0f, 0.2f, 0.0f});
        marker.transform().SetLocalScale(sky::Vector3(0.12f));
        marker.GetComponent<sky::MeshRenderer>()->material()->SetColor(
            first ? sky::Color{0.2f, 0.85f, 0.3f, 1.0f} : sky::Color{0.9f, 0.25f, 0.2f, 1.0f});
        (first ? test.obj1 : test.obj2) = marker;
    }
    // The component is observed last, once te1, obj1 and obj2 are filled in, so the view is not
    // given one that is half set up.
    view.AddObserved(test);
}

void RegisterOutfitTemplates(sky::App& app) {
    app.templates().Register(std::string(kDressedPlayer),
                             [](sky::GameObject& root) { BuildDressedCharacter(root, 0); });
    app.templates().Register(std::string(kDressedBot),
                             [](sky::GameObject& root) { BuildDressedCharacter(root, 2); });
}

}  // namespace content
