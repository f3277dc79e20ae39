// What the page says: #status, a line or two of what it is doing with the rest behind its
// <details>, and #report, the page's words about the set of saves and then the program's own.
function makeWords(statusEl, reportEl) {
  const line = statusEl.querySelector('.line'), more = statusEl.querySelector('details');
  const rest = more.querySelector('.rest');
  return {
    // `text` on the status line; `detail`, when given, behind it (else what was there stays).
    say(text, detail) {
      line.textContent = text;
      if (detail === undefined) return;
      rest.textContent = detail;
      more.hidden = detail === '';
      more.open = false;
    },
    report(notes, words) {
      const text = [...notes, ...words].join('\n').replace(/\s+$/, '');
      reportEl.textContent = text;
      reportEl.hidden = text === '';
    },
  };
}
