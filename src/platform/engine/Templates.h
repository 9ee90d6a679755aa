#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/MathTypes.h"

namespace sky {

class App;
class GameObject;

// Templates (prefabs) registered by name. A template is a builder that fills a fresh root object with
// its components and children; an instance is named after the template with "(Clone)" appended and
// gets its Awake only once the whole instance is built.
class Templates {
public:
    using Builder = std::function<void(GameObject& root)>;

    explicit Templates(App& app);

    void Register(std::string name, Builder builder);
    bool Has(std::string_view name) const;

    // Null (and an error in the log) when no template has that name.
    GameObject* Create(std::string_view name, const Vector3& position, const Quaternion& rotation);

    // On the current App.
    static GameObject* Instantiate(std::string_view name, const Vector3& position = Vector3(0.0f),
                                   const Quaternion& rotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f));

private:
    App& m_app;
    std::map<std::string, Builder, std::less<>> m_builders;
};

}  // namespace sky
