"""The simulated reader for the tests: quorlin-sim started from $QUORLIN_SIM,
waited for until it says "ready", and stopped by its pid."""
import json
import os
import subprocess

import pytest

import quorlin

# A field for the tests that change tags: passwords, a Monza 4QT, a 6B tag.
ACCESS = "CAFEF00D"
KILL = "0BADC0DE"
SCENARIO = {
    "tags": [
        {"epc": "AABBCCDDEEFF001122334455", "tid": "E2801105200071AA",
         "user": "0102030405060708", "kill_password": KILL, "access_password": ACCESS},
        {"epc": "111122223333444455556666", "kind": "monza4qt", "work_word": "0040",
         "access_password": ACCESS},
    ],
    "tags_6b": [{"uid": "E0040100000000A1", "size": 240, "data": "5041"}],
}


class Sim:
    def __init__(self, *args):
        self.process = subprocess.Popen([os.environ["QUORLIN_SIM"], *args],
                                        stdout=subprocess.PIPE, text=True)
        self.announced = {}
        for line in self.process.stdout:
            key, _, value = line.strip().partition(" ")
            if key == "ready":
                return
            self.announced[key] = value
        raise RuntimeError("quorlin-sim stopped before it was ready")

    @property
    def tcp(self):
        return int(self.announced["tcp"])

    @property
    def pty(self):
        return self.announced["pty"]

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


@pytest.fixture(scope="module")
def sim():
    reader = Sim("--tcp", "0", "--pty")
    yield reader
    reader.stop()


@pytest.fixture
def start_sim():
    """Starts simulators of this test's own: start_sim(*options)."""
    started = []

    def start(*args):
        started.append(Sim("--tcp", "0", "--pty", *args))
        return started[-1]

    yield start
    for one in started:
        one.stop()


@pytest.fixture(params=["tcp", "pty"])
def scenario_reader(request, start_sim, tmp_path):
    """A reader over TCP and over a pty, on a simulator of its own with
    SCENARIO's field."""
    path = tmp_path / "field.json"
    path.write_text(json.dumps(SCENARIO))
    simulator = start_sim("--scenario", str(path), "--calibration-ms", "50")
    if request.param == "tcp":
        opened = quorlin.Reader.open_tcp("127.0.0.1", simulator.tcp)
    else:
        opened = quorlin.Reader.open_serial(simulator.pty)
    with opened as reader:
        yield reader


class Trace:
    """The frames the library sends while it is on."""

    def __init__(self):
        self.sent = []

    def __enter__(self):
        quorlin.set_frame_trace(self.report)
        return self

    def report(self, port, direction, data):
        if direction == quorlin.TraceDirection.SENT:
            self.sent.append(data)

    def __exit__(self, *exc):
        quorlin.set_frame_trace(None)


@pytest.fixture
def trace():
    with Trace() as t:
        yield t
