// A reader's page: its information, the settings form (the reader's current
// values, written back after a confirmation, then what the reader reports),
// one inventory, and a tag's memory read and written. What changes a
// reader or asks it over the air needs a read-write token; the page shows
// those controls only with one.
import { ApiError, get, post, put, readerPath } from "./api.js";
import { $, clock, confirmAction, el } from "./dom.js";
import { currentSettings } from "./information.js";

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
    $("tag-form").addEventListener("submit", (e) => e.preventDefault());
  }

  setWritable(writable) {
    this.writable = writable;
    for (const node of document.querySelectorAll("#page-reader .rw")) node.hidden = !writable;
    $("tag-form").hidden = !writable;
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
      this.information(reader);
      this.fill(currentSettings(reader.information));
    } catch (error) {
      $("reader-error").textContent = error.message;
      $("reader-info").replaceChildren();
    }
  }

  information(reader) {
    const facts = [
      ["State", reader.state],
      ["Reason", reader.reason],
      ["Zone", reader.zone],
      ["Version", reader.information && reader.information.version],
      ["Address", reader.information && reader.information.address],
      ["Scan time", reader.information && reader.information.scan_time_ms && `${reader.information.scan_time_ms} ms`],
      ["Information bytes", reader.information && reader.information.bytes],
      ["Reads", reader.reads],
      ["Reads per second", Number(reader.reads_per_second || 0).toFixed(1)],
      ["Reconnects", reader.reconnects],
      ["Bad frames", reader.garbage_frames],
      ["State since", clock(reader.timestamp)],
    ].filter(([, value]) => value !== undefined && value !== null && value !== "");
    $("reader-info").replaceChildren(...facts.flatMap(([term, value]) => [el("dt", {}, term), el("dd", {}, value)]));
  }

  // The form shows what the reader reports; the baud rate and work mode,
  // which it does not report here, start as "unchanged".
  fill(settings) {
    this.initial = settings;
    const show = (id, value) => ($(id).value = value === undefined ? "" : String(value));
    show("set-power", settings.power);
    show("set-region-high", settings.regionHigh);
    show("set-region-low", settings.regionLow);
    show("set-scan-time", settings.scanTimeMs);
    show("set-address", settings.address);
    $("set-baud").value = "";
    show("set-work-mode", undefined);
  }

  // Only what the user changed is sent.
  changes() {
    const change = {};
    const power = intOf("set-power");
    if (power !== undefined && power !== this.initial.power) change.power = power;
    const high = intOf("set-region-high");
    const low = intOf("set-region-low");
    if ((high !== undefined || low !== undefined) && (high !== this.initial.regionHigh || low !== this.initial.regionLow))
      change.region = [high ?? this.initial.regionHigh, low ?? this.initial.regionLow];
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
    const described = names.map((n) => `${n} = ${JSON.stringify(change[n])}`).join(", ");
    if (!(await confirmAction(`Write ${described} to reader ${this.name}?`))) {
      out.textContent = "Not written.";
      return;
    }
    const button = $("settings-apply");
    button.disabled = true;
    out.textContent = "Writing…";
    try {
      const now = await put(`${readerPath(this.name)}/settings`, change);
      this.fill(currentSettings(now));
      const shown = currentSettings(now);
      out.textContent =
        `Written. The reader reports power ${shown.power ?? "?"} dBm, ` +
        `region ${shown.regionHigh ?? "?"}/${shown.regionLow ?? "?"}, scan time ${shown.scanTimeMs ?? "?"} ms, address ${shown.address ?? "?"}.`;
      out.dataset.power = String(shown.power ?? "");
    } catch (error) {
      out.textContent = error.message;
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
}
