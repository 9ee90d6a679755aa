/*
 * Runs the zone as a cycle of waiting and shrinking, advanced once per frame. When the wait's
 * timer runs out, a target radius is fixed and the shrink steps towards it; its end restarts the
 * timer. Centres travel through room properties, one per shrink, and a centre that is still
 * missing is asked for again on later frames. Each frame ends by copying the result into the
 * shared ZoneState, while the start and end of a shrink also raise its PhaseChanged event. Start
 * has to run first, because it sets the wall height and clears what that shared state held before.
 */
#include "match/Kelt_ChangeCircle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "match/MatchRecord.h"
#include "match/ZoneState.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayRoom.h"

namespace {

// Distance on the ground plane; height is left out because RoomCentre replaces the received height
// with the local one.
float Flat(const sky::Vector3& a, const sky::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Needed beside the distance test: a comparison with NaN is false, so a NaN centre would otherwise
// pass as near enough.
bool Finite(const sky::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// A separate key per shrink, such as "ZoneCentre2", keeps a slow client from taking one shrink's
// centre for another's.
std::string Kelt_ChangeCircle::CentreKey(const int shrink) {
    return fmt::format("ZoneCentre{}", shrink);
}

void Kelt_ChangeCircle::Start() {
    renderer = gameObject().GetComponent<sky::LineRenderer>();
    radii = {XRadius, YRadius};
    circle.emplace(renderer.get(), Segments, radii);
    ZoneWall = sky::GameObject::FindWithTag("ZoneWall");
    if (!ZoneWall) {
        sky::Debug::LogWarning("The zone has no wall: no object is tagged ZoneWall");
    }
    // Remembered once, so that later placements keep the wall at its original height whatever the
    // height of this object.
    m_wallY = ZoneWall ? ZoneWall->transform().position().y : transform().position().y;
    PlaceWall(m_wallY);
    timePassed = sky::Time::deltaTime();
    ZoneState::Current().Reset();
    ZoneState::Current().present = true;
    PublishNext();
    UpdateState();
}

void Kelt_ChangeCircle::OnDestroy() {
    ZoneState::Current().Reset();
}

// The radius sets the horizontal scale only, for example 250 gives 2.5; the vertical scale is
// kept.
void Kelt_ChangeCircle::PlaceWall(const float y) {
    if (!ZoneWall) {
        return;
    }
    sky::Transform& wall = ZoneWall->transform();
    const sky::Vector3 scale = wall.localScale();
    wall.SetLocalScale({XRadius * 0.01f, scale.y, XRadius * 0.01f});
    const sky::Vector3 at = transform().position();
    wall.SetPosition({at.x, y, at.z});
}

void Kelt_ChangeCircle::Update() {
    const float dt = sky::Time::deltaTime();
    if (Shrinking) {
        StepShrink(dt);
    } else {
        timePassed += dt;
        // Asked again on each waiting frame until the centre arrives. Clearing the mark makes the
        // jump happen once, and BeginShrink drops a mark that is still open.
        if (m_lateCentre > 0) {
            if (const std::optional<sky::Vector3> late = RoomCentre(m_lateCentre, m_lateFrom, m_lateRadius)) {
                transform().SetPosition(*late);
                PlaceWall(m_wallY);
                m_lateCentre = 0;
            }
        }
    }
    // Without waits the zone simply stays as it is.
    if (ZoneTimes.empty()) {
        UpdateState();
        return;
    }
    // The clamp keeps the index inside the list.
    const int wait = ZoneTimes[static_cast<std::size_t>(
        std::clamp(zoneTimesIndex, 0, static_cast<int>(ZoneTimes.size()) - 1))];
    // The time is cut to whole seconds and must exceed the wait, so a wait of 60 ends at 61 s.
    // UpdateState counts down to the same moment.
    if (!Shrinking && wait < static_cast<int>(timePassed)) {
        // With both radii at 200 and a factor of 25 the target is 200 - 50 = 150. The next line
        // stops a factor above 100 from giving a negative radius.
        shrinkRadius =
            (circle ? circle->yradius : XRadius) - static_cast<float>(ZoneRadiusFactor) * 0.01f * XRadius;
        shrinkRadius = std::max(shrinkRadius, 0.0f);
        Shrinking = true;
        timePassed = dt;
        // This call also moves on to the next wait. On the last entry it returns -1 and the shrink
        // is withdrawn; as the timer has restarted, the same attempt is made and dropped again
        // after another full wait.
        if (NextZoneTime() < 0) {
            Shrinking = false;
        } else {
            BeginShrink();
        }
    }
    LogCountdown(wait);
    UpdateState();
}

// With a wait of 60 and a precall of 10, messages start after 50 s. At 53.7 s `left` is 7, and
// further frames before 54 s add nothing because `count` already holds 7.
void Kelt_ChangeCircle::LogCountdown(const int wait) {
    if (Shrinking || timePassed <= static_cast<float>(wait - countdownPrecall)) {
        return;
    }
    const int left = wait - static_cast<int>(timePassed);
    if (left != count) {
        count = std::clamp(left, 1, 1000);
        sky::Debug::Log("Shrinking in " + std::to_string(count) + " seconds.");
    }
}

// The number goes up first because the room key and the event both use it. Listeners should take
// the phase from the arguments: ZoneState's fields are not refreshed until UpdateState, later in
// the frame.
void Kelt_ChangeCircle::BeginShrink() {
    ++m_shrinks;
    m_lateCentre = 0;
    newCenterObtained = false;
    centerPoint = kNoCentre;
    ZoneState& state = ZoneState::Current();
    state.PhaseChanged.Invoke(m_shrinks, true);
}

void Kelt_ChangeCircle::StepShrink(const float dt) {
    const sky::Vector3 c = ZoneWall ? ZoneWall->transform().position() : transform().position();
    // Repeated on each frame until a centre is known. The distance is then measured once, which
    // gives the slide a constant speed.
    if (!newCenterObtained) {
        centerPoint = NewCenterPoint(c, XRadius);
        distanceToMoveCenter = sky::Vec3::Distance(c, centerPoint);
        newCenterObtained = centerPoint != kNoCentre;
        if (newCenterObtained) {
            // The shrink as the record keeps it: where it is going and how small.
            MatchRecord::Current().Zone(MatchRecord::Now(), m_shrinks, true, centerPoint, shrinkRadius);
        } else {
            m_lateFrom = c;
            m_lateRadius = XRadius;
        }
    }
    // A shrink of no length ends at once.
    const float seconds = static_cast<float>(std::max(timeToShrink, 0));
    // The part of the shrink this frame covers: 0.1 s of 30 s is 1/300, so a centre 60 units away
    // moves 0.2 units.
    const float share = seconds > 0.0f ? dt / seconds : 1.0f;
    // Without its centre yet the circle shrinks where it stands.
    if (newCenterObtained) {
        transform().SetPosition(
            sky::Vec3::MoveTowards(transform().position(), centerPoint, share * distanceToMoveCenter));
    }
    // A target of 0 would never be reached at a speed of 0: the last unit goes at least at 1 per shrink.
    XRadius = sky::Mathf::MoveTowards(XRadius, shrinkRadius, share * std::max(shrinkRadius, 1.0f));
    PlaceWall(c.y);
    if (circle) {
        circle->Draw(Segments, XRadius, XRadius);
    }
    // Being less than 1 unit from the target is enough, and the radius stays where it stopped: a
    // target of 50 may end at 50.9.
    if (XRadius - shrinkRadius < 1.0f) {
        EndShrink(dt);
    }
}

void Kelt_ChangeCircle::EndShrink(const float dt) {
    timePassed = dt;
    Shrinking = false;
    // A centre learned halfway leaves too little time for the whole slide, so the rest is covered
    // in one jump.
    if (newCenterObtained) {
        // Every client ends its shrink on the centre, however late its own start.
        transform().SetPosition(centerPoint);
        PlaceWall(m_wallY);
    } else {
        // The shrink's number doubles as the flag that Update tests and as the key it looks up.
        m_lateCentre = m_shrinks;
    }
    newCenterObtained = false;
    ZoneState::Current().PhaseChanged.Invoke(m_shrinks, false);
    MatchRecord::Current().Zone(MatchRecord::Now(), m_shrinks, false, transform().position(), XRadius);
    // Comes last because the next centre is drawn around the wall's position and the current
    // radius, which must be final by now.
    PublishNext();
}

sky::Vector3 Kelt_ChangeCircle::NewCenterPoint(const sky::Vector3& currentCenter, const float currentRadius,
                                               const float /*newRadius*/) {
    const int shrink = std::max(m_shrinks, 1);
    if (sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
        // Tests for the key separately because RoomCentre returns nothing both for a missing
        // centre and for an unusable one, and the two need different answers.
        if (room->Property(CentreKey(shrink)) != nullptr) {
            if (const std::optional<sky::Vector3> known = RoomCentre(shrink, currentCenter, currentRadius)) {
                return *known;
            }
            // A centre no zone could reach: play on with one of our own rather than stand still.
            return DrawCentre(currentCenter, currentRadius);
        }
    }
    // StepShrink asks again next frame, so a client that becomes master in the meantime draws the
    // centre itself.
    if (!Draws()) {
        return kNoCentre;
    }
    const sky::Vector3 point = DrawCentre(currentCenter, currentRadius);
    if (point != kNoCentre) {
        Publish(shrink, point);
    }
    return point;
}

// The offset is at most half the radius. When the radius halves from 100 to 50, a centre up to 50
// away keeps the new circle inside the old one. A radius of 0 passes no attempt and gives
// kNoCentre.
sky::Vector3 Kelt_ChangeCircle::DrawCentre(const sky::Vector3& centre, const float radius) {
    for (int attempt = 0; attempt < 30000; ++attempt) {
        const sky::Vector2 offset = sky::Random::insideUnitCircle() * (radius * 0.5f);
        const sky::Vector3 point{centre.x + offset.x, centre.y, centre.z + offset.y};
        const float distance = sky::Vec3::Distance(centre, point);
        if (distance < radius) {
            sky::Debug::Log(fmt::format("{}", distance));
            sky::Debug::Log(fmt::format("({:.1f}, {:.1f}, {:.1f})", point.x, point.y, point.z));
            return point;
        }
    }
    return kNoCentre;
}

std::optional<sky::Vector3> Kelt_ChangeCircle::RoomCentre(const int shrink, const sky::Vector3& centre,
                                                          const float radius) const {
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    const sky::Value* value = room != nullptr ? room->Property(CentreKey(shrink)) : nullptr;
    if (value == nullptr) {
        return std::nullopt;
    }
    const sky::Vector3 point = value->AsVector(kNoCentre);
    // Half the radius away at most, as drawn; a little more for the last unit of a shrink.
    if (value->kind() != sky::wire::ValueKind::Vector || !Finite(point) ||
        Flat(point, centre) > radius * 0.5f + 1.0f) {
        // UpdateState comes through here on each waiting frame, so without this memory one bad
        // value would fill the log.
        if (m_warnedShrink != shrink) {
            m_warnedShrink = shrink;
            sky::Debug::LogWarning(
                fmt::format("The room's zone centre {} is not inside the circle; ignored", shrink));
        }
        return std::nullopt;
    }
    return sky::Vector3(point.x, centre.y, point.z);
}

void Kelt_ChangeCircle::Publish(const int shrink, const sky::Vector3& point) const {
    if (sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
        room->SetCustomProperties({{CentreKey(shrink), point}});
    }
}

// Without a room there is nobody to agree with, so the client draws for itself.
bool Kelt_ChangeCircle::Draws() const {
    return sky::RelayNetwork::CurrentRoom() == nullptr || sky::RelayNetwork::IsMasterClient();
}

// Uses the same end-of-list test as NextZoneTime, so no centre is drawn for a shrink that will not
// start. A centre already in the room is left alone, since other clients may have taken it.
void Kelt_ChangeCircle::PublishNext() {
    const int next = m_shrinks + 1;
    const bool coming = zoneTimesIndex < static_cast<int>(ZoneTimes.size()) - 1;
    sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    if (!coming || room == nullptr || !sky::RelayNetwork::IsMasterClient() ||
        room->Property(CentreKey(next)) != nullptr) {
        return;
    }
    const sky::Vector3 c = ZoneWall ? ZoneWall->transform().position() : transform().position();
    const sky::Vector3 point = DrawCentre(c, XRadius);
    if (point != kNoCentre) {
        Publish(next, point);
    }
}

int Kelt_ChangeCircle::NextZoneTime() {
    if (zoneTimesIndex >= static_cast<int>(ZoneTimes.size()) - 1) {
        return -1;
    }
    ++zoneTimesIndex;
    return ZoneTimes[static_cast<std::size_t>(zoneTimesIndex)];
}

// Computes reduced radii without changing the circle; before Start has built one, the configured
// radii serve instead.
std::array<float, 2> Kelt_ChangeCircle::ShrinkCircle(const float amount) {
    if (!circle) {
        return {XRadius - amount, YRadius - amount};
    }
    return {circle->xradius - amount, circle->yradius - amount};
}

void Kelt_ChangeCircle::UpdateState() const {
    ZoneState& state = ZoneState::Current();
    state.present = true;
    const sky::Vector3 at = transform().position();
    state.centre = sky::Vector3(at.x, m_wallY, at.z);
    state.radius = XRadius;
    state.shrinking = Shrinking;
    state.phase = m_shrinks;
    state.targetKnown = Shrinking && newCenterObtained;
    // An unknown target falls back to the present centre, so readers find a usable position even
    // when targetKnown is false.
    state.targetCentre = state.targetKnown ? centerPoint : state.centre;
    state.targetRadius = Shrinking ? shrinkRadius : XRadius;
    const bool coming = zoneTimesIndex < static_cast<int>(ZoneTimes.size()) - 1;
    // During a wait the coming shrink is announced early, with the radius formula Update will use,
    // so the preview matches the real target.
    if (!Shrinking && coming) {
        // The next shrink's centre is in the room well before it starts.
        if (const std::optional<sky::Vector3> next = RoomCentre(m_shrinks + 1, state.centre, XRadius)) {
            state.targetKnown = true;
            state.targetCentre = *next;
            state.targetRadius = std::max(
                (circle ? circle->yradius : XRadius) - static_cast<float>(ZoneRadiusFactor) * 0.01f * XRadius,
                0.0f);
        }
    }
    if (Shrinking) {
        state.secondsToShrink = 0.0f;
    } else if (coming) {
        const int wait = ZoneTimes[static_cast<std::size_t>(zoneTimesIndex)];
        // The added second matches the start test in Update: a wait of 60 with 20.5 s passed
        // leaves 40.5.
        state.secondsToShrink = std::max(static_cast<float>(wait + 1) - timePassed, 0.0f);
    } else {
        // Negative means no further shrink, as opposed to 0 for one under way.
        state.secondsToShrink = -1.0f;
    }
}
