"""The package's own build backend: what its wheels and sdist hold."""
import base64
import hashlib
import os
import random
import re
import sys
import sysconfig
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


def elf(machine, bits=64, order=1, kind=3):
    """An ELF header: EI_CLASS, EI_DATA, e_type and e_machine as given."""
    endian = "little" if order == 1 else "big"
    head = b"\x7fELF" + bytes([1 if bits == 32 else 2, order, 1]) + bytes(9)
    return head + kind.to_bytes(2, endian) + machine.to_bytes(2, endian) + bytes(44)


def pe(machine, at=0x80):
    """A PE file's headers: MZ, the signature's offset, the COFF Machine."""
    head = bytearray(at)
    head[:2] = b"MZ"
    head[0x3C:0x40] = at.to_bytes(4, "little")
    return bytes(head) + b"PE\0\0" + machine.to_bytes(2, "little") + bytes(18)


# (the library file, its settings, the wheel's platform tag, where it lands)
WHEELS = [
    ("libquorlin.so.0.1.0", elf(62), {}, "linux_x86_64", "quorlin/_lib/libquorlin.so.0"),
    ("libquorlin.so", elf(183), {}, "linux_aarch64", "quorlin/_lib/libquorlin.so.0"),
    ("libquorlin.so", elf(40, bits=32), {}, "linux_armv7l", "quorlin/_lib/libquorlin.so.0"),
    ("libquorlin.so", elf(22, order=2), {}, "linux_s390x", "quorlin/_lib/libquorlin.so.0"),
    ("libquorlin.so", elf(62), {"platform-tag": "manylinux_2_31_x86_64"},
     "manylinux_2_31_x86_64", "quorlin/_lib/libquorlin.so.0"),
    ("libquorlin.so", elf(0x1234), {"platform-tag": "linux_loongarch64"}, "linux_loongarch64",
     "quorlin/_lib/libquorlin.so.0"),
    ("Quorlin.dll", pe(0x8664), {}, "win_amd64", "quorlin/_lib/Quorlin.dll"),
    ("quorlin-x64", pe(0x8664), {}, "win_amd64", "quorlin/_lib/Quorlin.dll"),
]


@pytest.mark.parametrize("library, header, settings, tag, inside", WHEELS)
def test_a_wheel_with_the_native_library(tmp_path, monkeypatch, library, header, settings, tag,
                                         inside):
    # The library's own header decides, not the machine that builds.
    monkeypatch.setattr(quorlin_build, "sysconfig", None, raising=False)
    native = tmp_path / library
    native.write_bytes(header)
    name = quorlin_build.build_wheel(str(tmp_path), {"native-library": str(native), **settings})
    assert name == f"quorlin-0.1.0-py3-none-{tag}.whl"
    assert inside in record_ok(tmp_path / name)
    with zipfile.ZipFile(tmp_path / name) as z:
        assert z.read(inside) == header
        assert "Root-Is-Purelib: false" in z.read("quorlin-0.1.0.dist-info/WHEEL").decode()


def test_the_built_library_gives_this_machines_wheel(tmp_path):
    library = os.environ["QUORLIN_LIBRARY"]
    name = quorlin_build.build_wheel(str(tmp_path), {"native-library": library})
    platform = sysconfig.get_platform().replace("-", "_")
    assert name == f"quorlin-0.1.0-py3-none-{platform}.whl"


@pytest.mark.skipif(not os.environ.get("QUORLIN_WINDOWS_DLL"), reason="no Windows cross-build")
def test_the_cross_built_dll_gives_a_windows_wheel(tmp_path):
    name = quorlin_build.build_wheel(str(tmp_path),
                                     {"native-library": os.environ["QUORLIN_WINDOWS_DLL"]})
    assert name == "quorlin-0.1.0-py3-none-win_amd64.whl"
    assert "quorlin/_lib/Quorlin.dll" in record_ok(tmp_path / name)


# (the library file's bytes, its settings, what the refusal says)
REFUSED = [
    (b"!<arch>\n", {}, "neither an ELF shared library nor a Windows DLL"),
    (b"\x7fELF\x02", {}, "neither an ELF shared library nor a Windows DLL"),
    (elf(62, kind=2), {}, "an ELF file that is not a shared library"),
    (elf(62, order=3), {}, "an ELF file that is not a shared library"),
    (b"MZ" + bytes(0x3A) + (1 << 20).to_bytes(4, "little"), {},
     "neither an ELF shared library nor a Windows DLL"),
    (elf(183), {"platform-tag": "linux_x86_64"},
     "platform-tag linux_x86_64 does not match the native library, which was built for "
     "linux_aarch64"),
    (pe(0x8664), {"platform-tag": "linux_x86_64"}, "built for win_amd64"),
    (elf(0x1234), {}, "name its wheel platform with --config-settings platform-tag=TAG"),
]


@pytest.mark.parametrize("data, settings, words", REFUSED)
def test_a_library_of_the_wrong_kind_or_platform_is_refused(tmp_path, data, settings, words):
    native = tmp_path / "libquorlin.so"
    native.write_bytes(data)
    with pytest.raises(ValueError, match=re.escape(words)):
        quorlin_build.build_wheel(str(tmp_path), {"native-library": str(native), **settings})
    assert not list(tmp_path.glob("*.whl"))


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


def test_any_bytes_give_a_platform_or_a_refusal():
    # Headers cut short and bytes changed at random: never an IndexError.
    generator = random.Random(20)
    seeds = [elf(62), elf(40, bits=32), pe(0x8664), pe(0x8664, at=0x40)]
    known = {f"linux_{machine}" for machine in quorlin_build.ELF_MACHINES.values()}
    known |= set(quorlin_build.PE_MACHINES.values())
    for _ in range(3000):
        data = bytearray(generator.choice(seeds)[:generator.randrange(0, 200)])
        for _ in range(generator.randrange(0, 4)):
            if data:
                data[generator.randrange(len(data))] = generator.randrange(256)
        try:
            platform = quorlin_build.library_platform(bytes(data))
        except ValueError:
            continue
        assert platform is None or platform in known
