"""The simulated reader for the tests: quorlin-sim started from $QUORLIN_SIM,
waited for until it says "ready", and stopped by its pid."""
import os
import subprocess

import pytest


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
