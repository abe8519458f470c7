#!/usr/bin/env python3
"""A small level server for the tests, on a free loopback port.

  stage_server.py ROOT      prints the port on the first line of standard output, then serves until killed.

Files are served from ROOT by their path (GET /QUARROW2/3.txt reads ROOT/QUARROW2/3.txt); a missing
file is a 404. Leading path parts change how the answer comes, and may be combined:
  /slow/...        waits 3 seconds first
  /hop/K/...       redirects to /hop/K-1/..., and /hop/0/... to the rest of the path
  /ftp/...         redirects to an ftp:// address
  /big/...         a 2 MiB body with its length announced
  /huge/...        a 2 MiB body without a length, ended by closing the connection
"""
import http.server
import os
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def send_body(self, body, length=True):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def redirect(self, to):
        self.send_response(302)
        self.send_header("Location", to)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        parts = [p for p in self.path.split("?")[0].split("/") if p]
        while parts:
            head = parts[0]
            if head == "slow":
                time.sleep(3)
                parts = parts[1:]
            elif head == "hop" and len(parts) > 1 and parts[1].isdigit():
                k = int(parts[1])
                rest = "/".join(parts[2:])
                return self.redirect(f"/hop/{k - 1}/{rest}" if k > 0 else f"/{rest}")
            elif head == "ftp":
                return self.redirect(f"ftp://127.0.0.1:{self.server.server_port}/x")
            elif head == "big":
                return self.send_body(b"1," * (1 << 20))
            elif head == "huge":
                return self.send_body(b"1," * (1 << 20), length=False)
            else:
                break
        path = os.path.realpath(os.path.join(self.server.root, *parts))
        if not path.startswith(self.server.root + os.sep) or not os.path.isfile(path):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(path, "rb") as f:
            self.send_body(f.read())


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.root = os.path.realpath(sys.argv[1])
    print(server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
