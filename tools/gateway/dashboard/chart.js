// A small chart of reads per second over the last minutes, as SVG.
const kSvg = "http://www.w3.org/2000/svg";
export const kWindowMs = 5 * 60 * 1000;

export function chart(samples, now, label) {
  const width = 300;
  const height = 48;
  const svg = document.createElementNS(kSvg, "svg");
  svg.setAttribute("class", "chart");
  svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
  svg.setAttribute("preserveAspectRatio", "none");
  svg.setAttribute("role", "img");
  svg.setAttribute("aria-label", label);
  const base = document.createElementNS(kSvg, "line");
  base.setAttribute("class", "base");
  base.setAttribute("x1", "0");
  base.setAttribute("x2", String(width));
  base.setAttribute("y1", String(height - 1));
  base.setAttribute("y2", String(height - 1));
  svg.append(base);
  if (samples.length > 1) {
    const top = Math.max(1, ...samples.map((s) => s.rate));
    const points = samples.map((s) => {
      const x = width - ((now - s.time) / kWindowMs) * width;
      const y = height - 1 - (s.rate / top) * (height - 4);
      return `${x.toFixed(1)},${y.toFixed(1)}`;
    });
    const line = document.createElementNS(kSvg, "polyline");
    line.setAttribute("points", points.join(" "));
    svg.append(line);
  }
  return svg;
}
