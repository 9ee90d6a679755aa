/*
 * Forwards the static quality calls to the current App's QualityState, which holds the values. The
 * state is looked up on each call, so a call acts on whichever App is current at that moment.
 */
#include "platform/engine/render/QualitySettings.h"

#include <algorithm>

#include "platform/engine/App.h"

namespace sky {

QualityState::QualityState(App& /*app*/) {}

void QualityState::SetLevel(int index, bool applyExpensiveChanges) {
    // The six names allow levels 0 to 5, so 9 becomes 5 and -1 becomes 0.
    m_level = std::clamp(index, 0, static_cast<int>(m_names.size()) - 1);
    // Stored on each call, even when the level stays the same.
    m_applyExpensive = applyExpensiveChanges;
}

namespace {
QualityState& State() {
    return App::Current().Service<QualityState>();
}
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    return State().names();
}
int QualitySettings::GetQualityLevel() {
    return State().level();
}
void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    State().SetLevel(index, applyExpensiveChanges);
}
AnisotropicFiltering QualitySettings::anisotropicFiltering() {
    return State().anisotropicFiltering();
}
void QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering mode) {
    State().SetAnisotropicFiltering(mode);
}
int QualitySettings::vSyncCount() {
    return State().vSyncCount();
}
void QualitySettings::SetVSyncCount(int count) {
    State().SetVSyncCount(count);
}

}  // namespace sky
