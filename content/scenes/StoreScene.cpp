/*
 * Assembles the store: a 3D room with two mannequins, a row of weapon models and a camera rig, and
 * over it the interface that tries items on and buys them. The scene itself holds almost no
 * behaviour. Its builders create objects, hand references to them to three components on one
 * "Loja" object (the shop, the cart and the panel switcher), and wire buttons to those components
 * by operation name. That object stays inactive until the very end, so its components come to life
 * with their references filled.
 */
#include "content/scenes/StoreScene.h"

#include <string>
#include <vector>

#include "charkit/CharacterModel.h"
#include "content/models/OutfitModels.h"
#include "content/models/WeaponModels.h"
#include "content/scenes/ClickSounds.h"
#include "content/scenes/MenuWidgets.h"
#include "content/scenes/StoreCameraRig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/AnimationClip.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "store/Gerenciador.h"
#include "store/StoreCatalogue.h"
#include "store/StoreValueAssigner.h"
#include "store/controleloja.h"
#include "store/loja.h"

namespace content {

namespace {
// Named inside, so the helpers stay apart from the other scenes compiled in the same batch.
namespace store_scene {

using namespace widgets;
using sky::Color;
using sky::GameObject;
using sky::Vector2;
using sky::Vector3;

constexpr Color kGoldText{1.0f, 0.82f, 0.25f, 1.0f};
constexpr Color kTile{0.16f, 0.19f, 0.25f, 1.0f};
constexpr Color kTabOn{0.30f, 0.36f, 0.46f, 1.0f};
// Both the objects and the camera poses are placed relative to these two points, so moving one
// carries its camera shot along.
constexpr Vector3 kMannequinAt{0.0f, 0.12f, 0.0f};
constexpr Vector3 kWeaponStandAt{6.0f, 1.2f, 0.0f};

// The prices of one kind, item 1 first. Garments cost more the further down their list; a few
// basics are free.
std::vector<int> Prices(const int count, const int base, const int step, const int freeEvery = 0) {
    std::vector<int> prices;
    for (int i = 0; i < count; ++i) {
        // The test for freeEvery > 0 comes first, so the default of 0 means no free items and
        // never reaches the remainder by zero.
        const bool free = freeEvery > 0 && i % freeEvery == 0;
        // Prices climb for six items and then start over. With base 40, step 15 and freeEvery 7,
        // item 1 is free, item 2 costs 55, item 6 costs 115, item 7 is back to 40 and item 8 is
        // free.
        prices.push_back(free ? 0 : base + step * (i % 6));
    }
    return prices;
}

GameObject& Solid(const sky::PrimitiveType shape, const std::string& name, const Vector3& at,
                  const Vector3& size, const Color& color) {
    GameObject& object = sky::CreatePrimitive(shape);
    object.SetName(name);
    object.transform().SetPosition(at);
    object.transform().SetLocalScale(size);
    object.GetComponent<sky::MeshRenderer>()->material()->SetColor(color);
    return object;
}

// --- the 3D room: stand, mannequins, weapon stand, lights, camera rig ---

GameObject& Mannequin(GameObject& parent, const char* name, const float scale) {
    GameObject& root = GameObject::Create(name);
    root.transform().SetParent(&parent.transform(), false);
    root.transform().SetLocalScale(Vector3(scale));
    // The order matters here: the model has to exist before outfit items can be added to it and
    // before its bones can be turned.
    sky::CharacterModel& model = sky::CharacterModel::Build(root);
    AddOutfitItems(model, OutfitSet::Store);
    // A relaxed stand: the arms come down from the rig's T-pose.
    model.bone(sky::HumanBodyBones::LeftUpperArm)->SetLocalRotation(sky::Quat::Euler(0, 0, 72));
    model.bone(sky::HumanBodyBones::RightUpperArm)->SetLocalRotation(sky::Quat::Euler(0, 0, -72));
    // Left and right joints take the same angles with opposite signs, which keeps the pose
    // symmetrical.
    model.bone(sky::HumanBodyBones::LeftLowerArm)->SetLocalRotation(sky::Quat::Euler(0, -10, 0));
    model.bone(sky::HumanBodyBones::RightLowerArm)->SetLocalRotation(sky::Quat::Euler(0, 10, 0));
    // BuildStoreScene fetches this component back from each mannequin, because the skin buttons
    // call it directly.
    root.AddComponent<controleloja>();
    return root;
}

// Carries the room's objects from BuildRoom to the code that hands them to the shop. The pointers
// are plain handles for use while the scene is being built. The order of weapons is the weapon
// index used by the buttons too.
struct Room {
    GameObject* bonecos = nullptr;
    GameObject* sombraBoneco = nullptr;
    GameObject* homem = nullptr;
    GameObject* mulher = nullptr;
    GameObject* armas = nullptr;
    GameObject* sombraArma = nullptr;
    std::vector<GameObject*> weapons;
    sky::Animation* detalhe = nullptr;
};

// Builds everything that stands in the 3D world, then the camera and its poses. The camera looks
// towards -z, so the back wall at z = -3.2 closes the view and the screen's right is the world's
// -x.
Room BuildRoom() {
    Room room;
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(sky::Quat::Euler(42.0f, 160.0f, 0.0f));
    sky::Light& light = sun.AddComponent<sky::Light>();
    light.SetType(sky::LightType::Directional);
    light.SetIntensity(1.1f);

    Solid(sky::PrimitiveType::Cube, "Floor", {3.0f, -0.5f, 0.0f}, {24.0f, 1.0f, 14.0f},
          {0.30f, 0.33f, 0.42f, 1});
    Solid(sky::PrimitiveType::Cube, "BackWall", {3.0f, 3.0f, -3.2f}, {24.0f, 8.0f, 0.4f},
          {0.20f, 0.25f, 0.38f, 1});
    Solid(sky::PrimitiveType::Cube, "WallStripe", {3.0f, 0.9f, -2.98f}, {24.0f, 0.12f, 0.05f}, kButton);
    // Folded shirts on two shelves behind the stand.
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? 1.7f : -1.3f;
        Solid(sky::PrimitiveType::Cube, "Shelf" + std::to_string(i), {x, 2.3f, -2.9f}, {1.5f, 0.06f, 0.4f},
              {0.42f, 0.28f, 0.18f, 1});
        for (int j = 0; j < 3; ++j) {
            // Three shirts are centred on each shelf, 0.45 apart: the shelf at 1.7 holds them at
            // 1.25, 1.7 and 2.15. The colours run on across the shelves, items 1 to 3 on the first
            // and 4 to 6 on the second.
            const float bx = x - 0.45f + 0.45f * static_cast<float>(j);
            Solid(sky::PrimitiveType::Cube, "Folded" + std::to_string(i * 3 + j), {bx, 2.42f, -2.9f},
                  {0.34f, 0.18f, 0.3f}, ItemColor(BuyType::mshirt, i * 3 + j + 1));
        }
    }

    Solid(sky::PrimitiveType::Cylinder, "Stand", {0.0f, 0.06f, 0.0f}, {1.5f, 0.06f, 1.5f}, kButton);
    GameObject& bonecos = GameObject::Create("bonecos");
    bonecos.transform().SetPosition(kMannequinAt);
    room.bonecos = &bonecos;
    // Both mannequins are children of the same object with no offset of their own, so they occupy
    // one spot and the same camera poses fit either. The second is 5 percent smaller.
    room.homem = &Mannequin(bonecos, "homem1", 1.0f);
    room.mulher = &Mannequin(bonecos, "mulher1", 0.95f);
    room.sombraBoneco = &Solid(sky::PrimitiveType::Cylinder, "sombra_boneco", {0.0f, 0.125f, 0.0f},
                               {0.8f, 0.004f, 0.55f}, {0.10f, 0.08f, 0.06f, 1});

    Solid(sky::PrimitiveType::Cylinder, "WeaponStand", kWeaponStandAt - Vector3(0, 0.75f, 0),
          {0.4f, 0.45f, 0.4f}, {0.85f, 0.86f, 0.9f, 1});
    GameObject& armas = GameObject::Create("armas");
    armas.transform().SetPosition(kWeaponStandAt);
    // Side on, the muzzle to the screen's right, a little larger than life.
    armas.transform().SetRotation(sky::Quat::Euler(0.0f, -90.0f, 0.0f));
    armas.transform().SetLocalScale(Vector3(1.6f));
    room.armas = &armas;
    // Models are appended in index order, so weapons[i] is the model that the button for weapon i
    // asks for.
    for (int i = 0; i < kWeaponModelCount; ++i) {
        room.weapons.push_back(BuildWeaponModel(i, armas.transform()).root);
    }
    room.sombraArma =
        &Solid(sky::PrimitiveType::Cylinder, "sombra_arma", kWeaponStandAt - Vector3(0, 0.29f, 0),
               {0.6f, 0.004f, 0.6f}, {0.10f, 0.08f, 0.06f, 1});

    GameObject& rig = GameObject::Create("detalhe");
    GameObject& cameraObject = GameObject::Create("StoreCamera");
    cameraObject.SetTag("MainCamera");
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetFieldOfView(40.0f);
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.16f, 0.22f, 0.30f, 1.0f});
    cameraObject.AddComponent<sky::AudioListener>();
    StoreCameraRig& cameraRig = rig.AddComponent<StoreCameraRig>();
    // The rig moves the camera through this reference; without it both Snap and Update return
    // early and do nothing.
    cameraRig.camera = cameraObject.transform();
    // The camera stands to the mannequin's left, so that it shows beside the item panel on the right.
    const sky::Quaternion facing = sky::Quat::Euler(0.0f, 180.0f, 0.0f);
    // Poses are world positions. This one comes to (-0.79, 1.15, 4.6): in front of the mannequin
    // on the +z side, turned by 180 degrees to look back at it.
    cameraRig.poses["body"] = {kMannequinAt + Vector3(-0.79f, 1.03f, 4.6f), facing};
    cameraRig.poses["face"] = {kMannequinAt + Vector3(-0.27f, 1.62f, 1.55f),
                               sky::Quat::Euler(2.0f, 180.0f, 0.0f)};
    // Comes to (5.64, 1.3, 2.0), closer than the body pose because a weapon is much smaller than a
    // mannequin.
    cameraRig.poses["weapons"] = {kWeaponStandAt + Vector3(-0.36f, 0.1f, 2.0f),
                                  sky::Quat::Euler(2.0f, 180.0f, 0.0f)};
    // Has to follow the camera reference and the poses, or Snap would find nothing to move to. It
    // also makes "body" the focus, so Update holds the camera there from the first frame.
    cameraRig.Snap("body");
    sky::Animation& animation = rig.AddComponent<sky::Animation>();
    // No clip may start by itself, or its event would pull the camera away from the opening pose.
    animation.SetPlayAutomatically(false);
    // The clips do not move the camera themselves. Each fires a single event at time 0 that calls
    // Focus on the rig, which sits on the same object as the animation, and the rig's Update does
    // the easing. At the default sharpness of 7, the 0.6 seconds of a clip cover 1 - e^-4.2, about
    // 98.5 percent of the way.
    for (const auto& [clip, pose] :
         {std::pair{"zoomin", "face"}, std::pair{"zomout", "body"}, std::pair{"zoomarm", "weapons"}}) {
        auto made = sky::AnimationClip::Create(clip, 0.6f);
        made->AddEvent({0.0f, "Focus", std::string(pose)});
        animation.AddClip(made, clip);
    }
    room.detalhe = &animation;
    return room;
}

// --- the interface ---

// A tab button of the left column.
sky::Button& TabButton(GameObject& parent, const std::string& name, const std::string& caption,
                       const float y) {
    return MakeButton(parent, name, caption, kTopLeft, {20.0f, y}, {190.0f, 72.0f}, kButtonDark);
}

// An item tile: its colour, its number and its price (the tile's first text, which the cart fills).
sky::Button& Tile(GameObject& grid, const int index, const int perRow, const Color& swatch,
                  const std::string& tag) {
    constexpr float kSize = 98.0f;
    constexpr float kGap = 8.0f;
    // Tiles fill rows from the left and rows go down, hence the negative y. The pitch is 98 + 8 =
    // 106, so index 7 with five per row lands in column 2 of row 1, at (212, -106).
    const float x = static_cast<float>(index % perRow) * (kSize + kGap);
    const float y = -static_cast<float>(index / perRow) * (kSize + kGap);
    GameObject& tile = Place(grid, "Item" + std::to_string(index + 1), kTopLeft, {x, y}, {kSize, kSize});
    sky::Image& background = Background(tile, kTile);
    sky::Button& button = tile.AddComponent<sky::Button>();
    button.SetTargetGraphic(&background);
    // Made before the tag label so that it is the tile's first text; with the two swapped, the
    // cart would write the price over the item's number.
    sky::Text& price = Label(tile, "Price", "", kBottom, {0.0f, 4.0f}, {kSize, 26.0f}, 20);
    price.SetColor(kGoldText);
    GameObject& color = Place(tile, "Swatch", kTop, {0.0f, -8.0f}, {kSize - 24.0f, 52.0f});
    // The swatch covers much of the tile, so it must not take the pointer away from the button's
    // background.
    Background(color, swatch).SetRaycastTarget(false);
    Label(color, "Tag", tag, kCenter, {0.0f, 0.0f}, {kSize - 24.0f, 52.0f}, 22).SetColor({1, 1, 1, 0.9f});
    return button;
}

// A grid of item tiles under `panel`; each tile calls its handler through `wire`.
template <class Wire>
std::vector<sky::Ref<sky::Button>> Grid(GameObject& panel, const std::string& name, const int count,
                                        const BuyType kind, const Wire& wire) {
    // Five tiles of 98 with four gaps of 8 take 522 of the 540 width, so a wider tile or a sixth
    // column would not fit.
    GameObject& grid = Place(panel, name, kTopLeft, {10.0f, -10.0f}, {540.0f, 440.0f});
    std::vector<sky::Ref<sky::Button>> buttons;
    for (int i = 0; i < count; ++i) {
        // Items are numbered from 1 while the list counts from 0. The buttons come back in item
        // order, the same order Prices uses, so position i of a button list and of its price list
        // both mean item i + 1.
        sky::Button& button = Tile(grid, i, 5, ItemColor(kind, i + 1), std::to_string(i + 1));
        wire(button, i + 1);
        buttons.emplace_back(button);
    }
    return buttons;
}

// The panel of one category of the clothes tab, below the category bar.
GameObject& CategoryPanel(GameObject& clothes, const std::string& name) {
    // The category buttons end 70 below the top edge (10 of margin and 60 of height), so a panel
    // starting at 84 leaves a gap of 14.
    GameObject& panel = Place(clothes, name, kTopLeft, {0.0f, -84.0f}, {560.0f, 470.0f});
    return panel;
}

void Hide(GameObject& object) {
    object.SetActive(false);
}

// The three logic components that the interface builders wire up. BuildStoreScene fills all three
// before calling a builder, and the builders use them without a null check. The struct is passed
// as const, yet the components it points to are changed.
struct Screens {
    loja* shop = nullptr;
    StoreValueAssigner* cart = nullptr;
    Gerenciador* panels = nullptr;
};

void BuildTopBar(GameObject& canvas, const Screens& s) {
    GameObject& bar = Place(canvas, "TopBar", kTop, {0.0f, 0.0f}, {0.0f, 96.0f});
    auto* rect = bar.GetComponent<sky::RectTransform>();
    // Replaces the anchoring Place gave the bar: it now spans the canvas from left to right along
    // the top edge. With stretched anchors the size delta is added to the parent's width, so 0
    // means full width, while the height stays a plain 96.
    rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 96.0f});
    Background(bar, {0.06f, 0.08f, 0.11f, 0.92f});
    // Operations are named by string here and throughout the interface, so the compiler does not
    // notice when a handler is renamed; the strings have to be changed with it.
    MakeButton(bar, "Back", "< BACK", kTopLeft, {20.0f, -14.0f}, {170.0f, 68.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(*s.shop, "sair");
    sky::Text& title = Label(bar, "Title", "STORE", kTopLeft, {210.0f, -14.0f}, {220.0f, 68.0f}, 40);
    title.SetFontStyle(sky::FontStyle::Bold);
    title.SetAlignment(sky::TextAnchor::MiddleLeft);

    GameObject& coins = Place(bar, "Coins", kTopRight, {-20.0f, -14.0f}, {190.0f, 68.0f});
    Background(coins, {0.0f, 0.0f, 0.0f, 0.35f}).SetRaycastTarget(false);
    Background(Place(coins, "Coin", kLeft, {12.0f, 0.0f}, {40.0f, 40.0f}), kGoldText).SetRaycastTarget(false);
    sky::Text& balance = Label(coins, "Balance", "0", kRight, {-12.0f, 0.0f}, {120.0f, 68.0f}, 32);
    balance.SetAlignment(sky::TextAnchor::MiddleRight);
    balance.SetColor(kGoldText);
    // The shop and the cart share this one text for the balance, so a change to it shows up for
    // both.
    s.shop->moedatx = balance;
    s.cart->TotalCoins = balance;

    GameObject& cartBox = Place(bar, "Cart", kTopRight, {-225.0f, -14.0f}, {190.0f, 68.0f});
    Background(cartBox, {0.0f, 0.0f, 0.0f, 0.35f}).SetRaycastTarget(false);
    Label(cartBox, "Caption", "CART", kTopLeft, {10.0f, -4.0f}, {80.0f, 28.0f}, 18)
        .SetAlignment(sky::TextAnchor::MiddleLeft);
    sky::Text& count = Label(cartBox, "Count", "0", kBottomLeft, {10.0f, 4.0f}, {80.0f, 34.0f}, 26);
    count.SetAlignment(sky::TextAnchor::MiddleLeft);
    sky::Text& sum = Label(cartBox, "Sum", "0", kRight, {-10.0f, 0.0f}, {100.0f, 68.0f}, 30);
    sum.SetAlignment(sky::TextAnchor::MiddleRight);
    sum.SetColor(kGoldText);
    s.cart->ItemsinCart = count;
    s.cart->CurrentCartSum = sum;
    MakeButton(bar, "Buy", "BUY", kTopRight, {-430.0f, -14.0f}, {150.0f, 68.0f})
        .onClick()
        .AddPersistentCall(*s.cart, "OnBuyBtnClick");
}

void BuildTabs(GameObject& canvas, const Screens& s) {
    // Starts 96 down, just under the top bar, whose height is the same number; the two have to
    // change together.
    GameObject& column = Place(canvas, "Tabs", kTopLeft, {0.0f, -96.0f}, {230.0f, 624.0f});
    // The tabs are 84 apart and 72 high, which leaves gaps of 12.
    TabButton(column, "Face", "FACE", -20.0f).onClick().AddPersistentCall(*s.shop, "chamar_faceshape");
    TabButton(column, "Clothes", "CLOTHES", -104.0f).onClick().AddPersistentCall(*s.shop, "chamar_roupas");
    TabButton(column, "Weapons", "WEAPONS", -188.0f).onClick().AddPersistentCall(*s.shop, "chamar_armas");
    MakeButton(column, "Undo", "UNDRESS", kBottomLeft, {20.0f, 110.0f}, {190.0f, 64.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(*s.shop, "undo1");
    MakeButton(column, "Reset", "RESET ALL", kBottomLeft, {20.0f, 30.0f}, {190.0f, 64.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(*s.shop, "resetacamisa");
}

// Builds the clothes tab as a bar of five categories over five panels in the same place. Shirts
// and trousers each hold two stacked grids, one per gender, while shoes, hats and masks have one
// grid for both. Each grid's buttons go to the cart for pricing and call the shop when clicked.
void BuildClothes(GameObject& panel, const Screens& s, std::vector<GameObject*>& genderPanels) {
    GameObject& clothes = Stretch(panel, "telaskin");
    s.shop->telaskin = clothes;
    Gerenciador& g = *s.panels;
    const char* captions[] = {"SHIRTS", "TROUSERS", "SHOES", "HATS", "MASKS"};
    // Pairs with captions by position, so both lists have to keep the same order and length.
    const char* operations[] = {"Camisa_geral", "Calca_geral", "sapato", "btn_chapel", "btn_mascaras"};
    std::vector<sky::Button*> categories;
    // Buttons are 104 wide at a pitch of 109, so the fifth runs from 446 to 550 and stays inside
    // the panel's 560.
    for (int i = 0; i < 5; ++i) {
        sky::Button& button =
            MakeButton(clothes, std::string("Category") + captions[i], captions[i], kTopLeft,
                       {10.0f + 109.0f * static_cast<float>(i), -10.0f}, {104.0f, 60.0f}, kTabOn);
        button.gameObject().GetComponentInChildren<sky::Text>()->SetFontSize(20);
        button.onClick().AddPersistentCall(g, operations[i]);
        categories.push_back(&button);
    }
    StoreValueAssigner& cart = *s.cart;
    loja& shop = *s.shop;
    GameObject& shirts = CategoryPanel(clothes, "Painel_Camisa_Geral");
    GameObject& femaleShirts = Stretch(shirts, "Painel_F_Camisa");
    // Each shirt and trouser item has an operation of its own, with the item number in the name:
    // the third female shirt calls "camisa3" and the third male one "M_camisa3". The count in
    // StoreCatalogue therefore decides which names must exist.
    cart.Fshirtbtns = Grid(femaleShirts, "Grid", StoreCatalogue::kFemaleShirts, BuyType::fshirt,
                           [&](sky::Button& b, const int n) {
                               b.onClick().AddPersistentCall(shop, "camisa" + std::to_string(n));
                           });
    GameObject& maleShirts = Stretch(shirts, "Painel_M_Camisa");
    cart.Mshirtbtns = Grid(maleShirts, "Grid", StoreCatalogue::kMaleShirts, BuyType::mshirt,
                           [&](sky::Button& b, const int n) {
                               b.onClick().AddPersistentCall(shop, "M_camisa" + std::to_string(n));
                           });
    GameObject& trousers = CategoryPanel(clothes, "Painel_calca_Geral");
    GameObject& femaleTrousers = Stretch(trousers, "Painel_F_Calca");
    cart.Fpentbtns = Grid(femaleTrousers, "Grid", StoreCatalogue::kFemaleTrousers, BuyType::fpent,
                          [&](sky::Button& b, const int n) {
                              b.onClick().AddPersistentCall(shop, "F_calca" + std::to_string(n));
                          });
    GameObject& maleTrousers = Stretch(trousers, "Painel_M_Calca");
    cart.Mpentbtns = Grid(maleTrousers, "Grid", StoreCatalogue::kMaleTrousers, BuyType::mpent,
                          [&](sky::Button& b, const int n) {
                              b.onClick().AddPersistentCall(shop, "M_calca" + std::to_string(n));
                          });
    GameObject& shoes = CategoryPanel(clothes, "Painel_Sapatos");
    // Shoes, hats and masks differ from the garments above: one operation serves the whole grid
    // and receives the item number, counted from 1, as its argument.
    cart.Shoesbtns =
        Grid(shoes, "Grid", StoreCatalogue::kShoes, BuyType::shoes,
             [&](sky::Button& b, const int n) { b.onClick().AddPersistentCall(shop, "choose_sapato", n); });
    GameObject& hats = CategoryPanel(clothes, "Painel_Chapeu");
    cart.Hatbtns = Grid(hats, "Grid", StoreCatalogue::kHats, BuyType::hat, [&](sky::Button& b, const int n) {
        b.onClick().AddPersistentCall(shop, "choose_hat", n);
    });
    GameObject& masks = CategoryPanel(clothes, "Painel_Mascaras");
    cart.Maskbtns =
        Grid(masks, "Grid", StoreCatalogue::kMasks, BuyType::mask,
             [&](sky::Button& b, const int n) { b.onClick().AddPersistentCall(shop, "choose_mask", n); });

    g.Painel_Camisa_Geral = shirts;
    g.Painel_calca_Geral = trousers;
    g.Painel_F_Camisa = femaleShirts;
    g.Painel_M_Camisa = maleShirts;
    g.Painel_F_Calca = femaleTrousers;
    g.Painel_M_Calca = maleTrousers;
    g.Painel_Sapatos = shoes;
    g.Painel_Chapeu = hats;
    g.Painel_Mascaras = masks;
    // The shoes panel is one more page of the same bar: every other category puts it away, and it
    // puts the others away.
    const sky::Ref<GameObject> shoesRef = shoes;
    // These are the indices of all categories but SHOES, which is 2. Reordering captions means
    // changing them, the index 2 below and the operations list.
    for (int i : {0, 1, 3, 4}) {
        // The listener runs long after this function has returned, so it holds its own copy of the
        // Ref and checks it before use.
        categories[static_cast<std::size_t>(i)]->onClick().AddListener([shoesRef] {
            if (shoesRef) {
                shoesRef->SetActive(false);
            }
        });
    }
    const std::vector<sky::Ref<GameObject>> others = {shirts, trousers, hats, masks};
    categories[2]->onClick().AddListener([others] {
        for (const sky::Ref<GameObject>& other : others) {
            if (other) {
                other->SetActive(false);
            }
        }
    });
    // The shop gets the shirt and the trouser grid of each gender separately, two per gender,
    // since they sit in different category panels.
    shop.te_mulher = femaleShirts;
    shop.te_mulher2 = femaleTrousers;
    shop.te_homem = maleShirts;
    shop.te_homem2 = maleTrousers;
    genderPanels.insert(genderPanels.end(), {&femaleShirts, &maleShirts, &femaleTrousers, &maleTrousers});
    // Leaves shirts as the one category on view at the start. The references were handed over
    // above, so the hidden panels can still be reached and shown.
    for (GameObject* hidden : {&trousers, &shoes, &hats, &masks}) {
        Hide(*hidden);
    }
}

// The caption doubles as the object's name, so two titles under one parent should differ.
sky::Text& SectionTitle(GameObject& parent, const std::string& caption, const float y) {
    sky::Text& title = Label(parent, caption, caption, kTopLeft, {14.0f, y}, {530.0f, 40.0f}, 24);
    title.SetAlignment(sky::TextAnchor::MiddleLeft);
    title.SetFontStyle(sky::FontStyle::Bold);
    return title;
}

// Builds the character tab: gender, skin and hair. Gender and hair go through the shop, but a skin
// button calls the controleloja of the mannequin it belongs to, which is why both are passed in.
void BuildFace(GameObject& panel, const Screens& s, controleloja& female, controleloja& male) {
    GameObject& face = Stretch(panel, "telafaceshape");
    s.shop->telafaceshape = face;
    SectionTitle(face, "CHARACTER", -10.0f);
    MakeButton(face, "GeneroF", "FEMALE", kTopLeft, {14.0f, -56.0f}, {255.0f, 70.0f}, kTabOn)
        .onClick()
        .AddPersistentCall(*s.shop, "GeneroF");
    MakeButton(face, "GeneroM", "MALE", kTopLeft, {285.0f, -56.0f}, {255.0f, 70.0f}, kTabOn)
        .onClick()
        .AddPersistentCall(*s.shop, "GeneroM");
    // The panel switcher and the shop both refer to this same panel, the shop as telafaceshape.
    s.panels->telaSkins = face;

    SectionTitle(face, "SKIN", -140.0f);
    // Makes one row of skins per gender at the same position, so the rows overlap. The shop
    // receives them as te_homem3 and te_mulher3 and can show them separately.
    for (const bool isMale : {false, true}) {
        GameObject& skins =
            Place(face, isMale ? "te_homem3" : "te_mulher3", kTopLeft, {14.0f, -186.0f}, {530.0f, 80.0f});
        for (int v = 0; v < StoreCatalogue::kBodyVariants; ++v) {
            GameObject& tile = Place(skins, "Skin" + std::to_string(v), kTopLeft,
                                     {88.0f * static_cast<float>(v), 0.0f}, {80.0f, 80.0f});
            sky::Image& image = Background(tile, SkinTone(v));
            sky::Button& button = tile.AddComponent<sky::Button>();
            button.SetTargetGraphic(&image);
            // Skin variants count from 0, unlike shop items, and the number is passed on
            // unchanged.
            button.onClick().AddPersistentCall(isMale ? male : female, isMale ? "boneco_M" : "boneco_F", v);
        }
        (isMale ? s.shop->te_homem3 : s.shop->te_mulher3) = skins;
    }

    SectionTitle(face, "HAIR", -286.0f);
    GameObject& hair = Place(face, "Hair", kTopLeft, {14.0f, -332.0f}, {530.0f, 170.0f});
    // Runs up to and including kHair, because 0 stands for no hair and gets a plain tile. With
    // four in a row, style 6 sits in column 2 of row 1, at (264, -88).
    for (int n = 0; n <= StoreCatalogue::kHair; ++n) {
        GameObject& tile =
            Place(hair, "Hair" + std::to_string(n), kTopLeft,
                  {132.0f * static_cast<float>(n % 4), -88.0f * static_cast<float>(n / 4)}, {124.0f, 80.0f});
        sky::Image& image = Background(tile, n == 0 ? kTile : HairColor(n));
        sky::Button& button = tile.AddComponent<sky::Button>();
        button.SetTargetGraphic(&image);
        button.onClick().AddPersistentCall(*s.shop, "choose_cabelo", n);
        // Indexed by the hair number, so it needs kHair + 1 entries; these eight cover 0 to 7.
        // Adding a hair style means adding a name.
        const char* names[] = {"NONE", "SHORT", "SPIKY", "LONG", "PONYTAIL", "BUN", "MOHAWK", "AFRO"};
        Label(tile, "Text", names[n], kCenter, {0.0f, 0.0f}, {124.0f, 80.0f}, 20);
    }
}

// Builds the weapons tab. A button's index, its entry in the cart's two gun lists and the model in
// the shop's arma all use the same number, counted from 0, so the loops below must keep one order.
void BuildWeapons(GameObject& panel, const Screens& s, const Room& room) {
    GameObject& weapons = Stretch(panel, "telarmas");
    s.shop->telarmas = weapons;
    sky::Text& name = Label(weapons, "infoarma", "", kTop, {0.0f, -14.0f}, {530.0f, 56.0f}, 34);
    name.SetFontStyle(sky::FontStyle::Bold);
    s.shop->infoarma = name;
    Label(weapons, "Note", "On show only: weapons are found in the match.", kTop, {0.0f, -66.0f},
          {530.0f, 32.0f}, 20)
        .SetColor({0.8f, 0.85f, 0.9f, 1});
    GameObject& grid = Place(weapons, "Grid", kTopLeft, {14.0f, -110.0f}, {530.0f, 300.0f});
    for (int i = 0; i < kWeaponModelCount; ++i) {
        // Nine tiles to a row: index 10 is column 1 of row 1, at (59, -76).
        GameObject& tile =
            Place(grid, "Weapon" + std::to_string(i), kTopLeft,
                  {59.0f * static_cast<float>(i % 9), -76.0f * static_cast<float>(i / 9)}, {54.0f, 70.0f});
        sky::Image& image = Background(tile, kTile);
        sky::Button& button = tile.AddComponent<sky::Button>();
        button.SetTargetGraphic(&image);
        button.onClick().AddPersistentCall(*s.shop, "escolhaarma", i);
        // Comes before the number label for the same reason as in Tile: the price goes into the
        // first text.
        sky::Text& price = Label(tile, "Price", "", kBottom, {0.0f, 2.0f}, {54.0f, 24.0f}, 16);
        price.SetColor(kGoldText);
        Label(tile, "Number", std::to_string(i + 1), kTop, {0.0f, -6.0f}, {54.0f, 34.0f}, 22);
        s.cart->Gunbtns.emplace_back(button);
        // The price follows the column: 800 for the first tile, 2000 for the ninth, and 800 again
        // where the next row begins.
        s.cart->Gunvalues.push_back(800 + 150 * (i % 9));
    }
    // The shop's arma must have room for at least as many entries as there are weapon models.
    for (std::size_t i = 0; i < room.weapons.size(); ++i) {
        s.shop->arma[i] = room.weapons[i];
    }
}

// Builds the message box the cart uses. Yes calls the cart, while No and OK just close the box.
// The cart gets the text, the box and the three button objects, so it can set the message and pick
// which buttons to show.
void BuildPopup(GameObject& notices, const Screens& s) {
    GameObject& popup = Place(notices, "Popup", kCenter, {0.0f, 0.0f}, {620.0f, 300.0f});
    Background(popup);
    sky::Text& message = Label(popup, "Message", "", kTop, {0.0f, -40.0f}, {580.0f, 100.0f}, 34);
    s.cart->PopUptext = message;
    s.cart->Popup = popup;
    const sky::Ref<GameObject> self = popup;
    // Each listener keeps its own copy of this lambda and of the Ref inside it, so it stays valid
    // after the function ends.
    const auto close = [self] {
        if (self) {
            self->SetActive(false);
        }
    };
    sky::Button& yes = MakeButton(popup, "Yes", "YES", kBottomLeft, {40.0f, 30.0f}, {240.0f, 84.0f});
    yes.onClick().AddPersistentCall(*s.cart, "OnPopupYesBtnClick");
    sky::Button& no =
        MakeButton(popup, "No", "NO", kBottomRight, {-40.0f, 30.0f}, {240.0f, 84.0f}, kButtonDark);
    no.onClick().AddListener(close);
    // OK is centred and overlaps both Yes and No: in the 620 wide box it spans 190 to 430, Yes
    // ends at 280 and No begins at 340. It is therefore an alternative to that pair and not a
    // third choice beside them.
    sky::Button& ok = MakeButton(popup, "Ok", "OK", kBottom, {0.0f, 30.0f}, {240.0f, 84.0f});
    ok.onClick().AddListener(close);
    s.cart->YesBtn = yes.gameObject();
    s.cart->NoBtn = no.gameObject();
    s.cart->OkBtn = ok.gameObject();
    popup.SetActive(false);
}

// Uses the same StoreCatalogue counts as the grids, so each price list is as long as its button
// list. For male trousers (45, 20, 3) items 1 and 4 are free, item 2 costs 65 and item 5 costs
// 125; hats and masks have no free items.
void SetPrices(StoreValueAssigner& cart) {
    using namespace StoreCatalogue;
    cart.Fshirtvalues = Prices(kFemaleShirts, 40, 15, 7);
    cart.Mshirtvalues = Prices(kMaleShirts, 40, 15, 7);
    cart.Fpentvalues = Prices(kFemaleTrousers, 45, 15, 5);
    cart.Mpentvalues = Prices(kMaleTrousers, 45, 20, 3);
    cart.Shoesvalues = Prices(kShoes, 30, 10, 6);
    cart.hatvalues = Prices(kHats, 25, 15);
    cart.maskvalues = Prices(kMasks, 20, 10);
}

}  // namespace store_scene
}  // namespace

// Puts the scene together in dependency order: the room first, since the shop refers to its
// objects, then the logic components, since buttons are wired to them, then the interface.
void BuildStoreScene() {
    using namespace store_scene;
    Room room = BuildRoom();

    GameObject& logic = GameObject::Create("Loja");
    // Switched off before the components are added, so that none of them starts while its
    // references are still empty.
    logic.SetActive(false);
    Screens s;
    s.shop = &logic.AddComponent<loja>();
    s.cart = &logic.AddComponent<StoreValueAssigner>();
    s.panels = &logic.AddComponent<Gerenciador>();
    SetPrices(*s.cart);
    loja& shop = *s.shop;
    shop.detalhe = *room.detalhe;
    shop.bonecos = *room.bonecos;
    shop.sombra_boneco = *room.sombraBoneco;
    shop.armas = *room.armas;
    shop.sombra_arma = *room.sombraArma;
    shop.homem1 = *room.homem;
    shop.mulher1 = *room.mulher;

    GameObject& canvas = MakeCanvas("Canvas");
    BuildTopBar(canvas, s);
    BuildTabs(canvas, s);
    GameObject& panel = Place(canvas, "ItemPanel", kTopRight, {-16.0f, -108.0f}, {560.0f, 596.0f});
    Background(panel, {0.08f, 0.10f, 0.14f, 0.9f});
    std::vector<GameObject*> genderPanels;
    BuildClothes(panel, s, genderPanels);
    // The female mannequin's component goes first. Both arguments have the same type, so swapping
    // them would still compile but would send each skin row to the wrong mannequin.
    BuildFace(panel, s, *room.mulher->GetComponent<controleloja>(),
              *room.homem->GetComponent<controleloja>());
    BuildWeapons(panel, s, room);

    // The popup and the hint get a canvas of their own, apart from the store's panels.
    GameObject& notices = MakeCanvas("Notices", 10);
    BuildPopup(notices, s);
    GameObject& fade = Place(notices, "fade1", kBottomLeft, {246.0f, 18.0f}, {440.0f, 56.0f});
    // The hint is only there to be read, so its background lets the pointer through.
    Background(fade, {0.95f, 0.62f, 0.10f, 0.9f}).SetRaycastTarget(false);
    Label(fade, "Text", "TRY IT ON, THEN BUY IT", kCenter, {0.0f, 0.0f}, {440.0f, 56.0f}, 26);
    shop.fade1 = fade;

    // Called once both canvases are complete; a button created after these calls would not exist
    // yet when they run.
    AddClickSounds(canvas, logic);
    AddClickSounds(notices, logic);

    // The store opens on the clothes.
    room.armas->SetActive(false);
    room.sombraArma->SetActive(false);
    // Only telaskin stays active, which agrees with the camera's opening pose on the whole
    // mannequin.
    s.shop->telafaceshape->SetActive(false);
    s.shop->telarmas->SetActive(false);
    // Must remain the last step: everything the three components refer to is now in place, and the
    // panels are already in their opening state.
    logic.SetActive(true);
}

}  // namespace content
