#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"

namespace sky {

// Particles the front end draws: emitted along the object's forward at `startSpeed`, `emissionRate`
// per second while playing, each living `startLifetime` seconds of game time. A system plays for
// `duration` seconds, again and again when it loops. Play and Stop also reach the systems on active
// children, as effects are built from several systems under one object.
class ParticleSystem final : public Behaviour {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age;
    };

    void Play(bool withChildren = true);
    // Stops emitting; the particles already out live their lives unless `clear` removes them now.
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    // Playing, or finished its last cycle with particles still alive.
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool isStopped() const { return !m_playing && !m_paused && m_particles.empty(); }
    bool isEmitting() const { return m_emitting; }
    bool IsAlive() const { return m_emitting || !m_particles.empty(); }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }
    // Seconds into the current cycle.
    float time() const { return m_cycleTime; }

    float duration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds; }
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }
    float startLifetime() const { return m_startLifetime; }
    void SetStartLifetime(float seconds) { m_startLifetime = seconds; }
    float startSpeed() const { return m_startSpeed; }
    void SetStartSpeed(float speed) { m_startSpeed = speed; }
    float emissionRate() const { return m_emissionRate; }
    void SetEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    int maxParticles() const { return m_maxParticles; }
    void SetMaxParticles(int count) { m_maxParticles = count; }
    const Color& startColor() const { return m_startColor; }
    void SetStartColor(const Color& color) { m_startColor = color; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    std::string TypeName() const override { return "ParticleSystem"; }
    void WriteState(nlohmann::json& out) const override;

private:
    template <class F>
    void ForEachSystem(bool withChildren, F&& apply);
    void PlaySelf();
    void StopSelf(bool clear);
    void EmitSelf(int count);

    std::vector<Particle> m_particles;
    bool m_playing = false;
    bool m_paused = false;
    bool m_emitting = false;
    float m_cycleTime = 0.0f;
    float m_emitDebt = 0.0f;
    float m_duration = 5.0f;
    bool m_loop = true;
    bool m_playOnAwake = true;
    float m_startLifetime = 5.0f;
    float m_startSpeed = 5.0f;
    float m_emissionRate = 10.0f;
    int m_maxParticles = 1000;
    Color m_startColor = Color::White();
};

}  // namespace sky
