#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {

class Component;

// What a widget's handler lists have in common: persistent calls, which name an operation that a
// behaviour registered (Behaviour::RegisterOperation) and what to pass it, and the record of which
// widget is raising an event, so a handler shared by many buttons can tell them apart.
//
// Persistent calls run first, in the order they were added, then the listeners added from code. A
// copy of a widget (a template instantiated) keeps its persistent calls, retargeted at the copy's own
// parts where they named parts of the original, and drops the listeners added from code.
class UiEventBase {
public:
    using ListenerId = std::uint64_t;

    // The widget whose event is being raised on this thread, or null outside every handler. Nested
    // raises (a handler clicking another button) restore the outer sender when they return.
    static Component* currentSender();

    // Calls `operation` of `target` with no argument.
    void AddPersistentCall(Behaviour& target, std::string operation);
    // Calls `operation` of `target` with a fixed argument.
    void AddPersistentCall(Behaviour& target, std::string operation, int argument);
    void AddPersistentCall(Behaviour& target, std::string operation, float argument);
    void AddPersistentCall(Behaviour& target, std::string operation, bool argument);
    void AddPersistentCall(Behaviour& target, std::string operation, std::string argument);
    void AddPersistentCall(Behaviour& target, std::string operation, const char* argument);
    // Calls `operation` of `target` with the widget itself, as a pointer to the widget's own class
    // (an operation taking `InputField*` for an input field's events).
    void AddPersistentCallWithSender(Behaviour& target, std::string operation);
    void RemoveAllPersistentCalls() { m_calls.clear(); }
    int persistentCallCount() const { return static_cast<int>(m_calls.size()); }

protected:
    enum class ArgumentMode { None, Fixed, Sender, Value };
    struct PersistentCall {
        Ref<Behaviour> target;
        std::string operation;
        ArgumentMode mode = ArgumentMode::None;
        std::any argument;
    };

    UiEventBase() = default;
    UiEventBase(const UiEventBase& other) : m_calls(other.m_calls) {}
    UiEventBase& operator=(const UiEventBase& other);
    ~UiEventBase() = default;

    void AddCall(Behaviour& target, std::string operation, ArgumentMode mode, std::any argument);
    // Runs the persistent calls, then `runListeners`, with `sender` recorded as the current sender.
    void Raise(Component& sender, const std::any& senderArgument, const std::any& value,
               const std::function<void()>& runListeners) const;
    // Runs one listener added from code; an exception is logged against the sender and the rest run.
    static void Guard(Component& sender, const std::function<void()>& call);

    ListenerId NextId() { return ++m_lastId; }

private:
    std::vector<PersistentCall> m_calls;
    ListenerId m_lastId = 0;
};

// The listeners added from code to a handler list, with the copy rule of UiEventBase.
template <class Listener>
class UiListenerList : public UiEventBase {
public:
    UiListenerList() = default;
    UiListenerList(const UiListenerList& other) : UiEventBase(other) {}
    UiListenerList& operator=(const UiListenerList& other) {
        UiEventBase::operator=(other);
        m_listeners.clear();
        return *this;
    }

    // An empty function is ignored and yields 0.
    ListenerId AddListener(Listener listener) {
        if (!listener) {
            return 0;
        }
        const ListenerId id = NextId();
        m_listeners.emplace_back(id, std::move(listener));
        return id;
    }
    bool RemoveListener(ListenerId id) {
        return std::erase_if(m_listeners, [id](const auto& e) { return e.first == id; }) > 0;
    }
    // Listeners added from code only; persistent calls stay, as a designer's wiring does.
    void RemoveAllListeners() { m_listeners.clear(); }
    int listenerCount() const { return static_cast<int>(m_listeners.size()); }

protected:
    // A handler may add or remove listeners: a raise runs the list as it stood.
    std::vector<std::pair<ListenerId, Listener>> Snapshot() const { return m_listeners; }

private:
    std::vector<std::pair<ListenerId, Listener>> m_listeners;
};

// A handler list without a value: a button's click.
class UiEvent : public UiListenerList<std::function<void()>> {
public:
    // Raises the event on behalf of `sender`.
    template <class W>
    void Invoke(W& sender) const {
        const auto snapshot = Snapshot();
        Raise(sender, std::any(&sender), std::any{}, [&snapshot, &sender] {
            for (const auto& entry : snapshot) {
                Guard(sender, entry.second);
            }
        });
    }
};

// A handler list that is told the new value: slider, toggle, input field and drop-down changes.
template <class T>
class UiValueEvent : public UiListenerList<std::function<void(const T&)>> {
public:
    // Calls `operation` of `target` with the new value.
    void AddPersistentCallWithValue(Behaviour& target, std::string operation) {
        this->AddCall(target, std::move(operation), UiEventBase::ArgumentMode::Value, {});
    }

    // The value is copied first, so a handler that changes the widget again does not change what
    // the later handlers are told.
    template <class W>
    void Invoke(W& sender, T value) const {
        const auto snapshot = this->Snapshot();
        this->Raise(sender, std::any(&sender), std::any(value), [&snapshot, &sender, &value] {
            for (const auto& entry : snapshot) {
                UiEventBase::Guard(sender, [&entry, &value] { entry.second(value); });
            }
        });
    }
};

}  // namespace sky
