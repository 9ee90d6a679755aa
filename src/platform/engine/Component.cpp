/*
 * Forwards a component's questions about its surroundings to the GameObject that owns it, and
 * reaches the App through that object's world. The forwarding calls need the owner pointer, which
 * GameObject::Attach sets, so a component's constructor must not use them.
 */
#include "platform/engine/Component.h"

#include <utility>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/engine/GameObject.h"

namespace sky {

Transform& Component::transform() {
    return m_gameObject->transform();
}
App& Component::app() const {
    return m_gameObject->world().app();
}
const Transform& Component::transform() const {
    return std::as_const(*m_gameObject).transform();
}
const std::string& Component::name() const {
    return m_gameObject->name();
}
const std::string& Component::tag() const {
    return m_gameObject->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return m_gameObject->CompareTag(tag);
}

// typeid on the dereferenced object gives the most derived class, so a subclass needs no override.
std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Engine and game classes are shown without their namespace.
    const size_t colon = name.rfind("::");
    // Skips both colons: "sky::Transform" becomes "Transform".
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void Component::WriteState(nlohmann::json& /*out*/) const {}

}  // namespace sky
