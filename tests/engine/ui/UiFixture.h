#pragma once

#include <string>

#include "engine/EngineFixture.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"

// An App with a screen-space canvas "Canvas" at the default 1280x720 screen and scale 1, and helpers
// that place interface objects in it.
class UiTest : public EngineTest {
protected:
    UiTest() : canvas(MakeCanvas("Canvas")) {}

    static sky::GameObject& MakeCanvas(const std::string& name) {
        sky::GameObject& object = sky::GameObject::Create(name);
        object.AddComponent<sky::RectTransform>();
        object.AddComponent<sky::Canvas>();
        return object;
    }

    // A child of `parent` anchored at the parent's lower-left corner, its lower-left corner at `at`.
    static sky::GameObject& Place(sky::GameObject& parent, const std::string& name, sky::Vector2 at,
                                  sky::Vector2 size) {
        sky::GameObject& object = sky::GameObject::Create(name);
        object.transform().SetParent(&parent.transform(), false);
        auto& rect = object.AddComponent<sky::RectTransform>();
        rect.SetAnchors(sky::Vector2(0.0f), sky::Vector2(0.0f));
        rect.SetPivot(sky::Vector2(0.0f));
        rect.SetAnchoredPosition(at);
        rect.SetSizeDelta(size);
        return object;
    }

    template <class W>
    W& Widget(const std::string& name, sky::Vector2 at = {0, 0}, sky::Vector2 size = {100, 30}) {
        return Place(canvas, name, at, size).AddComponent<W>();
    }

    sky::GameObject& canvas;
};
