"""Where the package finds the library, and what it says when it does not."""
import os
import shutil
import subprocess
import sys
import sysconfig
import textwrap

import pytest

import quorlin


def run(code, **environment):
    """code in a fresh interpreter with this environment (QUORLIN_LIBRARY gone
    unless given)."""
    env = {k: v for k, v in os.environ.items() if k not in ("QUORLIN_LIBRARY", "LD_LIBRARY_PATH")}
    env.update(environment)
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=env,
                          capture_output=True, text=True, timeout=60)


def test_quorlin_library_names_the_file():
    out = run("import quorlin; print(quorlin.native().path, quorlin.library_version())",
              QUORLIN_LIBRARY=os.environ["QUORLIN_LIBRARY"])
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == [os.environ["QUORLIN_LIBRARY"], quorlin.__version__]


def test_a_missing_quorlin_library_file_is_named():
    out = run("import quorlin; quorlin.native()", QUORLIN_LIBRARY="/nonexistent/libquorlin.so.0")
    assert "LibraryNotFoundError" in out.stderr
    assert "QUORLIN_LIBRARY=/nonexistent/libquorlin.so.0 (no such file)" in out.stderr


def test_not_found_says_where_it_looked_and_how_to_point_at_it(tmp_path):
    out = run(f"""
        import quorlin, quorlin._native as n
        n.BUNDLED_DIR = n.Path({str(tmp_path)!r})
        n._install_dirs = lambda: [n.Path({str(tmp_path / "usr-local-lib")!r})]
        try:
            n.ctypes.CDLL(n._file_name())
            print("installed system-wide")
        except OSError:
            quorlin.native()
        """)
    if "installed system-wide" in out.stdout:
        pytest.skip("a libquorlin is installed on this system")
    message = out.stderr
    assert f"{tmp_path}/libquorlin.so.0" in message
    assert f"{tmp_path}/usr-local-lib/libquorlin.so.0" in message
    assert "through the system's search (LD_LIBRARY_PATH, ldconfig)" in message
    for hint in ("Set QUORLIN_LIBRARY", "sudo ldconfig", "LD_LIBRARY_PATH"):
        assert hint in message


def test_the_install_folders_are_the_packages_and_cmakes():
    # The README's order: cmake --install's default prefix, then the Debian package's.
    arch = sysconfig.get_config_var("MULTIARCH")
    out = run("import quorlin._native as n; print(*n._install_dirs())")
    assert out.stdout.split() == [f"/usr/local/lib/{arch}", "/usr/local/lib", f"/usr/lib/{arch}",
                                  "/usr/lib"]


def test_a_python_that_records_no_multiarch_still_looks_in_debians_folder():
    # Pythons not built by Debian (conda's) may leave MULTIARCH unset.
    arch = sysconfig.get_config_var("MULTIARCH")
    out = run("""
        import sysconfig, quorlin._native as n
        recorded = sysconfig.get_config_var
        n.sysconfig.get_config_var = lambda name: None if name == "MULTIARCH" else recorded(name)
        print(*n._install_dirs())
        """)
    assert out.stdout.split()[:1] == [f"/usr/local/lib/{arch}"], out.stderr


def test_a_library_beside_the_package_is_found(tmp_path):
    # As a wheel that carries the library lays it out.
    package = tmp_path / "quorlin"
    shutil.copytree(os.path.dirname(quorlin.__file__), package,
                    ignore=shutil.ignore_patterns("__pycache__", "_lib"))
    (package / "_lib").mkdir()
    shutil.copy(os.environ["QUORLIN_LIBRARY"], package / "_lib" / "libquorlin.so.0")
    out = run("import quorlin; print(quorlin.native().path)", PYTHONPATH=str(tmp_path))
    assert out.stdout.strip() == str(package / "_lib" / "libquorlin.so.0"), out.stderr


def test_a_library_in_an_install_folder_is_found(tmp_path):
    # As `cmake --install` and the Debian package lay it out, with no
    # ldconfig run and no LD_LIBRARY_PATH.
    folder = tmp_path / "lib" / "x86_64-linux-gnu"
    folder.mkdir(parents=True)
    shutil.copy(os.environ["QUORLIN_LIBRARY"], folder / "libquorlin.so.0")
    out = run(f"""
        import quorlin, quorlin._native as n
        n.BUNDLED_DIR = n.Path({str(tmp_path / "nothing")!r})
        n._install_dirs = lambda: [n.Path({str(tmp_path / "lib")!r}), n.Path({str(folder)!r})]
        try:
            n.ctypes.CDLL(n._file_name())
            print("installed system-wide")
        except OSError:
            print(quorlin.native().path, quorlin.library_version())
        """)
    if "installed system-wide" in out.stdout:
        pytest.skip("a libquorlin is installed on this system")
    assert out.stdout.split() == [str(folder / "libquorlin.so.0"), quorlin.__version__], out.stderr


DEBIAN_PACKAGE = os.environ.get("QUORLIN_DEBIAN_PACKAGE")


@pytest.mark.skipif(not DEBIAN_PACKAGE, reason="this build makes no Debian package")
def test_the_library_of_the_debian_package_is_found(tmp_path, sim):
    # libquorlin0 unpacked into a scratch root: the package's folders, moved
    # under that root, hold the library where the Python package looks.
    root = tmp_path / "root"
    subprocess.run(["dpkg-deb", "-x", DEBIAN_PACKAGE, str(root)], check=True)
    version = subprocess.run(["dpkg-deb", "-f", DEBIAN_PACKAGE, "Version"], check=True,
                             capture_output=True, text=True).stdout.strip()
    out = run(f"""
        import quorlin, quorlin._native as n
        root = n.Path({str(root)!r})
        n.BUNDLED_DIR = root / "nothing"
        folders = n._install_dirs()
        n._install_dirs = lambda: [root / folder.relative_to("/") for folder in folders]
        try:
            n.ctypes.CDLL(n._file_name())
            print("installed system-wide")
        except OSError:
            with quorlin.Reader.open_tcp("127.0.0.1", {sim.tcp}) as reader:
                print(quorlin.native().path, quorlin.library_version(), reader.info().version)
        """)
    if "installed system-wide" in out.stdout:
        pytest.skip("a libquorlin is installed on this system")
    assert out.returncode == 0, out.stderr
    arch = sysconfig.get_config_var("MULTIARCH")
    path, library_version = out.stdout.split()[:2]
    assert path == str(root / "usr" / "lib" / arch / "libquorlin.so.0")
    assert version.startswith(library_version)
