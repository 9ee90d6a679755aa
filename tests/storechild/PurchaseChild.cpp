// Buys a run of carts on a real store file, one purchase after another, so that a test can kill it
// at any moment: store_purchase_child <store file> <carts>. Cart i holds hat i (10 coins), mask i
// (20) and shoes i (30). Prints "ready" once the store is open and "done" after the last purchase.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "store/StoreValueAssigner.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <store file> <carts>\n", argv[0]);
        return 2;
    }
    try {
        const int carts = std::stoi(argv[2]);
        sky::App::Options options;
        options.name = "purchase";
        options.consoleLog = false;
        options.storePath = argv[1];
        sky::App app(options);
        const sky::App::Scope scope(app);
        StoreValueAssigner& store = sky::GameObject::Create("Store").AddComponent<StoreValueAssigner>();
        store.hatvalues.assign(static_cast<std::size_t>(carts), 10);
        store.maskvalues.assign(static_cast<std::size_t>(carts), 20);
        store.Shoesvalues.assign(static_cast<std::size_t>(carts), 30);
        std::puts("ready");
        std::fflush(stdout);
        for (int i = 0; i < carts; ++i) {
            store.AddinCart(static_cast<int>(BuyType::hat), store.Price(BuyType::hat, i), i);
            store.AddinCart(static_cast<int>(BuyType::mask), store.Price(BuyType::mask, i), i);
            store.AddinCart(static_cast<int>(BuyType::shoes), store.Price(BuyType::shoes, i), i);
            store.OnBuyBtnClick();
            store.OnPopupYesBtnClick();
        }
        std::puts("done");
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "purchase: %s\n", error.what());
        return 1;
    }
}
