/*
 * Holds the App's registered room menu and a fallback class in one slot. The menu is kept as a
 * plain pointer, so it must unregister before it is destroyed.
 */
#include "controls/zk_RoomMenuView.h"

#include "platform/engine/App.h"

namespace {

struct RoomMenuSlot {
    const zk_RoomMenuView* menu = nullptr;
    int chosenClass = static_cast<int>(PlayerClass::Assault);
};

RoomMenuSlot& Slot() {
    return sky::App::Current().Slot<RoomMenuSlot>();
}

}  // namespace

const zk_RoomMenuView* zk_RoomMenuView::Current() {
    return Slot().menu;
}

void zk_RoomMenuView::Register(const zk_RoomMenuView& menu) {
    Slot().menu = &menu;
}

void zk_RoomMenuView::Unregister(const zk_RoomMenuView& menu) {
    // A late call from a replaced menu must not drop the newer one.
    if (Slot().menu == &menu) {
        Slot().menu = nullptr;
    }
}

int zk_RoomMenuView::ChosenClass() {
    const RoomMenuSlot& slot = Slot();
    return slot.menu != nullptr ? slot.menu->ChosenPlayerClass() : slot.chosenClass;
}

void zk_RoomMenuView::SetChosenClass(const int playerClass) {
    Slot().chosenClass = playerClass;
}
