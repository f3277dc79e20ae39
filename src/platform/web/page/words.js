// What the page says: #status, a line of what it is doing, and #report, the page's words about
// the set of saves and then the program's own.
function makeWords(statusEl, reportEl) {
  return {
    say(text) { statusEl.textContent = text; },
    report(notes, words) {
      const text = [...notes, ...words].join('\n').replace(/\s+$/, '');
      reportEl.textContent = text;
      reportEl.hidden = text === '';
    },
  };
}
