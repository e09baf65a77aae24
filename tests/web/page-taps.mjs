// Taps where the game's autopilot says a good player would, from a loop inside the page once a
// frame: each is a pointer down and up on the canvas through the page's own input path.
// Tapping from outside through the remote protocol would lag several frames behind the
// bullets. Turned off, it answers how many taps it made since it was turned on.
export function autopilotTaps(page, on) {
  return page.evaluate(on => {
    window.__tapping = on;
    if (!on) return window.__taps || 0;
    window.__taps = 0;
    const c = Module.canvas;
    let id = 1000;
    const loop = () => {
      if (!window.__tapping) return;
      const r = c.getBoundingClientRect();
      for (const [x, y] of JSON.parse(UTF8ToString(Module._demonsky_advice())).slice(0, 2)) {
        const o = { clientX: r.left + x / 640 * r.width, clientY: r.top + (960 - y) / 960 * r.height,
          pointerId: ++id, pointerType: 'touch', isPrimary: true, bubbles: true, cancelable: true };
        c.dispatchEvent(new PointerEvent('pointerdown', o));
        c.dispatchEvent(new PointerEvent('pointerup', o));
        window.__taps++;
      }
      requestAnimationFrame(loop);
    };
    requestAnimationFrame(loop);
  }, on);
}
