#pragma once
// Building blocks of the screens the scene builders make: rectangles, pictures, texts,
// buttons and hints, all in the 1080 x 1920 portrait reference units of a canvas, and the
// colours the screens share.
#include <glm/glm.hpp>
#include <string>

#include "engine/ui/ui_types.h"

namespace Engine {
class GameObject;
class Scene;
namespace Ui {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace Ui
}  // namespace Engine

namespace TessarinFramework::Game::Scenes::Widgets {

// The palette of the screens.
namespace Colors {
inline constexpr glm::vec4 kNight{0.05f, 0.07f, 0.15f, 1.f};    // backdrops
inline constexpr glm::vec4 kPanel{0.05f, 0.07f, 0.15f, 0.62f};  // HUD panels over the race
inline constexpr glm::vec4 kGold{1.f, 0.8f, 0.18f, 1.f};        // titles, the player's row
inline constexpr glm::vec4 kOrange{1.f, 0.55f, 0.12f, 1.f};     // accents
inline constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
inline constexpr glm::vec4 kSoftWhite{0.86f, 0.89f, 0.97f, 1.f};  // labels
inline constexpr glm::vec4 kInk{0.1f, 0.12f, 0.2f, 1.f};          // text on light rows
inline constexpr glm::vec4 kRowAI{0.92f, 0.94f, 1.f, 0.96f};      // computer cars' rows
inline constexpr glm::vec4 kWarning{0.9f, 0.12f, 0.14f, 0.95f};   // the too-fast warning
inline constexpr glm::vec4 kGreen{0.18f, 0.74f, 0.35f, 1.f};      // OK buttons
}  // namespace Colors

// A root canvas (portrait reference 1080 x 1920) drawn above canvases of lower order.
Engine::Ui::Canvas& MakeCanvas(Engine::GameObject& object, int sortingOrder);
// A UI object of fixed size whose pivot sits at `anchor` of its parent, `position` away.
Engine::GameObject& MakeRect(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name,
                             glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// A UI object filling its parent.
Engine::GameObject& MakeStretched(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name);
// An image on a new UI object (`sprite` "" = a plain rectangle).
Engine::Ui::Image& MakeImage(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name,
                             glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const std::string& sprite,
                             glm::vec4 color);
// A text on a new UI object, centred in its rectangle unless told otherwise.
Engine::Ui::Text& MakeText(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size, const std::string& text, int fontSize, glm::vec4 color,
                           bool bold = true, Engine::Ui::TextAnchor alignment = Engine::Ui::TextAnchor::MiddleCenter);
// The column at each side of the top of a screen that titles keep clear of: the settings
// button's (120 wide, 36 from the edge) and a gap. Both sides, so titles stay centred.
inline constexpr float kSettingsColumn = 176.f;

// A band of colour across the whole width at the top (anchorY 1) or the bottom (0) of its
// parent, `height` high; it reaches the screen's edges past the safe area.
Engine::Ui::Image& MakeBand(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name, float anchorY,
                            float height, glm::vec4 color);
// A line of text across the width of its parent clear of the settings columns (so it uses a
// landscape screen's width too), its top `top` units below the parent's top.
Engine::Ui::Text& MakeTopText(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name, float top,
                              float height, const std::string& text, int fontSize, glm::vec4 color, bool bold = true);
// A full-screen backdrop image, to the window's edges whatever the safe area (takes no taps,
// so it shields nothing below it).
Engine::Ui::Image& MakeBackdrop(Engine::Scene& scene, Engine::GameObject& parent, glm::vec4 color);
// A rounded button with a label.
Engine::Ui::Button& MakeButton(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name,
                               glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const std::string& label,
                               glm::vec4 color);
// The "TAP TO CONTINUE" hint near the bottom, gently pulsing; made inactive.
Engine::GameObject& MakeTapHint(Engine::Scene& scene, Engine::GameObject& parent, const std::string& name);
// A looping animation that scales an object between 1 and `peak` every `period` seconds.
void AddPulse(Engine::GameObject& object, float peak, float period);

}  // namespace TessarinFramework::Game::Scenes::Widgets
