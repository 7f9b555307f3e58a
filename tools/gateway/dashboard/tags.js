// Live tags: the presence table, loaded once from GET /tags and kept up to
// date by the event stream. An arrival is highlighted; a departure fades
// out and then leaves the table.
import { get } from "./api.js";
import { $, clock, el } from "./dom.js";
import { EventStream } from "./stream.js";

const kFadeMs = 4000;
// Rows drawn at most; the count above the table tells how many match.
const kMaxRows = 500;
const kDrawEveryMs = 200;

const key = (tag) => `${tag.reader}\u0000${tag.epc}`;

export class LiveTags {
  constructor() {
    this.tags = new Map(); // key -> {tag, mark: "arrived"|"departed"|""}
    this.stream = new EventStream({
      onEvent: (event) => this.event(event),
      onGap: () => this.reload(),
      onState: (text) => ($("stream-state").textContent = text),
    });
    this.drawPending = false;
    for (const id of ["filter-reader", "filter-zone", "filter-epc"])
      $(id).addEventListener("input", () => this.draw());
    $("tag-filter").addEventListener("submit", (e) => e.preventDefault());
  }

  async start() {
    await this.reload();
    this.stream.start();
  }

  stop() {
    this.stream.stop();
  }

  async reload() {
    try {
      const answer = await get("tags");
      const fresh = new Map();
      for (const tag of answer.tags || []) fresh.set(key(tag), { tag, mark: "" });
      this.tags = fresh;
      this.draw();
    } catch (error) {
      $("stream-state").textContent = error.message;
    }
  }

  // The readers a filter may choose, from the fleet.
  readers(readers) {
    const select = $("filter-reader");
    const chosen = select.value;
    const names = readers.map((r) => r.reader);
    const have = [...select.options].slice(1).map((o) => o.value);
    if (names.join("\u0000") === have.join("\u0000")) return;
    select.replaceChildren(el("option", { value: "" }, "all"), ...names.map((n) => el("option", { value: n }, n)));
    select.value = names.includes(chosen) ? chosen : "";
  }

  event(event) {
    const k = key(event);
    const entry = this.tags.get(k);
    if (event.event === "departed") {
      if (!entry) return;
      entry.tag = { ...entry.tag, ...event };
      entry.mark = "departed";
      setTimeout(() => {
        const now = this.tags.get(k);
        if (now && now.mark === "departed") {
          this.tags.delete(k);
          this.schedule();
        }
      }, kFadeMs);
    } else {
      const mark = event.event === "arrived" || !entry ? "arrived" : entry.mark === "departed" ? "arrived" : entry.mark;
      this.tags.set(k, { tag: { ...(entry ? entry.tag : {}), ...event }, mark });
      if (mark === "arrived") {
        setTimeout(() => {
          const now = this.tags.get(k);
          if (now && now.mark === "arrived") {
            now.mark = "";
            this.schedule();
          }
        }, kFadeMs);
      }
    }
    this.schedule();
  }

  // Events are drawn a few times a second at most, however fast they come:
  // a burst of thousands costs one sort and one table.
  schedule() {
    if (this.drawPending) return;
    this.drawPending = true;
    setTimeout(() => {
      this.drawPending = false;
      this.draw();
    }, kDrawEveryMs);
  }

  matching() {
    const reader = $("filter-reader").value;
    const zone = $("filter-zone").value.trim().toLowerCase();
    const epc = $("filter-epc").value.trim().toUpperCase();
    return [...this.tags.values()].filter(({ tag }) => {
      if (reader && tag.reader !== reader) return false;
      if (zone && !(tag.zone || "").toLowerCase().includes(zone)) return false;
      if (epc && !tag.epc.toUpperCase().includes(epc)) return false;
      return true;
    });
  }

  draw() {
    const body = $("tags").tBodies[0];
    const rows = this.matching();
    rows.sort((a, b) => String(b.tag.last_seen).localeCompare(String(a.tag.last_seen)));
    $("tag-count").textContent =
      rows.length > kMaxRows ? `(${rows.length}, newest ${kMaxRows} shown)` : `(${rows.length})`;
    const old = new Map([...body.rows].map((row) => [row.dataset.key, row]));
    const drawn = rows.slice(0, kMaxRows).map(({ tag, mark }) => {
      const k = key(tag);
      const cells = [tag.epc, tag.reader, tag.zone || "", tag.antenna ?? "", tag.count ?? "", clock(tag.last_seen)];
      let row = old.get(k);
      if (!row) {
        row = el("tr", {}, ...cells.map((text, i) => el("td", i === 0 ? { class: "epc" } : {}, text)));
        row.dataset.key = k;
      } else {
        cells.forEach((text, i) => {
          if (row.cells[i].textContent !== String(text)) row.cells[i].textContent = String(text);
        });
      }
      row.classList.toggle("arrived", mark === "arrived");
      row.classList.toggle("departed", mark === "departed");
      row.dataset.state = mark || "present";
      return row;
    });
    body.replaceChildren(...drawn);
    if (!drawn.length) {
      body.append(el("tr", {}, el("td", { colspan: 6, class: "muted" }, "No tags in view.")));
    }
  }
}
