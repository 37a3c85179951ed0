// LocalStore over a backend; the other services are interfaces only.
#include "platform/services.hpp"

namespace gv {

// The class declares name_ before data_, so name_ is already set when the load reads it.
LocalStore::LocalStore(StoreBackend& backend, std::string name)
    : backend_(backend), name_(std::move(name)), data_(backend.load(name_)) {
  if (!data_.isObject()) data_ = Json::object();
}

const Json* LocalStore::get(std::string_view key) const {
  return data_.find(key);
}

// Changes only the copy in memory; the backend gets it at the next flush.
void LocalStore::set(std::string_view key, Json value) {
  data_[key] = std::move(value);
}

void LocalStore::erase(std::string_view key) {
  data_.erase(key);
}

bool LocalStore::flush() {
  return backend_.write(name_, data_);
}

bool LocalStore::clear() {
  data_ = Json::object();
  return backend_.write(name_, data_);
}

bool StoreBackend::write(std::string_view name, const Json& record) {
  const bool ok = save(name, record);
  saveEnded(ok);
  return ok;
}

void StoreBackend::saveEnded(bool ok) {
  // Only the turn from saving to failing is told: outcomes fail, fail, ok, fail notify at the
  // first and the fourth.
  if (!ok && !failing_) showNotSaved();
  failing_ = !ok;
}

void logNotSaved(Log& log, std::string_view name, std::string_view why) {
  log.line("store: progress not saved");
  log.line("store: cannot write record \"" + std::string(name) + "\": " + std::string(why));
}

}  // namespace gv
