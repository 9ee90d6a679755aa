#pragma once

#include "platform/engine/MathTypes.h"

namespace sky {
class Camera;
}

// The three camera motions of the first-person controller, as plain objects it steps itself.

// Widens the field of view by `FOVIncrease` degrees while the player runs: up over `TimeToIncrease`
// seconds when running starts, back down over `TimeToDecrease` when it ends. It only computes the
// offset; whoever owns the camera's field of view adds it.
class zk_FOVKick {
public:
    float FOVIncrease = 4.0f;
    float TimeToIncrease = 0.6f;
    float TimeToDecrease = 0.5f;

    void KickUp() { m_rising = true; }
    void KickDown() { m_rising = false; }
    void Step(float dt);
    float offset() const { return m_offset; }
    bool rising() const { return m_rising; }

private:
    bool m_rising = false;
    float m_offset = 0.0f;
};

// The head's walking bob: a figure-eight of the head position whose phase runs with the distance
// travelled, one full cycle per two steps of `interval` length.
class zk_CurveControlledBob {
public:
    float HorizontalBobRange = 0.05f;
    float VerticalBobRange = 0.06f;
    float VerticaltoHorizontalRatio = 2.0f;

    void Setup(const sky::Vector3& restPosition, float interval);
    // The head's local position after moving at `speed` for `dt` seconds.
    sky::Vector3 DoHeadBob(float speed, float dt);

private:
    sky::Vector3 m_rest{0.0f};
    float m_interval = 1.0f;
    float m_cycle = 0.0f;
};

// The dip of a landing: the head sinks by `BobAmount` over `BobDuration` seconds and comes back up
// over as long again.
class zk_LerpControlledBob {
public:
    float BobDuration = 0.15f;
    float BobAmount = 0.1f;

    void DoBobCycle() { m_elapsed = 0.0f; }
    void Step(float dt);
    float Offset() const { return m_offset; }

private:
    float m_elapsed = 1e9f;
    float m_offset = 0.0f;
};
