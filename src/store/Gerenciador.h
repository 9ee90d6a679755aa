#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/animation/Animation.h"

// The customisation screen's panel switcher: one panel of items at a time (shirts, trousers, hats,
// masks, weapons), the female or male list inside the shirts and trousers panels, the skin and
// ethnicity windows, and the gender buttons.
class Gerenciador : public sky::Behaviour {
public:
    sky::Ref<sky::GameObject> Painel_Camisa_Geral, Painel_calca_Geral;
    sky::Ref<sky::GameObject> Painel_F_Camisa, Painel_M_Camisa;
    sky::Ref<sky::GameObject> Painel_F_Calca, Painel_M_Calca;
    sky::Ref<sky::GameObject> Painel_Chapeu, Painel_Mascaras, Painel_Armas;
    sky::Ref<sky::GameObject> Painel_Sapatos, Painel_Acessorios, Painel_Calcas;
    sky::Ref<sky::GameObject> Painel_Main_btn;
    sky::Ref<sky::Animation> destaque, btn_loja;
    sky::Ref<sky::GameObject> telaSkins, telaEtnia;

    Gerenciador();

    void Main_Btn();
    void Camisa_geral();
    void Calca_geral();
    void btn_chapel();
    void btn_mascaras();
    void btn_Painel_armas();
    void Btn_Painel_F_camisa();
    void Btn_Painel_M_camisa();
    void Btn_Painel_F_calca();
    void Btn_Painel_M_calca();
    void btn_acessorios();
    // Shows the further trousers panel.
    void btn_calca();
    void sapato();
    void chamarSkin();
    void chamarEtnia();
    void chamarF();
    void chamarM();

    std::string TypeName() const override { return "Gerenciador"; }
};
