/*
 * Gives SQLite's C handles owners and turns its result codes into StoreError text. A connection
 * from open() compiles SQL through prepare(); the resulting Statement is bound left to right,
 * stepped or run, then reset before it is bound anew. A prepared Statement keeps the connection
 * pointer without owning it, to word the failure of a step.
 */
#include "tools/gateway/store_database.h"

#include <sqlite3.h>

#include <utility>

namespace quorlin::gateway {
namespace {

StoreError error_of(sqlite3* db, int code) {
  std::string text = sqlite3_errstr(code);
  if (db != nullptr) {
    const char* detail = sqlite3_errmsg(db);
    if (detail != nullptr && text != detail) text += std::string(" (") + detail + ")";
  }
  return {text};
}

// A writer that finds the file locked waits this long before it fails.
constexpr int kBusyTimeoutMs = 2000;

}  // namespace

Statement::Statement(Statement&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), db_(other.db_), next_(other.next_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    db_ = other.db_;
    next_ = other.next_;
  }
  return *this;
}

Statement::~Statement() {
  sqlite3_finalize(handle_);
}

Statement& Statement::bind(std::int64_t value) {
  sqlite3_bind_int64(handle_, next_++, value);
  return *this;
}

Statement& Statement::bind(std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text now, so the caller's view need not live until
  // step().
  sqlite3_bind_text(handle_, next_++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

bool Statement::step(StoreError* error) {
  const int code = sqlite3_step(handle_);
  if (code == SQLITE_ROW) return true;
  // The end and a failure both return false, and *error is written only for a failure, so the
  // caller must pass in an empty one to tell them apart.
  if (code != SQLITE_DONE) *error = error_of(db_, code);
  return false;
}

StoreError Statement::run() {
  StoreError error;
  while (step(&error)) {
  }
  reset();
  return error;
}

void Statement::reset() {
  sqlite3_reset(handle_);
  // sqlite3_reset() keeps the bound values; without this, a parameter left unbound next time would
  // reuse the old one.
  sqlite3_clear_bindings(handle_);
  next_ = 1;
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(handle_, column);
}

std::string Statement::text(int column) const {
  const unsigned char* text = sqlite3_column_text(handle_, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<std::size_t>(sqlite3_column_bytes(handle_, column))};
}

Database::~Database() {
  close();
}

StoreError Database::open(const std::string& path) {
  close();
  const int code =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) {
    // A failed open can still leave a handle, which holds the message, so the text is taken before
    // close() releases it.
    StoreError error = error_of(db_, code);
    close();
    return error;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  return {};
}

void Database::close() {
  // With the _v2 form the connection lingers until its last statement is finalized, so statements
  // may outlive this call.
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

StoreError Database::execute(const char* sql) {
  char* message = nullptr;
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  StoreError error;
  if (code != SQLITE_OK) {
    error.text = std::string(sqlite3_errstr(code)) +
                 (message != nullptr ? std::string(" (") + message + ")" : std::string());
  }
  sqlite3_free(message);
  return error;
}

StoreError Database::prepare(const char* sql, Statement* statement) {
  sqlite3_stmt* handle = nullptr;
  const int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &handle, nullptr);
  if (code != SQLITE_OK) return error_of(db_, code);
  *statement = Statement(handle, db_);
  return {};
}

}  // namespace quorlin::gateway
