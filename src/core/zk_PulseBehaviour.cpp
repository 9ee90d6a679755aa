/*
 * Adds the behaviour to the update manager and takes it out again, with isRegister guarding both:
 * Awake followed by OnEnable adds it once, OnDisable followed by OnDestroy removes it once.
 */
#include "core/zk_PulseBehaviour.h"

#include "core/zk_UpdateManager.h"

void zk_PulseBehaviour::Register() {
    if (!isRegister) {
        zk_UpdateManager::AddItem(*this);
        isRegister = true;
    }
}

void zk_PulseBehaviour::Unregister() {
    if (isRegister) {
        zk_UpdateManager::RemoveSpecificItem(*this);
        isRegister = false;
    }
}

void zk_PulseBehaviour::Awake() {
    Register();
}
void zk_PulseBehaviour::OnEnable() {
    Register();
}
void zk_PulseBehaviour::OnDisable() {
    Unregister();
}
void zk_PulseBehaviour::OnDestroy() {
    Unregister();
}
