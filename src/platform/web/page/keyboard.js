// Keys: the keyboard's events, the system keyboard's typing and an input method's composition
// (#typing), a paste, and the touch screen's key row (#keys), each decoded by the program's own
// table (web_keys.cpp) and queued.
function makeKeyboard({runs, keys, screen, typingEl, keysEl, touch}) {
  // Keys the browser keeps for itself even when the program has a use for them.
  const BROWSER_KEYS = new Set(['w', 't', 'n', 'q', 'W', 'T', 'N', 'Q', 'Tab']);

  function decode(key, code, mods) {
    const M = runs.runtime, buf = M._morvaken_key_buffer();
    const n = M.stringToUTF8(key, buf, 64);
    M.stringToUTF8(code, buf + n + 1, 63);
    return M._morvaken_decode_key(mods);
  }

  document.addEventListener('keydown', (e) => {
    if (!runs.runtime || !runs.running || e.isComposing) return;
    const target = document.activeElement;
    if (target !== screen && target !== typingEl) return;
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
                 (e.metaKey ? 8 : 0) | (e.getModifierState && e.getModifierState('AltGraph') ? 16 : 0);
    const k = decode(e.key, e.code || '', mods);
    if (k < 0) return;
    if (!(e.ctrlKey && !e.altKey && BROWSER_KEYS.has(e.key))) e.preventDefault();
    keys.push(k);
  });

  // The system keyboard of a touch screen types into the textarea; what it types is sent on, all
  // at once. An input method's composition stays in the textarea as it grows, and only what it
  // commits is sent, once (compositionend).
  let composing = false;
  // The text of a composition committed early (commit): the input method may commit it once more
  // when the typing area loses the focus, which is not sent again.
  let committed = null;
  function sendTyped() {
    const typed = typingEl.value;
    typingEl.value = '';
    if (committed !== null && typed === committed) {
      committed = null;
      return;
    }
    committed = null;
    sendText(typed);
  }
  function sendText(typed) {
    if (!runs.runtime || !runs.running) return;
    const list = [], codes = new Map();  // a paste repeats its few characters
    for (const ch of typed) {
      let k = codes.get(ch);
      if (k === undefined) codes.set(ch, k = decode(ch === '\n' ? 'Enter' : ch, '', 0));
      if (k >= 0) list.push(k);
    }
    keys.pushAll(list);
  }
  typingEl.addEventListener('compositionstart', () => {
    composing = true;
    if (typingEl.value === '') committed = null;
  });
  typingEl.addEventListener('compositionend', () => {
    composing = false;
    sendTyped();
  });
  typingEl.addEventListener('input', (e) => {
    if (composing || e.isComposing) return;
    sendTyped();
  });
  // A paste goes to the program as it is: let into the textarea, its lines would take the
  // browser's editing seconds to insert.
  typingEl.addEventListener('paste', (e) => {
    const text = e.clipboardData && e.clipboardData.getData('text/plain');
    if (!text || composing) return;
    e.preventDefault();
    sendText(text.replace(/\r\n?/g, '\n'));
  });

  const typing = {
    // A composition still open is taken as it stands and sent: whatever acts next (a tap, a
    // click) comes after its text.
    commit() {
      if (!composing) return;
      const typed = typingEl.value;
      composing = false;
      typingEl.value = '';
      committed = typed;
      sendText(typed);
    },
  };

  keysEl.hidden = !touch;
  // A key of the row leaves the focus where it was: the system keyboard stays up, or stays away.
  const keepFocus = (e) => { if (e.target.closest('button')) e.preventDefault(); };
  keysEl.addEventListener('pointerdown', keepFocus);
  keysEl.addEventListener('mousedown', keepFocus);
  keysEl.addEventListener('click', (e) => {
    const b = e.target.closest('button');
    if (!b || !runs.runtime || !runs.running) return;
    if (b.id === 'keyboard') {
      typingEl.focus({preventScroll: true});
      return;
    }
    const k = decode(b.dataset.key, '', 0);
    typing.commit();
    if (k >= 0) keys.push(k);
    if (document.activeElement !== typingEl) screen.focus({preventScroll: true});
  });
  return typing;
}
