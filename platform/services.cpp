// LocalStore over a backend; the other services are interfaces only.
#include "platform/services.hpp"

namespace gv {

// Keeps one named record in memory, read from the backend at construction, with anything but an
// object replaced by an empty one. set and erase change that copy alone until flush writes it;
// clear writes at once.
LocalStore::LocalStore(StoreBackend& backend, std::string name)
    : backend_(backend), name_(std::move(name)), data_(backend.load(name_)) {
  if (!data_.isObject()) data_ = Json::object();
}

const Json* LocalStore::get(std::string_view key) const {
  return data_.find(key);
}

void LocalStore::set(std::string_view key, Json value) {
  data_[key] = std::move(value);
}

void LocalStore::erase(std::string_view key) {
  data_.erase(key);
}

bool LocalStore::flush() {
  return backend_.save(name_, data_);
}

void LocalStore::clear() {
  data_ = Json::object();
  backend_.save(name_, data_);
}

}  // namespace gv
