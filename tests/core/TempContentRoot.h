/*
 * Gives a test its own directory on disk: the constructor makes it under the system's temporary
 * directory, Write fills it, and the destructor deletes the whole tree.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// A fresh content directory for one test, removed with everything in it afterwards.
class TempContentRoot {
public:
    TempContentRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skydrop-core-XXXXXX").string();
        // mkdtemp replaces the six X characters in place with a unique suffix, so the pattern must
        // be writable and holds the real path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        m_path = pattern;
    }
    ~TempContentRoot() {
        // The overload that takes an error_code does not throw on a failed removal, which matters
        // in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would delete the directory while the other object still uses it.
    TempContentRoot(const TempContentRoot&) = delete;
    TempContentRoot& operator=(const TempContentRoot&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes `text` to <root>/<relative>, creating directories on the way.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view text) const {
        const std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return file;
    }

private:
    std::filesystem::path m_path;
};
