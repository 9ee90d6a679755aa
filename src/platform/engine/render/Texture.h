#pragma once

#include <memory>
#include <string>

namespace sky {

// An image asset named by the designer's content; the front end loads its pixels by name.
class Texture {
public:
    Texture() = default;
    Texture(std::string name, int width, int height)
        : m_name(std::move(name)), m_width(width), m_height(height) {}

    static std::shared_ptr<Texture> Create(std::string name, int width = 0, int height = 0) {
        return std::make_shared<Texture>(std::move(name), width, height);
    }

    const std::string& name() const { return m_name; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    std::string m_name;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace sky
