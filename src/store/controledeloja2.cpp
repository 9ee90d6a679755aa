/*
 * Keeps two sets of outfit fields and dresses the character's parts from one of them every frame.
 * The first set is read from the store at each update for a player's character, or drawn once
 * after a short delay for a bot; the second is filled by incoming stream messages. The choice
 * between them is made in shown(), which feeds both the dressing and the state dump. The parts are
 * collected in Awake, ahead of the updates that dress them.
 */
#include "store/controledeloja2.h"

#include <nlohmann/json.hpp>

#include "core/StoreKeys.h"
#include "platform/engine/Random.h"
#include "platform/relay/RelayView.h"
#include "store/StoreCatalogue.h"

controledeloja2::controledeloja2() {
    RegisterOperation("boneco_F", &controledeloja2::boneco_F);
    RegisterOperation("boneco_M", &controledeloja2::boneco_M);
}

void controledeloja2::Awake() {
    m_parts.Collect(gameObject());
}

void controledeloja2::Start() {
    if (bot == 2) {
        // The draw gives 0 to 5: the odd values 1, 3 and 5 set genero to 1, the even values 0, 2
        // and 4 set it to 0, so both are equally likely.
        geradorsexo = sky::Random::Range(0, 6);
        genero = geradorsexo % 2 == 1 ? 1 : 0;
        // genero has to be set before this, because DressBot uses it to decide which body variant
        // field receives the draw.
        StartRoutine(DressBot());
    } else {
        genero = StoreKeys::Read(StoreKeys::genero);
    }
}

// Each draw is from 0 (nothing) up to but not including the bound.
sky::Routine controledeloja2::DressBot() {
    // During this wait Update already dresses the bot, from outfit fields that still hold their
    // initial 0.
    co_await sky::Seconds(kBotDressDelay);
    using namespace StoreCatalogue;
    // The last body-and-head variant is never drawn.
    const int variant = sky::Random::Range(0, kBodyVariants - 1);
    (genero == 1 ? escolhaM : escolhaF) = variant;
    mochila_use = sky::Random::Range(0, kBackpacks);
    colete_use = sky::Random::Range(0, kVests);
    hat_use = sky::Random::Range(0, kHelmets);
    // Shirts and trousers are drawn for both genders whatever genero is; only the body variant
    // above is limited to the drawn one.
    index_M_camisa = sky::Random::Range(0, kMaleShirts);
    index_M_calca = sky::Random::Range(0, kMaleTrousers);
    cabelo = sky::Random::Range(0, kHair);
    index = sky::Random::Range(0, kFemaleShirts);
    index_F_calca = sky::Random::Range(0, kFemaleTrousers);
    sapato = sky::Random::Range(0, kShoes);
    mask = sky::Random::Range(0, kMasks);
}

void controledeloja2::ReadStored() {
    genero = StoreKeys::Read(StoreKeys::genero);
    mochila_use = StoreKeys::Read(StoreKeys::mochila_use);
    colete_use = StoreKeys::Read(StoreKeys::colete_use);
    escolhaF = StoreKeys::Read(StoreKeys::escolhaF);
    escolhaM = StoreKeys::Read(StoreKeys::escolhaM);
    index = StoreKeys::Read(StoreKeys::valor_camisa);
    index_F_calca = StoreKeys::Read(StoreKeys::valor_F_calca);
    index_M_camisa = StoreKeys::Read(StoreKeys::valor_M_camisa);
    index_M_calca = StoreKeys::Read(StoreKeys::valor_M_calca);
    cabelo = StoreKeys::Read(StoreKeys::cabelo);
    sapato = StoreKeys::Read(StoreKeys::sapato);
    mask = StoreKeys::Read(StoreKeys::mask);
    hat_use = StoreKeys::Read(StoreKeys::hat_use);
}

bool controledeloja2::Owned() const {
    const sky::RelayView* view = relayView();
    return view == nullptr || view->isMine();
}

void controledeloja2::Update() {
    if (bot == 0) {
        // This also runs on copies owned by other clients, where it fills fields that shown() does
        // not use.
        ReadStored();
    }
    if (espera == 1) {
        // This has to follow ReadStored, which brings the stored helmet back every frame. The
        // field itself is cleared, so the owner also streams 0 as the helmet.
        hat_use = 0;
    }
    m_parts.DressMatch(shown(), espera == 1);
}

OutfitValues controledeloja2::own() const {
    // hat_use goes into helmet. The separate hat value that the store mannequin wears is not set
    // here and keeps its default.
    OutfitValues outfit;
    outfit.genero = genero;
    outfit.camisaF = index;
    outfit.calcaF = index_F_calca;
    outfit.camisaM = index_M_camisa;
    outfit.calcaM = index_M_calca;
    outfit.cabelo = cabelo;
    outfit.sapato = sapato;
    outfit.mask = mask;
    outfit.escolhaF = escolhaF;
    outfit.escolhaM = escolhaM;
    outfit.helmet = hat_use;
    outfit.colete = colete_use;
    outfit.mochila = mochila_use;
    return outfit;
}

OutfitValues controledeloja2::received() const {
    OutfitValues outfit;
    outfit.genero = genero2;
    outfit.camisaF = index2;
    outfit.calcaF = index_F_calca2;
    outfit.camisaM = index_M_camisa2;
    outfit.calcaM = index_M_calca2;
    outfit.cabelo = cabelox2;
    outfit.sapato = sapatox2;
    outfit.mask = maskx2;
    outfit.escolhaF = escolhaF2;
    outfit.escolhaM = escolhaM2;
    outfit.helmet = hat_use2;
    outfit.colete = colete_use2;
    outfit.mochila = mochila_use2;
    return outfit;
}

OutfitValues controledeloja2::shown() const {
    return Owned() ? own() : received();
}

void controledeloja2::OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& /*info*/) {
    if (stream.isWriting()) {
        // The values travel without names, so their order is the message format. A value added,
        // removed or moved here needs the same change in the reading list below, or every later
        // field receives its neighbour's value.
        for (const int value : {genero, index, sapato, index_F_calca, index_M_camisa, index_M_calca, cabelo,
                                mask, colete_use, hat_use, mochila_use, escolhaF, escolhaM}) {
            stream.SendNext(sky::Value(value));
        }
        return;
    }
    // Positions match the writing list: the third value is sapato there and sapatox2 here. The
    // list holds pointers so that Serialize fills the fields themselves and not copies.
    for (int* field : {&genero2, &index2, &sapatox2, &index_F_calca2, &index_M_camisa2, &index_M_calca2,
                       &cabelox2, &maskx2, &colete_use2, &hat_use2, &mochila_use2, &escolhaF2, &escolhaM2}) {
        stream.Serialize(*field);
    }
}

void controledeloja2::WriteState(nlohmann::json& out) const {
    const OutfitValues worn = shown();
    out["bot"] = bot;
    out["genero"] = worn.genero;
    out["mask"] = worn.mask;
    out["helmet"] = worn.helmet;
}
