"""Rewrites strings of the uninstaller's version information, which NSIS
copies from the installer's (!uninstfinalize runs this on it).

Usage: uninstaller_version.py <uninstaller.exe> <Key=Value>...

The new version block is written where the old one lies, so it must not be
longer: the installer's own strings leave the room. NSIS checks the data of
its exe from byte 512 on against a CRC32 in its last four bytes, which is
written anew.
"""
import struct
import sys
import zlib

RT_VERSION = 16
NSIS_CRC_START = 512


def u16(data, at):
    return struct.unpack_from("<H", data, at)[0]


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def align4(at):
    return (at + 3) & ~3


def version_resource(exe):
    """File offset of the version block's data entry, and of the block."""
    pe = u32(exe, 0x3C)
    sections = u16(exe, pe + 6)
    optional = pe + 24
    directories = optional + (112 if u16(exe, optional) == 0x20B else 96)
    resources_rva = u32(exe, directories + 2 * 8)
    table = optional + u16(exe, pe + 20)
    for index in range(sections):
        section = table + 40 * index
        rva, raw_size, raw = u32(exe, section + 12), u32(exe, section + 16), u32(exe, section + 20)
        if rva <= resources_rva < rva + raw_size:
            break
    else:
        sys.exit("the exe has no resource section")

    def offset(rva_):
        return rva_ - rva + raw

    def first_entry(directory, wanted=None):
        count = u16(exe, directory + 12) + u16(exe, directory + 14)
        for entry in range(count):
            at = directory + 16 + 8 * entry
            if wanted is None or u32(exe, at) == wanted:
                return u32(exe, at + 4)
        sys.exit("the exe has no version information")

    root = offset(resources_rva)
    names = root + (first_entry(root, RT_VERSION) & 0x7FFFFFFF)
    languages = root + (first_entry(names) & 0x7FFFFFFF)
    data_entry = root + first_entry(languages)
    return data_entry, offset(u32(exe, data_entry))


def parse(block, at):
    """One node of a version block: (key, type, value bytes, children)."""
    length, value_length, kind = struct.unpack_from("<3H", block, at)
    end = at + length
    key_end = at + 6
    while u16(block, key_end):
        key_end += 2
    key = block[at + 6 : key_end].decode("utf-16-le")
    value_at = align4(key_end + 2)
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = block[value_at : value_at + value_bytes]
    children = []
    child = align4(value_at + value_bytes)
    while child < end:
        node = parse(block, child)
        children.append(node)
        child = align4(child + u16(block, child))
    return key, kind, value, children


def serialize(node):
    key, kind, value, children = node
    body = key.encode("utf-16-le") + b"\0\0"
    body += b"\0" * (align4(6 + len(body)) - 6 - len(body)) + value
    for child in children:
        body += b"\0" * (align4(6 + len(body)) - 6 - len(body)) + serialize(child)
    value_length = len(value) // 2 if kind == 1 else len(value)
    return struct.pack("<3H", 6 + len(body), value_length, kind) + body


def set_strings(node, strings):
    key, kind, value, children = node
    if kind == 1 and key in strings:
        value = (strings.pop(key) + "\0").encode("utf-16-le")
    return key, kind, value, [set_strings(child, strings) for child in children]


def main():
    path = sys.argv[1]
    strings = dict(argument.split("=", 1) for argument in sys.argv[2:])
    with open(path, "rb") as file:
        exe = bytearray(file.read())
    data_entry, block_at = version_resource(exe)
    old_size = u32(exe, data_entry + 4)
    new = serialize(set_strings(parse(bytes(exe[block_at : block_at + old_size]), 0), strings))
    if strings:
        sys.exit("no such strings in the version information: " + ", ".join(strings))
    if len(new) > old_size:
        sys.exit(f"the new version information needs {len(new)} bytes, the old one has {old_size}")
    exe[block_at : block_at + old_size] = new + b"\0" * (old_size - len(new))
    struct.pack_into("<I", exe, data_entry + 4, len(new))
    struct.pack_into("<I", exe, len(exe) - 4, zlib.crc32(bytes(exe[NSIS_CRC_START:-4])))
    with open(path, "wb") as file:
        file.write(exe)


main()
