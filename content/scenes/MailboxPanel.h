#pragma once

namespace sky {
class GameObject;
}

namespace content {

// The menu's coins and mailbox: the coin counter and the mail button with its new-mail mark in the
// main menu window `menu`, the mailbox window with its three mails on `canvas`, and the `recursos`
// component that runs them.
void BuildMailbox(sky::GameObject& menu, sky::GameObject& canvas);

}  // namespace content
