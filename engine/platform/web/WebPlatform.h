#pragma once

// engine/platform/web uses core, math, audio, platform, render, input, scene.

namespace engine {
class Application;
}

namespace engine::web {

// The browser's frame loop for the app, on the page's canvas ("#canvas"):
//   - WebGL 1 drawing (WebRenderer), pictures and text decoded in wasm (WebMedia), WebAudio;
//   - pointer events on the canvas as the game's one touch (mapped to design points, one
//     touch at a time, no emulated mouse events), Escape as the back key;
//   - the page going hidden calls the app's entered-background hook, visible again its
//     returning-to-foreground hook, and the time away is not caught up;
//   - a fixed 1/60 s step from requestAnimationFrame, at most a few steps after a hitch, the
//     last one drawn.
// The save folder is mounted and read back by the page before main() runs (web/shell.html)
// and flushed after every save. Returns at once (the browser drives the loop); false when
// there is no WebGL or the app does not launch: the page then says so.
bool runWeb(Application& app);

// The folder (with a trailing '/') kept in the browser's storage across reloads.
constexpr const char* kSaveFolder = "/save/";

}  // namespace engine::web
