// The module comes in two parts (web/split_wasm.py): what the game runs from its start, and the
// hint search, which only a press of the hint button runs. The first part reaches the second
// through placeholders in the function table; the second, once fetched and instantiated on the
// first part's memory and table, puts its functions in their slots. gvDeferredIn() says whether
// it is in (1), on its way (0) or failed to come since the last ask (-1), and fetches it when it
// is not in; the game asks before it runs the search, and once ahead of time when a level is
// played with the next-step hint on.
var gvPrimary = null;
var gvDeferred = { url: 'gloamveil.hint.wasm', state: 'out' }; // out, fetching, failed, in
var WebAssembly = (function (wa) {
  var placeholders = new Proxy({}, {
    get: function (_, slot) {
      return function () {
        throw new Error('the hint search ran before its code was in (table slot ' + String(slot) + ')');
      };
    },
  });
  // The glue instantiates the first part through here: it gets the placeholders, and its exports
  // are kept for the second part's imports. The glue's start waits for it with no way to fail
  // (its promise only resolves): a module that does not come or will not compile is the page's
  // fatal start, which the page may repair, not a start waiting for ever.
  return Object.assign(Object.create(wa), {
    instantiateStreaming: function (source, imports) {
      imports['placeholder'] = placeholders;
      return wa.instantiateStreaming(source, imports).then(function (out) {
        gvPrimary = out.instance.exports;
        return out;
      }, function (e) {
        gvPage.fatal('the module did not load: ' + (e && e.message || e));
        return new Promise(function () {});
      });
    },
  });
})(globalThis.WebAssembly);

function gvDeferredIn() {
  if (gvDeferred.state === 'in') return 1;
  if (gvDeferred.state === 'failed') {
    // Said once; the next ask fetches again.
    gvDeferred.state = 'out';
    return -1;
  }
  if (gvDeferred.state === 'fetching' || !gvPrimary) return 0;
  gvDeferred.state = 'fetching';
  fetch(gvDeferred.url, { priority: 'low' })
    .then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.arrayBuffer();
    })
    .then(function (bytes) {
      return globalThis.WebAssembly.instantiate(bytes, { primary: gvPrimary });
    })
    .then(function () {
      gvDeferred.state = 'in';
    }, function (e) {
      gvDeferred.state = 'failed';
      gvPage.log('app: the hint search did not load (' + (e && e.message || e) + ')');
    });
  return 0;
}
