// The reader on a document of 300 pages, opened by its link: scrolling from the first page to
// the last fetches the pages it stops on and none it passes, as the service counts them, at the
// resolution of a screen of two pixels to a CSS pixel; the page box follows.

import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import {
  collectPageErrors,
  launchBrowser,
  programs,
  requestCounts,
  shownPagesLoaded,
  skipWithoutBrowser,
  startService,
} from "./reader_session.mjs";

skipWithoutBrowser();
const { serve } = programs();
const PAGES = 300;

let service;
let browser;
let page;
let errors;
let countsAtStart;

function longDocument() {
  const pages = Array.from(
    { length: PAGES },
    (_, i) => `<page>
  <text x="15" y="20" width="180" height="12" size="20" bold="1">Page ${i + 1}</text>
  <text x="15" y="40" width="180" height="40" wrap="1">Text of page ${i + 1}, long enough to wrap over the width of its box at this size of letters.</text>
</page>`,
  );
  return `<?xml version="1.0" encoding="UTF-8" ?>
<keldoc papersize="9" orientation="1" page="1" title="Three hundred pages">
${pages.join("\n")}
</keldoc>
`;
}

before(async () => {
  service = await startService(serve);
  const file = join(service.scratch, "long.keldoc");
  writeFileSync(file, longDocument());
  browser = await launchBrowser();
  const context = await browser.newContext({
    viewport: { width: 1000, height: 800 },
    deviceScaleFactor: 2,
    locale: "en-US",
  });
  page = await context.newPage();
  errors = collectPageErrors(page);
  countsAtStart = await requestCounts(service.url);
});

after(async () => {
  await browser?.close();
  await service?.stop();
});

// The pages intersecting the viewport now, by their labels' numbers.
function pagesInView() {
  return page.evaluate(() => {
    const viewport = document.getElementById("viewport").getBoundingClientRect();
    return [...document.querySelectorAll(".page")]
      .map((element, i) => [element.getBoundingClientRect(), i + 1])
      .filter(([box]) => box.bottom > viewport.top && box.top < viewport.bottom)
      .map(([, number]) => number);
  });
}

// Every page resource the page fetched, as "NUMBER KIND".
function pagesFetched() {
  return page.evaluate(() =>
    performance
      .getEntriesByType("resource")
      .map((entry) => new URL(entry.name))
      .flatMap((url) => {
        const match = url.pathname.match(/\/pages\/(\d+)(\.png|\/text\.json)$/);
        return match ? [`${match[1]} ${match[2] === ".png" ? `png@${url.searchParams.get("dpi")}` : "text"}`] : [];
      }),
  );
}

const pageNumberShown = () => page.inputValue("#page-number");

test("a link to the document opens it on page 1", async () => {
  const body = longDocument();
  const answer = await fetch(`${service.url}/v1/documents`, { method: "POST", body });
  assert.equal(answer.status, 201);
  const { id, pages } = await answer.json();
  assert.equal(pages, PAGES);
  await page.goto(`${service.url}/?doc=${id}`);
  await shownPagesLoaded(page);
  assert.equal(await page.textContent("#page-count"), `of ${PAGES}`);
  assert.equal(await pageNumberShown(), "1");
  assert.equal(await page.getAttribute(".page:last-child", "aria-label"), `page ${PAGES} of ${PAGES}`);
});

test("scrolling to the end fetches only the pages stopped on, and the page box follows", async (t) => {
  const stops = [await pagesInView()];

  // A fling from the first page to the last, a few pages a frame, the page box read at each.
  const boxes = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const viewport = document.getElementById("viewport");
        const box = document.getElementById("page-number");
        const end = viewport.scrollHeight - viewport.clientHeight;
        const seen = [];
        const step = () => {
          seen.push(Number(box.value));
          if (viewport.scrollTop >= end) return resolve(seen);
          viewport.scrollTop = Math.min(end, viewport.scrollTop + 3 * viewport.clientHeight);
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
  );
  await shownPagesLoaded(page);
  stops.push(await pagesInView());
  assert.equal(await pageNumberShown(), String(PAGES));
  assert.ok(boxes.length > 50, `${boxes.length} frames`);
  assert.deepEqual(boxes, [...boxes].sort((a, b) => a - b), "the page box only goes forward");
  assert.ok(new Set(boxes).size > boxes.length / 2, "the page box changed as the pages passed");

  // Then back by the page box, and two screens on with the keyboard.
  await page.fill("#page-number", "150");
  await page.press("#page-number", "Enter");
  await shownPagesLoaded(page);
  stops.push(await pagesInView());
  assert.equal(await pageNumberShown(), "150");
  await page.keyboard.press("PageDown");
  await page.keyboard.press("PageDown");
  await page.waitForFunction(() => document.getElementById("page-number").value === "151");
  await shownPagesLoaded(page);
  stops.push(await pagesInView());

  const shown = [...new Set(stops.flat())].sort((a, b) => a - b);
  t.diagnostic(`pages shown where the scrolling stopped: ${shown.join(", ")}`);
  const expected = shown.flatMap((n) => [`${n} png@200`, `${n} text`]).sort();
  assert.deepEqual((await pagesFetched()).sort(), expected);

  // The service answered as many page images and texts, no more.
  const counts = await requestCounts(service.url);
  const answered = (route) => (counts[`${route} 200`] ?? 0) - (countsAtStart[`${route} 200`] ?? 0);
  assert.equal(answered("documents/page.png"), shown.length);
  assert.equal(answered("documents/text.json"), shown.length);
});

test("the page showed no errors", () => {
  assert.deepEqual(errors, []);
});
