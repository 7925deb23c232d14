"""Wrong replies, lost connections and time limits, from a service that is made to give them."""

from __future__ import annotations

import socket
import threading
import time
from pathlib import Path
from types import TracebackType
from typing import Any, Callable

import pytest

from vornserver import ConnectionLost, Credentials, Project, Server, ServiceNotFound, TimeLimit, UnexpectedReply, VornError

Act = Callable[[Project], Any]
Answer = Callable[[socket.socket], None]


def http(body: bytes, status: str = "200 OK", length: int | None = None) -> Answer:
    """A reply over HTTP; a `length` that is not the body's is told all the same."""
    head = f"HTTP/1.1 {status}\r\nContent-Length: {len(body) if length is None else length}\r\n\r\n"
    return lambda client: client.sendall(head.encode() + body)


def drip(client: socket.socket) -> None:
    """A reply that comes a byte at a time and never ends."""
    client.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n")
    ended = threading.Event()
    while not ended.wait(0.02):
        client.sendall(b"x")


def hang_up(client: socket.socket) -> None:
    """No reply."""
    client.shutdown(socket.SHUT_RDWR)


class FakeService:
    """Gives one answer for each request; `keep` is whether a connection serves more than one."""

    def __init__(self, answers: list[Answer], keep: bool = False, heard: list[bytes] | None = None) -> None:
        self.requests = 0
        self._heard = [] if heard is None else heard
        self._answers = answers
        self._keep = keep
        self._listener = socket.create_server(("127.0.0.1", 0))
        self.address = f"127.0.0.1:{self._listener.getsockname()[1]}"
        self._thread = threading.Thread(target=self._serve, daemon=True)

    def __enter__(self) -> FakeService:
        self._thread.start()
        return self

    def __exit__(self, kind: type[BaseException] | None, error: BaseException | None,
                 trace: TracebackType | None) -> None:
        self._listener.close()

    def _serve(self) -> None:
        client: socket.socket | None = None
        for answer in self._answers:
            try:
                client = client or self._listener.accept()[0]
                self._heard.append(b"")
                while b"}" not in self._heard[-1]:  # requests here are small and end with their object
                    self._heard[-1] += client.recv(65536) or b"}"
                self.requests += 1
                answer(client)
            except OSError:
                pass
            if client is not None and not self._keep:
                client.close()
                client = None


def read(project: Project) -> Any:
    return project["GTemp"]


def read_batch(project: Project) -> Any:
    return project.read(["GTemp", "GStep"])


def place(project: Project) -> Any:
    return project.add_node(3000, "FLUID")


# What is asked, the answers, the exception, and how often it is asked: again where that does no harm.
CASES: dict[str, tuple[Act, list[Answer], type[VornError], int]] = {
    "no number": (read, [http(b"warm")], UnexpectedReply, 1),
    "another command's reply": (place, [http(b"LNK0")], UnexpectedReply, 1),
    "no JSON": (read_batch, [http(b"[warm]")], UnexpectedReply, 1),
    "another number of entries": (read_batch, [http(b'["1"]')], UnexpectedReply, 1),
    "an entry that is no value": (read_batch, [http(b'["1","warm"]')], UnexpectedReply, 1),
    "another form": (Project.topology, [http(b'{"DeviceInfo": 1}')], UnexpectedReply, 1),
    "no UTF-8": (read, [http(b"\xff\xfe")], UnexpectedReply, 1),
    "a status": (read, [http(b"gone", "404 Not Found")], UnexpectedReply, 1),
    "no HTTP": (place, [lambda client: client.sendall(b"hello\r\n\r\n")], ConnectionLost, 1),
    "half a reply": (place, [http(b"NO", length=4)], ConnectionLost, 1),
    "half a reply to a read": (read, [http(b"2", length=9)] * 2, ConnectionLost, 2),
    "no reply": (place, [hang_up] * 2, ConnectionLost, 1),
    "no reply to a read": (read, [hang_up] * 2, ConnectionLost, 2),
    "a reply that drips": (read, [drip] * 2, TimeLimit, 1),
}


@pytest.mark.parametrize("case", CASES)
def test_no_proper_reply(case: str) -> None:
    act, answers, expected, asked = CASES[case]
    with FakeService(answers) as fake, Server(fake.address, timeout=1 if expected is TimeLimit else 30) as server:
        with pytest.raises(expected):
            act(server.project("PLANT1"))
        assert fake.requests == asked


def test_a_read_survives_a_lost_connection() -> None:
    with FakeService([hang_up, http(b"21.500000")]) as fake, Server(fake.address) as server:
        assert read(server.project("PLANT1")) == 21.5


def test_a_connection_that_the_service_ended_is_not_used() -> None:
    # The second request would change something twice, so it must not be lost on a connection that has ended.
    with FakeService([http(b"NOD0"), http(b"NOD1")]) as fake, Server(fake.address) as server:
        project = server.project("PLANT1")
        assert place(project) == "NOD0"
        peek = server._connection._http
        assert peek is not None
        while peek.sock is not None and not server._connection._is_used_up(peek):
            time.sleep(0.01)
        assert place(project) == "NOD1"
        assert (server.connections, fake.requests) == (2, 2)


def test_a_connection_is_left_before_the_service_ends_it() -> None:
    # The service ends one that was idle for 5 seconds; at four a request is still sure to arrive.
    with FakeService([http(b"NOD0"), http(b"")], keep=True) as fake, Server(fake.address) as server:
        assert place(server.project("PLANT1")) == "NOD0"
        connection = server._connection
        assert connection._http is not None
        for idle, left in ((3.5, False), (4.5, True)):
            connection._used_at = time.monotonic() - idle
            assert connection._is_used_up(connection._http) is left


def test_half_a_reply_does_not_answer_the_next_request() -> None:
    with FakeService([drip, http(b"7")]) as fake, Server(fake.address, timeout=1) as server:
        with pytest.raises(TimeLimit):
            read(server.project("PLANT1"))
        server.timeout = 30
        assert read(server.project("PLANT1")) == 7


def test_nobody_there() -> None:
    with socket.create_server(("127.0.0.1", 0)) as free:
        address = f"127.0.0.1:{free.getsockname()[1]}"
    with pytest.raises(ServiceNotFound):
        Server(address).create("PLANT1")
    with pytest.raises(ServiceNotFound):
        Server.find(address)


@pytest.mark.parametrize("address", ["ftp://here", "http://", "here:port", "here:99999", "", "https://me:secret@here", "here?x"])
def test_what_is_no_address(address: str) -> None:
    with pytest.raises(ValueError):
        Server(address)


@pytest.mark.parametrize(("written", "meant"), [
    ("https://plant.example:8443/vorn/", "https://plant.example:8443/vorn"), ("https://plant.example", "https://plant.example"),
    ("http://plant.example/vorn", "http://plant.example:80/vorn"), ("[::1]:33361", "http://[::1]:33361"),
    ("127.0.0.1", "http://127.0.0.1:33360")])
def test_addresses(written: str, meant: str) -> None:
    assert Server(written).address == meant


def test_secrets_stay_secret(tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> None:
    secret = Credentials("anna", "secret word")
    assert "secret" not in repr(secret)
    with pytest.raises(ValueError, match="https"):
        Server("http://plant.example", credentials=secret)
    file = tmp_path / "credentials"
    for mode, text in ((0o644, "user anna\n"), (0o600, "anna secret\n")):
        file.write_text(text)
        file.chmod(mode)
        with pytest.raises(ValueError):
            Credentials.of_file(file)
    # Those of the environment are not sent where others could read them.
    monkeypatch.setenv("VORNSERVER_TOKEN", "abc")
    heard: list[bytes] = []
    with FakeService([http(b"7")], heard=heard) as fake, Server(f"http://{fake.address}/vorn") as server:
        assert read(server.project("PLANT1")) == 7
    assert heard[0].startswith(b"POST /vorn/api ") and b"abc" not in heard[0]


def test_another_program_at_the_port_is_no_service() -> None:
    def greet(client: socket.socket) -> None:
        http(b"Welcome")(client)

    with FakeService([greet]) as fake, pytest.raises(ServiceNotFound):
        Server.find(fake.address)
