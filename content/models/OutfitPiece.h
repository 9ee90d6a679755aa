#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "charkit/CharacterModel.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace content {

// One wearable item of a character: what it adds besides its own meshes. While it is shown it paints
// body regions of its model (a shirt colours the sleeves and the belly, trousers the legs, a skin tone
// the skin) and shows parts hung on other bones (a sleeve cuff, a knee patch), so the whole garment
// follows the bones it covers and comes and goes as one object.
class OutfitPiece : public sky::Behaviour {
public:
    struct Paint {
        sky::CharacterPaint region = sky::CharacterPaint::Shirt;
        sky::Color color;
    };

    sky::Ref<sky::CharacterModel> model;
    std::vector<Paint> paints;
    std::vector<sky::Ref<sky::GameObject>> linked;
    // The model's own colours, put back when the item comes off.
    sky::CharacterColors bare;
    // Which item painted each region last, shared by every item of one model (never dereferenced).
    using Painters = std::array<const OutfitPiece*, sky::CharacterModel::kPaints.size()>;
    std::shared_ptr<Painters> painters;

    void OnEnable() override;
    void OnDisable() override;

    std::string TypeName() const override { return "OutfitPiece"; }
};

}  // namespace content
