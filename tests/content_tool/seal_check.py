#!/usr/bin/env python3
"""Checks duo-content's sealed files against an independent implementation.

The reference seal lays out payload, CRC-16/XMODEM (binascii.crc_hqx) most significant
byte first, zero fill and the length byte, enciphers it with `openssl enc -bf-ecb`, and
stores each enciphered 32-bit half least significant byte first, as the game does.
Exit 77 (skipped) when openssl with Blowfish is not available.

usage: seal_check.py DUO_CONTENT CONTENT_KEY_HEX
"""
import binascii
import os
import random
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def openssl_ecb(data, key):
    # The command line takes 16-byte Blowfish keys; a key whose length divides 16 cycles to
    # the same 72-byte schedule as its 16-byte repetition.
    assert 16 % len(key) == 0, "reference keys must have a length dividing 16"
    key16 = (key * (16 // len(key)))
    result = subprocess.run(
        ["openssl", "enc", "-bf-ecb", "-nopad", "-K", key16.hex(),
         "-provider", "legacy", "-provider", "default"],
        input=data, capture_output=True, check=True)
    return result.stdout


def reference_seal(payload, key):
    n = len(payload)
    total = n + 3 + (8 - (n + 3) % 8) % 8
    crc = binascii.crc_hqx(payload, 0)
    plain = payload + bytes([crc >> 8, crc & 0xFF]) + bytes(total - n - 3) + bytes([n % 8])
    enciphered = openssl_ecb(plain, key)
    return b"".join(enciphered[i:i + 4][::-1] for i in range(0, len(enciphered), 4))


def run(tool, *args, ok=True):
    result = subprocess.run([tool, *args], capture_output=True)
    if ok and result.returncode != 0:
        sys.exit("FAIL: %s %s -> %d %s" % (os.path.basename(tool), " ".join(args),
                                            result.returncode, result.stderr.decode()))
    if not ok:
        if result.returncode == 0:
            sys.exit("FAIL: %s should have failed" % " ".join(args))
        lines = result.stderr.decode().strip().splitlines()
        if len(lines) != 1:
            sys.exit("FAIL: %s should print one line, printed %r" % (" ".join(args), lines))
    return result


def openssl_usable():
    if shutil.which("openssl") is None:
        return False
    try:
        openssl_ecb(bytes(8), bytes(8))
        return True
    except (subprocess.CalledProcessError, OSError):
        return False


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_seals(tool, tmp, content_key):
    """Every payload sealed with every kind of key is the reference's bytes and unseals back;
    sealed sizes round up to whole blocks with room for the CRC and the length byte."""
    rng = random.Random(2024)
    payloads = [b"", b"hello", b"sixsix", b"thirteen byte", b"Info {\n  version=3\n}\n",
                bytes(rng.randrange(256) for _ in range(1000))]
    keys = [
        ([], content_key),
        (["--key-hex", "0123456789abcdef"], bytes.fromhex("0123456789abcdef")),
        (["--user-id", "player1"], b"player1\0"),
        (["--user-id", "abc"], b"abc\0"),
        (["--user-id", ""], b"\0"),
    ]
    plain_path = os.path.join(tmp, "plain")
    sealed_path = os.path.join(tmp, "sealed")
    back_path = os.path.join(tmp, "back")
    for payload in payloads:
        for options, key in keys:
            write(plain_path, payload)
            run(tool, "seal", plain_path, sealed_path, *options)
            sealed = read(sealed_path)
            expected = reference_seal(payload, key)
            if sealed != expected:
                sys.exit("FAIL: seal of %d bytes with %r differs:\n %s\n %s"
                         % (len(payload), options, sealed.hex(), expected.hex()))
            run(tool, "unseal", sealed_path, back_path, *options)
            if read(back_path) != payload:
                sys.exit("FAIL: unseal did not give the payload back")
    sizes = {0: 8, 5: 8, 6: 16, 13: 16}
    for n, size in sizes.items():
        write(plain_path, bytes(n))
        run(tool, "seal", plain_path, sealed_path)
        if os.path.getsize(sealed_path) != size:
            sys.exit("FAIL: %d-byte payload sealed to %d bytes" % (n, size))


def check_refusals(tool, tmp):
    """A wrong key and a damaged file are refused with one line, leaving OUT alone."""
    plain_path = os.path.join(tmp, "plain")
    sealed_path = os.path.join(tmp, "sealed")
    back_path = os.path.join(tmp, "back")
    write(plain_path, b"payload")
    run(tool, "seal", plain_path, sealed_path, "--user-id", "alice")
    write(back_path, b"untouched")
    run(tool, "unseal", sealed_path, back_path, "--user-id", "bob", ok=False)
    if read(back_path) != b"untouched":
        sys.exit("FAIL: a refused unseal changed its output")
    with open(sealed_path, "r+b") as f:
        f.write(b"\x00\x01")
    run(tool, "unseal", sealed_path, back_path, "--user-id", "alice", ok=False)
    run(tool, "seal", plain_path, sealed_path, "--key-hex", "abc", ok=False)
    run(tool, "seal", os.path.join(tmp, "missing"), sealed_path, ok=False)


def check_ini(tool, tmp):
    """ini prints the sections of a sealed text-record file, and of a plain one."""
    ini_path = os.path.join(tmp, "list.txt")
    write(ini_path, b"comment\nInfo {\n version=3\n}\nPackage {\r\n id=12, name=Garden\r\n}\n")
    expected_ini = "Info {\n  version=3\n}\nPackage {\n  id=12,name=Garden\n}\n"
    for path in (ini_path, ini_path + ".cpt"):
        if path.endswith(".cpt"):
            run(tool, "seal", ini_path, path)
        out = run(tool, "ini", path).stdout.decode()
        if out != expected_ini:
            sys.exit("FAIL: ini printed %r" % out)


def check_archives(tool, tmp):
    """pack and unpack round-trip base names; a 32-byte name is refused."""
    files = {"a.txt": b"alpha", "logo.png": bytes(range(256)), "empty": b""}
    sources = []
    os.mkdir(os.path.join(tmp, "src"))
    for name, data in files.items():
        path = os.path.join(tmp, "src", name)
        write(path, data)
        sources.append(path)
    pkg = os.path.join(tmp, "items.pkg")
    run(tool, "pack", pkg, *sources)
    run(tool, "unseal", pkg, os.path.join(tmp, "payload"))
    head = read(os.path.join(tmp, "payload"))[:12]
    if head != bytes([1, 0, 0, 0, 0x09, 0x3F, 0x2A, 0x82, 3, 0, 0, 0]):
        sys.exit("FAIL: archive header %s" % head.hex())
    out_dir = os.path.join(tmp, "out")
    run(tool, "unpack", pkg, out_dir)
    for name, data in files.items():
        if read(os.path.join(out_dir, name)) != data:
            sys.exit("FAIL: unpacked %s differs" % name)
    long_name = os.path.join(tmp, "src", "n" * 32)
    write(long_name, b"x")
    result = run(tool, "pack", os.path.join(tmp, "bad.pkg"), long_name, ok=False)
    if b"32 bytes" not in result.stderr:
        sys.exit("FAIL: the long-name message does not say why")
    run(tool, "unpack", os.path.join(tmp, "plain"), out_dir, ok=False)


def main():
    tool, content_key_hex = sys.argv[1], sys.argv[2]
    if not openssl_usable():
        print("openssl with the legacy Blowfish cipher is not available; skipping")
        return SKIP
    with tempfile.TemporaryDirectory(prefix="duo_seal_check_") as tmp:
        check_seals(tool, tmp, bytes.fromhex(content_key_hex))
        check_refusals(tool, tmp)
        check_ini(tool, tmp)
        check_archives(tool, tmp)
        for command in ("seal", "unseal", "pack", "unpack", "ini"):
            if b"usage:" not in run(tool, command, "--help").stdout:
                sys.exit("FAIL: %s --help" % command)
    print("duo-content seal, unseal, ini, pack and unpack agree with the reference")
    return 0


if __name__ == "__main__":
    sys.exit(main())
