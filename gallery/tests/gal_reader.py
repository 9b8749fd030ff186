"""Reads a gallery file with olefile (strict) and decodes every record and compressed chunk with zlib,
independently of the library's own reader. Prints one line per item and per stream for the test to check:
  root <name as UTF-8, decoded from Windows-1252> <name bytes in hex>
  item <storage> <number> <name> bb=<size>:<crc> thumb=<size>:<crc>:<raw|z> film=<length>/<frame>:<crc>
  stream <path> <crc32 of the stream's bytes>
Any damage or departure from the layout raises and ends with a non-zero status."""
import struct
import sys
import zlib

import olefile

TAG = struct.pack("<3I", 0x245480E4, 0xA10DF3E7, 1)


class Archive:
    def __init__(self, data):
        self.data, self.pos, self.classes, self.next = data, 0, {}, 1

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("record ends early")
        out = self.data[self.pos:self.pos + n]
        self.pos += n
        return out

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def text(self):
        n = self.take(1)[0]
        if n == 0xFF:
            n = self.u16()
        return self.take(n)

    def count(self):
        n = self.u16()
        return self.u32() if n == 0xFFFF else n

    def tag(self):
        t = self.u16()
        if t == 0xFFFF:
            if self.u16() != 1:
                raise ValueError("schema")
            name = self.take(self.u16()).decode("ascii")
            self.classes[self.next] = name
            self.next += 1
        elif t & 0x8000:
            name = self.classes[t & 0x7FFF]
        else:
            raise ValueError("object reference")
        self.next += 1
        return name

    def chunks(self, size):
        n = self.u32()
        if n != size // 65536 + 1:
            raise ValueError("chunk count")
        out = b""
        for i in range(n):
            length, packed = self.u32(), self.u32()
            data = zlib.decompress(self.take(packed))
            if len(data) != length or length != min(65536, size - i * 65536):
                raise ValueError("chunk length")
            out += data
        return out

    def done(self):
        if self.pos != len(self.data):
            raise ValueError("bytes left after the record")


def folder(ar, items, root):
    name = ar.text()
    if root:
        ar.text(), ar.text()
    _adopt, _trusty, _extra, n_items, n_folders = struct.unpack("<5I", ar.take(20))
    link = ar.text()
    _next, storage = ar.u32(), ar.u32()
    if not root and link:
        return name
    if n_items:
        for _ in range(ar.count()):
            if ar.tag() != "CKItem":
                raise ValueError("item class")
            items.append((storage, ar.u32()))
    if n_folders:
        for _ in range(ar.count()):
            if ar.tag() != "CKFolder":
                raise ValueError("folder class")
            folder(ar, items, False)
    return name


def crc(b):
    return "%08x" % (zlib.crc32(b) & 0xFFFFFFFF)


def main(path):
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    tree = Archive(ole.openstream("kTreasureTree").read())
    items = []
    name = folder(tree, items, True)
    tree.done()
    print("root", name.decode("cp1252"), name.hex())
    for storage, number in items:
        body = Archive(ole.openstream("CKFolder %d/CKItem %d" % (storage, number)).read())
        body.u32(), body.u32()
        item_name = body.text().decode("cp1252")
        body.text(), body.text(), body.text()
        attrib, bb_size = body.u32(), body.u32()
        if body.take(12) != TAG:
            raise ValueError("black box tag")
        bb = body.chunks(bb_size) if bb_size else b""
        cache = body.u32()
        thumb, kind = b"", "raw"
        if cache:
            packed = body.u32()
            thumb = body.take(cache) if packed == 0 else zlib.decompress(body.take(packed))
            kind = "raw" if packed == 0 else "z"
            if len(thumb) != cache:
                raise ValueError("thumbnail length")
        body.done()
        film, frame = b"", 0
        if attrib & 1:
            fa = Archive(ole.openstream("CKFolder %d/CKItemFilm %d" % (storage, number)).read())
            length, frame = fa.u32(), fa.u32()
            film = fa.chunks(length)
            fa.done()
        print("item %d %d %s bb=%d:%s thumb=%d:%s:%s film=%d/%d:%s" % (
            storage, number, item_name, len(bb), crc(bb), len(thumb), crc(thumb), kind, len(film), frame, crc(film)))
    for entry in ole.listdir(streams=True, storages=False):
        p = "/".join(entry)
        print("stream", p, crc(ole.openstream(p).read()))


if __name__ == "__main__":
    main(sys.argv[1])
