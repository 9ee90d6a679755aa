#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"

// One App (in-memory store, quiet log) made current for the test, stepped at 50 frames a second so
// that one frame is exactly one fixed step of 0.02 s.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : app(MakeOptions()), scope(app), driver(app, 0.02) {}

    static sky::App::Options MakeOptions() {
        sky::App::Options options;
        options.name = "test";
        options.consoleLog = false;
        return options;
    }

    void Frames(int count) { driver.RunFrames(count); }

    sky::App app;
    sky::App::Scope scope;
    sky::HeadlessDriver driver;
};

// Records every hook it receives as "<label>.<Hook>" into a shared journal.
class Recorder : public sky::Behaviour {
public:
    Recorder() = default;
    Recorder(std::shared_ptr<std::vector<std::string>> journal, std::string label)
        : m_journal(std::move(journal)), m_label(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        if (m_journal) {
            m_journal->push_back(m_label + "." + hook);
        }
    }
    std::shared_ptr<std::vector<std::string>> m_journal;
    std::string m_label;
};
