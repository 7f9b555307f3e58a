// The gateway's dashboard in a real browser: Debian's chromium (or
// firefox-esr), headless, driven by puppeteer-core, against quorlin-gateway over a quorlin-sim
// reader (and a second reader that never answers). The fleet lists the
// readers, a tag placed in the simulator appears in the live table and
// fades out when taken away, the settings form changes the simulator's
// power, the write controls show only with a read-write token, the token
// stays in the tab's session storage, and no page logs an error. A
// screenshot of each page goes to QUORLIN_ARTIFACTS.
//
// Everything runs on loopback: the programs on free ports, found from
// their readiness lines, and stopped by pid; the browser with no proxy, no
// name resolution beyond 127.0.0.1 and a profile of its own.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const sim = process.env.QUORLIN_SIM;
const gateway = process.env.QUORLIN_GATEWAY;
const cli = process.env.QUORLIN_CLI;
// The browser: Chromium by default, or Firefox (QUORLIN_BROWSER_KIND=firefox),
// which puppeteer-core drives over WebDriver BiDi.
const browserPath = process.env.QUORLIN_BROWSER;
const browserKind = process.env.QUORLIN_BROWSER_KIND || "chrome";
const artifacts = path.join(process.env.QUORLIN_ARTIFACTS || path.join(os.tmpdir(), "quorlin-dashboard"), browserKind);

const kReadOnly = "ro-token-dashboard-0123456789";
const kReadWrite = "rw-token-dashboard-0123456789";
const kEpc = "E28011700000020A1B2C3D4E";
const kOtherEpc = "300833B2DDD9014000000001";
const kWaitMs = 10000;
// Reader-information data byte that the simulated reader keeps its RF
// power in (the dashboard reads the same byte).
const kPowerByte = 6;

const children = [];
const consoleErrors = [];
let folder;
let simPorts;
let base;
let browser;

// Starts a program and resolves with the first output that matches
// `ready`; rejects if it exits first.
function start(program, args, ready) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, { stdio: ["ignore", "pipe", "pipe"] });
    children.push(child);
    let text = "";
    const look = (chunk) => {
      text += chunk.toString();
      const found = text.match(ready);
      if (found) resolve({ child, found });
    };
    child.stdout.on("data", look);
    child.stderr.on("data", look);
    child.on("exit", (code) => reject(new Error(`${program} exited ${code}: ${text}`)));
  });
}

function stop(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.on("exit", () => resolve());
    process.kill(child.pid, "SIGTERM");
  });
}

// A loopback port that nothing listens on (bound, then let go).
function unusedPort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// One command to the simulator's field control; its answer line.
function field(command) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(simPorts.control, "127.0.0.1", () => socket.write(`${command}\n`));
    let text = "";
    socket.on("data", (d) => {
      text += d.toString();
      if (text.includes("\n")) {
        socket.destroy();
        resolve(text.trim());
      }
    });
    socket.on("error", reject);
  });
}

// The simulator's RF power as the library reads it, through the quorlin tool.
function simulatorPower() {
  const out = execFileSync(cli, ["--tcp", `127.0.0.1:${simPorts.tcp}`, "info", "--json"], {
    timeout: kWaitMs,
  });
  const hex = JSON.parse(out.toString()).information;
  return Number.parseInt(hex.slice(kPowerByte * 2, kPowerByte * 2 + 2), 16);
}

async function openPage(context, { width = 1280, height = 900 } = {}) {
  const page = await context.newPage();
  await page.setViewport({ width, height });
  page.on("console", (message) => {
    if (message.type() === "error") consoleErrors.push(`${page.url()}: ${message.text()}`);
  });
  page.on("pageerror", (error) => consoleErrors.push(`${page.url()}: ${error.message}`));
  page.on("requestfailed", (request) => {
    // An event stream cut off by a page's own navigation is no fault.
    if (!request.url().endsWith("/api/v1/events"))
      consoleErrors.push(`${request.url()}: ${request.failure()?.errorText}`);
  });
  return page;
}

async function signIn(page, token) {
  await page.goto(`${base}/#/fleet`, { waitUntil: "domcontentloaded" });
  await page.waitForSelector("#token", { visible: true });
  await page.type("#token", token);
  await page.click("#token-form button[type=submit]");
  await page.waitForSelector("#access:not(:empty)", { timeout: kWaitMs });
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(artifacts, `${name}.png`), fullPage: true });
}

// The state class of the live table's row of an EPC, or null without one.
const rowState = (page, epc) =>
  page.evaluate((e) => {
    const row = [...document.querySelectorAll("#tags tbody tr")].find(
      (r) => r.cells[0] && r.cells[0].textContent === e,
    );
    return row ? row.dataset.state : null;
  }, epc);

// No proxy, no name but 127.0.0.1, no update, sync or telemetry: the
// browser talks to the gateway and nothing else.
function chromiumOptions() {
  return {
    executablePath: browserPath,
    headless: true,
    userDataDir: path.join(folder, "profile"),
    args: [
      "--no-sandbox",
      "--no-proxy-server",
      "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-default-apps",
      "--disable-domain-reliability",
      "--disable-features=Translate,OptimizationHints,MediaRouter",
      "--metrics-recording-only",
      "--use-mock-keychain",
    ],
  };
}

function firefoxOptions() {
  return {
    browser: "firefox",
    executablePath: browserPath,
    headless: true,
    userDataDir: path.join(folder, "profile"),
    extraPrefsFirefox: {
      "network.proxy.type": 0,
      "network.dns.disablePrefetch": true,
      "network.http.speculative-parallel-limit": 0,
      "network.trr.mode": 5,
      "network.captive-portal-service.enabled": false,
      "network.connectivity-service.enabled": false,
      "app.update.auto": false,
      "app.normandy.enabled": false,
      "browser.safebrowsing.malware.enabled": false,
      "browser.safebrowsing.phishing.enabled": false,
      "browser.safebrowsing.downloads.enabled": false,
      "browser.region.network.url": "",
      "browser.search.update": false,
      "datareporting.healthreport.uploadEnabled": false,
      "datareporting.policy.dataSubmissionEnabled": false,
      "toolkit.telemetry.enabled": false,
      "extensions.update.enabled": false,
      "extensions.getAddons.cache.enabled": false,
      "geo.provider.network.url": "",
      "services.settings.server": "http://127.0.0.1:1/",
      "identity.fxaccounts.enabled": false,
    },
  };
}

before(async () => {
  assert.ok(sim && gateway && cli && browserPath, "QUORLIN_SIM, QUORLIN_GATEWAY, QUORLIN_CLI, QUORLIN_BROWSER");
  mkdirSync(artifacts, { recursive: true });
  folder = mkdtempSync(path.join(os.tmpdir(), "quorlin-dashboard-"));
  const reader = await start(
    sim,
    ["--tcp", "0", "--tags", "0", "--control", "0"],
    /tcp (\d+)\ncontrol (\d+)\n(?:.|\n)*ready/,
  );
  simPorts = { tcp: Number(reader.found[1]), control: Number(reader.found[2]) };
  writeFileSync(path.join(folder, "tokens"), `read-only ${kReadOnly}\nread-write ${kReadWrite}\n`);
  const config = path.join(folder, "gateway.toml");
  writeFileSync(
    config,
    [
      "[gateway]",
      'name = "dashboard-test"',
      "allow_lock = true",
      "[output.stdout]",
      "[http]",
      "port = 0",
      `tokens_file = "${path.join(folder, "tokens")}"`,
      "[[reader]]",
      'name = "dock-door"',
      `tcp = "127.0.0.1:${simPorts.tcp}"`,
      'interval = "20ms"',
      'depart_after = "1s"',
      'zone = "dock"',
      "[[reader]]",
      'name = "yard-gate"',
      `tcp = "127.0.0.1:${await unusedPort()}"`,
      "",
    ].join("\n"),
  );
  const face = await start(gateway, ["--config", config], /listening on http:\/\/127\.0\.0\.1:(\d+)/);
  base = `http://127.0.0.1:${face.found[1]}`;
  browser = await puppeteer.launch(browserKind === "firefox" ? firefoxOptions() : chromiumOptions());
});

after(async () => {
  if (browser) await browser.close();
  for (const child of children.reverse()) await stop(child);
  if (folder && !process.env.QUORLIN_KEEP) rmSync(folder, { recursive: true, force: true });
});

test("the fleet page lists each reader with its state, and the offline one's reason", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context);
  await signIn(page, kReadWrite);
  assert.equal(await page.$eval("#access", (n) => n.textContent), "Read-write token");
  await page.waitForFunction(
    () => {
      const cards = [...document.querySelectorAll("#fleet .reader")];
      const door = cards.find((c) => c.dataset.reader === "dock-door");
      const gate = cards.find((c) => c.dataset.reader === "yard-gate");
      return (
        door?.querySelector(".state.online") &&
        gate?.querySelector(".state.offline") &&
        gate.querySelector(".reason")?.textContent
      );
    },
    { timeout: kWaitMs },
  );
  const readers = await page.$$eval("#fleet .reader", (cards) => cards.map((c) => c.dataset.reader));
  assert.deepEqual(readers.sort(), ["dock-door", "yard-gate"]);
  assert.ok(await page.$("#fleet .reader svg.chart[aria-label]"), "a chart of the read rate");
  // A tag in the field: the reader's rate rises above nothing, and its chart draws.
  assert.equal(await field(`add ${kOtherEpc}`), "ok");
  await page.waitForFunction(
    () => {
      const door = document.querySelector('#fleet .reader[data-reader="dock-door"]');
      return door && Number.parseFloat(door.querySelector(".rate").textContent) > 0 && door.querySelector("polyline");
    },
    { timeout: kWaitMs },
  );
  await shot(page, "fleet");
  assert.equal(await field(`remove ${kOtherEpc}`), "ok");

  // The token lives in this tab's session storage and nowhere else.
  const kept = await page.evaluate(() => ({
    session: sessionStorage.getItem("quorlin.token"),
    local: localStorage.length,
    cookie: document.cookie,
  }));
  assert.deepEqual(kept, { session: kReadWrite, local: 0, cookie: "" });
  const otherTab = await openPage(context);
  await otherTab.goto(`${base}/`, { waitUntil: "domcontentloaded" });
  await otherTab.waitForSelector("#token", { visible: true });
  await otherTab.close();
  await context.close();
});

test("a tag placed in the simulator appears in the live table and fades out when taken away", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context);
  await signIn(page, kReadOnly);
  await page.goto(`${base}/#/tags`);
  await page.waitForFunction(() => document.querySelector("#stream-state").textContent === "Live", {
    timeout: kWaitMs,
  });
  assert.equal(await field(`add ${kEpc}`), "ok");
  assert.equal(await field(`add ${kOtherEpc}`), "ok");
  await page.waitForFunction(
    (e) => [...document.querySelectorAll("#tags tbody tr.arrived td.epc")].some((c) => c.textContent === e),
    { timeout: kWaitMs },
    kEpc,
  );
  await shot(page, "tags");
  // Filtering by a part of the EPC leaves only that tag.
  await page.type("#filter-epc", kEpc.slice(-6));
  const shown = await page.$$eval("#tags tbody td.epc", (cells) => cells.map((c) => c.textContent));
  assert.deepEqual(shown, [kEpc]);
  await page.select("#filter-reader", "yard-gate");
  assert.deepEqual(await page.$$eval("#tags tbody td.epc", (c) => c.length), 0);
  await page.select("#filter-reader", "");
  // Taken away: marked departed, then gone from the table.
  assert.equal(await field(`remove ${kEpc}`), "ok");
  await page.waitForFunction(
    (e) => [...document.querySelectorAll("#tags tbody tr.departed td.epc")].some((c) => c.textContent === e),
    { timeout: kWaitMs },
    kEpc,
  );
  await page.waitForFunction(
    (e) => ![...document.querySelectorAll("#tags tbody td.epc")].some((c) => c.textContent === e),
    { timeout: kWaitMs },
    kEpc,
  );
  assert.equal(await rowState(page, kOtherEpc), null, "filtered out still");
  await page.$eval("#filter-epc", (n) => {
    n.value = "";
    n.dispatchEvent(new Event("input"));
  });
  assert.notEqual(await rowState(page, kOtherEpc), null, "the other tag stays");
  assert.equal(await field(`remove ${kOtherEpc}`), "ok");
  await context.close();
});

test("the settings form shows the reader's power and writes a new one to the simulator after a confirmation", async () => {
  const before = simulatorPower();
  const wanted = before === 20 ? 21 : 20;
  const context = await browser.createBrowserContext();
  const page = await openPage(context);
  await signIn(page, kReadWrite);
  await page.goto(`${base}/#/reader/dock-door`);
  await page.waitForFunction(() => document.querySelector("#set-power").value !== "", { timeout: kWaitMs });
  assert.equal(Number(await page.$eval("#set-power", (n) => n.value)), before, "the reader's current power");

  // Cancelled: nothing written.
  await page.$eval("#set-power", (n, v) => (n.value = String(v)), wanted);
  await page.click("#settings-apply");
  await page.waitForSelector("#confirm[open]");
  assert.match(await page.$eval("#confirm-text", (n) => n.textContent), new RegExp(`power = ${wanted}`));
  await page.click("#confirm-cancel");
  await page.waitForFunction(() => document.querySelector("#settings-result").textContent === "Not written.");
  assert.equal(simulatorPower(), before);

  await page.click("#settings-apply");
  await page.waitForSelector("#confirm[open]");
  await page.click("#confirm-ok");
  await page.waitForFunction(() => document.querySelector("#settings-result").dataset.power, {
    timeout: kWaitMs,
  });
  assert.equal(await page.$eval("#settings-result", (n) => n.dataset.power), String(wanted));
  assert.equal(Number(await page.$eval("#set-power", (n) => n.value)), wanted, "what the reader reports now");
  assert.equal(simulatorPower(), wanted, "the simulator's own power");
  await shot(page, "reader");

  // One inventory, and a word written to a tag and read back through the form.
  assert.equal(await field(`add ${kEpc}`), "ok");
  await page.click("#inventory-run");
  await page.waitForFunction(
    (e) => [...document.querySelectorAll("#inventory-tags li")].some((li) => li.textContent.startsWith(e)),
    { timeout: kWaitMs },
    kEpc,
  );
  await page.click(`#inventory-tags button[data-epc="${kEpc}"]`);
  assert.equal(await page.$eval("#tag-epc", (n) => n.value), kEpc);
  await page.type("#tag-data", "BEEF");
  await page.$eval("#tag-word-address", (n) => (n.value = "1"));
  await page.$eval("#tag-word-count", (n) => (n.value = "1"));
  await page.click("#tag-write");
  await page.waitForSelector("#confirm[open]");
  await page.click("#confirm-ok");
  await page.waitForFunction(() => /written/.test(document.querySelector("#tag-result").textContent), {
    timeout: kWaitMs,
  });
  await page.click("#tag-read");
  await page.waitForFunction(() => /: BEEF$/.test(document.querySelector("#tag-result").textContent), {
    timeout: kWaitMs,
  });

  // The file allows locks and not kills: only the lock is offered, and it
  // asks first.
  assert.deepEqual(
    await page.evaluate(() => [document.querySelector("#tag-lock").hidden, document.querySelector("#tag-kill").hidden]),
    [false, true],
  );
  await page.select("#lock-area", "user");
  await page.select("#lock-action", "unlock");
  await page.click("#tag-lock-run");
  await page.waitForSelector("#confirm[open]");
  assert.match(await page.$eval("#confirm-text", (n) => n.textContent), /unlock the user memory of tag/);
  await page.click("#confirm-ok");
  await page.waitForFunction(() => /user unlock done/.test(document.querySelector("#tag-result").textContent), {
    timeout: kWaitMs,
  });
  assert.equal(await field(`remove ${kEpc}`), "ok");
  await context.close();
});

test("a read-only token may ask the reader but sees none of the controls that change it", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context);
  await signIn(page, kReadOnly);
  assert.equal(await page.$eval("#access", (n) => n.textContent), "Read-only token");
  await page.goto(`${base}/#/reader/dock-door`);
  await page.waitForFunction(() => document.querySelector("#reader-info dd"), { timeout: kWaitMs });
  const controls = await page.evaluate(() => {
    const shown = (id) => !document.getElementById(id).closest("[hidden]");
    return {
      apply: shown("settings-apply"),
      write: shown("tag-write"),
      data: shown("tag-data"),
      lock: shown("tag-lock-run"),
      kill: shown("tag-kill-run"),
      powerDisabled: document.querySelector("#set-power").disabled,
      inventory: shown("inventory-run"),
      read: shown("tag-read"),
    };
  });
  assert.deepEqual(controls, {
    apply: false,
    write: false,
    data: false,
    lock: false,
    kill: false,
    powerDisabled: true,
    inventory: true,
    read: true,
  });
  // An inventory changes nothing, so a read-only token may run one.
  assert.equal(await field(`add ${kOtherEpc}`), "ok");
  await page.click("#inventory-run");
  await page.waitForFunction(
    (e) => [...document.querySelectorAll("#inventory-tags li")].some((li) => li.textContent.startsWith(e)),
    { timeout: kWaitMs },
    kOtherEpc,
  );
  assert.equal(await field(`remove ${kOtherEpc}`), "ok");
  await context.close();
});

test("a wrong token is refused and forgotten", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context);
  await page.goto(`${base}/`, { waitUntil: "domcontentloaded" });
  await page.waitForSelector("#token", { visible: true });
  await page.type("#token", "not-a-token");
  await page.click("#token-form button[type=submit]");
  await page.waitForFunction(() => document.querySelector("#token-error").textContent !== "");
  assert.equal(await page.evaluate(() => sessionStorage.getItem("quorlin.token")), null);
  // The browser's own report of the 401 is the answer this test asked for.
  const index = consoleErrors.findIndex((e) => /401/.test(e));
  if (index >= 0) consoleErrors.splice(index, 1);
  await context.close();
});

test("on a phone-sized screen every page fits its width, and every control has a label", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, { width: 390, height: 844 });
  await signIn(page, kReadWrite);
  for (const [hash, name] of [
    ["#/fleet", "phone-fleet"],
    ["#/tags", "phone-tags"],
    ["#/reader/dock-door", "phone-reader"],
  ]) {
    await page.goto(`${base}/${hash}`);
    await page.waitForFunction(() => document.querySelector("#fleet .reader"), { timeout: kWaitMs });
    const overflow = await page.evaluate(
      () => document.documentElement.scrollWidth - document.documentElement.clientWidth,
    );
    assert.ok(overflow <= 0, `${hash} is ${overflow} px too wide`);
    await shot(page, name);
  }
  const unlabelled = await page.evaluate(() =>
    [...document.querySelectorAll("input, select, button")]
      .filter((n) => {
        if (n.tagName === "BUTTON") return !n.textContent.trim() && !n.getAttribute("aria-label");
        return !(n.labels && n.labels.length) && !n.getAttribute("aria-label");
      })
      .map((n) => n.id || n.outerHTML),
  );
  assert.deepEqual(unlabelled, []);
  await context.close();
});

test("no page logged an error", () => {
  assert.deepEqual(consoleErrors, []);
});
