#pragma once

// engine/platform/web uses core, math, audio, platform, render, input, scene.

#include <functional>

namespace engine {
class Application;
}

namespace engine::web {

// The browser's frame loop for the app, on the page's canvas ("#canvas"):
//   - WebGL 1 drawing (WebRenderer), pictures and text decoded in wasm (WebMedia), WebAudio;
//   - pointer events on the canvas as the game's touches (each finger its own touch id, the
//     mouse touch 0, mapped to design points, no emulated mouse events), handled at the start
//     of the browser frame they arrive in; Escape as the back key;
//   - the page going hidden, or the page's "turn upright" cover showing, calls the app's
//     entered-background hook (touches down are cancelled first), visible and upright again
//     its returning-to-foreground hook, and the time away is not caught up;
//   - the drawing buffer in device pixels up to twice the design size, labels drawn at the
//     buffer's scale;
//   - a fixed 1/60 s step from requestAnimationFrame, at most a few steps after a hitch, the
//     last one drawn.
// The save folder is mounted and read back by the page before main() runs (web/shell.html)
// and flushed after every save. Returns at once (the browser drives the loop); false when
// there is no WebGL or the app does not launch: the page then says so.
bool runWeb(Application& app);

// Called after every drawn frame (the entry point watches the game's state from it: the
// screen wake lock, vibration). Set before or after runWeb.
void setAfterFrame(std::function<void()> observer);

// Asked before every browser frame: false holds the game (no step, no draw, the picture
// stays, the time is not caught up), as while the page is hidden but without the background
// hooks. The entry point holds the logo, the comic's end or a battle while what comes next
// is still downloading.
void setStepGate(std::function<bool()> gate);

// The folder (with a trailing '/') kept in the browser's storage across reloads.
constexpr const char* kSaveFolder = "/save/";

}  // namespace engine::web
