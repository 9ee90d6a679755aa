/*
 * Turns button operations into panel visibility. The constructor registers each handler under a
 * string name, and most handlers just pass ShowOnly one panel to show and the panels to hide. The
 * shirts, trousers, hats, masks and weapons panels form one exclusive group of five, and the
 * female and male lists form a pair for shirts and another for trousers; the remaining panels open
 * without closing anything. The two gender handlers touch no panel and write the stored gender
 * instead.
 */
#include "store/Gerenciador.h"

#include <initializer_list>

#include "core/StoreKeys.h"

namespace {

using Panel = sky::Ref<sky::GameObject>;

// Hides first and shows last, so `shown` ends up active even if it is also in the list. Unassigned
// references are skipped on both sides.
void ShowOnly(const Panel& shown, std::initializer_list<const Panel*> hidden) {
    for (const Panel* panel : hidden) {
        if (*panel) {
            (*panel)->SetActive(false);
        }
    }
    if (shown) {
        shown->SetActive(true);
    }
}

void Play(const sky::Ref<sky::Animation>& animation, const char* clip) {
    if (animation) {
        animation->Play(clip);
    }
}

}  // namespace

Gerenciador::Gerenciador() {
    RegisterOperation("Main_Btn", &Gerenciador::Main_Btn);
    RegisterOperation("Camisa_geral", &Gerenciador::Camisa_geral);
    RegisterOperation("Calca_geral", &Gerenciador::Calca_geral);
    RegisterOperation("btn_chapel", &Gerenciador::btn_chapel);
    RegisterOperation("btn_mascaras", &Gerenciador::btn_mascaras);
    RegisterOperation("btn_Painel_armas", &Gerenciador::btn_Painel_armas);
    RegisterOperation("Btn_Painel_F_camisa", &Gerenciador::Btn_Painel_F_camisa);
    RegisterOperation("Btn_Painel_M_camisa", &Gerenciador::Btn_Painel_M_camisa);
    RegisterOperation("Btn_Painel_F_calca", &Gerenciador::Btn_Painel_F_calca);
    RegisterOperation("Btn_Painel_M_calca", &Gerenciador::Btn_Painel_M_calca);
    RegisterOperation("btn_acessorios", &Gerenciador::btn_acessorios);
    // The registered name has a cedilla that the method name lacks; whatever refers to the
    // operation by name has to use this spelling.
    RegisterOperation("btn_calça", &Gerenciador::btn_calca);
    RegisterOperation("sapato", &Gerenciador::sapato);
    RegisterOperation("chamarSkin", &Gerenciador::chamarSkin);
    RegisterOperation("chamarEtnia", &Gerenciador::chamarEtnia);
    RegisterOperation("chamarF", &Gerenciador::chamarF);
    RegisterOperation("chamarM", &Gerenciador::chamarM);
}

void Gerenciador::Main_Btn() {
    ShowOnly(Painel_Main_btn, {});
    Play(btn_loja, "btn_loja");
    Play(destaque, "Menu_Destaque_volta");
}

// A panel added to this group must join the hidden list of each of its five handlers, or it stays
// open beside the new one.
void Gerenciador::Camisa_geral() {
    ShowOnly(Painel_Camisa_Geral, {&Painel_calca_Geral, &Painel_Chapeu, &Painel_Mascaras, &Painel_Armas});
}

void Gerenciador::Calca_geral() {
    ShowOnly(Painel_calca_Geral, {&Painel_Camisa_Geral, &Painel_Armas, &Painel_Chapeu, &Painel_Mascaras});
}

void Gerenciador::btn_chapel() {
    ShowOnly(Painel_Chapeu, {&Painel_Armas, &Painel_Mascaras, &Painel_Camisa_Geral, &Painel_calca_Geral});
}

void Gerenciador::btn_mascaras() {
    ShowOnly(Painel_Mascaras, {&Painel_calca_Geral, &Painel_Camisa_Geral, &Painel_Chapeu, &Painel_Armas});
}

void Gerenciador::btn_Painel_armas() {
    ShowOnly(Painel_Armas, {&Painel_Mascaras, &Painel_Chapeu, &Painel_Camisa_Geral, &Painel_calca_Geral});
}

void Gerenciador::Btn_Painel_F_camisa() {
    ShowOnly(Painel_F_Camisa, {&Painel_M_Camisa});
}

void Gerenciador::Btn_Painel_M_camisa() {
    ShowOnly(Painel_M_Camisa, {&Painel_F_Camisa});
}

void Gerenciador::Btn_Painel_F_calca() {
    ShowOnly(Painel_F_Calca, {&Painel_M_Calca});
}

void Gerenciador::Btn_Painel_M_calca() {
    ShowOnly(Painel_M_Calca, {&Painel_F_Calca});
}

void Gerenciador::btn_acessorios() {
    ShowOnly(Painel_Acessorios, {});
}

void Gerenciador::btn_calca() {
    ShowOnly(Painel_Calcas, {});
}

void Gerenciador::sapato() {
    ShowOnly(Painel_Sapatos, {});
}

void Gerenciador::chamarSkin() {
    ShowOnly(telaSkins, {});
}

void Gerenciador::chamarEtnia() {
    ShowOnly(telaEtnia, {});
}

// The numbers are those of OutfitValues::genero, 0 for female and 1 for male.
void Gerenciador::chamarF() {
    StoreKeys::Write(StoreKeys::genero, 0);
}

void Gerenciador::chamarM() {
    StoreKeys::Write(StoreKeys::genero, 1);
}
