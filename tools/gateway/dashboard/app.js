// The dashboard's start: the token (asked once, kept in the tab's session
// storage), what it grants, and the pages behind the location's hash:
// #/fleet, #/tags and #/reader/NAME.
import { forgetToken, get, setToken, token } from "./api.js";
import { $ } from "./dom.js";
import { Fleet } from "./fleet.js";
import { ReaderPage } from "./reader.js";
import { LiveTags } from "./tags.js";

const fleet = new Fleet();
const liveTags = new LiveTags();
const readerPage = new ReaderPage();
fleet.listen((readers) => liveTags.readers(readers));

const pages = ["page-fleet", "page-tags", "page-reader"];

function showOnly(id) {
  $("sign-in").hidden = id !== "sign-in";
  for (const page of pages) $(page).hidden = page !== id;
}

function route() {
  const hash = location.hash || "#/fleet";
  const reader = hash.match(/^#\/reader\/(.+)$/);
  $("nav-fleet").toggleAttribute("aria-current", false);
  $("nav-tags").toggleAttribute("aria-current", false);
  if (reader) {
    showOnly("page-reader");
    readerPage.show(decodeURIComponent(reader[1]));
  } else if (hash === "#/tags") {
    showOnly("page-tags");
    $("nav-tags").setAttribute("aria-current", "page");
  } else {
    showOnly("page-fleet");
    $("nav-fleet").setAttribute("aria-current", "page");
  }
}

async function begin() {
  let access;
  let grants;
  try {
    grants = await get("access");
    access = grants.access;
  } catch (error) {
    if (error.status === 401) forgetToken();
    signIn(error.message);
    return;
  }
  const writable = access === "read-write";
  $("access").textContent = writable ? "Read-write token" : "Read-only token";
  $("sign-out").hidden = false;
  document.body.dataset.access = access;
  readerPage.setWritable(writable, { lock: grants.lock === true, kill: grants.kill === true });
  fleet.start();
  liveTags.start();
  route();
}

function signIn(message = "") {
  fleet.stop();
  liveTags.stop();
  $("access").textContent = "";
  $("sign-out").hidden = true;
  $("token-error").textContent = message;
  showOnly("sign-in");
  $("token").focus();
}

$("token-form").addEventListener("submit", (event) => {
  event.preventDefault();
  const value = $("token").value.trim();
  $("token").value = "";
  if (!value) return;
  setToken(value);
  begin();
});
$("sign-out").addEventListener("click", () => {
  forgetToken();
  signIn();
});
window.addEventListener("hashchange", () => {
  if (token()) route();
});

if (token()) begin();
else signIn();
