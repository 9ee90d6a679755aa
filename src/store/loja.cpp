/*
 * Turns button presses into writes to the stored outfit, and refreshes the coins, the
 * gender-dependent objects and the weapon on show every frame. Garments, hats, masks and shoes go
 * through TryOn, which deals with the cart before it writes the outfit key; hair and gender are
 * written directly. The constructor binds the handlers to the operation names. Leaving the store
 * runs the cart's exit check and then loads the menu.
 */
#include "store/loja.h"

#include <nlohmann/json.hpp>

#include "core/SceneRefs.h"
#include "core/StoreKeys.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UiEvent.h"
#include "store/StoreValueAssigner.h"

namespace {

using scene_refs::Show;

}  // namespace

// The handler of item 1 under "<prefix>1", of item 2 under "<prefix>2", ...
template <class Maker, int... N>
void loja::RegisterNumbered(const char* prefix, std::integer_sequence<int, N...>, Maker handler) {
    (RegisterOperation(std::string(prefix) + std::to_string(N + 1), handler.template operator()<N + 1>()),
     ...);
}

loja::loja() {
    // The sequence runs from 0 to 19 and RegisterNumbered adds 1, so the names go from "camisa1",
    // bound to camisaN<1>, to "camisa20". The lambda is a template because the item number has to
    // be a compile-time constant to select the handler.
    RegisterNumbered("camisa", std::make_integer_sequence<int, 20>{},
                     []<int K>() { return &loja::camisaN<K>; });
    RegisterNumbered("F_calca", std::make_integer_sequence<int, StoreCatalogue::kFemaleTrousers>{},
                     []<int K>() { return &loja::F_calcaN<K>; });
    RegisterNumbered("M_camisa", std::make_integer_sequence<int, StoreCatalogue::kMaleShirts>{},
                     []<int K>() { return &loja::M_camisaN<K>; });
    RegisterNumbered("M_calca", std::make_integer_sequence<int, StoreCatalogue::kMaleTrousers>{},
                     []<int K>() { return &loja::M_calcaN<K>; });
    RegisterOperation("choose_hat", &loja::choose_hat);
    RegisterOperation("choose_mask", &loja::choose_mask);
    RegisterOperation("choose_sapato", &loja::choose_sapato);
    RegisterOperation("choose_cabelo", &loja::choose_cabelo);
    RegisterOperation("GeneroF", &loja::GeneroF);
    RegisterOperation("GeneroM", &loja::GeneroM);
    RegisterOperation("resetacamisa", &loja::resetacamisa);
    RegisterOperation("undo1", &loja::undo1);
    RegisterOperation("chamar_faceshape", &loja::chamar_faceshape);
    RegisterOperation("chamar_roupas", &loja::chamar_roupas);
    RegisterOperation("chamar_armas", &loja::chamar_armas);
    RegisterOperation("chamar_destq", &loja::chamar_destq);
    RegisterOperation("escolhaarma", &loja::escolhaarma);
    RegisterOperation("sair", &loja::sair);
}

void loja::Start() {
    StartRoutine(HideFade());
}

sky::Routine loja::HideFade() {
    co_await sky::Seconds(kFadeSeconds);
    Show(fade1, false);
}

void loja::Update() {
    moeda = StoreKeys::Read(StoreKeys::moeda);
    if (moedatx) {
        moedatx->SetText(std::to_string(moeda));
    }
    genero = StoreKeys::Read(StoreKeys::genero);
    // Any stored value other than 1 selects the female objects, so one group is shown while the
    // other is hidden.
    const bool male = genero == 1;
    for (const sky::Ref<sky::GameObject>* object : {&homem1, &te_homem, &te_homem2, &te_homem3}) {
        Show(*object, male);
    }
    for (const sky::Ref<sky::GameObject>* object : {&mulher1, &te_mulher, &te_mulher2, &te_mulher3}) {
        Show(*object, !male);
    }
    // The loop visits every model so that the previous choice is hidden when another is shown. An
    // escolha_arma outside the array matches none: all models are hidden and infoarma keeps its
    // last text.
    for (int i = 0; i < static_cast<int>(arma.size()); ++i) {
        const sky::Ref<sky::GameObject>& model = arma[static_cast<std::size_t>(i)];
        Show(model, i == escolha_arma);
        if (i == escolha_arma && model && infoarma) {
            infoarma->SetText(model->name());
        }
    }
}

int loja::PressedIndex(const int number) {
    const sky::Component* sender = sky::UiEventBase::currentSender();
    // With a sender, the order of the buttons under their parent decides the catalogue index, so
    // moving a button changes which item is priced even though its handler number stays the same.
    return sender != nullptr ? sender->gameObject().transform().GetSiblingIndex() : number - 1;
}

void loja::TryOn(const BuyType type, const int number) {
    // What the characters cannot show is not sold.
    if (number < 1 || number > StoreCatalogue::ShownItems(type)) {
        return;
    }
    // Two numberings meet here: the cart works with an index from 0, the outfit key with the item
    // number from 1, where 0 means nothing worn. Pressing "camisa5" on the fifth button passes 4
    // to the cart and stores 5.
    const int index = PressedIndex(number);
    StoreValueAssigner* cart = StoreValueAssigner::instance();
    if (cart != nullptr) {
        const int price = cart->Price(type, index);
        // A negative price ends the call before the cart or the outfit key is touched, so the
        // character keeps what it wore.
        if (price < 0) {
            return;
        }
        cart->AddinCart(static_cast<int>(type), price, index);
    }
    StoreKeys::Write(StoreCatalogue::OutfitKey(type), number);
}

void loja::camisa(const int number) {
    TryOn(BuyType::fshirt, number);
    // Read back instead of copied from number, because TryOn may have refused the item and left
    // the key unchanged. The other three garment handlers do the same.
    valor_camisa = StoreKeys::Read(StoreKeys::valor_camisa);
}

void loja::F_calca(const int number) {
    TryOn(BuyType::fpent, number);
    valor_F_calca = StoreKeys::Read(StoreKeys::valor_F_calca);
}

void loja::M_camisa(const int number) {
    TryOn(BuyType::mshirt, number);
    valor_M_camisa = StoreKeys::Read(StoreKeys::valor_M_camisa);
}

void loja::M_calca(const int number) {
    TryOn(BuyType::mpent, number);
    valor_M_calca = StoreKeys::Read(StoreKeys::valor_M_calca);
}

void loja::choose_hat(const int valor) {
    TryOn(BuyType::hat, valor);
}

void loja::choose_mask(const int valor) {
    TryOn(BuyType::mask, valor);
}

void loja::choose_sapato(const int valor) {
    TryOn(BuyType::shoes, valor);
}

void loja::choose_cabelo(const int valor) {
    // Hair does not pass through TryOn: it has no price and no cart entry, and the number is
    // stored as given.
    StoreKeys::Write(StoreKeys::cabelo, valor);
}

void loja::GeneroF() {
    StoreKeys::Write(StoreKeys::genero, 0);
}

void loja::GeneroM() {
    StoreKeys::Write(StoreKeys::genero, 1);
}

void loja::resetacamisa() {
    if (StoreValueAssigner* cart = StoreValueAssigner::instance()) {
        cart->RemoveinCart();
    }
    // The garments of both genders are cleared, whichever is on show. Gender and the body variants
    // are not in the list and stay as chosen.
    for (const StoreKeys::IntKey key :
         {StoreKeys::valor_camisa, StoreKeys::valor_F_calca, StoreKeys::valor_M_camisa,
          StoreKeys::valor_M_calca, StoreKeys::cabelo, StoreKeys::hat, StoreKeys::mask, StoreKeys::sapato}) {
        StoreKeys::Write(key, 0);
    }
}

void loja::undo1() {
    // Narrower than resetacamisa: hair, hat, mask and shoes stay on, and the cart is not touched.
    for (const StoreKeys::IntKey key : {StoreKeys::valor_camisa, StoreKeys::valor_F_calca,
                                        StoreKeys::valor_M_camisa, StoreKeys::valor_M_calca}) {
        StoreKeys::Write(key, 0);
    }
}

void loja::ShowTabs(const bool face, const bool clothes, const bool weapons, const char* clip) {
    // Every tab object is set on each call, so the previous tab closes without being remembered.
    // The clothes tab, for instance, shows telaskin and the mannequins and hides the weapons; with
    // all three flags false, everything here is hidden.
    Show(telafaceshape, face);
    Show(telaskin, clothes);
    Show(telarmas, weapons);
    Show(sombra_arma, weapons);
    Show(armas, weapons);
    const bool mannequins = face || clothes;
    Show(sombra_boneco, mannequins);
    Show(bonecos, mannequins);
    // A null clip starts no animation, so chamar_destq leaves the camera rig as it is.
    if (clip != nullptr && detalhe) {
        detalhe->Play(clip);
    }
}

void loja::chamar_faceshape() {
    ShowTabs(true, false, false, "zoomin");
}

void loja::chamar_roupas() {
    ShowTabs(false, true, false, "zomout");
}

void loja::chamar_armas() {
    ShowTabs(false, false, true, "zoomarm");
}

void loja::chamar_destq() {
    ShowTabs(false, false, false, nullptr);
}

void loja::escolhaarma(const int valor2) {
    escolha_arma = valor2;
}

void loja::sair() {
    if (StoreValueAssigner* cart = StoreValueAssigner::instance()) {
        // The check runs ahead of the scene change and returns nothing that is used here, so it
        // does not decide whether the menu loads.
        cart->CheckBeforeExit();
    }
    sky::Scenes::LoadScene("MainMenu");
}

void loja::WriteState(nlohmann::json& out) const {
    out["genero"] = genero;
    out["moeda"] = moeda;
    out["escolha_arma"] = escolha_arma;
}
