#!/usr/bin/env python3
"""The two web hosts of the demo, on loopback: the game site and the download host.

    demo_hosts.py --site DIR --download DIR --ports FILE [--game-port N] [--download-port N]

Each host serves the files of its folder as they are. Port 0 (the default) takes a free port from the system;
once both hosts listen, FILE gets "game=PORT" and "download=PORT" lines (written whole, then renamed into
place, so a reader never sees half of it). Every request line goes to standard output as it is served.
The process serves until it is ended (SIGTERM or SIGINT).
"""

import argparse
import functools
import http.server
import os
import signal
import sys
import threading
import time


class LoggingHandler(http.server.SimpleHTTPRequestHandler):
    # HTTP/1.1 keeps the launcher's connection open between the manifest and the executable, as a real host would.
    protocol_version = "HTTP/1.1"
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".html": "text/html; charset=utf-8",
        ".ini": "text/plain; charset=utf-8",
        ".exe": "application/octet-stream",
    }

    def __init__(self, *args, host_name, **kwargs):
        self.host_name = host_name
        super().__init__(*args, **kwargs)

    def log_request(self, code="-", size="-"):
        code = getattr(code, "value", code)
        print(f"{time.strftime('%H:%M:%S')} {self.host_name:8} \"{self.requestline}\" {code} {size}", flush=True)

    def log_message(self, format, *args):
        print(f"{time.strftime('%H:%M:%S')} {self.host_name:8} {format % args}", flush=True)


def serve(name, folder, port):
    handler = functools.partial(LoggingHandler, directory=folder, host_name=name)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, name=name, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True, help="folder served by the game site")
    parser.add_argument("--download", required=True, help="folder served by the download host")
    parser.add_argument("--ports", required=True, help="file that receives the ports once both hosts listen")
    parser.add_argument("--game-port", type=int, default=0)
    parser.add_argument("--download-port", type=int, default=0)
    options = parser.parse_args()
    for folder in (options.site, options.download):
        if not os.path.isdir(folder):
            parser.error(f"no such folder: {folder}")

    game = serve("game", options.site, options.game_port)
    download = serve("download", options.download, options.download_port)
    partial = options.ports + ".partial"
    with open(partial, "w") as out:
        out.write(f"game={game.server_address[1]}\ndownload={download.server_address[1]}\n")
    os.replace(partial, options.ports)

    stop = threading.Event()
    for number in (signal.SIGTERM, signal.SIGINT):
        signal.signal(number, lambda *_: stop.set())
    # Woken now and then, so that a signal's handler gets to run promptly.
    while not stop.wait(0.5):
        pass
    for server in (game, download):
        server.shutdown()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
