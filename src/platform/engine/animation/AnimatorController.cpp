/*
 * Builds the data an animator plays: parameters with defaults, layers of states and transitions,
 * bone masks and blend trees. Builder calls either return the object they were called on, so that
 * they chain, or a reference to the new layer or transition, so that the caller can go on filling
 * it. The controller's own state and transition calls all go to its first layer; further layers
 * are filled through the reference AddLayer returns. States and transitions refer to each other by
 * name and nothing is checked here, so a transition may be added before its states. At play time a
 * blend tree turns parameter values into child weights, and those weights into a blended length.
 */
#include "platform/engine/animation/AnimatorController.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace sky {

AnimatorStateTransition& AnimatorStateTransition::AddCondition(AnimatorConditionMode mode, float threshold,
                                                               std::string parameter) {
    conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
}

AnimatorController::AnimatorController(std::string name) : m_name(std::move(name)) {
    // Creates layer 0 up front, because the state and transition calls below use m_layers.front()
    // without checking for an empty list.
    m_layers.emplace_back("Base Layer");
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = type;
    // Declaring a name again replaces the whole entry, type and default included, but keeps its
    // index, so names stay unique and the other parameters do not move.
    if (const auto existing = FindParameter(p.name)) {
        m_parameters[*existing] = std::move(p);
    } else {
        m_parameters.push_back(std::move(p));
    }
    return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
    // The name is copied, not moved, because the next line looks it up again. The default has to
    // be set after AddParameter, which would overwrite it with a fresh entry; the lookup cannot
    // come back empty, as the entry was just stored.
    AddParameter(name, AnimatorControllerParameterType::Float);
    m_parameters[*FindParameter(name)].defaultFloat = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
    AddParameter(name, AnimatorControllerParameterType::Int);
    m_parameters[*FindParameter(name)].defaultInt = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    AddParameter(name, AnimatorControllerParameterType::Bool);
    m_parameters[*FindParameter(name)].defaultBool = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    return AddParameter(std::move(name), AnimatorControllerParameterType::Trigger);
}

std::optional<size_t> AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string name, float defaultWeight,
                                                      AvatarMask mask) {
    // The layer's constructor clamps the weight to 0..1, so 1.5 is stored as 1.
    return m_layers.emplace_back(std::move(name), defaultWeight, std::move(mask));
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].name() == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

AnimatorController& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
    m_layers.front().AddState(std::move(name), std::move(clip), speed);
    return *this;
}

AnimatorController& AnimatorController::AddBlendTreeState(std::string name, BlendTree tree, float speed) {
    m_layers.front().AddBlendTreeState(std::move(name), std::move(tree), speed);
    return *this;
}

AnimatorStateTransition& AnimatorController::AddTransition(std::string source, std::string destination) {
    return m_layers.front().AddTransition(std::move(source), std::move(destination));
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(std::string destination) {
    return m_layers.front().AddAnyStateTransition(std::move(destination));
}

// --- layers ---

AnimatorControllerLayer::AnimatorControllerLayer(std::string name, float defaultWeight, AvatarMask mask)
    : m_name(std::move(name)),
      m_defaultWeight(std::clamp(defaultWeight, 0.0f, 1.0f)),
      m_mask(std::move(mask)) {}

AnimatorControllerLayer& AnimatorControllerLayer::AddState(std::string name,
                                                           std::shared_ptr<const AnimationClip> clip,
                                                           float speed) {
    // The first state added becomes the default unless one is already named. The name must be
    // copied here, before the push below moves it away.
    if (m_states.empty() && m_defaultState.empty()) {
        m_defaultState = name;
    }
    m_states.push_back({std::move(name), std::move(clip), speed, nullptr});
    return *this;
}

AnimatorControllerLayer& AnimatorControllerLayer::AddBlendTreeState(std::string name, BlendTree tree,
                                                                    float speed) {
    AddState(std::move(name), nullptr, speed);
    // Completes the state AddState has just appended, so nothing may be added between the two
    // calls. The tree is const and shared, so copies of the state refer to the same tree.
    m_states.back().blendTree = std::make_shared<const BlendTree>(std::move(tree));
    return *this;
}

// With duplicate names the state added first wins; AddState does not reject the later one, but it
// can't be found by name.
const AnimatorState* AnimatorControllerLayer::FindState(std::string_view name) const {
    for (const auto& s : m_states) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

AnimatorStateTransition& AnimatorControllerLayer::AddTransition(std::string source, std::string destination) {
    AnimatorStateTransition t;
    t.source = std::move(source);
    t.destination = std::move(destination);
    m_transitions.push_back(std::move(t));
    return m_transitions.back();
}

AnimatorStateTransition& AnimatorControllerLayer::AddAnyStateTransition(std::string destination) {
    // Goes into the same list as the ordinary transitions, in call order, told apart only by its
    // empty source.
    return AddTransition({}, std::move(destination));
}

// --- masks ---

AvatarMask AvatarMask::Of(std::initializer_list<HumanBodyBones> bones) {
    AvatarMask mask;
    for (const HumanBodyBones bone : bones) {
        // The mask holds bone names rather than enum values.
        mask.Add(std::string(HumanoidRig::BoneName(bone)));
    }
    return mask;
}

AvatarMask AvatarMask::UpperBody() {
    using B = HumanBodyBones;
    return Of({B::Spine, B::Chest, B::Neck, B::Head, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand,
               B::RightUpperArm, B::RightLowerArm, B::RightHand});
}

AvatarMask AvatarMask::LowerBody() {
    using B = HumanBodyBones;
    // Shares no bone with UpperBody; the hips belong to this half.
    return Of({B::Hips, B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot, B::RightUpperLeg, B::RightLowerLeg,
               B::RightFoot});
}

// --- blend trees ---

BlendTree BlendTree::OneD(std::string parameter) {
    BlendTree tree;
    tree.m_type = Type::Simple1D;
    tree.m_parameterX = std::move(parameter);
    return tree;
}

BlendTree BlendTree::TwoD(std::string parameterX, std::string parameterY) {
    BlendTree tree;
    tree.m_type = Type::FreeformCartesian2D;
    tree.m_parameterX = std::move(parameterX);
    tree.m_parameterY = std::move(parameterY);
    return tree;
}

BlendTree& BlendTree::AddChild(std::shared_ptr<const AnimationClip> clip, float threshold, float timeScale) {
    // The threshold doubles as an x position, and the overload below takes its threshold from x,
    // so each child has both values whichever kind of tree it joins.
    m_children.push_back({std::move(clip), threshold, Vector2(threshold, 0.0f), timeScale});
    return *this;
}

BlendTree& BlendTree::AddChild(std::shared_ptr<const AnimationClip> clip, const Vector2& position,
                               float timeScale) {
    m_children.push_back({std::move(clip), position.x, position, timeScale});
    return *this;
}

// Returns one weight per child, in the order the children were added, not in threshold order. An
// empty tree gives an empty vector, and a 1D tree ignores y.
std::vector<float> BlendTree::Weights(float x, float y) const {
    const size_t n = m_children.size();
    std::vector<float> weights(n, 0.0f);
    if (n == 0) {
        return weights;
    }
    if (m_type == Type::Simple1D) {
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t{0});
        // Children may be added in any order, so indices are sorted instead of the children
        // themselves. Stability matters for equal thresholds: with 0, 2, 2, 6, an x of 2 plays the
        // first-added 2, while an x of 3 blends the last-added 2 with 6.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return m_children[a].threshold < m_children[b].threshold;
        });
        if (x <= m_children[order.front()].threshold) {
            weights[order.front()] = 1.0f;
            return weights;
        }
        for (size_t k = 0; k + 1 < n; ++k) {
            const float lo = m_children[order[k]].threshold;
            const float hi = m_children[order[k + 1]].threshold;
            // Since x is already above every earlier threshold, the first upper bound that reaches
            // it closes the right segment. With thresholds 0, 2, 6 and x = 3, t is (3 - 2) / (6 -
            // 2) = 0.25, giving weights 0, 0.75, 0.25.
            if (x <= hi) {
                const float t = hi > lo ? (x - lo) / (hi - lo) : 1.0f;
                weights[order[k]] = 1.0f - t;
                weights[order[k + 1]] = t;
                return weights;
            }
        }
        // Above the highest threshold the last child plays alone; nothing is extrapolated.
        weights[order.back()] = 1.0f;
        return weights;
    }
    // Gradient bands: each child's influence falls from 1 at its own position to 0 at every other
    // child's, along the line towards that child; its weight is the least of those influences.
    const Vector2 p(x, y);
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        float w = 1.0f;
        for (size_t j = 0; j < n; ++j) {
            if (i == j) {
                continue;
            }
            const Vector2 towards = m_children[j].position - m_children[i].position;
            const float span = glm::dot(towards, towards);
            // Coincident children give no direction to measure along and would divide by zero, so
            // they do not limit each other. They end up with equal influence and share the weight.
            if (span <= 1e-9f) {
                continue;
            }
            // Projects the point onto the line between the two children. With children at (0,0),
            // (1,0), (0,1) and the point (0.5, 0.25), the first child gets 0.5 against the second
            // and 0.75 against the third, so it keeps 0.5.
            const float h = 1.0f - glm::dot(p - m_children[i].position, towards) / span;
            w = std::min(w, std::clamp(h, 0.0f, 1.0f));
        }
        weights[i] = w;
        sum += w;
    }
    if (sum <= 1e-9f) {
        // Outside every band (possible only with coincident children): the nearest child plays.
        size_t nearest = 0;
        for (size_t i = 1; i < n; ++i) {
            if (glm::distance(p, m_children[i].position) < glm::distance(p, m_children[nearest].position)) {
                nearest = i;
            }
        }
        weights.assign(n, 0.0f);
        weights[nearest] = 1.0f;
        return weights;
    }
    // Scales the influences to add up to 1. In the example above they are 0.5, 0.5 and 0.25, which
    // become 0.4, 0.4 and 0.2.
    for (float& w : weights) {
        w /= sum;
    }
    return weights;
}

float BlendTree::Length(const std::vector<float>& weights) const {
    float length = 0.0f;
    for (size_t i = 0; i < m_children.size() && i < weights.size(); ++i) {
        const Child& c = m_children[i];
        if (c.clip) {
            // The floor on the time scale keeps a zero or negative value from dividing by zero or
            // giving a negative length. Weights 0.75 and 0.25 on clips of length 2 and 1 with time
            // scales 1 and 2 give 1.5 + 0.125 = 1.625. A child without a clip adds nothing, and
            // its weight is not handed to the others.
            length += weights[i] * c.clip->length() / std::max(1e-3f, c.timeScale);
        }
    }
    return length;
}

}  // namespace sky
