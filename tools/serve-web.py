#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Serves FieldLab's web page, the folder tools/build-web.sh makes, on this machine.

    python3 tools/serve-web.py [FOLDER] [--port PORT] [--bind ADDRESS]

FOLDER defaults to build-web/site, PORT to 8000 (0: a free one), ADDRESS to
127.0.0.1 (0.0.0.0 serves the other machines of the network too). The first
line printed names the address served.

Each file goes out as its compressed copy beside it (FILE.br, else FILE.gz)
to a browser that accepts that encoding, as nginx's gzip_static sends them;
nothing is compressed while serving. Each answer says "Cache-Control:
no-cache" with an ETag and (for a file not changed in the last 2 seconds)
Last-Modified, and a request that names what the
browser holds (If-None-Match, If-Modified-Since) is answered 304 while the file
is unchanged: the names of the files do not change with their contents, so the
browser asks each time, and the page's service worker keeps them for when there
is no server. Python's standard library only.
"""
import argparse
import email.utils
import http.server
import os
import sys
import time
import urllib.parse

# A file changed less than this long ago is sent without its date.
RECENT_SECONDS = 2

# Best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The codings an Accept-Encoding header allows (q above 0)."""
    accepted = set()
    for item in (header or "").split(","):
        coding, _, params = item.strip().partition(";")
        quality = 1.0
        for param in params.split(";"):
            name, _, value = param.strip().partition("=")
            if name == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if coding and quality > 0:
            accepted.add(coding.strip().lower())
    return accepted


def entity_tag(stat, encoding):
    """Names a file's version in the coding sent: its size and modification time."""
    return f'"{stat.st_mtime_ns:x}-{stat.st_size:x}-{encoding or "identity"}"'


def still_current(headers, tag, modified):
    """Whether the browser's copy, as the request's validators name it, is the file's."""
    wanted = headers.get("If-None-Match")
    if wanted is not None:
        # If-Modified-Since counts only without If-None-Match.
        tags = [t.strip() for t in wanted.split(",")]
        return "*" in tags or any(t.removeprefix("W/") == tag for t in tags)
    since = headers.get("If-Modified-Since")
    if since is None:
        return False
    try:
        date = email.utils.parsedate_to_datetime(since)
    except (TypeError, ValueError):
        return False
    if date is None or date.tzinfo is None:
        return False
    return int(modified) <= int(date.timestamp())


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".webmanifest": "application/manifest+json",
        ".wasm": "application/wasm",
        ".svg": "image/svg+xml",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()

        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        has_copies = False
        encoding, chosen = None, path
        for coding, suffix in ENCODINGS:
            copy = path + suffix
            if not os.path.isfile(copy):
                continue
            has_copies = True
            if encoding is None and coding in accepted:
                encoding, chosen = coding, copy
        try:
            f = open(chosen, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            stat = os.fstat(f.fileno())
            size = stat.st_size
            mtime = os.stat(path).st_mtime
            tag = entity_tag(stat, encoding)
            if still_current(self.headers, tag, mtime):
                f.close()
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Cache-Control", "no-cache")
                if has_copies:
                    self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            if has_copies:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(size))
            # A date counts in whole seconds: a file changed again within the
            # second of the date sent would pass for unchanged, so a file that
            # has just changed goes without one, and is revalidated by its tag.
            if time.time() - mtime >= RECENT_SECONDS:
                self.send_header("Last-Modified", email.utils.formatdate(mtime, usegmt=True))
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise


def main():
    parser = argparse.ArgumentParser(
        description="Serves FieldLab's web page with its compressed copies.")
    parser.add_argument("folder", nargs="?", default="build-web/site")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        print(f"serve-web: no index.html in {args.folder} (tools/build-web.sh builds it)",
              file=sys.stderr)
        return 1

    def handler(*handler_args, **kwargs):
        return Handler(*handler_args, directory=args.folder, **kwargs)

    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    host, port = server.server_address[:2]
    print(f"serve-web: {args.folder} on port {port}: http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
