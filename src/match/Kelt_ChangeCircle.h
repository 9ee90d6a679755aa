#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "match/WorldCircle.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/relay/RelayBehaviour.h"

// The safe zone's circle. After each wait of `ZoneTimes` (counted from the end of the last shrink, or
// from the scene's start) it picks a new centre inside the circle and, over `timeToShrink` seconds,
// slides there while its radius drops by `ZoneRadiusFactor` percent; the wall tagged "ZoneWall"
// follows it, scaled so that a wall model of scale 1 has a radius of 100. The last entry of
// `ZoneTimes` starts no shrink.
//
// Every client of the room must see the same zone, so only the master client draws the centres: it
// puts each one in the room (`CentreKey`) as soon as the wait before its shrink begins, and the other
// clients take it from there. A client whose centre has not arrived shrinks in place and jumps to
// the centre once it comes; a new master draws the centres the old one had not published yet.
class Kelt_ChangeCircle : public sky::RelayBehaviour {
public:
    std::string TypeName() const override { return "Kelt_ChangeCircle"; }

    // The room key of shrink n's centre (n from 1).
    static std::string CentreKey(int shrink);
    // (0, -100, 0): no centre.
    static constexpr sky::Vector3 kNoCentre{0.0f, -100.0f, 0.0f};

    int Segments = 128;
    float XRadius = 100.0f;
    float YRadius = 100.0f;
    int ZoneRadiusFactor = 50;
    std::vector<int> ZoneTimes;
    bool Shrinking = false;
    int countdownPrecall = 10;
    int timeToShrink = 30;
    int count = 0;
    bool newCenterObtained = false;
    sky::Vector3 centerPoint = kNoCentre;
    float distanceToMoveCenter = 0.0f;
    std::optional<WorldCircle> circle;
    sky::Ref<sky::LineRenderer> renderer;
    sky::Ref<sky::GameObject> ZoneWall;
    std::array<float, 2> radii{0.0f, 0.0f};
    float shrinkRadius = 0.0f;
    int zoneTimesIndex = 0;
    float timePassed = 0.0f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The centre of the shrink under way: the room's, or on the master client (and offline) a new
    // random one, published. (0, -100, 0) while the room has none yet. `newRadius` is not used.
    sky::Vector3 NewCenterPoint(const sky::Vector3& currentCenter, float currentRadius,
                                float newRadius = 0.0f);
    int NextZoneTime();
    std::array<float, 2> ShrinkCircle(float amount);

    // Shrinks begun so far.
    int shrinks() const { return m_shrinks; }

private:
    void BeginShrink();
    void StepShrink(float dt);
    void EndShrink(float dt);
    void PlaceWall(float y);
    void LogCountdown(int wait);
    // The master's draw of a centre within half of `radius` around `centre`; kNoCentre when none fits.
    static sky::Vector3 DrawCentre(const sky::Vector3& centre, float radius);
    // The room's centre of shrink `shrink`, if it holds a sound one for a circle at `centre`/`radius`.
    std::optional<sky::Vector3> RoomCentre(int shrink, const sky::Vector3& centre, float radius) const;
    void Publish(int shrink, const sky::Vector3& point) const;
    bool Draws() const;
    // On the master, the next shrink's centre put in the room ahead of time.
    void PublishNext();
    void UpdateState() const;

    int m_shrinks = 0;
    // A shrink ended before its centre arrived: jump there when it does.
    int m_lateCentre = 0;
    float m_wallY = 0.0f;
    sky::Vector3 m_lateFrom{0.0f};
    float m_lateRadius = 0.0f;
    // The last shrink whose unusable room centre was reported (once is enough).
    mutable int m_warnedShrink = 0;
};
