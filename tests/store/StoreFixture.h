#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/engine/App.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/WallClock.h"

// A fresh directory for one test, removed with everything in it afterwards.
class StoreTempDir {
public:
    StoreTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skydrop-shop-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        m_path = pattern;
    }
    ~StoreTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    StoreTempDir(const StoreTempDir&) = delete;
    StoreTempDir& operator=(const StoreTempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A moment given as a UTC calendar date and time.
inline std::chrono::system_clock::time_point Utc(const int year, const unsigned month, const unsigned day,
                                                 const int hour = 12, const int minute = 0) {
    const std::chrono::sys_days date =
        std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day);
    return date + std::chrono::hours(hour) + std::chrono::minutes(minute);
}

// One start of the game on a device: an App current for its lifetime, on the given store file (or in
// memory), its calendar set by the test, stepped at 50 frames a second.
class StoreDevice {
public:
    explicit StoreDevice(const std::filesystem::path& storeFile = {}, const unsigned seed = 7)
        : app(Options(storeFile, seed)), scope(app), driver(app, 0.02) {}

    static sky::App::Options Options(const std::filesystem::path& storeFile, const unsigned seed) {
        sky::App::Options options;
        options.name = "phone";
        options.consoleLog = false;
        options.storePath = storeFile;
        options.seed = seed;
        return options;
    }

    void SetClock(const std::chrono::system_clock::time_point utc,
                  const std::chrono::minutes offset = std::chrono::minutes(0)) {
        app.Service<sky::WallClock>().Set(utc, offset);
    }
    void Frames(const int count) { driver.RunFrames(count); }
    void Seconds(const double seconds) { driver.RunSeconds(seconds); }

    sky::App app;
    sky::App::Scope scope;
    sky::HeadlessDriver driver;
};
