"""The package's own build backend: what its wheels and sdist hold."""
import base64
import hashlib
import os
import sys
import tarfile
import zipfile
from pathlib import Path

import pytest

PACKAGE_ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(PACKAGE_ROOT / "_build"))
import quorlin_build  # noqa: E402

SOURCES = sorted(p.name for p in (PACKAGE_ROOT / "quorlin").iterdir()
                 if p.suffix in (".py", ".typed"))


def record_ok(wheel):
    """Every file's RECORD line has its own hash and size."""
    with zipfile.ZipFile(wheel) as z:
        lines = z.read(next(n for n in z.namelist() if n.endswith("RECORD"))).decode().split()
        for line in lines:
            name, digest, size = line.rsplit(",", 2)
            if not digest:
                continue
            data = z.read(name)
            expected = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=")
            assert digest == "sha256=" + expected.decode() and int(size) == len(data), name
        return sorted(line.rsplit(",", 2)[0] for line in lines)


def test_a_pure_wheel_holds_the_package_and_nothing_else(tmp_path):
    name = quorlin_build.build_wheel(str(tmp_path))
    assert name == "quorlin-0.1.0-py3-none-any.whl"
    files = record_ok(tmp_path / name)
    info = "quorlin-0.1.0.dist-info"
    assert files == sorted([f"quorlin/{s}" for s in SOURCES] +
                           [f"{info}/METADATA", f"{info}/WHEEL", f"{info}/RECORD"])
    assert "quorlin/py.typed" in files


def test_builds_repeat_byte_for_byte(tmp_path):
    first, second = tmp_path / "1", tmp_path / "2"
    first.mkdir(), second.mkdir()
    name = quorlin_build.build_wheel(str(first))
    quorlin_build.build_wheel(str(second))
    assert (first / name).read_bytes() == (second / name).read_bytes()


@pytest.mark.parametrize("library, settings, tag, inside", [
    ("libquorlin.so.0.1.0", {}, "linux_x86_64", "quorlin/_lib/libquorlin.so.0"),
    ("libquorlin.so", {"platform-tag": "linux_aarch64"}, "linux_aarch64",
     "quorlin/_lib/libquorlin.so.0"),
    ("Quorlin.dll", {}, "win_amd64", "quorlin/_lib/Quorlin.dll"),
])
def test_a_wheel_with_the_native_library(tmp_path, monkeypatch, library, settings, tag, inside):
    monkeypatch.setattr(quorlin_build.sysconfig, "get_platform", lambda: "linux-x86_64")
    native = tmp_path / library
    native.write_bytes(b"\x7fELF stand-in")
    name = quorlin_build.build_wheel(str(tmp_path), {"native-library": str(native), **settings})
    assert name == f"quorlin-0.1.0-py3-none-{tag}.whl"
    assert inside in record_ok(tmp_path / name)
    with zipfile.ZipFile(tmp_path / name) as z:
        assert z.read(inside) == b"\x7fELF stand-in"
        assert "Root-Is-Purelib: false" in z.read("quorlin-0.1.0.dist-info/WHEEL").decode()


def test_a_missing_native_library_is_named(tmp_path):
    with pytest.raises(FileNotFoundError, match="give an absolute path"):
        quorlin_build.build_wheel(str(tmp_path), {"native-library": str(tmp_path / "none.so")})


def test_the_sdist_builds_the_same_wheel(tmp_path):
    sdist = quorlin_build.build_sdist(str(tmp_path))
    with tarfile.open(tmp_path / sdist) as tar:
        tar.extractall(tmp_path / "unpacked")
    root = tmp_path / "unpacked" / "quorlin-0.1.0"
    assert {"pyproject.toml", "README.md", "PKG-INFO", "_build", "quorlin"} <= set(os.listdir(root))
    built = quorlin_build.build_wheel(str(tmp_path))
    original = (tmp_path / built).read_bytes()
    # The backend of the unpacked sdist, run from there.
    namespace = {"__file__": str(root / "_build" / "quorlin_build.py"), "__name__": "unpacked"}
    exec(compile((root / "_build" / "quorlin_build.py").read_text(), "unpacked", "exec"),
         namespace)
    (tmp_path / "again").mkdir()
    assert namespace["build_wheel"](str(tmp_path / "again")) == built
    assert (tmp_path / "again" / built).read_bytes() == original
