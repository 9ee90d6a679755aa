#pragma once

#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

// The replay's bar along the bottom of the screen: what plays and how (time, pace, who is followed),
// the seek bar (the part played filled, a handle at the time shown, a marker where the pointer would
// seek to), the controls' keys; and, while a seek catches up, its progress in the middle of the screen.
class ReplayBar : public sky::Behaviour {
public:
    std::string TypeName() const override { return "ReplayBar"; }

    struct State {
        double elapsed = 0.0;
        double duration = 0.0;
        std::string pace;       // "1×", "paused"
        std::string following;  // "following NAME", "free camera", or empty
        bool seeking = false;
        double seekProgress = 0.0;
        double seekTarget = 0.0;
        // Where a drag of the seek bar would go; none while nothing is dragged.
        std::optional<double> pointing;
    };

    void Awake() override;
    void Show(const State& state);

    // The recording's time at a point of the screen (pixels, y up from the bottom) on the seek bar, or
    // nothing when the point is off it.
    std::optional<double> TimeAt(const sky::Vector2& screenPoint) const;
    // The time under the pointer's x, clamped to the recording (a drag that leaves the bar).
    double TimeAlong(float screenX) const;

    static constexpr float kWidth = 760.0f;
    static constexpr float kHeight = 92.0f;

private:
    void Build();
    float Fraction(double seconds) const;

    double m_duration = 0.0;
    sky::Ref<sky::GameObject> m_bar;
    sky::Ref<sky::RectTransform> m_track;
    sky::Ref<sky::RectTransform> m_played;
    sky::Ref<sky::RectTransform> m_handle;
    sky::Ref<sky::RectTransform> m_marker;
    sky::Ref<sky::Text> m_markerTime;
    sky::Ref<sky::Text> m_status;
    sky::Ref<sky::Text> m_clock;
    sky::Ref<sky::GameObject> m_seekPanel;
    sky::Ref<sky::Text> m_seekText;
    sky::Ref<sky::RectTransform> m_seekFill;
};
