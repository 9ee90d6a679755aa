/*
 * Runs the room's text chat, from the typed line to the label that shows it. A key released in
 * OnGUI, or the OpenChat operation, opens the input and takes the keyboard; SendLine sends the
 * text as the "Chat" remote call and closes the input again. On the receiving side Chat drops
 * lines meant for another team, adds the sender's name, stores the result and rebuilds the label.
 * Typing and new lines raise m_alpha, which Update lets run down to fade the label.
 */
#include "hud/zk_ChatRoom.h"

#include <algorithm>

#include "core/PropertiesKeys.h"
#include "hud/PlainText.h"
#include "platform/engine/App.h"
#include "platform/engine/InputState.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GuiEvent.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"

namespace {

std::string TargetName(const MessageTarget target) {
    return target == MessageTarget::Team ? "TEAM" : "ALL";
}

}  // namespace

zk_ChatRoom::zk_ChatRoom() {
    // This name has to stay equal to the one SendLine passes to RPC.
    RegisterRpc("Chat", &zk_ChatRoom::Chat);
    RegisterOperation("OpenChat", &zk_ChatRoom::OpenChat);
    RegisterOperation("SendLine", &zk_ChatRoom::SendLine);
}

void zk_ChatRoom::TakeKeyboard(const bool taken) {
    sky::InputState& input = sky::App::Current().input();
    if (input.keyboardTaken() != taken) {
        input.SetKeyboardTaken(taken);
    }
}

void zk_ChatRoom::OnDisable() {
    // Only an open chat gives the keyboard back, so disabling a closed one does not end a claim
    // made elsewhere.
    if (isChat) {
        TakeKeyboard(false);
    }
    zk_RelayHelper::OnDisable();
}

void zk_ChatRoom::Update() {
    if (isChat) {
        // Alpha above 1 is still drawn as opaque, so the surplus is holding time. At 0.5 per
        // second, the 10 set here gives 18 opaque seconds after closing and a 2 second fade; the 7
        // set by Append gives 12 and 2.
        m_alpha = 10.0f;
    } else if (m_alpha > 0.0f) {
        m_alpha = std::max(0.0f, m_alpha - 0.5f * sky::Time::deltaTime());
    }
    if (ChatText) {
        sky::Color color = ChatText->color();
        color.a = std::min(1.0f, m_alpha);
        ChatText->SetColor(color);
    }
}

void zk_ChatRoom::Append(std::string line) {
    m_alpha = 7.0f;
    messages.push_back(std::move(line));
    // The oldest lines go first: with MaxMsn at 7, an eighth line pushes out the first. A negative
    // MaxMsn counts as 0, without which the loop would go on erasing from an empty vector.
    while (static_cast<int>(messages.size()) > std::max(MaxMsn, 0)) {
        messages.erase(messages.begin());
    }
}

void zk_ChatRoom::AddLine(const std::string& newLine) {
    Append(newLine);
}

void zk_ChatRoom::Refresh() {
    if (!ChatText) {
        return;
    }
    std::string all;
    for (const std::string& line : messages) {
        all += line;
        all += "\n";
    }
    ChatText->SetSupportRichText(false);
    ChatText->SetText(all);
}

void zk_ChatRoom::Chat(std::string text, const int target, const sky::RelayMessageInfo& info) {
    // Only 1 means the team; every other number that arrives is treated as a line for everyone.
    const MessageTarget to = target == 1 ? MessageTarget::Team : MessageTarget::All;
    if (to == MessageTarget::Team) {
        const sky::RelayPlayer* local = sky::RelayNetwork::LocalPlayer();
        // Team lines are sent to all clients too and sorted out here on arrival. Without a sender
        // there is no team to compare, so the line is dropped.
        if (info.sender == nullptr || GetTeam(info.sender) != GetTeam(local)) {
            return;
        }
    }
    std::string name = "anonymous";
    if (info.sender != nullptr) {
        // A sender without a nickname is shown by actor number, such as "Player 3"; "anonymous"
        // remains only when there is no sender at all.
        name = info.sender->nickName().empty() ? "Player " + std::to_string(info.sender->actorNumber())
                                               : info.sender->nickName();
    }
    // Name and text are cut separately, so a long name takes no room from the message. This
    // happens on arrival, whatever length the sender's client let through.
    Append(sky::TextFormat::Format("[{0}] [{1}]:{2}", TargetName(to),
                                   PlainText::Line(name, PlainText::kMaxName),
                                   PlainText::Line(text, PlainText::kMaxMessage)));
    if (MsnSource && MsnSound) {
        MsnSource->PlayOneShot(MsnSound);
    }
    Refresh();
}

void zk_ChatRoom::Open(const MessageTarget target) {
    messageTarget = target;
    isChat = true;
    isTypedChar = true;
    sky::GUI::FocusControl(kInputName);
    TakeKeyboard(true);
}

void zk_ChatRoom::OpenChat() {
    // Pressing the button while the input is open keeps the half-typed line and its target.
    if (!isChat) {
        inputLine.clear();
        Open(MessageTarget::All);
    }
}

void zk_ChatRoom::Closet() {
    isChat = false;
    inputLine.clear();
    sky::GUI::FocusControl("");
    TakeKeyboard(false);
}

void zk_ChatRoom::SendLine() {
    const std::string line = PlainText::Line(inputLine, PlainText::kMaxMessage);
    // An empty line, a missing view or being outside a room sends nothing, but the input is still
    // cleared and closed below.
    if (!line.empty()) {
        if (sky::RelayView* view = GetRelayView(&gameObject());
            view != nullptr && sky::RelayNetwork::InRoom()) {
            view->RPC("Chat", sky::RpcTarget::All, line, static_cast<int>(messageTarget));
        }
    }
    inputLine.clear();
    sky::GUI::FocusControl("");
    isChat = false;
    TakeKeyboard(false);
}

void zk_ChatRoom::OnGUI() {
    if (!ChatText) {
        return;
    }
    sky::Color color = sky::GUI::color();
    color.a = std::min(1.0f, m_alpha);
    sky::GUI::SetColor(color);
    if (!IsVisible || !sky::RelayNetwork::InRoom()) {
        return;
    }
    if (m_Skin) {
        sky::GUI::SetSkin(m_Skin);
    }
    sky::GuiEvent* event = sky::GuiEvent::current();
    if (event != nullptr && event->type() == sky::EventType::KeyUp && !isChat && inputLine.empty()) {
        if (event->keyCode() == AllKey) {
            Open(MessageTarget::All);
        } else if (event->keyCode() == TeamKey) {
            Open(MessageTarget::Team);
        }
    }
    // These keys are handled before the text field is drawn and are marked as used, so that the
    // field does not act on the same press.
    if (event != nullptr && isChat && event->type() == sky::EventType::KeyDown) {
        if (event->keyCode() == sky::KeyCode::Return || event->keyCode() == sky::KeyCode::KeypadEnter) {
            event->Use();
            // Return sends what was typed; on an empty line it closes the input.
            if (inputLine.empty()) {
                Closet();
            } else {
                SendLine();
            }
        } else if (event->keyCode() == sky::KeyCode::Escape) {
            // Escape gives the keyboard back to the game without sending.
            event->Use();
            Closet();
        } else if (event->keyCode() == sky::KeyCode::Tab) {
            event->Use();
        }
    }
    if (!isChat) {
        return;
    }
    const float w = static_cast<float>(sky::Screen::width());
    const float h = static_cast<float>(sky::Screen::height());
    // Field and button together span 300 units, centred on the screen. At a width of 1920, x is
    // 810, the field ends at 1040 and the button runs from 1046 to 1110; the target box sits to
    // the left, from 770.
    const float x = w * 0.5f - 150.0f;
    const float y = h - 35.0f;
    sky::GUI::Box({x - 40.0f, y, 36.0f, 30.0f}, TargetName(messageTarget));
    // The name applies to the next control, so this has to stay directly before the text field;
    // Open asks for focus by the same name.
    sky::GUI::SetNextControlName(kInputName);
    inputLine =
        sky::GUI::TextField({x, y, 230.0f, 30.0f}, inputLine, static_cast<int>(PlainText::kMaxMessage));
    if (isTypedChar) {
        // The hot key's own character must not start the line.
        inputLine.clear();
        isTypedChar = false;
    }
    if (sky::GUI::Button({x + 236.0f, y, 64.0f, 30.0f}, "Send")) {
        SendLine();
    }
}
