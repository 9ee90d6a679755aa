#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// The mode screen: the mode window, the view window, and two highlight objects per mode that follow
// the stored choice "modojogo". The choice only changes the highlights, never the play mode.
class managergame : public sky::Behaviour {
public:
    sky::Ref<sky::GameObject> modo1, modo2, modo3;
    sky::Ref<sky::GameObject> modo1a, modo2a, modo3a;
    sky::Ref<sky::GameObject> telamodo;
    sky::Ref<sky::GameObject> telaview;
    sky::Ref<sky::GameObject> viewok;
    sky::Ref<sky::GameObject> aviao1;
    int modojogo = 0;

    managergame();

    void Update() override;
    void abremodo();
    void ativar0() { Choose(0); }
    void ativar1() { Choose(1); }
    void ativar2() { Choose(2); }
    void chamarloja();

    std::string TypeName() const override { return "managergame"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void Choose(int mode);
};
