// The program's spoken line (#spoken): one polite live region that holds what the player is on
// now, for a screen reader. Each text replaces the one before, so the region never grows.
function makeSpokenLine(el) {
  return {
    say(text) { el.textContent = text; },
    clear() { el.textContent = ''; },
  };
}
