// The keys on their way to the program: queued until its ReadKey asks, and handed over with the
// thread now and then during a long paste, so that the page's timers and events run meanwhile.
function makeKeyQueue(life) {
  // Keys read before the program asked, from queue[next] on (a paste can be 64K of them: shift()
  // would move all the rest each time).
  let queue = [], next = 0;
  let wake = null;  // the waiting ReadKey's wake-up
  // When the program last got the thread from the page.
  let sliceStart = 0;
  const SLICE_MS = 16;

  const queued = () => queue.length - next;
  function take() {
    const k = queue[next++];
    if (next === queue.length) keys.drop();
    return k;
  }
  const keys = {
    drop() { queue = []; next = 0; },
    // Forgets the ReadKey that waited: a new run does not answer an old one's.
    forgetWaiter() { wake = null; },
    push(k) { keys.pushAll([k]); },
    // Keys queued all at once (a paste) wake the program once: it takes them from the queue
    // without waiting, and shows the screen once after them (KeyWaiting).
    pushAll(list) {
      if (!list.length) return;
      queue = next ? queue.slice(next).concat(list) : queue.concat(list);
      next = 0;
      if (!wake) return;
      const w = wake;
      wake = null;
      life.set('busy');
      sliceStart = performance.now();
      w(take());
    },
    // The program's ReadKey: the next key now, or when one comes.
    wait(wakeUp) {
      if (queued() && performance.now() - sliceStart < SLICE_MS) {
        wakeUp(take());
        return;
      }
      wake = wakeUp;
      if (!queued()) {
        life.set('waiting');
        return;
      }
      setTimeout(() => {
        if (wake !== wakeUp) return;  // woken meanwhile (a key, a stop)
        if (!queued()) {
          life.set('waiting');
          return;
        }
        wake = null;
        sliceStart = performance.now();
        wakeUp(take());
      }, 0);
    },
    // A key, not the stop (-1), which is no key.
    waiting() { return queued() > 0 && queue[next] >= 0; },
  };
  return keys;
}
