// A reader's page: its information, the settings form (the reader's current
// values, written back after a confirmation, then what the reader reports),
// one inventory, and a tag's memory read and written. What changes the
// reader or a tag needs a read-write token, and the page shows those
// controls only with one; an inventory and a read need any token.
import { ApiError, get, post, put, readerPath } from "./api.js";
import { $, clock, confirmAction, el } from "./dom.js";
import { currentSettings, frequencyRange } from "./settings.js";

const kHex = /^([0-9A-Fa-f]{4})+$/;

function intOf(id) {
  const text = $(id).value.trim();
  if (text === "") return undefined;
  const value = Number(text);
  return Number.isInteger(value) ? value : NaN;
}

export class ReaderPage {
  constructor() {
    this.name = "";
    this.writable = false;
    this.initial = {};
    $("settings-form").addEventListener("submit", (e) => {
      e.preventDefault();
      this.writeSettings();
    });
    $("inventory-run").addEventListener("click", () => this.inventory());
    $("tag-read").addEventListener("click", () => this.tagRead());
    $("tag-write").addEventListener("click", () => this.tagWrite());
    $("tag-lock-run").addEventListener("click", () => this.tagLock());
    $("tag-kill-run").addEventListener("click", () => this.tagKill());
    $("tag-form").addEventListener("submit", (e) => e.preventDefault());
  }

  // What the token and the gateway's file allow: locks and kills are
  // offered only where the gateway would carry them out.
  setWritable(writable, { lock = false, kill = false } = {}) {
    this.writable = writable;
    $("tag-lock").hidden = !(writable && lock);
    $("tag-kill").hidden = !(writable && kill);
    for (const node of document.querySelectorAll("#page-reader .rw")) node.hidden = !writable;
    for (const node of $("settings-form").querySelectorAll("input, select")) node.disabled = !writable;
  }

  async show(name) {
    this.name = name;
    $("reader-title").textContent = `Reader ${name}`;
    $("reader-error").textContent = "";
    $("settings-result").textContent = "";
    $("inventory-result").textContent = "";
    $("inventory-tags").replaceChildren();
    $("tag-result").textContent = "";
    try {
      const reader = await get(readerPath(name));
      const settings = currentSettings(reader.settings);
      this.information(reader, settings);
      this.fill(settings);
      if (reader.settings && reader.settings.error) $("reader-error").textContent = reader.settings.error;
    } catch (error) {
      $("reader-error").textContent = error.message;
      $("reader-info").replaceChildren();
    }
  }

  information(reader, settings) {
    const band = settings.band;
    const facts = [
      ["State", reader.state],
      ["Reason", reader.reason],
      ["Zone", reader.zone],
      ["Version", settings.version],
      ["Serial number", settings.serialNumber],
      ["Address", settings.address],
      ["RF power", settings.power !== undefined ? `${settings.power} dBm` : undefined],
      ["Band", band && `${band.name} (code ${band.code}), channels ${band.channels}`],
      ["Frequencies", band && frequencyRange(band.frequencies)],
      ["Scan time", settings.scanTimeMs !== undefined ? `${settings.scanTimeMs} ms` : undefined],
      ["Antenna byte", settings.antenna],
      ["Information bytes", settings.information],
      ["Reads", reader.reads],
      ["Reconnects", reader.reconnects],
      ["Bad frames", reader.garbage_frames],
      ["State since", clock(reader.timestamp)],
    ].filter(([, value]) => value !== undefined && value !== null && value !== "");
    $("reader-info").replaceChildren(...facts.flatMap(([term, value]) => [el("dt", {}, term), el("dd", {}, value)]));
  }

  // The form shows what the reader reports. The region bytes, the baud
  // rate and the work mode start empty ("unchanged"): the band the region
  // bytes give stands under Information.
  fill(settings) {
    this.initial = settings;
    const show = (id, value) => ($(id).value = value === undefined ? "" : String(value));
    show("set-power", settings.power);
    show("set-region-high", undefined);
    show("set-region-low", undefined);
    show("set-scan-time", settings.scanTimeMs);
    show("set-address", settings.address);
    $("set-baud").value = "";
    show("set-work-mode", undefined);
    $("settings-band").textContent = settings.band ? `Now: ${settings.band.name}, channels ${settings.band.channels}` : "";
  }

  // Only what the user changed is sent.
  changes() {
    const change = {};
    const power = intOf("set-power");
    if (power !== undefined && power !== this.initial.power) change.power = power;
    const high = intOf("set-region-high");
    const low = intOf("set-region-low");
    if (high !== undefined || low !== undefined) change.region = [high, low];
    const scan = intOf("set-scan-time");
    if (scan !== undefined && scan !== this.initial.scanTimeMs) change.scan_time_ms = scan;
    const address = intOf("set-address");
    if (address !== undefined && address !== this.initial.address) change.address = address;
    if ($("set-baud").value) change.baud = Number($("set-baud").value);
    const mode = intOf("set-work-mode");
    if (mode !== undefined) change.work_mode = mode;
    return change;
  }

  async writeSettings() {
    const out = $("settings-result");
    if (!$("settings-form").reportValidity()) return;
    const change = this.changes();
    const names = Object.keys(change);
    if (!names.length) {
      out.textContent = "Nothing changed.";
      return;
    }
    if (change.region && change.region.some((b) => b === undefined)) {
      out.textContent = "Give both region bytes, or neither.";
      return;
    }
    const described = names.map((n) => `${n} = ${JSON.stringify(change[n])}`).join(", ");
    if (!(await confirmAction(`Write ${described} to reader ${this.name}?`))) {
      out.textContent = "Not written.";
      return;
    }
    const button = $("settings-apply");
    button.disabled = true;
    out.textContent = "Writing…";
    try {
      const now = currentSettings(await put(`${readerPath(this.name)}/settings`, change));
      this.fill(now);
      out.textContent =
        `Written. The reader reports power ${now.power ?? "?"} dBm, ` +
        `band ${now.band ? now.band.name : "?"}, scan time ${now.scanTimeMs ?? "?"} ms, address ${now.address ?? "?"}.`;
      out.dataset.power = String(now.power ?? "");
      const reader = await get(readerPath(this.name));
      this.information(reader, currentSettings(reader.settings));
    } catch (error) {
      out.textContent = error.message;
      // Some settings may have taken: the form shows what the reader has now.
      if (error.body && Array.isArray(error.body.applied) && error.body.applied.length) {
        try {
          const reader = await get(readerPath(this.name));
          this.fill(currentSettings(reader.settings));
          this.information(reader, currentSettings(reader.settings));
        } catch {
          // The message above stands.
        }
      }
    } finally {
      button.disabled = false;
    }
  }

  async inventory() {
    const out = $("inventory-result");
    const button = $("inventory-run");
    button.disabled = true;
    out.textContent = "Asking the reader…";
    try {
      const answer = await post(`${readerPath(this.name)}/inventory`, {});
      const tags = answer.tags || [];
      out.textContent = `${tags.length} tag${tags.length === 1 ? "" : "s"} answered.`;
      $("inventory-tags").replaceChildren(
        ...tags.map((t) => el("li", {}, el("button", { type: "button", class: "link", "data-epc": t.epc }, t.epc), ` antenna ${t.antenna}`)),
      );
      for (const b of $("inventory-tags").querySelectorAll("button"))
        b.addEventListener("click", () => ($("tag-epc").value = b.dataset.epc));
    } catch (error) {
      out.textContent = error.message;
    } finally {
      button.disabled = false;
    }
  }

  access() {
    const epc = $("tag-epc").value.trim().toUpperCase();
    if (!kHex.test(epc)) throw new ApiError(0, { error: "bad field", field: "EPC", expected: "hex of whole words" });
    const body = { bank: Number($("tag-bank").value), word_address: intOf("tag-word-address") ?? 0 };
    const password = $("tag-password").value.trim();
    if (password) body.password = password;
    return { epc, body };
  }

  async tagRead() {
    const out = $("tag-result");
    try {
      const { epc, body } = this.access();
      body.word_count = intOf("tag-word-count") ?? 1;
      out.textContent = "Reading…";
      const answer = await post(`${readerPath(this.name)}/tags/${epc}/read`, body);
      out.textContent = `Bank ${answer.bank} from word ${answer.word_address}: ${answer.data}`;
    } catch (error) {
      out.textContent = error.message;
    }
  }

  async tagWrite() {
    const out = $("tag-result");
    try {
      const { epc, body } = this.access();
      const data = $("tag-data").value.trim().toUpperCase();
      if (!kHex.test(data)) throw new ApiError(0, { error: "bad field", field: "data", expected: "hex of whole words" });
      body.data = data;
      if (!(await confirmAction(`Write ${data} to bank ${body.bank}, word ${body.word_address} of tag ${epc}? This changes the tag.`))) {
        out.textContent = "Not written.";
        return;
      }
      out.textContent = "Writing…";
      const answer = await post(`${readerPath(this.name)}/tags/${epc}/write`, body);
      out.textContent = `${answer.written_words} word${answer.written_words === 1 ? "" : "s"} written to ${answer.epc}.`;
    } catch (error) {
      out.textContent = error.message;
    }
  }

  async tagLock() {
    const out = $("tag-result");
    try {
      const { epc, body } = this.access();
      const request = { area: $("lock-area").value, action: $("lock-action").value };
      if (body.password) request.password = body.password;
      const lasting = request.action.startsWith("perma") ? " This can never be undone." : "";
      if (!(await confirmAction(`${$("lock-action").selectedOptions[0].text} the ${$("lock-area").selectedOptions[0].text} of tag ${epc}?${lasting}`))) {
        out.textContent = "Not locked.";
        return;
      }
      out.textContent = "Locking…";
      const answer = await post(`${readerPath(this.name)}/tags/${epc}/lock`, request);
      out.textContent = `Tag ${answer.epc}: ${answer.area} ${answer.action} done.`;
    } catch (error) {
      out.textContent = error.message;
    }
  }

  async tagKill() {
    const out = $("tag-result");
    try {
      const { epc } = this.access();
      const password = $("kill-password").value.trim();
      if (!/^[0-9A-Fa-f]{8}$/.test(password) || /^0+$/.test(password))
        throw new ApiError(0, { error: "bad field", field: "kill password", expected: "8 hex digits, not zero" });
      if (!(await confirmAction(`Kill tag ${epc}? It will never answer again. This cannot be undone.`))) {
        out.textContent = "Not killed.";
        return;
      }
      out.textContent = "Killing…";
      const answer = await post(`${readerPath(this.name)}/tags/${epc}/kill`, { kill_password: password });
      out.textContent = answer.killed ? `Tag ${answer.epc} killed.` : `Tag ${answer.epc} was not killed.`;
    } catch (error) {
      out.textContent = error.message;
    } finally {
      $("kill-password").value = "";
    }
  }
}
