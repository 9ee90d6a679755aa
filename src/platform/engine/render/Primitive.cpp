/*
 * Creates objects for the built-in shapes and supplies each shape's name and size. CreatePrimitive
 * names the object, gives it a renderer with the App's default material, then runs the registered
 * hooks on it. The hook list belongs to the process, not to an App, and a mutex guards it.
 */
#include "platform/engine/render/Primitive.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"

namespace sky {

namespace {

std::vector<PrimitiveCreationHook>& CreationHooks() {
    // Built on first use, so hooks can be registered from static initialisers in other source
    // files.
    static std::vector<PrimitiveCreationHook> hooks;
    return hooks;
}

std::mutex& CreationHooksMutex() {
    static std::mutex mutex;
    return mutex;
}

// Objects given this material share it, so a change to it shows on all that still use it.
struct DefaultMaterial {
    std::shared_ptr<Material> material = Material::Create("Default-Material");
};

}  // namespace

std::string_view PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
    }
    // Reached only by a value outside the enum, which counts as a cube here and in PrimitiveSize.
    return "Cube";
}

Vector3 PrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
        case PrimitiveType::Cube:
            return {1.0f, 1.0f, 1.0f};
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            return {1.0f, 2.0f, 1.0f};
        case PrimitiveType::Plane:
            return {10.0f, 0.0f, 10.0f};
        case PrimitiveType::Quad:
            return {1.0f, 1.0f, 0.0f};
    }
    return {1.0f, 1.0f, 1.0f};
}

void AddPrimitiveCreationHook(PrimitiveCreationHook hook) {
    // Calling an empty std::function throws, which would make later CreatePrimitive calls fail.
    if (!hook) {
        return;
    }
    const std::lock_guard lock(CreationHooksMutex());
    CreationHooks().push_back(std::move(hook));
}

GameObject& CreatePrimitive(PrimitiveType type) {
    GameObject& object = GameObject::Create(std::string(PrimitiveName(type)));
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>(type);
    renderer.SetSharedMaterial(App::Current().Slot<DefaultMaterial>().material);
    std::vector<PrimitiveCreationHook> hooks;
    {
        // The hooks run from a copy, outside the lock, so a hook may add another or create a
        // primitive without deadlocking on the mutex. One added meanwhile first runs for the next
        // object created.
        const std::lock_guard lock(CreationHooksMutex());
        hooks = CreationHooks();
    }
    for (const PrimitiveCreationHook& hook : hooks) {
        hook(object, type);
    }
    return object;
}

}  // namespace sky
