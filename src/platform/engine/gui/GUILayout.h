#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/engine/gui/GUIStyle.h"
#include "platform/engine/gui/GuiLayoutState.h"
#include "platform/engine/gui/Rect.h"

namespace sky {

// The interface calls that place themselves: controls flow down the screen, or along the groups
// and areas opened around them, sized to their text unless an option fixes a width or a height
// (see GuiLayoutState for the rules). A behaviour must make the same layout calls in every pass of
// a frame; from a call that differs from the layout pass on, controls get empty rectangles.
class GUILayout {
public:
    using Options = std::initializer_list<GUILayoutOption>;

    GUILayout() = delete;

    static GUILayoutOption Width(float width) { return {GUILayoutOption::Kind::Width, width}; }
    static GUILayoutOption Height(float height) { return {GUILayoutOption::Kind::Height, height}; }

    static void BeginArea(const Rect& area);
    static void EndArea();
    static void BeginHorizontal(Options options = {});
    static void EndHorizontal();
    static void BeginVertical(Options options = {});
    static void EndVertical();
    static void Space(float pixels);
    static void FlexibleSpace();

    static void Box(std::string_view text, Options options = {});
    static void Box(std::string_view text, const GUIStyle& style, Options options = {});
    static void Label(std::string_view text, Options options = {});
    static void Label(std::string_view text, const GUIStyle& style, Options options = {});
    static std::string TextField(std::string_view text, Options options = {});
    static std::string TextField(std::string_view text, int maxLength, Options options = {});
    static std::string TextField(std::string_view text, int maxLength, const GUIStyle& style,
                                 Options options = {});
    static bool Button(std::string_view text, Options options = {});
    static bool Button(std::string_view text, const GUIStyle& style, Options options = {});
};

}  // namespace sky
