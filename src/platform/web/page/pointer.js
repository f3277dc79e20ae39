// The pointer: clicks, taps and the wheel on the grid, sent to the program as pointer events.
function makePointer({grid, runs, keys, screen, typingEl, touch}) {
  // A pointer event reaches the program as action << 16 | column << 8 | row, above every key's
  // number (web_terminal.cpp); the actions are Pointer::Action's.
  const CLICK = 1, DOUBLE_CLICK = 2, WHEEL_UP = 3, WHEEL_DOWN = 4;
  const cellIndex = new Map(grid.cells.map((cell, i) => [cell, i]));
  const COLS = grid.COLS;

  // The cell under an event, {column, row} from 1 and its index, or null off the grid.
  function cellOf(e) {
    const i = cellIndex.get(e.target);
    return i === undefined ? null : {column: i % COLS + 1, row: Math.floor(i / COLS) + 1, i};
  }
  function pushPointer(action, cell) {
    keys.push(action << 16 | cell.column << 8 | cell.row);
  }

  // A finger's tap selects; the system keyboard comes up only where the tap lands on something
  // that takes typing, so the browser's own focusing of the screen is held back for touches.
  let touched = false;
  screen.addEventListener('pointerdown', (e) => {
    touched = touch || e.pointerType === 'touch';
    if (touched) e.preventDefault();
    else screen.focus();
  });
  screen.addEventListener('click', (e) => {
    if (!runs.runtime || !runs.running || e.button !== 0) return;
    const cell = cellOf(e);
    if (!cell) return;
    // Read off the screen the tap landed on, before the program answers it.
    const typing = grid.takesText(cell.i);
    // The second click of a pair is a double click; a third is a plain click again.
    pushPointer(e.detail === 2 ? DOUBLE_CLICK : CLICK, cell);
    if (!touched) return;
    if (typing) typingEl.focus({preventScroll: true});
    else screen.focus({preventScroll: true});
  });

  // The wheel: one step per notch, whatever a notch measures (a line, a page, 100 px); a
  // touchpad's small deltas add up to a step. A pause or a change of direction starts afresh.
  const WHEEL_STEP = 40;  // px
  let wheelSum = 0, wheelAt = -Infinity;
  screen.addEventListener('wheel', (e) => {
    if (!runs.runtime || !runs.running) return;
    e.preventDefault();
    const cell = cellOf(e);
    const delta = e.deltaY * [1, WHEEL_STEP, 10 * WHEEL_STEP][e.deltaMode];
    if (!cell || !delta) return;
    if (e.timeStamp - wheelAt > 250 || Math.sign(delta) !== Math.sign(wheelSum)) wheelSum = 0;
    wheelAt = e.timeStamp;
    wheelSum += delta;
    if (Math.abs(wheelSum) < WHEEL_STEP) return;
    pushPointer(wheelSum > 0 ? WHEEL_DOWN : WHEEL_UP, cell);
    wheelSum = 0;
  }, {passive: false});
}
