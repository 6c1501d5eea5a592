#pragma once

// The scripts the report viewer runs in its own world, never the page's.
namespace ViewerScripts {

// Run in the viewer's own world as a page comes in: once the first group of
// a long table has been laid out, the other groups take its column widths
// (a group of its own would size its columns by its own rows, and without
// the head row), and until each is laid out, its height, row for row, so the
// scroll bar is right while the page loads. Measured again whenever the
// first group changes size.
inline constexpr char16_t kGroupsLikeTheFirst[] = uR"(
(() => {
  const rules = new Map();
  let sheet = null;
  const measure = (first, table) => {
    let widest = first.rows[0];
    for (const row of first.rows) if (row.cells.length > widest.cells.length) widest = row;
    const group = `tarvelin-rows[data-table="${table}"]`;
    const size = first.getBoundingClientRect();
    // Each group is a table with its own edges: it is drawn over the one
    // before by what the edges add to the gap between two rows, so a seam
    // looks like any other row's border.
    const rows = first.rows, top = rows[0].getBoundingClientRect();
    const bottom = rows[rows.length - 1].getBoundingClientRect();
    const caption = first.caption && first.caption.getBoundingClientRect();
    const below = first.caption && getComputedStyle(first.caption).captionSide === 'bottom';
    const from = caption && !below ? caption.bottom : size.top, to = caption && below ? caption.top : size.bottom;
    const between = rows.length > 1 ? rows[1].getBoundingClientRect().top - top.bottom : 0;
    const overlap = (top.top - from) + (to - bottom.bottom) - between;
    let css = `${group} { --tarvelin-row: ${size.height / first.rows.length}px; margin-top: ${-overlap}px }\n`
      + `${group} > table { table-layout: fixed; width: ${size.width}px; overflow-wrap: anywhere }\n`;
    Array.from(widest.cells).forEach((cell, k) => {
      css += `${group} > table > tbody > tr > :nth-child(${k + 1}) `
        + `{ box-sizing: border-box; width: ${cell.getBoundingClientRect().width}px }\n`;
    });
    rules.set(table, css);
    if (!sheet) {
      sheet = document.createElement('style');
      (document.head || document.documentElement).appendChild(sheet);
    }
    sheet.textContent = Array.from(rules.values()).join('');
  };
  const seen = new Set();
  const watch = new ResizeObserver(changed => {
    for (const e of changed) measure(e.target, e.target.nextElementSibling.dataset.table);
  });
  const look = groups => {
    for (const group of groups) {
      const first = group && group.previousElementSibling;
      if (seen.has(group) || !first || first.tagName !== 'TABLE' || !first.rows.length) continue;
      seen.add(group);
      watch.observe(first);
    }
  };
  // While the page comes in, only the first long table is looked for, and
  // only until it is found: looking through the whole document at every
  // frame would cost more than the groups save.
  const early = () => {
    look([document.querySelector('tarvelin-rows[data-first]')]);
    if (!seen.size && document.readyState === 'loading') requestAnimationFrame(early);
  };
  requestAnimationFrame(early);
  addEventListener('DOMContentLoaded', () => look(document.querySelectorAll('tarvelin-rows[data-first]')));
})();
)";

// Run in the viewer's own world once a page is ready: when it has loaded,
// each frame set aside takes its place as it comes near the view.
inline constexpr char16_t kFramesInView[] = uR"(
(() => {
  const held = document.querySelectorAll('span[data-tarvelin-frame]');
  if (!held.length) return;
  const start = () => {
    const watch = new IntersectionObserver(seen => {
      for (const e of seen) {
        if (!e.isIntersecting) continue;
        watch.unobserve(e.target);
        const kept = e.target.firstElementChild;
        if (kept && kept.content) e.target.replaceWith(kept.content);
      }
    }, {rootMargin: '600px'});
    for (const h of held) watch.observe(h);
  };
  if (document.readyState === 'complete') start();
  else addEventListener('load', start, {once: true});
})();
)";


} // namespace ViewerScripts
