/*
 * Draws a replay's control bar and turns screen points on its track into replay times. Awake
 * builds the whole tree once and keeps references to the parts that change; Show then moves, fills
 * and relabels those parts from a State, without creating anything. Show also stores the duration,
 * which TimeAt and TimeAlong use to turn a position into seconds, so their answers follow the
 * State shown last. The two only read and return a time; seeking is left to the caller.
 */
#include "match/ReplayBar.h"

#include <algorithm>

#include <fmt/format.h>

#include "match/PanelWidgets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace {

using sky::Color;
using sky::Vector2;

constexpr float kMargin = 14.0f;
constexpr float kTrackWidth = ReplayBar::kWidth - 2.0f * kMargin;
constexpr float kTrackHeight = 14.0f;
// Points this far above or below the track still take it: the track is thin.
constexpr float kGrab = 10.0f;
constexpr float kSeekWidth = 420.0f;

const Color kPanel{0.06f, 0.07f, 0.09f, 0.82f};
const Color kTrack{0.28f, 0.30f, 0.34f, 1.0f};
const Color kPlayed{1.0f, 0.62f, 0.12f, 1.0f};
const Color kHandle{1.0f, 1.0f, 1.0f, 1.0f};
const Color kMarker{0.35f, 0.85f, 1.0f, 1.0f};
const Color kHelp{0.72f, 0.75f, 0.80f, 1.0f};

// Drops the fraction and counts negative times as zero; minutes run on past an hour. 125.9 gives
// "2:05" and 3725 gives "62:05".
std::string Clock(const double seconds) {
    const int s = std::max(0, static_cast<int>(seconds));
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

}  // namespace

void ReplayBar::Awake() {
    Build();
}

void ReplayBar::Build() {
    sky::GameObject& root = gameObject();
    sky::GameObject& bar = panel::Place(root, "Bar", {0.5f, 0.0f}, {0.0f, 10.0f}, {kWidth, kHeight});
    panel::Fill(bar, kPanel);
    m_bar = &bar;
    m_status =
        &panel::Label(bar, "Status", "REPLAY", {0.0f, 1.0f}, {kMargin, -6.0f}, {kTrackWidth, 26.0f}, 18);
    m_clock = &panel::Label(bar, "Clock", "0:00 / 0:00", {1.0f, 1.0f}, {-kMargin, -6.0f}, {220.0f, 26.0f}, 18,
                            sky::TextAnchor::MiddleRight);

    sky::GameObject& track =
        panel::Place(bar, "SeekBar", {0.0f, 0.0f}, {kMargin, 38.0f}, {kTrackWidth, kTrackHeight});
    panel::Fill(track, kTrack);
    m_track = track.GetComponent<sky::RectTransform>();
    // The left-middle pivot makes the fill grow rightwards from the track's start when Show
    // changes only its width.
    sky::GameObject& played = panel::Place(track, "Played", {0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, kTrackHeight});
    panel::Fill(played, kPlayed);
    m_played = played.GetComponent<sky::RectTransform>();
    sky::GameObject& marker = panel::Place(track, "Pointing", {0.0f, 0.5f}, {0.0f, 0.0f}, {4.0f, 26.0f});
    panel::Fill(marker, kMarker);
    m_marker = marker.GetComponent<sky::RectTransform>();
    m_markerTime = &panel::Label(marker, "Time", "", {0.5f, 1.0f}, {0.0f, 22.0f}, {80.0f, 22.0f}, 16,
                                 sky::TextAnchor::MiddleCenter);
    m_markerTime->SetColor(kMarker);
    // Hidden until Show gets a pointed-at time; the time label is its child, so it hides and moves
    // along with it.
    marker.SetActive(false);
    sky::GameObject& handle = panel::Place(track, "Handle", {0.0f, 0.5f}, {0.0f, 0.0f}, {8.0f, 24.0f});
    panel::Fill(handle, kHandle);
    m_handle = handle.GetComponent<sky::RectTransform>();

    sky::Text& help = panel::Label(bar, "Keys",
                                   "Space pause  Left/Right pace  Tab follow  F free camera  R summary  "
                                   "Seek: click/drag, Home/End, PgUp/PgDn",
                                   {0.0f, 0.0f}, {kMargin, 6.0f}, {kTrackWidth, 24.0f}, 14);
    help.SetColor(kHelp);

    sky::GameObject& seek = panel::Place(root, "Seeking", {0.5f, 0.5f}, {0.0f, 0.0f}, {kSeekWidth, 96.0f});
    panel::Fill(seek, kPanel);
    m_seekText = &panel::Label(seek, "Text", "Seeking\u2026", {0.5f, 1.0f}, {0.0f, -10.0f},
                               {kSeekWidth - 2.0f * kMargin, 40.0f}, 28, sky::TextAnchor::MiddleCenter);
    sky::GameObject& progress =
        panel::Place(seek, "Progress", {0.5f, 0.0f}, {0.0f, 18.0f}, {kSeekWidth - 2.0f * kMargin, 12.0f});
    panel::Fill(progress, kTrack);
    sky::GameObject& done = panel::Place(progress, "Done", {0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 12.0f});
    panel::Fill(done, kPlayed);
    m_seekFill = done.GetComponent<sky::RectTransform>();
    // The seeking box hangs from the root, not the bar, and stays hidden until Show reports a
    // seek.
    seek.SetActive(false);
    m_seekPanel = &seek;
}

// Share of the replay from 0 to 1: 30 s of 120 s gives 0.25, and times past either end stick to
// that end. A zero duration gives 0 instead of dividing by it.
float ReplayBar::Fraction(const double seconds) const {
    return m_duration > 0.0 ? static_cast<float>(std::clamp(seconds / m_duration, 0.0, 1.0)) : 0.0f;
}

void ReplayBar::Show(const State& state) {
    m_duration = state.duration;
    // During a seek the clock and the handle show the target at once, while the played fill stays
    // at the time really reached.
    const double shown = state.seeking ? state.seekTarget : state.elapsed;
    m_status->SetText(state.seeking ? std::string("REPLAY   seeking")
                                    : fmt::format("REPLAY   {}   {}", state.pace, state.following));
    m_clock->SetText(fmt::format("{} / {}", Clock(shown), Clock(state.duration)));
    const float played = Fraction(state.elapsed) * kTrackWidth;
    m_played->SetSizeDelta({played, kTrackHeight});
    // The handle is 8 wide with its pivot on the left edge, so half its width is taken off to
    // centre it on the time; the 4-wide marker below takes off 2 likewise.
    m_handle->SetAnchoredPosition({Fraction(shown) * kTrackWidth - 4.0f, 0.0f});

    m_marker->gameObject().SetActive(state.pointing.has_value());
    if (state.pointing) {
        m_marker->SetAnchoredPosition({Fraction(*state.pointing) * kTrackWidth - 2.0f, 0.0f});
        m_markerTime->SetText(Clock(*state.pointing));
    }

    m_seekPanel->SetActive(state.seeking);
    if (state.seeking) {
        const int percent = static_cast<int>(std::clamp(state.seekProgress, 0.0, 1.0) * 100.0);
        m_seekText->SetText(fmt::format("Seeking\u2026 {} %", percent));
        m_seekFill->SetSizeDelta(
            {static_cast<float>(state.seekProgress) * (kSeekWidth - 2.0f * kMargin), 12.0f});
    }
}

// Gives no time when the bar is hidden or the point misses the widened track. The track is tested
// first, as it is unset until Build has run.
std::optional<double> ReplayBar::TimeAt(const sky::Vector2& screenPoint) const {
    if (!m_track || !m_bar->activeInHierarchy()) {
        return std::nullopt;
    }
    sky::UiRect area = m_track->screenRect();
    // Moving the origin by one grab margin and adding two to the height widens the area equally
    // above and below; its left and right ends stay strict.
    area.y -= kGrab;
    area.height += 2.0f * kGrab;
    if (!area.Contains(screenPoint)) {
        return std::nullopt;
    }
    return TimeAlong(screenPoint.x);
}

// Looks at the horizontal position only and clamps it, so a point beyond an end gives 0 or the
// full duration where TimeAt would give nothing.
double ReplayBar::TimeAlong(const float screenX) const {
    if (!m_track) {
        return 0.0;
    }
    const sky::UiRect area = m_track->screenRect();
    // A track with no width yields the start instead of a division by zero. With x at 300, a track
    // from 100 and 800 wide, the fraction is 0.25, or 30 s of 120 s.
    const double fraction = area.width > 0.0f ? std::clamp((screenX - area.x) / area.width, 0.0f, 1.0f) : 0.0;
    return fraction * m_duration;
}
