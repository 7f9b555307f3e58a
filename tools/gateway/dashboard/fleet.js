// The fleet: every reader with its state, reason and read rate, and a chart
// of its reads per second, from GET /readers every few seconds.
import { get } from "./api.js";
import { chart, kWindowMs } from "./chart.js";
import { $, el } from "./dom.js";

const kPollMs = 2000;

export class Fleet {
  constructor() {
    this.samples = new Map(); // reader name -> [{time, rate}]
    this.readers = [];
    this.timer = null;
    this.listeners = [];
  }

  // onReaders(readers) after every poll.
  listen(onReaders) {
    this.listeners.push(onReaders);
  }

  start() {
    if (this.timer) return;
    const poll = async () => {
      try {
        const answer = await get("readers");
        this.take(answer.readers || []);
        $("fleet-error").textContent = "";
      } catch (error) {
        $("fleet-error").textContent = error.message;
      }
      this.timer = setTimeout(poll, kPollMs);
    };
    this.timer = setTimeout(poll, 0);
  }

  stop() {
    clearTimeout(this.timer);
    this.timer = null;
  }

  take(readers) {
    const now = Date.now();
    this.readers = readers;
    for (const reader of readers) {
      const list = this.samples.get(reader.reader) || [];
      // The rate between two polls, from the read counter; the gateway's own
      // figure (over its last heartbeat) until there are two.
      const last = list[list.length - 1];
      const reads = Number(reader.reads) || 0;
      let rate = Number(reader.reads_per_second) || 0;
      if (last && now > last.time && reads >= last.reads) rate = ((reads - last.reads) * 1000) / (now - last.time);
      list.push({ time: now, rate, reads });
      reader.rate = rate;
      while (list.length && now - list[0].time > kWindowMs) list.shift();
      this.samples.set(reader.reader, list);
    }
    this.render(now);
    for (const listener of this.listeners) listener(readers);
  }

  render(now) {
    const list = $("fleet");
    const cards = this.readers.map((reader) => {
      const name = reader.reader;
      const rate = reader.rate;
      return el(
        "li",
        { class: "reader card", "data-reader": name },
        el("h3", {}, el("a", { href: `#/reader/${encodeURIComponent(name)}` }, name)),
        el("span", { class: `state ${reader.state}` }, reader.state),
        reader.zone ? el("span", { class: "muted" }, `  zone ${reader.zone}`) : null,
        reader.reason ? el("p", { class: "reason" }, reader.reason) : null,
        el("p", { class: "rate" }, rate.toFixed(1), el("small", {}, " reads/s")),
        chart(this.samples.get(name) || [], now, `Reads per second of ${name}, last 5 minutes`),
        el(
          "p",
          { class: "muted" },
          `${reader.reads} reads · ${reader.reconnects} reconnects · ${reader.garbage_frames} bad frames`,
        ),
      );
    });
    if (!cards.length) cards.push(el("li", { class: "muted" }, "The gateway has no readers."));
    list.replaceChildren(...cards);
  }
}
