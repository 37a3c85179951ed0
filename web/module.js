// The module's functions and memory for page.js, looked up when used: the minimal runtime keeps
// them in its own scope and sets them only once the module is instantiated.
Object.entries({
  _gv_boot: () => _gv_boot, _gv_art: () => _gv_art, _gv_art_step: () => _gv_art_step,
  _gv_frame: () => _gv_frame, _gv_input: () => _gv_input, _gv_notice: () => _gv_notice,
  _gv_key: () => _gv_key, _gv_query: () => _gv_query, _malloc: () => _malloc, _free: () => _free,
  HEAPU8: () => HEAPU8,
}).forEach(([name, get]) => Object.defineProperty(Module, name, { get }));
