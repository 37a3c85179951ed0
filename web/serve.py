#!/usr/bin/env python3
"""Serves the built web game (web/dist) on the loopback interface, gzip-compressed where the
browser accepts it. Chromium refuses WebAssembly from file://, so the page needs a server.

  python3 web/serve.py [--port 8000] [--host 127.0.0.1] [--dir web/dist]
"""
import argparse
import gzip
import http.server
import os
import sys
from functools import lru_cache
from pathlib import Path

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".gva": "application/octet-stream",
}
COMPRESS = {".html", ".js", ".json", ".wasm", ".webmanifest", ".gva"}


@lru_cache(maxsize=64)
def packed(path, mtime_ns):
    data = Path(path).read_bytes()
    return data, gzip.compress(data, 9, mtime=0)


def handler_for(root):
    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "gloamveil-serve"

        def do_GET(self):
            self.send(head_only=False)

        def do_HEAD(self):
            self.send(head_only=True)

        def send(self, head_only):
            rel = self.path.split("?", 1)[0].split("#", 1)[0]
            if rel.endswith("/"):
                rel += "index.html"
            target = (root / rel.lstrip("/")).resolve()
            if root not in target.parents and target != root or not target.is_file():
                self.send_error(404)
                return
            stat = target.stat()
            data, zipped = packed(str(target), stat.st_mtime_ns)
            body = data
            # A validator lets the browser keep what it compiled from the module between visits.
            etag = '"%x-%x"' % (stat.st_mtime_ns, stat.st_size)
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.send_header("Cache-Control", "no-cache")
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("ETag", etag)
            self.send_header("Content-Type", TYPES.get(target.suffix, "application/octet-stream"))
            if target.suffix in COMPRESS and "gzip" in self.headers.get("Accept-Encoding", ""):
                body = zipped
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            if not head_only:
                self.wfile.write(body)

        def log_message(self, fmt, *args):
            if os.environ.get("GV_SERVE_LOG"):
                sys.stderr.write("%s - %s\n" % (self.address_string(), fmt % args))

    return Handler


def main():
    here = Path(__file__).resolve().parent
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, default=8000, help="0 picks a free port")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--dir", default=str(here / "dist"))
    args = ap.parse_args()
    root = Path(args.dir).resolve()
    if not (root / "index.html").is_file():
        print(f"serve: {root} has no index.html; run web/build.sh first", file=sys.stderr)
        return 1
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler_for(root))
    host, port = server.server_address[:2]
    print(f"Gloamveil is served on http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
