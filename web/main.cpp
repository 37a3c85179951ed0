// The module's entry points, called by the page (web/page/page.js). The page boots one app and
// keeps its handle for the page's lifetime; everything else takes that handle.
#include <emscripten.h>

#include <memory>
#include <string>
#include <string_view>

#include "web/app.hpp"

using gv::web::App;

namespace {

// Results for the page live in the app's reply buffer until the next query.
struct Handle {
  std::unique_ptr<App> app;
  std::string reply;
};

}  // namespace

// clang-format off
EM_JS(void, js_fatal, (const char* p, int n), { gvPage.fatal(UTF8ToString(p, n)); });
// clang-format on

extern "C" {

// art: the packed first part of the art. flags: bit 0 records the session as a scenario script.
// settings: the page's settings as JSON text over the defaults (empty: the defaults).
EMSCRIPTEN_KEEPALIVE Handle* gv_boot(const char* art, int length, int flags, const char* settings,
                                     int settingsLength) {
  std::string error;
  App::Options options;
  options.record = (flags & 1) != 0;
  if (settings && settingsLength > 0)
    options.settings.assign(settings, static_cast<std::size_t>(settingsLength));
  auto app = App::create(std::string_view(art, static_cast<std::size_t>(length)), options, error);
  if (!app) {
    js_fatal(error.data(), static_cast<int>(error.size()));
    return nullptr;
  }
  // Owned by the page until it unloads; the page never boots a second one.
  return std::make_unique<Handle>(Handle{std::move(app), {}}).release();
}

// The rest of the packed art, copied in; gv_art_step reads it.
EMSCRIPTEN_KEEPALIVE void gv_art(Handle* h, const char* art, int length) {
  if (h) h->app->addArt(std::string(art, static_cast<std::size_t>(length)));
}

// Reads one section of the rest: 1 while there is more, 0 once the art is whole, -1 (and the
// fatal screen) when it fails.
EMSCRIPTEN_KEEPALIVE int gv_art_step(Handle* h) {
  if (!h) return -1;
  std::string error;
  switch (h->app->readArt(error)) {
    case App::ArtRead::More:
      return 1;
    case App::ArtRead::Done:
      return 0;
    case App::ArtRead::Failed:
      break;
  }
  js_fatal(error.data(), static_cast<int>(error.size()));
  return -1;
}

// shown: 0 while nothing of the stage can be seen (the page covers it), so nothing is drawn; 2
// when the canvas lost what it showed (its context restored), so the frame is drawn whole.
// Returns how long the page may wait for the next frame (App::frame), in ms.
EMSCRIPTEN_KEEPALIVE double gv_frame(Handle* h, double pageMs, double sx, double sy, int shown) {
  return h ? h->app->frame(pageMs, sx, sy, shown != 0, shown == 2) : 0;
}

EMSCRIPTEN_KEEPALIVE void gv_input(Handle* h, int down, double x, double y) {
  if (h) h->app->queuePress({x, y}, down != 0);
}

EMSCRIPTEN_KEEPALIVE void gv_notice(Handle* h, int what, int arg) {
  if (h) h->app->notice(static_cast<gv::web::PageNotice>(what), arg);
}

EMSCRIPTEN_KEEPALIVE int gv_key(Handle* h, int key) {
  if (!h || key < 0 || key > 2) return 0;
  return h->app->key(static_cast<gv::AppKey>(key)) ? 1 : 0;
}

// Returns JSON text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* gv_query(Handle* h, int what, const char* arg) {
  if (!h) return "null";
  h->reply = h->app->query(static_cast<gv::web::Query>(what), arg ? arg : "");
  return h->reply.c_str();
}

}  // extern "C"
