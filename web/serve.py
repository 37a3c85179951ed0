#!/usr/bin/env python3
"""Serves the built web game (web/dist) on the loopback interface, compressed where the browser
accepts it. Chromium refuses WebAssembly from file://, so the page needs a server.

As a static host should: the FILE.br or FILE.gz that web/release.py wrote beside a file is sent
for it (Content-Encoding br or gzip, the Content-Type of FILE); a file without them is gzipped
here. Content-hashed names (page.<10 hex>.js) are cached for a year, everything else revalidated.
HTTP/1.1 with persistent connections; a request whose If-None-Match holds the file's ETag (or
"*") gets 304 Not Modified without the body.

  python3 web/serve.py [--port 8000] [--host 127.0.0.1] [--dir web/dist]
"""
import argparse
import gzip
import http.server
import os
import re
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
    ".mp3": "audio/mpeg",
    ".gva": "application/octet-stream",
}
COMPRESS = {".html", ".js", ".json", ".wasm", ".webmanifest", ".gva"}
# What web/release.py names by content: such a file never changes under its name.
HASHED = re.compile(r"\.[0-9a-f]{10}\.[A-Za-z0-9]+$")
IMMUTABLE = "public, max-age=31536000, immutable"


def accepts(header, coding):
    """Whether an Accept-Encoding value takes the coding (q=0 refuses it)."""
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        if name.strip().lower() == coding:
            q = params.strip()
            return not (q.startswith("q=") and q[2:].strip() in ("0", "0.0", "0.00", "0.000"))
    return False


@lru_cache(maxsize=64)
def packed(path, mtime_ns, zipped):
    data = Path(path).read_bytes()
    return gzip.compress(data, 9, mtime=0) if zipped else data


def matches(header, etag):
    """Whether an If-None-Match value names the entity tag (weak comparison, or "*")."""
    if header is None:
        return False
    strong = etag[2:] if etag.startswith("W/") else etag
    for tag in header.split(","):
        tag = tag.strip()
        if tag == "*" or (tag[2:] if tag.startswith("W/") else tag) == strong:
            return True
    return False


def handler_for(root):
    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "gloamveil-serve"
        # Persistent connections, and the revalidation a browser only does over 1.1: every
        # answer says its length (send_error does too), so the connection can carry the next.
        protocol_version = "HTTP/1.1"

        def handle(self):
            try:
                super().handle()
            except (BrokenPipeError, ConnectionResetError):
                pass  # the browser closed a connection it kept open: nothing to answer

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
            accept = self.headers.get("Accept-Encoding", "")
            body_path, coding = target, None
            for c, ext in (("br", ".br"), ("gzip", ".gz")):
                beside = target.with_name(target.name + ext)
                if accepts(accept, c) and beside.is_file():
                    body_path, coding = beside, c
                    break
            stat = body_path.stat()
            if coding is None and target.suffix in COMPRESS and accepts(accept, "gzip"):
                coding = "gzip"
                body = packed(str(body_path), stat.st_mtime_ns, True)
            else:
                body = packed(str(body_path), stat.st_mtime_ns, False)
            cache = IMMUTABLE if HASHED.search(target.name) else "no-cache"
            # A validator lets the browser keep what it compiled from the module between visits.
            etag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, "-" + coding if coding else "")
            if matches(self.headers.get("If-None-Match"), etag):
                self.send_response(304)
                self.send_header("ETag", etag)
                self.send_header("Cache-Control", cache)
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("ETag", etag)
            self.send_header("Content-Type", TYPES.get(target.suffix, "application/octet-stream"))
            if coding:
                self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", cache)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            if not head_only:
                try:
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the browser went away mid-file (a page closed, a test ended)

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
