/*
 * Base for the inventory tests: it owns an app, makes it current and steps it by hand, so game
 * time passes only when a test calls Frames.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/StoreKeys.h"
#include "platform/engine/App.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Store.h"

// One App stepped at 50 frames a second with an in-memory store.
class InventoryTest : public ::testing::Test {
protected:
    InventoryTest() : app(Options()), scope(app), driver(app, 0.02) {}

    static sky::App::Options Options() {
        sky::App::Options options;
        options.name = "inventory";
        options.consoleLog = false;
        options.seed = 7;
        return options;
    }

    void Frames(const int count) { driver.RunFrames(count); }
    static int Int(const std::string& key) { return sky::Store::GetInt(key); }
    static float Load() { return StoreKeys::Read(StoreKeys::espacomochila); }
    static void Set(const std::string& key, const int value) { sky::Store::SetInt(key, value); }

    // Declaration order matters: scope and driver are constructed from app, so app must come first
    // and be destroyed last.
    sky::App app;
    sky::App::Scope scope;
    sky::HeadlessDriver driver;
};
