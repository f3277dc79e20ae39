// The pointer: clicks, taps and the wheel on the grid, sent to the program as pointer events.
function makePointer({grid, runs, keys, typing, choices, screen, typingEl, touch}) {
  // A pointer event reaches the program as action << 16 | column << 8 | row, above every key's
  // number (web_device.cpp); the actions are Pointer::Action's.
  const CLICK = 1, WHEEL_UP = 3, WHEEL_DOWN = 4;

  function pushPointer(action, cell, count = 1) {
    const k = action << 16 | cell.column << 8 | cell.row;
    keys.pushAll(Array(count).fill(k));
  }

  // A finger's tap selects; the system keyboard comes up only where the tap lands on something
  // that takes typing, so the browser's own focusing of the screen is held back for touches.
  let touched = false, finger = false;
  screen.addEventListener('pointerdown', (e) => {
    finger = e.pointerType === 'touch';
    touched = touch || finger;
    if (touched) e.preventDefault();
    else screen.focus();
  });
  // Where the press ended, as exactly as the browser tells it: a click's own point is whole CSS
  // pixels (Chromium cuts it down, Firefox rounds it), which can be the next cell's.
  let up = null;
  screen.addEventListener('pointerup', (e) => { up = {x: e.clientX, y: e.clientY}; });
  screen.addEventListener('click', (e) => {
    if (!runs.runtime || !runs.running || e.button !== 0) return;
    const at = up && Math.abs(up.x - e.clientX) < 1 && Math.abs(up.y - e.clientY) < 1
      ? up : {x: e.clientX, y: e.clientY};
    up = null;
    const cell = grid.cellAt(at.x, at.y);
    if (!cell) return;
    // Read off the screen the tap landed on, before the program answers it.
    const takesText = grid.takesText(cell.i);
    typing.commit();
    choices.cancel();
    // A finger may have meant the line beside: asked once more, where a mouse or a key acts.
    const discards = finger && choices.discardsAt(cell);
    if (discards) {
      choices.ask(discards, () => pushPointer(CLICK, cell));
      screen.focus({preventScroll: true});
      return;
    }
    // A press, however many came before it: the program tells a double click.
    pushPointer(CLICK, cell);
    if (!touched) return;
    if (takesText) typingEl.focus({preventScroll: true});
    else screen.focus({preventScroll: true});
  });

  const wheel = makeWheel();
  screen.addEventListener('wheel', (e) => {
    if (!runs.runtime || !runs.running) return;
    e.preventDefault();
    const cell = grid.cellAt(e.clientX, e.clientY);
    if (!cell) return;
    choices.cancel();
    const steps = wheel.steps(e.deltaY, e.deltaMode, e.timeStamp);
    if (steps) pushPointer(steps > 0 ? WHEEL_DOWN : WHEEL_UP, cell, Math.abs(steps));
  }, {passive: false});
}

// The wheel's steps: one per notch, whatever a notch measures (a line, a page, 100 px). A notch
// is the smallest movement of 40 px or more seen yet in its unit (at first 100 px, 3 lines, a
// page), so an event the browser merged of several notches is that many steps; a touchpad's
// small deltas add up to a step of 40 px. A pause or a change of direction starts the sum afresh.
function makeWheel() {
  const STEP = 40;  // px
  const PX_OF = [1, STEP, 10 * STEP];  // per unit of deltaMode: pixels, lines, pages
  const notch = [100, 3, 1];
  let sum = 0, at = -Infinity;
  return {
    // Signed: down is positive.
    steps(delta, mode, time) {
      const px = delta * (PX_OF[mode] || 1);
      if (!px) return 0;
      if (time - at > 250 || Math.sign(px) !== Math.sign(sum)) sum = 0;
      at = time;
      if (Math.abs(px) >= STEP) {
        sum = 0;
        const size = Math.abs(delta);
        if (size < notch[mode]) notch[mode] = size;
        return Math.sign(px) * Math.max(1, Math.floor(size / notch[mode] + 1e-9));
      }
      sum += px;
      if (Math.abs(sum) < STEP) return 0;
      const step = Math.sign(sum);
      sum = 0;
      return step;
    },
  };
}
