#pragma once

// A bot that player bullets hurt: a bullet that hits an object tagged "AI" hands the bot its damage
// and the networked-view id of the shooter's player.
class zk_AIDamageReceiver {
public:
    virtual ~zk_AIDamageReceiver() = default;
    virtual void DoDamage(int damage, int shooterViewId) = 0;
};
