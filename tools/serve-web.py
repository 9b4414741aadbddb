#!/usr/bin/env python3
"""Serves FieldLab's web page, the folder tools/build-web.sh makes, on this machine.

    python3 tools/serve-web.py [FOLDER] [--port PORT] [--bind ADDRESS]

FOLDER defaults to build-web/site, PORT to 8000 (0: a free one), ADDRESS to
127.0.0.1 (0.0.0.0 serves the other machines of the network too). The first
line printed names the address served.

Each file goes out as its compressed copy beside it (FILE.br, else FILE.gz)
to a browser that accepts that encoding, as nginx's gzip_static sends them;
nothing is compressed while serving. Python's standard library only.
"""
import argparse
import email.utils
import http.server
import os
import sys
import urllib.parse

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


class Handler(http.server.SimpleHTTPRequestHandler):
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
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            if has_copies:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(size))
            modified = email.utils.formatdate(os.stat(path).st_mtime, usegmt=True)
            self.send_header("Last-Modified", modified)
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
