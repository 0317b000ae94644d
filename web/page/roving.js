// One tab stop for a row of buttons (a tool bar, the colour swatches): Tab
// enters the row at its chosen button, the arrow keys, Home and End move
// along it, Enter or Space presses.

export function rovingFocus(container, selector) {
  const items = () => [...container.querySelectorAll(selector)];
  // The button Tab enters at: the pressed one, else the first.
  const settle = () => {
    const all = items();
    const chosen = all.find((b) => b.getAttribute('aria-pressed') === 'true') || all[0];
    for (const b of all) b.tabIndex = b === chosen ? 0 : -1;
  };
  container.addEventListener('keydown', (event) => {
    const all = items();
    const at = all.indexOf(document.activeElement);
    if (at < 0) return;
    const step = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 }[event.key];
    let next = -1;
    if (step) next = (at + step + all.length) % all.length;
    else if (event.key === 'Home') next = 0;
    else if (event.key === 'End') next = all.length - 1;
    if (next < 0) return;
    event.preventDefault();
    for (const b of all) b.tabIndex = -1;
    all[next].tabIndex = 0;
    all[next].focus();
  });
  container.addEventListener('focusout', (event) => {
    if (!container.contains(event.relatedTarget)) settle();
  });
  return settle;
}
