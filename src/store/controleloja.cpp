/*
 * Copies the stored outfit into m_shown every frame and dresses the parts collected in Awake with
 * it. The two button handlers write only to the store, so a choice reaches the mannequin through
 * the next read in Update.
 */
#include "store/controleloja.h"

#include "core/StoreKeys.h"

controleloja::controleloja() {
    RegisterOperation("boneco_F", &controleloja::boneco_F);
    RegisterOperation("boneco_M", &controleloja::boneco_M);
}

void controleloja::Awake() {
    m_parts.Collect(gameObject());
}

OutfitValues controleloja::ReadStoredOutfit() {
    // Helmet, vest and backpack are not read here and keep their defaults: the mannequin shows the
    // hat chosen in the store, not match armour.
    OutfitValues outfit;
    outfit.genero = StoreKeys::Read(StoreKeys::genero);
    outfit.escolhaF = StoreKeys::Read(StoreKeys::escolhaF);
    outfit.escolhaM = StoreKeys::Read(StoreKeys::escolhaM);
    outfit.camisaF = StoreKeys::Read(StoreKeys::valor_camisa);
    outfit.calcaF = StoreKeys::Read(StoreKeys::valor_F_calca);
    outfit.camisaM = StoreKeys::Read(StoreKeys::valor_M_camisa);
    outfit.calcaM = StoreKeys::Read(StoreKeys::valor_M_calca);
    outfit.cabelo = StoreKeys::Read(StoreKeys::cabelo);
    outfit.hat = StoreKeys::Read(StoreKeys::hat);
    outfit.sapato = StoreKeys::Read(StoreKeys::sapato);
    outfit.mask = StoreKeys::Read(StoreKeys::mask);
    return outfit;
}

void controleloja::Update() {
    m_shown = ReadStoredOutfit();
    m_parts.DressMannequin(m_shown);
}

void controleloja::boneco_F(const int valor1) {
    StoreKeys::Write(StoreKeys::escolhaF, valor1);
}

void controleloja::boneco_M(const int valor2) {
    StoreKeys::Write(StoreKeys::escolhaM, valor2);
}
