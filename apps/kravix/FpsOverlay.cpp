/*
 * Builds the frame-rate text on the first frame it is wanted, then shows or hides its canvas as
 * the render system's switch says and rewrites the text when the measured rate changes.
 */
#include "apps/kravix/FpsOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace kravix {

void FpsOverlay::OnFrameBegin() {
    const RenderSystem& r = RenderSystem::Get();
    Text* text = text_.get();
    if (!r.fpsShown()) {
        if (text && text->canvas()) text->canvas()->gameObject()->SetActive(false);
        return;
    }
    if (!text) {
        Canvas* canvas = UiFactory::CreateCanvas("fps", 1000);
        SceneManager::DontDestroyOnLoad(canvas->gameObject());
        text = UiFactory::CreateText("fps", canvas->transform(), {0, -30}, {700, 44}, "", 26);
        RectTransform* rt = text->rectTransform();
        rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
        text->color = Color(1.0f, 1.0f, 0.6f, 1.0f);
        text->raycastTarget = false;
        text_ = text;
        // The new text is empty, and -1 differs from a rate of zero or more, so the check below
        // fills it this same frame, with "fps ..." while the rate is still 0.
        shownFps_ = -1.0;
    }
    if (text->canvas()) text->canvas()->gameObject()->SetActive(true);
    const FrameMeter& m = r.frameMeter();
    if (m.framesPerSecond() != shownFps_) {
        shownFps_ = m.framesPerSecond();
        text->SetText(m.framesPerSecond() > 0.0 ? m.Line() : "fps ...");
    }
}

}  // namespace kravix
