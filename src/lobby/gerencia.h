#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// The main menu's controls: which of the two menu cameras looks, and the buttons to training and
// the store.
class gerencia : public sky::Behaviour {
public:
    sky::Ref<sky::GameObject> menu;
    sky::Ref<sky::GameObject> camera1;
    sky::Ref<sky::GameObject> camera2;
    sky::Ref<sky::GameObject> login;

    gerencia();

    // While the menu panel shows, the second camera looks; otherwise the first.
    void Update() override;
    void chamartreino();
    void chamarloja();

    std::string TypeName() const override { return "gerencia"; }
};
