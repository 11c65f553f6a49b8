#!/usr/bin/env python3
"""An RFC 3161 time-stamping server on loopback for the tests, answered by `openssl ts -reply`:
    test-tsa.py <folder made by make-test-certificate.sh>
prints its port on the first line of its output, then serves until it is ended."""
import http.server
import os
import subprocess
import sys
import tempfile

FOLDER = os.path.abspath(sys.argv[1])


class TimeStamps(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory(dir=FOLDER) as scratch:
            with open(os.path.join(scratch, "query.tsq"), "wb") as f:
                f.write(query)
            reply = os.path.join(scratch, "reply.tsr")
            made = subprocess.run(["openssl", "ts", "-reply", "-config", "tsa.cnf", "-queryfile",
                                   os.path.join(scratch, "query.tsq"), "-out", reply],
                                  cwd=FOLDER, capture_output=True)
            body = open(reply, "rb").read() if made.returncode == 0 else made.stderr
        self.send_response(200 if made.returncode == 0 else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStamps)
print(server.server_address[1], flush=True)
server.serve_forever()
