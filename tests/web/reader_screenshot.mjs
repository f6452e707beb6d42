// The README's picture of the reader: the welcome document opened by upload in a Japanese
// browser, a line of its text selected. Usage: node reader_screenshot.mjs KELDOC_SERVE OUT.png

import { join } from "node:path";
import { launchBrowser, shownPagesLoaded, skipWithoutBrowser, sourceDir, startService } from "./reader_session.mjs";

skipWithoutBrowser();
const [serve, output] = process.argv.slice(2);
const service = await startService(serve);
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 820 }, locale: "ja-JP" });
  await page.goto(`${service.url}/`);
  await page.setInputFiles("#file", join(sourceDir, "examples", "welcome.keldoc"));
  await shownPagesLoaded(page);
  const line = await page.locator(".text-layer span", { hasText: "この文書は" }).boundingBox();
  await page.mouse.move(line.x + 1, line.y + line.height / 2);
  await page.mouse.down();
  await page.mouse.move(line.x + line.width - 1, line.y + line.height / 2, { steps: 5 });
  await page.mouse.up();
  await page.screenshot({ path: output });
  console.log(output);
} finally {
  await browser.close();
  await service.stop();
}
