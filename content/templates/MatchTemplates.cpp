/*
 * Hands the app's template registry the builders for the match: the bullet, two players and twelve
 * bots. BuildCharacter makes what players and bots share and returns the CharacterDescent, whose
 * fields hold the parts the descent works with. BuildPlayer then fills the rest of that same
 * descent with cameras, wind and screen controls, and ties the inventory to the weapons. Order
 * matters throughout, since later steps look up components and objects that earlier ones made.
 */
#include "content/templates/MatchTemplates.h"

#include <utility>

#include "charkit/CharacterAI.h"
#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterHealth.h"
#include "charkit/CharacterModel.h"
#include "charkit/CharacterMotor.h"
#include "charkit/Gun.h"
#include "charkit/Projectile.h"
#include "charkit/SoundNames.h"
#include "charkit/ThirdPersonCamera.h"
#include "charkit/ThirdPersonInput.h"
#include "charkit/WeaponHolder.h"
#include "content/models/OutfitModels.h"
#include "content/scenes/InventoryPanel.h"
#include "content/scenes/MenuWidgets.h"
#include "content/templates/CarriedWeapons.h"
#include "content/templates/LootTemplates.h"
#include "content/templates/LowPoly.h"
#include "inventory-ui/municaomochila.h"
#include "inventory/character/CharacterCombat.h"
#include "inventory/character/CharacterHealing.h"
#include "inventory/character/InventoryWeaponInput.h"
#include "match/CharacterDescent.h"
#include "match/NamedAfterOwner.h"
#include "match/zk_CTFPlayerLogic.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayView.h"
#include "store/controledeloja2.h"

namespace content {

namespace {

using namespace widgets;
using lowpoly::Part;
using sky::GameObject;
using sky::PrimitiveType;

// The characters' guns fire this networked projectile; every character feels its touch.
constexpr const char* kBulletTemplate = "bala";
// The muzzle's push on a bullet: its speed is 15 times this, in metres a second.
constexpr float kBulletForce = 10.0f;
// This comes to 150 metres a second. The characters' guns and the bullet template both take their
// speed from here, so the two stay equal.
constexpr float kBulletSpeed = 15.0f * kBulletForce;
// The ammunition type each gun class takes: pistol rounds, rifle rounds, sniper rounds, shotgun shells,
// automatic rounds (the match starts with 20, 60, 20, 20 and 60 of types 1 to 5).
const std::pair<int, int> kAmmoTypes[] = {
    {sky::WeaponHolder::Pistol, 1},  {sky::WeaponHolder::Rifle, 2},     {sky::WeaponHolder::Sniper, 3},
    {sky::WeaponHolder::Shotgun, 4}, {sky::WeaponHolder::Automatic, 5},
};
// The inventory panel's slot buttons and the character's weapon switch each of them makes.
const std::pair<const char*, const char*> kSlotSwitches[] = {
    {"Slot1Button", "chamarbase1"},
    {"Slot2Button", "chamarbase2"},
    {"Slot5Button", "chamarPistola"},
    {"Slot6Button", "chamarMelee"},
};
// Health a second while a heal runs (a full heal gives back half the health).
constexpr float kHealRate = 10.0f;

// The outfits are written as bare brace lists, so the order of these fields is part of the data.
// Shirt, trousers and skin go to the kit's character options; canopy and stripe colour the
// parachute.
struct Outfit {
    sky::Color shirt;
    sky::Color trousers;
    sky::Color skin;
    sky::Color canopy;
    sky::Color stripe;
};

// RegisterMatchTemplates pairs these with the bot names by index and without a bounds check, so a
// name added to BotTemplateNames needs an outfit here too. The list is built on the first call and
// shared after that.
const std::vector<Outfit>& BotOutfits() {
    static const std::vector<Outfit> outfits = {
        {{0.85f, 0.15f, 0.15f, 1},
         {0.20f, 0.20f, 0.25f, 1},
         {0.96f, 0.78f, 0.60f, 1},
         {0.95f, 0.45f, 0.10f, 1},
         {1, 1, 1, 1}},
        {{0.15f, 0.55f, 0.90f, 1},
         {0.25f, 0.22f, 0.18f, 1},
         {0.55f, 0.38f, 0.25f, 1},
         {0.20f, 0.80f, 0.35f, 1},
         {1, 1, 1, 1}},
        {{0.95f, 0.75f, 0.10f, 1},
         {0.10f, 0.25f, 0.45f, 1},
         {0.90f, 0.70f, 0.55f, 1},
         {0.65f, 0.20f, 0.85f, 1},
         {1, 1, 0, 1}},
        {{0.30f, 0.75f, 0.30f, 1},
         {0.35f, 0.25f, 0.15f, 1},
         {0.40f, 0.28f, 0.20f, 1},
         {0.95f, 0.20f, 0.40f, 1},
         {1, 1, 1, 1}},
        {{0.60f, 0.20f, 0.75f, 1},
         {0.15f, 0.15f, 0.15f, 1},
         {0.96f, 0.80f, 0.65f, 1},
         {0.10f, 0.70f, 0.90f, 1},
         {1, 1, 1, 1}},
        {{0.95f, 0.45f, 0.10f, 1},
         {0.20f, 0.35f, 0.20f, 1},
         {0.75f, 0.55f, 0.40f, 1},
         {0.95f, 0.85f, 0.15f, 1},
         {0.9f, 0.2f, 0.2f, 1}},
        {{0.10f, 0.70f, 0.70f, 1},
         {0.40f, 0.10f, 0.10f, 1},
         {0.96f, 0.78f, 0.60f, 1},
         {0.85f, 0.15f, 0.15f, 1},
         {1, 1, 1, 1}},
        {{0.90f, 0.90f, 0.90f, 1},
         {0.10f, 0.20f, 0.55f, 1},
         {0.50f, 0.35f, 0.22f, 1},
         {0.25f, 0.45f, 0.95f, 1},
         {1, 0.8f, 0, 1}},
        {{0.85f, 0.30f, 0.55f, 1},
         {0.22f, 0.22f, 0.22f, 1},
         {0.92f, 0.74f, 0.58f, 1},
         {0.35f, 0.85f, 0.30f, 1},
         {1, 1, 1, 1}},
        {{0.45f, 0.30f, 0.15f, 1},
         {0.30f, 0.40f, 0.15f, 1},
         {0.70f, 0.50f, 0.35f, 1},
         {0.95f, 0.55f, 0.75f, 1},
         {1, 1, 1, 1}},
        {{0.20f, 0.25f, 0.80f, 1},
         {0.60f, 0.55f, 0.45f, 1},
         {0.96f, 0.80f, 0.62f, 1},
         {0.95f, 0.65f, 0.10f, 1},
         {0.1f, 0.1f, 0.1f, 1}},
        {{0.75f, 0.85f, 0.20f, 1},
         {0.25f, 0.15f, 0.35f, 1},
         {0.58f, 0.40f, 0.28f, 1},
         {0.75f, 0.25f, 0.95f, 1},
         {1, 1, 1, 1}},
    };
    return outfits;
}

// The child is parented before it is placed, so `position` counts from the parent and not from the
// world's origin.
GameObject& Child(GameObject& parent, const std::string& name, const sky::Vector3 position) {
    GameObject& child = GameObject::Create(name);
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition(position);
    return child;
}

// Each call adds another source, so one object can carry several, as the player's root does for
// the parachute and the wind; the returned reference is what tells them apart. The source does not
// start by itself, and full spatial blend makes it sound from the object's place. The clip is
// looked up in the current sound bank at build time.
sky::AudioSource& Sound(GameObject& on, const std::string_view name, const bool loop, const float volume) {
    sky::AudioSource& source = on.AddComponent<sky::AudioSource>();
    source.SetClip(sky::SoundBank::Current().Get(name));
    source.SetLoop(loop);
    source.SetPlayOnAwake(false);
    source.SetVolume(volume);
    source.SetSpatialBlend(1.0f);
    return source;
}

// A character of the kit with the descent's parachute and accessories, shared by players and bots.
CharacterDescent& BuildCharacter(GameObject& root, const Outfit& outfit, const int tipobot) {
    sky::CharacterOptions options;
    // `tipobot` is 1 for a bot and 0 for a player. The kit's options, the combat component, the
    // dresser and the descent each take it in a form of their own, so a new kind of character has
    // to be worked out in all four places.
    options.bot = tipobot == 1;
    options.colors.shirt = outfit.shirt;
    options.colors.trousers = outfit.trousers;
    options.colors.skin = outfit.skin;
    options.projectileTemplate = kBulletTemplate;
    options.networkProjectiles = true;
    options.weaponModel = WeaponClassMuzzles();
    // The options must be complete before this call, and the lookups of guns, health and model
    // below must stay after it, because they search for what the kit has put on the root.
    sky::CharacterBuilder::Build(root, options);
    for (sky::Gun* gun : root.GetComponentsInChildren<sky::Gun>(true)) {
        gun->ProjectileSpeed = kBulletSpeed;
    }
    if (sky::CharacterHealth* health = root.GetComponent<sky::CharacterHealth>()) {
        health->Regeneration = kHealRate;
    }
    CharacterCombat& combat = root.AddComponent<CharacterCombat>();
    combat.tipobot = tipobot;
    // This runs opposite to tipobot: a bot gets 0 and a player gets 1.
    combat.tipohero = tipobot == 1 ? 0 : 1;
    root.AddComponent<CharacterHealing>();
    BuildCarriedWeapons(root);
    // Dressed as the store dressed the player (a bot: at random), and streamed to the other clients.
    if (sky::CharacterModel* model = root.GetComponentInChildren<sky::CharacterModel>(true)) {
        AddOutfitItems(*model, OutfitSet::Match);
        controledeloja2& dresser = root.AddComponent<controledeloja2>();
        // The dresser counts differently from tipobot: a bot is 2 here and a player 0, the same
        // two values that the dressed templates in OutfitTemplates.cpp pass.
        dresser.bot = tipobot == 1 ? 2 : 0;
        // With no view on the root the dresser is still added, but this code gives it no stream to
        // the other clients.
        if (sky::RelayView* view = root.GetComponent<sky::RelayView>()) {
            view->AddObserved(dresser);
        }
    }

    CharacterDescent& descent = root.AddComponent<CharacterDescent>();
    descent.tipobot = tipobot;
    // The canopy hangs under a holder object, so the descent can show or hide cloth, stripe and
    // cords through one handle. The holder's height adds to the canopy's own offsets: the cloth,
    // centred at 4.6, ends up 4.9 above the root. The holder starts hidden.
    GameObject& parachute = Child(root, "Parachute", {0.0f, 0.3f, 0.0f});
    lowpoly::ParachuteCanopy(parachute, outfit.canopy, outfit.stripe);
    parachute.SetActive(false);
    descent.parachute = parachute;
    const sky::Color gear{0.12f, 0.12f, 0.14f, 1.0f};
    descent.esconde =
        Part(root, PrimitiveType::Cube, "Harness", {0.0f, 1.3f, -0.17f}, {0.42f, 0.5f, 0.12f}, gear);
    descent.sapato1 =
        Part(root, PrimitiveType::Cube, "Sapato1", {-0.14f, 0.05f, 0.05f}, {0.2f, 0.08f, 0.3f}, gear);
    descent.sapato2 =
        Part(root, PrimitiveType::Cube, "Sapato2", {0.14f, 0.05f, 0.05f}, {0.2f, 0.08f, 0.3f}, gear);
    descent.oculos = Part(root, PrimitiveType::Cube, "Oculos", {0.0f, 1.79f, 0.15f}, {0.3f, 0.08f, 0.05f},
                          {0.1f, 0.8f, 0.95f, 1.0f});
    descent.mascaras =
        Part(root, PrimitiveType::Cube, "Mascara", {0.0f, 1.67f, 0.15f}, {0.2f, 0.09f, 0.05f}, gear);
    // The loop goes through the descent's own handles, so it can run only after all five are
    // assigned. An accessory added above must join this list too, or it shows from the start.
    for (const auto* accessory :
         {&descent.esconde, &descent.sapato1, &descent.sapato2, &descent.oculos, &descent.mascaras}) {
        (*accessory)->SetActive(false);
    }
    descent.parachuteSound = Sound(root, sky::SoundNames::kParachuteOpen, false, 0.9f);
    return descent;
}

// Both `position` and `lookAt` are local to the root; TransformPoint turns the second into the
// world point that LookAt is given. The object has to be in place first, because the direction
// depends on where it stands. From (0, 5, -7) towards (0, -2, 4), for example, the view drops 7
// over 11 forward, about 32 degrees down. Just one of the player's three cameras asks for a
// listener, so the player gets a single AudioListener from here.
GameObject& CameraObject(GameObject& root, const std::string& name, const sky::Vector3 position,
                         const sky::Vector3 lookAt, const float depth, const bool listener) {
    GameObject& object = Child(root, name, position);
    object.transform().LookAt(root.transform().TransformPoint(lookAt));
    sky::Camera& camera = object.AddComponent<sky::Camera>();
    camera.SetDepth(depth);
    camera.SetFarClipPlane(2500.0f);
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.45f, 0.72f, 0.95f, 1.0f});
    if (listener) {
        object.AddComponent<sky::AudioListener>();
    }
    return object;
}

// The local player's descent panel: height bar and read-out, the open-parachute button and the phase
// icons.
void BuildDescentUI(GameObject& root, CharacterDescent& descent) {
    GameObject& canvas = MakeCanvas("DescentUI", 5);
    canvas.transform().SetParent(&root.transform(), false);
    // BuildPlayer later passes this same canvas to the inventory panel and the weapon buttons, so
    // ownUI stands for more than the descent's own controls.
    descent.ownUI = canvas;
    GameObject& panel = Place(canvas, "SaltaUI", kTop, {0.0f, -110.0f}, {460.0f, 96.0f});
    descent.saltaUI = panel;
    Background(panel, {0.05f, 0.08f, 0.12f, 0.6f});
    sky::Slider& height = MakeSlider(panel, "Altura", 0.0f, 180.0f, kTop, {20.0f, -16.0f}, {340.0f, 24.0f});
    // The slider is a read-out of the height on a scale from 0 to 180, so the player must not be
    // able to drag it.
    height.SetInteractable(false);
    descent.altura_slider = height;
    descent.alturatx = Label(panel, "AlturaTx", "", kBottom, {20.0f, 8.0f}, {340.0f, 40.0f}, 22);
    sky::Image& jumpIcon = Background(Place(panel, "MiniPulo", kLeft, {14.0f, 0.0f}, {56.0f, 56.0f}),
                                      {0.95f, 0.62f, 0.10f, 1.0f});
    Label(jumpIcon.gameObject(), "Text", "FALL", kCenter, {0.0f, 0.0f}, {56.0f, 56.0f}, 14);
    descent.miniPulo = jumpIcon.gameObject();
    // This icon takes exactly the same spot as MiniPulo, so only one of the two should show at a
    // time. The fall icon starts visible and this one hidden, and the descent holds both handles
    // to swap them.
    sky::Image& paraIcon = Background(Place(panel, "MiniPara", kLeft, {14.0f, 0.0f}, {56.0f, 56.0f}),
                                      {0.20f, 0.80f, 0.35f, 1.0f});
    Label(paraIcon.gameObject(), "Text", "CHUTE", kCenter, {0.0f, 0.0f}, {56.0f, 56.0f}, 13);
    descent.minipara = paraIcon.gameObject();
    descent.minipara->SetActive(false);
    // The button and the hint below hang on the canvas and not on the panel, so hiding saltaUI
    // leaves them as they are; the descent has a separate handle for each.
    sky::Button& open = MakeButton(canvas, "AbrirParaquedas", "OPEN PARACHUTE [SPACE]", kRight,
                                   {-40.0f, -60.0f}, {340.0f, 90.0f}, {0.20f, 0.80f, 0.35f, 1.0f});
    // The call is bound by name. The compiler does not check the string, so it has to change
    // together with the operation's name on the descent.
    open.onClick().AddPersistentCall(descent, "chamarparachute");
    descent.botaoparaquedas = open.gameObject();
    sky::Text& hint = Label(canvas, "ControlaVoo", "FREE FALL - STEER WITH W A S D", kBottom, {0.0f, 150.0f},
                            {700.0f, 50.0f}, 28);
    descent.controlavoo = hint.gameObject();
}

void BuildPlayer(GameObject& root, const Outfit& outfit) {
    root.AddComponent<NamedAfterOwner>();
    // The returned descent still lacks its cameras, wind sound and screen handles, which the rest
    // of this function fills in. A bot's descent goes without them, so code that uses these fields
    // has to allow for empty ones.
    CharacterDescent& descent = BuildCharacter(root, outfit, 0);
    root.AddComponent<zk_CTFPlayerLogic>();  // tells the flags of capture the flag its team
    GameObject& fall =
        CameraObject(root, "CameraParachute", {0.0f, 5.0f, -7.0f}, {0.0f, -2.0f, 4.0f}, 2.0f, false);
    fall.SetActive(false);
    descent.cameraparachute = fall;
    GameObject& under =
        CameraObject(root, "CameraParachute2", {0.0f, 4.0f, -10.0f}, {0.0f, 2.5f, 0.0f}, 2.0f, false);
    under.SetActive(false);
    descent.cameraparachute2 = under;
    GameObject& gameplay = CameraObject(root, "Camera1", {0.6f, 2.4f, -4.2f}, {0.0f, 1.4f, 3.0f}, 2.0f, true);
    sky::Camera* camera = gameplay.GetComponent<sky::Camera>();
    // Only the camera component is switched off here, where the two descent cameras have their
    // whole object made inactive. The listener and the shoulder camera on this object are
    // therefore not switched off with the picture. All three cameras share depth 2, so it is being
    // active and enabled, not depth, that must decide which one draws.
    camera->SetEnabled(false);
    descent.camera1 = camera;
    // On the ground the player looks and walks over the shoulder.
    sky::ThirdPersonCamera& shoulder = gameplay.AddComponent<sky::ThirdPersonCamera>();
    // The camera is tied to the character's motor and the input is tied back to the camera. Both
    // are looked up on the root, so this has to come after BuildCharacter.
    shoulder.Target = root.GetComponent<sky::CharacterMotor>();
    shoulder.FieldOfView = 60.0f;
    if (sky::ThirdPersonInput* input = root.GetComponent<sky::ThirdPersonInput>()) {
        input->Camera = shoulder;
    }
    descent.windSound = Sound(root, sky::SoundNames::kWindFall, true, 0.6f);
    BuildDescentUI(root, descent);
    // The player's guns reload from the backpack's rounds of their own ammunition type.
    if (sky::WeaponHolder* holder = root.GetComponent<sky::WeaponHolder>()) {
        // A class for which the holder has no object is passed over. The rifle's object, for
        // example, gets a municaomochila with tipomunicao 2.
        for (const auto& [weaponClass, ammoType] : kAmmoTypes) {
            if (GameObject* gun = holder->ClassObject(weaponClass)) {
                gun->AddComponent<municaomochila>().tipomunicao = ammoType;
            }
        }
    }
    AddBackpackPickup(root);
    // This is made before the panel because the slot buttons and the weapon buttons are both wired
    // to this one component.
    InventoryWeaponInput& weapons = root.AddComponent<InventoryWeaponInput>();
    if (descent.ownUI) {
        // The inventory panel's slot buttons also put the slot's weapon in the character's hand.
        BuildInventoryPanel(*descent.ownUI, &root);
        // Buttons are matched by name over the whole canvas, so the panel must already be built.
        // Others, such as AbrirParaquedas, match no entry and keep just their own calls. A slot
        // button renamed in the panel but not in kSlotSwitches would lose its weapon switch
        // without any error.
        for (sky::Button* button : descent.ownUI->GetComponentsInChildren<sky::Button>(true)) {
            for (const auto& [name, operation] : kSlotSwitches) {
                if (button->gameObject().name() == name) {
                    // This adds to the button's calls: Slot5Button, for one, gains a call to
                    // chamarPistola on `weapons`.
                    button->onClick().AddPersistentCall(weapons, operation);
                }
            }
        }
        BuildWeaponButtons(*descent.ownUI, weapons);
    }
}

}  // namespace

// The position in this list also picks the bot's outfit and gun in RegisterMatchTemplates, so
// reordering the names changes how each bot looks and what it carries.
const std::vector<std::string>& BotTemplateNames() {
    static const std::vector<std::string> names = {"Bot01", "Bot02", "Bot03", "Bot04", "Bot05", "Bot06",
                                                   "Bot07", "Bot08", "Bot09", "Bot10", "Bot11", "Bot12"};
    return names;
}

// The builders can run long after this function has returned, so they capture outfits and guns by
// value; a reference to delta, recon or a local of the loop would dangle by then.
void RegisterMatchTemplates(sky::App& app) {
    // BuildCharacter gives the guns this same name as their projectile template, so both uses must
    // keep sharing the constant for a shot to find its bullet.
    app.templates().Register(kBulletTemplate, [](GameObject& root) {
        root.AddComponent<sky::RelayView>();
        sky::CharacterBuilder::BuildProjectile(root);
        if (sky::Projectile* projectile = root.GetComponent<sky::Projectile>()) {
            projectile->Speed = kBulletSpeed;
        }
    });
    // The two player templates differ in these colours alone, since both go through BuildPlayer.
    const Outfit delta{{0.15f, 0.35f, 0.85f, 1},
                       {0.18f, 0.20f, 0.28f, 1},
                       {0.95f, 0.77f, 0.60f, 1},
                       {0.95f, 0.30f, 0.15f, 1},
                       {1, 1, 1, 1}};
    const Outfit recon{{0.20f, 0.70f, 0.25f, 1},
                       {0.25f, 0.22f, 0.16f, 1},
                       {0.80f, 0.60f, 0.45f, 1},
                       {0.15f, 0.55f, 0.95f, 1},
                       {1, 1, 1, 1}};
    app.templates().Register("PlayerDelta", [delta](GameObject& root) { BuildPlayer(root, delta); });
    app.templates().Register("PlayerRecon", [recon](GameObject& root) { BuildPlayer(root, recon); });
    const std::vector<std::string>& names = BotTemplateNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Outfit outfit = BotOutfits()[i];
        // Each bot comes with a gun of its own class (the kit's pistol ... automatic), drawn only 30
        // seconds after it appears, when it has landed.
        const int gun = sky::WeaponHolder::Pistol + 1 + static_cast<int>(i) % 5;
        // The remainder deals the five guns out in turn: Bot01 gets Pistol + 1, Bot05 gets Pistol
        // + 5 and Bot06 starts again at Pistol + 1. Over twelve bots the first two guns come up
        // three times and the other three twice.
        app.templates().Register(names[i], [outfit, gun](GameObject& root) {
            root.SetTag("Bot");
            // The 1 asks the kit for a bot, so this must come before the lookup of the
            // CharacterAI. Bots do not go through BuildPlayer and so get none of its cameras,
            // screen controls or inventory panel.
            BuildCharacter(root, outfit, 1);
            if (sky::CharacterAI* ai = root.GetComponent<sky::CharacterAI>()) {
                ai->StartWeapon = gun;
                // A fair opponent: slower to react and to settle its aim than the kit's default.
                ai->Difficulty.reactionTime = 0.6f;
                ai->Difficulty.aimErrorStart = 12.0f;
                ai->Difficulty.aimFocusTime = 2.5f;
            }
            if (CharacterCombat* combat = root.GetComponent<CharacterCombat>()) {
                combat->sistemabatalahabots = 1;
            }
        });
    }
}

}  // namespace content
