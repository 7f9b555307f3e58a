#include "tools/gateway/http_dashboard.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "tools/gateway/http_dashboard_files.h"
#include "tools/gateway/http_routes.h"

namespace quorlin::gateway {
namespace {

// Where the page is, and the folder its other files are under.
constexpr std::string_view kPage = "/";
constexpr std::string_view kPageFile = "index.html";
constexpr std::string_view kAssets = "/ui/";

struct ContentType {
  std::string_view extension;
  const char* type;
};
constexpr ContentType kContentTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".svg", "image/svg+xml"},
};
constexpr const char* kOtherContent = "application/octet-stream";
constexpr int kNotFound = 404;

// Only the page's own files, no inline script or style, no frame around
// it, and no address of this gateway sent on to anyone.
constexpr const char* kSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

const char* content_type(std::string_view name) {
  for (const ContentType& entry : kContentTypes) {
    if (name.size() >= entry.extension.size() &&
        name.substr(name.size() - entry.extension.size()) == entry.extension) {
      return entry.type;
    }
  }
  return kOtherContent;
}

}  // namespace

std::optional<DashboardAsset> dashboard_asset(std::string_view path) {
  std::string_view name;
  if (path == kPage) {
    name = kPageFile;
  } else if (path.substr(0, kAssets.size()) == kAssets) {
    name = path.substr(kAssets.size());
  } else {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
    const EmbeddedFile& file = kEmbeddedFiles[i];
    if (name == file.path) {
      return DashboardAsset{std::string_view(reinterpret_cast<const char*>(file.data), file.size),
                            content_type(name)};
    }
  }
  return std::nullopt;
}

std::vector<std::string> dashboard_paths() {
  std::vector<std::string> paths{std::string(kPage)};
  for (std::size_t i = 0; i < kEmbeddedFileCount; ++i)
    paths.push_back(std::string(kAssets) + kEmbeddedFiles[i].path);
  return paths;
}

const char* access_name(Access access) {
  switch (access) {
    case Access::kReadOnly:
      return "read-only";
    case Access::kReadWrite:
      return "read-write";
    case Access::kNone:
      break;
  }
  return "none";
}

void add_dashboard_routes(HttpRoutes& routes) {
  const auto serve = [](const httplib::Request& req, httplib::Response& res) {
    const std::optional<DashboardAsset> asset = dashboard_asset(req.path);
    if (!asset) {
      res.status = kNotFound;
      return;
    }
    res.set_header("Content-Security-Policy", kSecurityPolicy);
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Cache-Control", "no-cache");
    res.set_content(asset->body.data(), asset->body.size(), asset->content_type);
  };
  // Each file by its exact path: nothing else under /ui/ passes without a token.
  for (const std::string& path : dashboard_paths()) {
    routes.public_paths.push_back(path);
    routes.server.Get(std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"),
                      serve);
  }

  // Reached only with a good token (the guard comes first). With it,
  // whether the gateway's file lets a read-write token lock and kill tags,
  // so that the page offers only what would be carried out.
  const TokenSet& tokens = routes.tokens;
  const bool lock = routes.config.allow_lock;
  const bool kill = routes.config.allow_kill;
  routes.server.Get(
      "/api/v1/access", [&tokens, lock, kill](const httplib::Request& req, httplib::Response& res) {
        const Access access = tokens.check(req.get_header_value("Authorization"));
        const bool writes = access == Access::kReadWrite;
        res.set_content(
            nlohmann::json{
                {"access", access_name(access)}, {"lock", writes && lock}, {"kill", writes && kill}}
                .dump(),
            "application/json");
      });
}

}  // namespace quorlin::gateway
