/*
 * Simulates particles on the game clock and tracks the play state. Play, Stop, Pause and Clear go
 * through ForEachSystem, which applies them to this system and, if asked, to those below it. Three
 * flags carry the state: emitting covers the cycle, playing also covers the wait for the last
 * particles, and paused freezes Update. Update ages particles and removes expired ones before it
 * emits, so they make room under the cap first.
 */
#include "platform/engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"

namespace sky {

template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& apply) {
    if (!withChildren) {
        apply(*this);
        return;
    }
    apply(*this);
    for (ParticleSystem* child : gameObject().GetComponentsInChildren<ParticleSystem>()) {
        // Keeps this system from being handled twice should the search return it as well.
        if (child != this) {
            apply(*child);
        }
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEachSystem(withChildren, [clear](ParticleSystem& s) { s.StopSelf(clear); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) {
        // A stopped system whose last particles are still flying is not playing, so Pause lets
        // them run out.
        if (s.m_playing) {
            s.m_paused = true;
            s.m_playing = false;
        }
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) { s.m_particles.clear(); });
}

void ParticleSystem::Emit(int count) {
    EmitSelf(count);
}

void ParticleSystem::PlaySelf() {
    // Resuming keeps the cycle time and the emission debt, so the system continues where it was
    // paused.
    if (m_paused) {
        m_paused = false;
        m_playing = true;
        return;
    }
    // A running cycle is not restarted, but a system only waiting for its last particles does
    // start anew.
    if (m_playing && m_emitting) {
        return;
    }
    m_playing = true;
    m_emitting = true;
    m_cycleTime = 0.0f;
    m_emitDebt = 0.0f;
}

void ParticleSystem::StopSelf(bool clear) {
    m_playing = false;
    m_paused = false;
    m_emitting = false;
    m_cycleTime = 0.0f;
    m_emitDebt = 0.0f;
    if (clear) {
        m_particles.clear();
    }
}

void ParticleSystem::EmitSelf(int count) {
    const Vector3 origin = transform().position();
    const Vector3 velocity = transform().forward() * m_startSpeed;
    // At the cap the rest of the count is dropped, not queued for later.
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < m_maxParticles; ++i) {
        m_particles.push_back({origin, velocity, 0.0f});
    }
}

void ParticleSystem::OnEnable() {
    if (m_playOnAwake) {
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() {
    StopSelf(true);
}

void ParticleSystem::Update() {
    if (m_paused) {
        return;
    }
    const float dt = gameObject().world().app().clock().deltaTime();
    for (Particle& p : m_particles) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [this](const Particle& p) { return p.age >= m_startLifetime; });

    if (m_emitting) {
        float step = dt;
        // A one-shot system emits only for the part of the frame inside its duration: with
        // duration 5, cycle time 4.75 and a frame of 0.5, step is 0.25.
        if (!m_loop && m_cycleTime + step > m_duration) {
            step = std::max(0.0f, m_duration - m_cycleTime);
        }
        m_cycleTime += dt;
        m_emitDebt += step * m_emissionRate;
        // Only whole particles are emitted and the fraction carries over: at 10 per second and
        // frames of 0.016 s the debt grows by 0.16, so the seventh frame reaches 1.12, emits one
        // and keeps 0.12.
        const int due = static_cast<int>(std::floor(m_emitDebt));
        m_emitDebt -= static_cast<float>(due);
        EmitSelf(due);
        // Frame times add up with rounding errors; a cycle within a tenth of a millisecond of its
        // duration is over.
        if (m_cycleTime >= m_duration - 1e-4f) {
            if (m_loop) {
                const float over = std::max(0.0f, m_cycleTime - m_duration);
                // The overshoot counts towards the next cycle, and fmod covers a frame longer than
                // a whole cycle: 0.75 over with a duration of 0.5 leaves 0.25.
                m_cycleTime = m_duration > 0.0f ? std::fmod(over, m_duration) : 0.0f;
            } else {
                m_emitting = false;
            }
        }
    }
    if (m_playing && !m_emitting && m_particles.empty()) {
        m_playing = false;
        m_cycleTime = 0.0f;
    }
}

void ParticleSystem::WriteState(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["isPlaying"] = m_playing;
    out["particleCount"] = particleCount();
}

}  // namespace sky
