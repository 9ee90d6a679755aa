/*
 * Turns a sprite name into a list of coloured rectangles and builds one child object for each.
 * ShapeOf reads the name: a numbered weapon or ammunition name goes to a drawing function, a fixed
 * name to its own list, and anything else gives an empty shape. Redraw removes the previous blocks
 * and lays out the new ones as fractions of the parent, while LateUpdate calls it when the image's
 * name differs from the one last drawn. Coordinates are grid units until Redraw divides them by
 * the shape's grid size.
 */
#include "inventory-ui/ItemIcon.h"

#include <array>

#include "inventory-ui/InventoryWeapons.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace {

using sky::Color;
using Part = ItemIcon::Part;
using Shape = ItemIcon::Shape;
using InventoryWeapons::WeaponClass;

// Both prefixes serve to build names and to parse them, so the two directions stay in step when
// one is changed.
constexpr std::string_view kWeaponPrefix = "icon_arma_";
constexpr std::string_view kAmmoPrefix = "icon_bala_";

constexpr Color kMetal{0.16f, 0.18f, 0.22f, 1.0f};
constexpr Color kSteel{0.36f, 0.40f, 0.46f, 1.0f};
constexpr Color kSilver{0.84f, 0.87f, 0.92f, 1.0f};
constexpr Color kWood{0.62f, 0.36f, 0.16f, 1.0f};
constexpr Color kLightWood{0.86f, 0.62f, 0.34f, 1.0f};
constexpr Color kBrass{0.95f, 0.74f, 0.22f, 1.0f};
constexpr Color kCopper{0.86f, 0.46f, 0.22f, 1.0f};

// The accent of each weapon of a class, so that two weapons of one class tell apart at a glance.
constexpr std::array<Color, 9> kAccents{{
    {0.20f, 0.62f, 0.95f, 1.0f},
    {0.95f, 0.35f, 0.25f, 1.0f},
    {0.35f, 0.80f, 0.35f, 1.0f},
    {0.95f, 0.75f, 0.15f, 1.0f},
    {0.70f, 0.40f, 0.90f, 1.0f},
    {0.15f, 0.80f, 0.75f, 1.0f},
    {0.95f, 0.50f, 0.75f, 1.0f},
    {0.55f, 0.60f, 0.30f, 1.0f},
    {0.95f, 0.55f, 0.10f, 1.0f},
}};

// The index is the weapon's place in its class: 17 is a rifle, rifles start at 13, so it takes
// entry 4. The largest class has nine weapons, as many as there are accents, so no two weapons of
// a class share one; a tenth would wrap round to the first.
Color Accent(const int weaponId) {
    const int first = InventoryWeapons::FirstOf(InventoryWeapons::ClassOf(weaponId));
    return kAccents[static_cast<std::size_t>(weaponId - first) % kAccents.size()];
}

// A weapon's grid is twice as wide as high. Parts should stay within 20 by 10, since Redraw does
// not clip and a larger coordinate lands outside the image. Lists run from back to front, with
// details after the body they cover.
Shape Weapon(std::vector<Part> parts) {
    return Shape{20.0f, 10.0f, std::move(parts)};
}
Shape Square(std::vector<Part> parts) {
    return Shape{10.0f, 10.0f, std::move(parts)};
}

Shape Melee(const int id) {
    switch (id) {
        case 1:  // knife
            return Weapon({{2, 4, 5, 2, kMetal},
                           {7, 3.2f, 1, 3.6f, kSteel},
                           {8, 4, 9, 2.4f, kSilver},
                           {17, 4.4f, 1.2f, 1.6f, kSilver},
                           {3, 4.5f, 3, 1, Accent(id)}});
        case 2:  // machete
            return Weapon({{1.5f, 4, 4.5f, 2, kWood},
                           {6, 3.6f, 0.8f, 2.8f, kMetal},
                           {6.8f, 3.5f, 11, 3, kSilver},
                           {17.8f, 4.5f, 1, 2, kSilver},
                           {7, 5.8f, 10, 0.5f, Accent(id)}});
        case 3:  // bat
            return Weapon({{1.5f, 4.3f, 1, 1.4f, kMetal},
                           {2.5f, 4.5f, 5, 1, kLightWood},
                           {7.5f, 4.1f, 5, 1.8f, kLightWood},
                           {12.5f, 3.6f, 6, 2.8f, kLightWood},
                           {3, 4.5f, 2.5f, 1, Accent(id)}});
        case 4:  // crowbar
            return Weapon({{2.5f, 4.5f, 14, 1, Accent(id)},
                           {16.5f, 4.5f, 1, 2.8f, Accent(id)},
                           {15.5f, 6.7f, 1.6f, 0.8f, Accent(id)},
                           {1.5f, 3.5f, 1, 1.8f, kMetal}});
        // WeaponShape sends only 1 to 5 here, so this case is 5. A melee weapon added later would
        // be drawn as an axe until it has its own case.
        default:  // axe
            return Weapon({{2, 4.5f, 15, 1.1f, kWood},
                           {13, 5.6f, 4, 3.4f, kSilver},
                           {13.6f, 2.4f, 2.8f, 2.1f, kSilver},
                           {13, 8.2f, 4, 0.8f, Accent(id)}});
    }
}

Shape Pistol(const int id) {
    // The slide, the frame and the small block on top are measured from this end, so one number
    // shortens them together: the slide is 7.5 units long for 9 and 10 for the others.
    const float slideEnd = id == 9 ? 12.5f : 15.0f;
    std::vector<Part> parts{{5, 6, slideEnd - 5, 2.2f, id == 7 ? kSilver : kMetal},
                            {5, 5, slideEnd - 6, 1, kSteel},
                            {5, 1.2f, 3, 3.8f, kMetal},
                            {5.6f, 1.8f, 1.8f, 2.6f, Accent(id)},
                            {8, 3.8f, 2.2f, 0.6f, kSteel},
                            {slideEnd - 2.5f, 8.2f, 0.7f, 0.5f, kSteel}};
    if (id == 7) {  // the long barrel of the magnum
        // Begins where the slide stops and runs from 15 to 18, still inside the 20 units.
        parts.push_back({slideEnd, 6.5f, 3, 1.1f, kSilver});
    }
    if (id == 8) {
        // Added after the slide it decorates and set in from both its ends: it runs from 5.5 to 14
        // on a slide from 5 to 15.
        parts.push_back({5.5f, 6.6f, slideEnd - 6.5f, 0.6f, kBrass});
    }
    return Weapon(std::move(parts));
}

Shape Sniper(const int id) {
    // The two sniper rifles share one outline; the stock is wood for 10 and the accent colour for
    // the other, and the small accent block on the scope differs as well.
    return Weapon({{0.8f, 3, 4.2f, 3.2f, id == 10 ? kWood : Accent(id)},
                   {5, 4.4f, 6.5f, 2.2f, kMetal},
                   {11.5f, 5.2f, 8, 0.8f, kMetal},
                   {19, 5, 0.8f, 1.2f, kSteel},
                   {6, 7.1f, 5.5f, 1.3f, kMetal},
                   {5.6f, 7.3f, 0.6f, 0.9f, Accent(id)},
                   {7, 6.6f, 0.6f, 0.5f, kSteel},
                   {10, 6.6f, 0.6f, 0.5f, kSteel},
                   {8, 2.8f, 1.4f, 1.6f, kSteel},
                   {6, 2.6f, 1.3f, 1.8f, kMetal}});
}

// The class holds a single weapon, 12, so the accent here is the first of the table.
Shape Shotgun(const int id) {
    return Weapon({{0.8f, 3, 4.2f, 3.2f, kWood},
                   {5, 4, 4.5f, 2.6f, kMetal},
                   {9.5f, 5.6f, 9.7f, 1, kMetal},
                   {9.5f, 4.5f, 7.5f, 0.9f, kSteel},
                   {11, 4.1f, 3.5f, 1.6f, kLightWood},
                   {6, 2.4f, 1.3f, 1.6f, kMetal},
                   {5.5f, 6.6f, 3, 0.4f, Accent(id)}});
}

// All nine rifles share this outline and are told apart by two accent blocks, the strip along the
// stock and the piece in front of the body.
Shape Rifle(const int id) {
    return Weapon({{1, 3.6f, 3.6f, 2.6f, kMetal},
                   {1, 5.6f, 3.6f, 0.6f, Accent(id)},
                   {4.6f, 4.4f, 7.8f, 2.6f, kMetal},
                   {12.4f, 5.4f, 6.2f, 0.8f, kMetal},
                   {12.4f, 4.9f, 3.6f, 1.9f, Accent(id)},
                   {18.4f, 5.2f, 0.8f, 1.2f, kSteel},
                   {8.2f, 2.9f, 1.9f, 1.5f, kSteel},
                   {8.8f, 1.4f, 1.9f, 1.5f, kSteel},
                   {5.6f, 2.4f, 1.4f, 2, kMetal},
                   {6, 7, 4.6f, 0.7f, kSteel}});
}

// Only the strip along the upper body changes between the weapons of this class.
Shape Automatic(const int id) {
    return Weapon({{2, 5, 3.2f, 0.8f, kSteel},
                   {2, 3.8f, 0.8f, 2, kSteel},
                   {5.2f, 4.4f, 7.4f, 2.8f, kMetal},
                   {5.4f, 6.4f, 7, 0.6f, Accent(id)},
                   {12.6f, 5.4f, 3.6f, 0.8f, kMetal},
                   {9, 0.8f, 1.6f, 3.6f, kSteel},
                   {6.2f, 2.4f, 1.4f, 2, kMetal},
                   {15.6f, 5.2f, 0.6f, 1.2f, kSteel}});
}

Shape WeaponShape(const int id) {
    switch (InventoryWeapons::ClassOf(id)) {
        case WeaponClass::Melee:
            return Melee(id);
        case WeaponClass::Pistol:
            return Pistol(id);
        case WeaponClass::Sniper:
            return Sniper(id);
        case WeaponClass::Shotgun:
            return Shotgun(id);
        case WeaponClass::Rifle:
            return Rifle(id);
        case WeaponClass::Automatic:
            return Automatic(id);
        // Reached by the empty slot, 0, and by numbers above 29; both leave the switch and get a
        // shape without parts. With no default label, a compiler can warn when a new class is not
        // handled.
        case WeaponClass::None:
            break;
    }
    return Weapon({});
}

Shape AmmoShape(const int type) {
    const Color color = ItemIcon::AmmoColor(type);
    if (type == 4) {  // shells
        return Square({{2, 1.5f, 2.6f, 6.5f, color},
                       {2, 1.5f, 2.6f, 1.6f, kBrass},
                       {5.4f, 1.5f, 2.6f, 6.5f, color},
                       {5.4f, 1.5f, 2.6f, 1.6f, kBrass}});
    }
    // Two cartridges, each a brass case under a copper tip that narrows from 2 units to 1. Since
    // they look alike for these types, the last part, a band from x 2 to 8 across both, carries
    // the type's colour.
    return Square({{2, 1.2f, 2.4f, 4.8f, kBrass},
                   {2.2f, 6, 2, 1.6f, kCopper},
                   {2.7f, 7.6f, 1, 0.8f, kCopper},
                   {5.6f, 1.2f, 2.4f, 4.8f, kBrass},
                   {5.8f, 6, 2, 1.6f, kCopper},
                   {6.3f, 7.6f, 1, 0.8f, kCopper},
                   {2, 2.4f, 6, 0.9f, color}});
}

// Reads the one or two digits that follow the prefix, or gives -1. "icon_arma_17" goes 1, then 1 *
// 10 + 7 = 17; the bare prefix, three digits or a letter give -1. The length limit also keeps the
// value at 99 or below, so the sum cannot overflow.
int NumberAfter(const std::string_view sprite, const std::string_view prefix) {
    if (sprite.substr(0, prefix.size()) != prefix || sprite.size() == prefix.size() ||
        sprite.size() > prefix.size() + 2) {
        return -1;
    }
    int value = 0;
    for (const char c : sprite.substr(prefix.size())) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// The number is not checked: 0 gives "icon_arma_0", which ShapeOf turns into an empty shape.
std::string ItemIcon::WeaponSprite(const int weaponId) {
    return std::string(kWeaponPrefix) + std::to_string(weaponId);
}

std::string ItemIcon::AmmoSprite(const int ammoType) {
    return std::string(kAmmoPrefix) + std::to_string(ammoType);
}

sky::Color ItemIcon::AmmoColor(const int ammoType) {
    switch (ammoType) {
        case 1:
            return {0.98f, 0.82f, 0.20f, 1.0f};
        case 2:
            return {0.35f, 0.85f, 0.35f, 1.0f};
        case 3:
            return {0.30f, 0.60f, 1.00f, 1.0f};
        case 4:
            return {0.92f, 0.24f, 0.22f, 1.0f};
        // Type 5 is drawn in this colour, and so is a number outside 1 to 5 when a caller asks
        // directly.
        default:
            return {0.78f, 0.45f, 0.98f, 1.0f};
    }
}

ItemIcon::Shape ItemIcon::ShapeOf(const std::string_view sprite) {
    // A well-formed weapon name ends here even when its number is unknown, with an empty shape on
    // the weapon grid.
    if (const int id = NumberAfter(sprite, kWeaponPrefix); id >= 0) {
        return WeaponShape(id);
    }
    // A type outside 1 to 5 falls through, matches none of the fixed names and ends as the empty
    // square.
    if (const int type = NumberAfter(sprite, kAmmoPrefix); type >= 1 && type <= 5) {
        return AmmoShape(type);
    }
    const Color red{0.90f, 0.16f, 0.18f, 1.0f};
    const Color olive{0.42f, 0.52f, 0.26f, 1.0f};
    if (sprite == kHeal) {
        // The cross is two red bars, both centred on (5, 5), over a white box.
        return Square({{1, 1.5f, 8, 7, sky::Color::White()}, {4, 2.5f, 2, 5, red}, {2, 4, 6, 2, red}});
    }
    if (sprite == kGrenade) {
        // The two olive blocks, one taller and one wider, overlap so that the body's corners look
        // cut off.
        return Square({{3, 1, 4, 6, olive},
                       {2.4f, 2, 5.2f, 4, olive},
                       {3.6f, 3.6f, 2.8f, 0.5f, kMetal},
                       {4, 7, 2, 1, kMetal},
                       {5.6f, 7.1f, 2.6f, 0.7f, kSteel},
                       {7.6f, 6, 1, 1, kSilver}});
    }
    if (sprite == kHelmet) {
        // The dome is stacked from rows that narrow upwards, 8, 6, 5 and 3 units wide, each
        // starting where the one below ends.
        return Square({{1, 2.6f, 8, 0.8f, olive},
                       {2, 3.4f, 6, 2, olive},
                       {2.5f, 5.4f, 5, 1.4f, olive},
                       {3.5f, 6.8f, 3, 0.9f, olive},
                       {2, 3.4f, 6, 0.4f, kMetal}});
    }
    if (sprite == kVest) {
        const Color blue{0.26f, 0.40f, 0.62f, 1.0f};
        // The two shoulder pieces leave a gap from x 3.9 to 6.1 for the neck.
        return Square({{2.5f, 1, 5, 6.4f, blue},
                       {2.5f, 7.4f, 1.4f, 1.6f, blue},
                       {6.1f, 7.4f, 1.4f, 1.6f, blue},
                       {3, 2, 1.6f, 1.6f, kMetal},
                       {5.4f, 2, 1.6f, 1.6f, kMetal},
                       {2.5f, 4.4f, 5, 0.5f, kMetal}});
    }
    if (sprite == kBackpack) {
        const Color tan{0.78f, 0.62f, 0.36f, 1.0f};
        return Square({{2.5f, 1, 5, 7, tan},
                       {2.5f, 6, 5, 2, kWood},
                       {3.5f, 1.6f, 3, 2.6f, kWood},
                       {4, 8, 2, 1, kMetal}});
    }
    if (sprite == kTrash) {
        return Square({{2, 7, 6, 1, sky::Color::White()},
                       {4, 8, 2, 0.8f, sky::Color::White()},
                       {2.7f, 1, 4.6f, 5.6f, sky::Color::White()},
                       {3.7f, 2, 0.6f, 3.8f, red},
                       {4.7f, 2, 0.6f, 3.8f, red},
                       {5.7f, 2, 0.6f, 3.8f, red}});
    }
    return Square({});
}

sky::Image* ItemIcon::OwnImage() {
    return gameObject().GetComponent<sky::Image>();
}

void ItemIcon::Awake() {
    Redraw();
}

void ItemIcon::LateUpdate() {
    const sky::Image* image = OwnImage();
    // The flag covers a case the names cannot: m_drawn starts empty and would equal an empty
    // sprite name. It also stays false when Awake found no image, so an image added later is drawn
    // on the next pass.
    if (image != nullptr && (!m_hasDrawn || image->sprite() != m_drawn)) {
        Redraw();
    }
}

void ItemIcon::Redraw() {
    sky::Image* image = OwnImage();
    // Leaves before anything is cleared, so without an image the existing blocks and the
    // remembered name stay as they are.
    if (image == nullptr) {
        return;
    }
    for (const sky::Ref<sky::GameObject>& part : m_parts) {
        if (sky::GameObject* old = part.get()) {
            // Hidden first, so the old blocks do not show among the new ones should their
            // destruction complete only later.
            old->SetActive(false);
            sky::Object::Destroy(*old);
        }
    }
    m_parts.clear();
    m_drawn = image->sprite();
    m_hasDrawn = true;
    const Shape shape = ShapeOf(m_drawn);
    for (const Part& part : shape.parts) {
        sky::GameObject& block = sky::GameObject::Create("IconPart");
        block.transform().SetParent(&transform(), false);
        sky::RectTransform& rect = block.AddComponent<sky::RectTransform>();
        // Anchors are fractions of the parent, so the icon stretches with its rectangle. The
        // knife's blade, at x 8 and y 4 and 9 by 2.4 in size, runs from (0.4, 0.4) to (0.85,
        // 0.64).
        rect.SetAnchors({part.x / shape.gridWidth, part.y / shape.gridHeight},
                        {(part.x + part.width) / shape.gridWidth, (part.y + part.height) / shape.gridHeight});
        // With no extra size, the block fills exactly the area between its anchors.
        rect.SetSizeDelta({0.0f, 0.0f});
        sky::Image& fill = block.AddComponent<sky::Image>();
        fill.SetColor(part.color);
        // The blocks lie over the icon's image and would otherwise catch pointer hits meant for
        // what is beneath.
        fill.SetRaycastTarget(false);
        // Kept so that the next Redraw can find and remove the block.
        m_parts.emplace_back(block);
    }
}
