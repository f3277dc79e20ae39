// The page's state as its tests see it (tests/web/CONTRACT.md): loading, idle, busy, waiting,
// ended; and who waits for the next waiting or end.
function makeLife() {
  let state = 'loading';
  let waiters = [];  // whenWaiting() promises
  let readyResolve;
  const life = {
    ready: new Promise((resolve) => { readyResolve = resolve; }),
    get state() { return state; },
    set(s) {
      state = s;
      document.body.dataset.state = s;
      if (s === 'waiting' || s === 'ended') {
        const w = waiters;
        waiters = [];
        w.forEach((f) => f(s));
      }
    },
    whenWaiting() {
      if (state === 'waiting' || state === 'ended') return Promise.resolve(state);
      return new Promise((resolve) => waiters.push(resolve));
    },
    loaded() { readyResolve(); },
  };
  return life;
}
