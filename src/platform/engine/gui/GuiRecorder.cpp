/*
 * Keeps draw calls in two buffers and scripted input in one queue. Draw fills m_building during a
 * repaint, and EndRepaint swaps it into m_calls, so Find and Count see a finished pass and not a
 * half-drawn one. The input methods append events in call order, and TakeEvents hands them over in
 * one batch. ClickButton joins the two sides: it looks a button up among the drawn calls and
 * queues a press and release at its middle.
 */
#include "platform/engine/gui/GuiRecorder.h"

#include <algorithm>

#include "platform/engine/gui/Utf8.h"

namespace sky {

namespace {

// The key that types a character on a plain keyboard, where there is an obvious one.
KeyCode KeyForCharacter(char32_t c) {
    // Needs the letters to be consecutive in KeyCode: 'c' is two past 'a', so it gives A + 2.
    // Capitals below give the same key, and only the event's character tells them apart.
    if (c >= U'a' && c <= U'z') {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + static_cast<int>(c - U'a'));
    }
    if (c >= U'A' && c <= U'Z') {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + static_cast<int>(c - U'A'));
    }
    if (c >= U'0' && c <= U'9') {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + static_cast<int>(c - U'0'));
    }
    if (c == U' ') {
        return KeyCode::Space;
    }
    return KeyCode::None;
}

}  // namespace

std::vector<GuiEvent> GuiRecorder::TakeEvents() {
    // Copied out before the clear, so events queued while the frame runs wait for the next call.
    std::vector<GuiEvent> events(m_queue.begin(), m_queue.end());
    m_queue.clear();
    return events;
}

void GuiRecorder::BeginRepaint() {
    m_building.clear();
}

void GuiRecorder::Draw(const GuiDrawCall& call) {
    m_building.push_back(call);
}

void GuiRecorder::EndRepaint() {
    // Pointers from an earlier Find die here, because the swapped-out calls are cleared on the
    // next line.
    m_calls.swap(m_building);
    m_building.clear();
    ++m_repaints;
}

const GuiDrawCall* GuiRecorder::Find(GuiDrawKind kind, std::string_view text) const {
    const auto it = std::find_if(m_calls.begin(), m_calls.end(),
                                 [&](const GuiDrawCall& c) { return c.kind == kind && c.text == text; });
    return it == m_calls.end() ? nullptr : &*it;
}

int GuiRecorder::Count(GuiDrawKind kind) const {
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [kind](const GuiDrawCall& c) { return c.kind == kind; }));
}

void GuiRecorder::KeyDown(KeyCode key, char32_t character) {
    m_queue.push_back(GuiEvent::Key(EventType::KeyDown, key, character));
}

void GuiRecorder::KeyUp(KeyCode key) {
    m_queue.push_back(GuiEvent::Key(EventType::KeyUp, key));
}

void GuiRecorder::PressKey(KeyCode key, char32_t character) {
    KeyDown(key, character);
    KeyUp(key);
}

void GuiRecorder::Type(std::string_view text) {
    for (const char32_t c : Utf8::Decode(text)) {
        const KeyCode key = KeyForCharacter(c);
        KeyDown(key, c);
        // A character without a key of its own has nothing to release: "a!" queues three events,
        // down and up for A, then a down with KeyCode::None carrying '!'.
        if (key != KeyCode::None) {
            KeyUp(key);
        }
    }
}

void GuiRecorder::MouseDown(const Vector2& position, int button) {
    // The pointer moves at once, while the event waits in the queue, so pointerPosition() already
    // reports the last scripted position when earlier events are delivered.
    m_pointer = position;
    m_queue.push_back(GuiEvent::Mouse(EventType::MouseDown, position, button));
}

void GuiRecorder::MouseUp(const Vector2& position, int button) {
    m_pointer = position;
    m_queue.push_back(GuiEvent::Mouse(EventType::MouseUp, position, button));
}

void GuiRecorder::ClickAt(const Vector2& position) {
    MouseDown(position);
    MouseUp(position);
}

bool GuiRecorder::ClickButton(std::string_view text) {
    const GuiDrawCall* button = Find(GuiDrawKind::Button, text);
    if (button == nullptr) {
        return false;
    }
    ClickAt(button->rect.center());
    return true;
}

}  // namespace sky
