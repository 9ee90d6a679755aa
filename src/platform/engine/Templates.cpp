/*
 * Keeps named builder functions and turns them into objects in the App's world. Create looks the
 * builder up, runs it on a new root inside a world batch, then names and places the result;
 * Instantiate does the same through the current App.
 */
#include "platform/engine/Templates.h"

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"

namespace sky {

Templates::Templates(App& app) : m_app(app) {}

void Templates::Register(std::string name, Builder builder) {
    // Registering a name again replaces its builder.
    m_builders[std::move(name)] = std::move(builder);
}

bool Templates::Has(std::string_view name) const {
    return m_builders.contains(name);
}

GameObject* Templates::Create(std::string_view name, const Vector3& position, const Quaternion& rotation) {
    const auto it = m_builders.find(name);
    if (it == m_builders.end()) {
        m_app.log().Write(LogLevel::Error, fmt::format("no template is registered as \"{}\"", name));
        return nullptr;
    }
    World& world = m_app.world();
    world.BeginBatch();
    GameObject& root = world.CreateObject(std::string(name));
    try {
        it->second(root);
    } catch (const std::exception& e) {
        m_app.log().Write(LogLevel::Error,
                          fmt::format("building template \"{}\" failed: {}", name, e.what()));
    }
    // Name and pose are set after the builder, so they override its own.
    root.SetName(std::string(name) + "(Clone)");
    root.transform().SetPositionAndRotation(position, rotation);
    world.EndBatch();
    return &root;
}

GameObject* Templates::Instantiate(std::string_view name, const Vector3& position,
                                   const Quaternion& rotation) {
    return App::Current().templates().Create(name, position, rotation);
}

}  // namespace sky
