#pragma once

#include <string>
#include <vector>

namespace sky {

class App;

enum class AnisotropicFiltering { Disable, Enable, ForceEnable };

// The graphics quality of one App: a level chosen from the named list and the anisotropic filtering
// mode. The front end reads them and applies what the current level means for its renderer.
class QualityState {
public:
    static constexpr int kDefaultLevel = 3;

    explicit QualityState(App& app);

    const std::vector<std::string>& names() const { return m_names; }
    int level() const { return m_level; }
    // Indices outside the list are clamped into it. `applyExpensiveChanges` false lets the front end
    // defer changes that need a reload (anti-aliasing, for instance).
    void SetLevel(int index, bool applyExpensiveChanges);
    bool lastChangeApplyExpensive() const { return m_applyExpensive; }
    AnisotropicFiltering anisotropicFiltering() const { return m_anisotropic; }
    void SetAnisotropicFiltering(AnisotropicFiltering mode) { m_anisotropic = mode; }
    int vSyncCount() const { return m_vSyncCount; }
    void SetVSyncCount(int count) { m_vSyncCount = count < 0 ? 0 : count; }

private:
    std::vector<std::string> m_names{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    int m_level = kDefaultLevel;
    bool m_applyExpensive = true;
    AnisotropicFiltering m_anisotropic = AnisotropicFiltering::Enable;
    int m_vSyncCount = 1;
};

// The game's quality calls, on the current App's QualityState.
class QualitySettings {
public:
    QualitySettings() = delete;

    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static AnisotropicFiltering anisotropicFiltering();
    static void SetAnisotropicFiltering(AnisotropicFiltering mode);
    static int vSyncCount();
    static void SetVSyncCount(int count);
};

}  // namespace sky
