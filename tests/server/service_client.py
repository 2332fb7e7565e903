"""A client of vantor-server for the tests: the program started, the ports
it names, HTTP and the stream's WebSocket by hand (RFC 6455), on loopback."""
import base64
import os
import re
import socket
import struct
import subprocess

DEADLINE = 30.0  # seconds any one wait may take before the test fails


def start(server, *arguments):
    return subprocess.Popen([server, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def ports_of(process):
    """The ports from the line the service writes once it listens."""
    line = process.stderr.readline().decode()
    web = re.search(r"serving http://127\.0\.0\.1:(\d+)/", line)
    relay = re.search(r"relay tcp:127\.0\.0\.1:(\d+)", line)
    remote = re.search(r"remote tcp:127\.0\.0\.1:(\d+)", line)
    if not web:
        raise SystemExit("no serving line: " + line)
    return (int(web.group(1)), int(relay.group(1)) if relay else None,
            int(remote.group(1)) if remote else None)


def read_exactly(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise EOFError("closed after %d of %d bytes" % (len(data), count))
        data += chunk
    return data


def http_get(port, path):
    with socket.create_connection(("127.0.0.1", port), timeout=DEADLINE) as sock:
        sock.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"
                      % path).encode())
        reply = b""
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                return reply
            reply += chunk


class WebSocket:
    """A client of the stream: RFC 6455's handshake and unmasked server frames."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=DEADLINE)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET /stream HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n" % key).encode())
        head = b""
        while b"\r\n\r\n" not in head:
            head += read_exactly(self.sock, 1)
        self.status = head.split(b"\r\n")[0]

    def message(self):
        """(opcode, payload) of the next whole message."""
        first, second = read_exactly(self.sock, 2)
        size = second & 0x7F
        if size == 126:
            size = struct.unpack(">H", read_exactly(self.sock, 2))[0]
        elif size == 127:
            size = struct.unpack(">Q", read_exactly(self.sock, 8))[0]
        return first & 0x0F, read_exactly(self.sock, size)

    def send_text(self, text):
        """A text message, masked as a client's must be."""
        payload = text.encode()
        mask = os.urandom(4)
        head = bytes([0x81])
        if len(payload) < 126:
            head += bytes([0x80 | len(payload)])
        else:
            head += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + masked)

    def close(self):
        self.sock.close()
