#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/zk_RelayHelper.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Ref.h"

namespace sky {
class AudioClip;
class AudioSource;
class GUISkin;
class Text;
}  // namespace sky

enum class MessageTarget { All = 0, Team = 1 };

// The in-match chat on the game-manager object: T (or Y for the team) opens an input row at the bottom
// of the screen, Return or "Send" sends the line to every client, and the last lines show in the chat
// label, fading when nobody writes. Lines from other players are shown as typed: no markup of theirs
// takes effect, no line break of theirs forges a line, and a message is cut to a readable length.
class zk_ChatRoom : public zk_RelayHelper {
public:
    static constexpr const char* kInputName = "ChatInput";

    std::string TypeName() const override { return "zk_ChatRoom"; }

    sky::KeyCode AllKey = sky::KeyCode::T;
    sky::KeyCode TeamKey = sky::KeyCode::Y;
    bool IsVisible = true;
    int MaxMsn = 7;
    std::shared_ptr<const sky::AudioClip> MsnSound;
    sky::Ref<sky::AudioSource> MsnSource;
    sky::Ref<sky::Text> ChatText;
    std::shared_ptr<sky::GUISkin> m_Skin;
    float m_alpha = 0.0f;
    bool isChat = false;
    std::vector<std::string> messages;
    std::string inputLine;
    MessageTarget messageTarget = MessageTarget::All;
    bool isTypedChar = false;

    zk_ChatRoom();

    void Update() override;
    void OnDisable() override;
    void OnGUI() override;

    void Chat(std::string text, int target, const sky::RelayMessageInfo& info);
    void AddLine(const std::string& newLine);
    void Refresh();
    void Closet();
    // Opens the input for everyone (the HUD's chat button).
    void OpenChat();
    void SendLine();

private:
    // While typing, the keys go to the field alone.
    static void TakeKeyboard(bool taken);
    void Open(MessageTarget target);
    void Append(std::string line);
};
