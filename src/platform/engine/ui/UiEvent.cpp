/*
 * Stores the calls a widget's event makes, by target and operation name, and runs them when the
 * event is raised. The public overloads funnel into AddCall, which keeps the argument in a
 * std::any beside a mode. Raise records the sender, picks the argument by that mode, sends it to
 * each target as a message and finishes with the listeners added from code.
 */
#include "platform/engine/ui/UiEvent.h"

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"

namespace sky {

namespace {

thread_local Component* t_currentSender = nullptr;

// Records the raising widget for the length of a raise and restores the outer one.
class SenderScope {
public:
    // The outer sender is saved before it is overwritten, and the destructor puts it back even
    // when an exception leaves the raise. If a handler of A raises B, the sender reads A, then B,
    // then A again.
    explicit SenderScope(Component& sender) : m_previous(t_currentSender) { t_currentSender = &sender; }
    ~SenderScope() { t_currentSender = m_previous; }
    SenderScope(const SenderScope&) = delete;
    SenderScope& operator=(const SenderScope&) = delete;

private:
    Component* m_previous;
};

}  // namespace

Component* UiEventBase::currentSender() {
    return t_currentSender;
}

UiEventBase& UiEventBase::operator=(const UiEventBase& other) {
    if (this != &other) {
        // m_lastId is left as it is, so ids this object has already handed out are not issued
        // again to later listeners.
        m_calls = other.m_calls;
    }
    return *this;
}

void UiEventBase::AddCall(Behaviour& target, std::string operation, ArgumentMode mode, std::any argument) {
    m_calls.push_back(
        PersistentCall{Ref<Behaviour>(target), std::move(operation), mode, std::move(argument)});
}

void UiEventBase::AddPersistentCall(Behaviour& target, std::string operation) {
    AddCall(target, std::move(operation), ArgumentMode::None, {});
}

void UiEventBase::AddPersistentCall(Behaviour& target, std::string operation, int argument) {
    AddCall(target, std::move(operation), ArgumentMode::Fixed, argument);
}

void UiEventBase::AddPersistentCall(Behaviour& target, std::string operation, float argument) {
    AddCall(target, std::move(operation), ArgumentMode::Fixed, argument);
}

void UiEventBase::AddPersistentCall(Behaviour& target, std::string operation, bool argument) {
    AddCall(target, std::move(operation), ArgumentMode::Fixed, argument);
}

void UiEventBase::AddPersistentCall(Behaviour& target, std::string operation, std::string argument) {
    AddCall(target, std::move(operation), ArgumentMode::Fixed, std::move(argument));
}

// Without this overload a string literal would pick the bool one, because a pointer converts to
// bool ahead of std::string. The text is stored as a std::string, so the operation receives the
// same type from either string overload.
void UiEventBase::AddPersistentCall(Behaviour& target, std::string operation, const char* argument) {
    AddCall(target, std::move(operation), ArgumentMode::Fixed, std::string(argument));
}

void UiEventBase::AddPersistentCallWithSender(Behaviour& target, std::string operation) {
    AddCall(target, std::move(operation), ArgumentMode::Sender, {});
}

void UiEventBase::Raise(Component& sender, const std::any& senderArgument, const std::any& value,
                        const std::function<void()>& runListeners) const {
    SenderScope scope(sender);
    // A call may add persistent calls or destroy its target: run the list as it stood.
    const std::vector<PersistentCall> calls = m_calls;
    for (const PersistentCall& call : calls) {
        // The reference is read just before its own call, so a target that has gone by then is
        // skipped without a warning.
        Behaviour* target = call.target.get();
        if (target == nullptr) {
            continue;
        }
        // Fixed passes the stored argument and None the empty one stored with it; the other two
        // modes use what this raise supplied.
        const std::any* argument = &call.argument;
        if (call.mode == ArgumentMode::Sender) {
            argument = &senderArgument;
        } else if (call.mode == ArgumentMode::Value) {
            argument = &value;
        }
        if (!target->ReceiveMessage(call.operation, *argument)) {
            sender.gameObject().world().app().log().Write(
                LogLevel::Warning, fmt::format("\"{}\": {} on \"{}\" has no operation \"{}\"", sender.name(),
                                               target->TypeName(), target->name(), call.operation));
        }
    }
    // Runs while `scope` is still alive, so listeners see the same current sender as the
    // persistent calls.
    runListeners();
}

void UiEventBase::Guard(Component& sender, const std::function<void()>& call) {
    try {
        call();
    } catch (...) {
        // The exception has to be fetched inside the catch block, where std::current_exception
        // still refers to it.
        sender.gameObject().world().ReportException(sender, "handler", std::current_exception());
    }
}

}  // namespace sky
