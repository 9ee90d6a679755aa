#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
class Image;
}  // namespace sky

// Draws an item's icon in code, as flat coloured blocks inside the rectangle of its object's image:
// the panel names the icon by the image's sprite ("icon_arma_17", "icon_bala_3", "icon_cura", ...)
// and this redraws the blocks whenever that name changes. The image itself stays clear, so an icon
// never needs a picture file.
class ItemIcon : public sky::Behaviour {
public:
    std::string TypeName() const override { return "ItemIcon"; }

    // One block, in units of the icon's grid (x right, y up), and its colour.
    struct Part {
        float x;
        float y;
        float width;
        float height;
        sky::Color color;
    };
    struct Shape {
        float gridWidth = 10.0f;
        float gridHeight = 10.0f;
        std::vector<Part> parts;
    };

    static std::string WeaponSprite(int weaponId);  // "icon_arma_17"; 0 is the empty slot
    static std::string AmmoSprite(int ammoType);    // "icon_bala_3"
    static constexpr std::string_view kHeal = "icon_cura";
    static constexpr std::string_view kGrenade = "icon_granada";
    static constexpr std::string_view kHelmet = "icon_capacete";
    static constexpr std::string_view kVest = "icon_colete";
    static constexpr std::string_view kBackpack = "icon_mochila";
    static constexpr std::string_view kTrash = "icon_lixeira";

    // The blocks of a named icon; none for unknown names and the empty slot.
    static Shape ShapeOf(std::string_view sprite);
    // The colour of an ammunition type's rounds, 1 to 5.
    static sky::Color AmmoColor(int ammoType);

    void Awake() override;
    void LateUpdate() override;

    // Redraws now (the panel's builder calls it so the first frame already shows the icon).
    void Redraw();
    const std::string& drawn() const { return m_drawn; }
    int partCount() const { return static_cast<int>(m_parts.size()); }

private:
    sky::Image* OwnImage();

    std::string m_drawn;
    bool m_hasDrawn = false;
    std::vector<sky::Ref<sky::GameObject>> m_parts;
};
