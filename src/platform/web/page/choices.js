// The window's own choices, as the program marks them with each screen (its key, its words, its
// cells, whether it throws away the edits): on a touch screen, buttons of a finger's size in the
// key row's place; and before a tap on the grid acts on one that throws away the edits, a question
// of the page's own in that place, outside the grid.
function makeChoices({runs, keys, typing, screen, typingEl, keysEl, choicesEl, askEl, touch}) {
  const askWords = askEl.querySelector('.words');
  const yesEl = askEl.querySelector('.yes'), noEl = askEl.querySelector('.no');
  let list = [];
  let asking = null;  // what a yes does

  // A line a choice: key, 1 where it discards, x1 y1 x2 y2, then its words (web_terminal.cpp).
  function parse(text) {
    return text.split('\n').filter(Boolean).map((line) => {
      const f = line.split(' ');
      const [key, discards, x1, y1, x2, y2] = f.slice(0, 6).map(Number);
      return {key, discards: discards === 1, x1, y1, x2, y2, label: f.slice(6).join(' ')};
    });
  }

  function showRow() {
    askEl.hidden = !asking;
    choicesEl.hidden = !touch || !list.length || !!asking;
    keysEl.hidden = !touch || !!list.length || !!asking;
  }

  function button(choice) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = choice.label;
    b.dataset.key = String(choice.key);
    if (choice.discards) b.className = 'discards';
    return b;
  }

  // As the key row's keys, these leave the focus where it was.
  const keepFocus = (e) => { if (e.target.closest('button')) e.preventDefault(); };
  for (const el of [choicesEl, askEl]) {
    el.addEventListener('pointerdown', keepFocus);
    el.addEventListener('mousedown', keepFocus);
  }
  const refocus = () => {
    if (document.activeElement !== typingEl) screen.focus({preventScroll: true});
  };

  choicesEl.addEventListener('click', (e) => {
    const b = e.target.closest('button');
    if (!b || !runs.runtime || !runs.running) return;
    typing.commit();
    keys.push(Number(b.dataset.key));
    refocus();
  });
  yesEl.addEventListener('click', () => {
    const act = asking;
    choices.cancel();
    if (act && runs.runtime && runs.running) act();
    refocus();
  });
  noEl.addEventListener('click', () => {
    choices.cancel();
    refocus();
  });

  const choices = {
    // The program's list, sent whenever it changes: a question about the screen before goes.
    set(text) {
      list = parse(text);
      asking = null;
      choicesEl.replaceChildren(...list.map(button));
      showRow();
    },
    // The choice that throws away the edits at a cell of the grid, if there is one.
    discardsAt({column, row}) {
      return list.find((c) => c.discards && column >= c.x1 && column <= c.x2 && row >= c.y1 &&
                              row <= c.y2) || null;
    },
    // Asks whether to take `choice`; `act` takes it.
    ask(choice, act) {
      asking = act;
      askWords.textContent = '“' + choice.label + '”: what you changed is lost.';
      yesEl.textContent = choice.label;
      showRow();
    },
    cancel() {
      if (!asking) return;
      asking = null;
      showRow();
    },
  };
  showRow();
  return choices;
}
