#pragma once

#include <array>
#include <string>
#include <utility>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/ui/Text.h"
#include "store/CartValues.h"
#include "store/StoreCatalogue.h"

// The store screen: choosing gender, hair and clothes, which are worn at once (the mannequin shows
// the outfit keys), the tabs, the weapons on show and the coin display. What is tried on and not owned
// goes into the cart of the store's StoreValueAssigner.
class loja : public sky::Behaviour {
public:
    int valor_camisa = 0;
    int valor_M_camisa = 0;
    int valor_F_calca = 0;
    int valor_M_calca = 0;
    int genero = 0;
    int moeda = 0;

    sky::Ref<sky::Text> moedatx;
    sky::Ref<sky::GameObject> fade1;
    // The camera rig with the clips "zoomin", "zomout" and "zoomarm".
    sky::Ref<sky::Animation> detalhe;
    sky::Ref<sky::GameObject> telafaceshape, telaskin, telarmas;
    sky::Ref<sky::GameObject> bonecos, sombra_boneco;
    sky::Ref<sky::GameObject> armas, sombra_arma;
    sky::Ref<sky::GameObject> homem1, mulher1;
    sky::Ref<sky::GameObject> te_homem, te_homem2, te_homem3;
    sky::Ref<sky::GameObject> te_mulher, te_mulher2, te_mulher3;
    // The weapon models arma0 ... arma26 of the weapons tab.
    std::array<sky::Ref<sky::GameObject>, StoreCatalogue::kWeaponModels> arma;
    int escolha_arma = 0;
    sky::Ref<sky::Text> infoarma;

    // Seconds after which the entry fade goes.
    static constexpr float kFadeSeconds = 5.0f;

    loja();

    void Start() override;
    void Update() override;

    // The garment buttons' handlers, one per item, registered as the operations "camisa1" ...
    // "camisa20" (female shirts), "F_calca1" ... "F_calca12", "M_camisa1" ... "M_camisa18" and
    // "M_calca1" ... "M_calca3".
    template <int N>
    void camisaN() {
        camisa(N);
    }
    template <int N>
    void F_calcaN() {
        F_calca(N);
    }
    template <int N>
    void M_camisaN() {
        M_camisa(N);
    }
    template <int N>
    void M_calcaN() {
        M_calca(N);
    }
    void camisa(int number);
    void F_calca(int number);
    void M_camisa(int number);
    void M_calca(int number);
    void choose_hat(int valor);
    void choose_mask(int valor);
    void choose_sapato(int valor);
    void choose_cabelo(int valor);
    void GeneroF();
    void GeneroM();
    void resetacamisa();
    void undo1();
    void chamar_faceshape();
    void chamar_roupas();
    void chamar_armas();
    void chamar_destq();
    void escolhaarma(int valor2);
    void sair();

    // The catalogue index of the pressed button: its place among its siblings. Called without a
    // button (a script), the item number stands in: item n is the n-th button.
    static int PressedIndex(int number);

    std::string TypeName() const override { return "loja"; }
    void WriteState(nlohmann::json& out) const override;

private:
    template <class Maker, int... N>
    void RegisterNumbered(const char* prefix, std::integer_sequence<int, N...>, Maker handler);
    void TryOn(BuyType type, int number);
    void ShowTabs(bool face, bool clothes, bool weapons, const char* clip);
    sky::Routine HideFade();
};
