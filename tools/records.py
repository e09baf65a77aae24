#!/usr/bin/env python3
"""Builds and reads Demon Sky's record files (.qzm).

A record file is a fixed number of fixed-size records laid end to end: little-endian
32-bit signed integers and NUL-ended UTF-8 text in fixed byte arrays, no header. The
readable sources live in assets-src/records/<Type>.json, one file per record type.

    records.py build [--src DIR] [--out DIR] [--check]
        JSON -> <out>/<FileName>.qzm for every type (default assets-src/records ->
        res/data). The same text always gives the same bytes. --check builds in memory
        and fails when a committed file differs from its source.
    records.py dump FILE.qzm [--type TYPE] [-o OUT.json]
        .qzm (a seed or a player's saved copy) -> JSON in the source format. The type is
        found from the file size unless --type names it.

JSON conventions: every field is a key, in file order. Texts are strings; a text that is
not plain NUL-padded UTF-8 (a damaged save) dumps as {"hex": "..."} and builds back
byte for byte. Ranges the game does not read ("Unused<offset>") are hex strings; trailing
zero bytes may be left out, so "" is all zeros.
"""

import argparse
import json
import os
import struct
import sys

INT, TEXT, RAW = "int", "text", "raw"

# (type, file name, record count, fields as (name, kind, size)). Mirrors Classes/*Model.h.
LAYOUTS = {
    "DiamondModel": ("12DiamondModel", 3, [("Unused0", RAW, 172)]),
    "EnemyModel": ("10EnemyModel", 11, [
        ("BossID", INT, 4), ("Name", TEXT, 32), ("HeadPath", TEXT, 32),
        ("BulletPath", TEXT, 32), ("LowAttackRote", INT, 4), ("MiddleAttackRote", INT, 4),
        ("HighAttackRote", INT, 4), ("GugePath", TEXT, 64), ("AnimateName", TEXT, 32),
        ("ActionWait", TEXT, 32), ("ActionSurprise", TEXT, 32),
        ("ActionBeingAttack", TEXT, 32), ("Time", INT, 4), ("Hp", INT, 4),
        ("HpRote", INT, 4), ("AddDiamond", INT, 4), ("AddGold", INT, 4),
        ("ScoreStar", INT, 4), ("CurrScore", INT, 4), ("IsUnLock", INT, 4),
        ("Desc", TEXT, 128)]),
    "GoldModel": ("9GoldModel", 3, [
        ("Unused0", RAW, 4), ("HeadPath", TEXT, 64), ("Gold", INT, 4), ("Price", INT, 4),
        ("ButtonPath", TEXT, 64)]),
    "PlayerModel": ("11PlayerModel", 1, [
        ("Unused0", RAW, 136), ("Diamond", INT, 4), ("Gold", INT, 4),
        ("Unused144", RAW, 12), ("CurrRoleID", INT, 4)]),
    # Bytes 4-19 of a hero are not read by the game; the seed keeps the hero's name there
    # so dumps and the name pictures have it.
    "RoleModel": ("9RoleModel", 15, [
        ("RoleID", INT, 4), ("Name", TEXT, 16), ("HeadPath", TEXT, 64),
        ("LabelPath", TEXT, 100), ("GugePath", TEXT, 32), ("AnimateName", TEXT, 32),
        ("ActionFly", TEXT, 32), ("ActionMake", TEXT, 32), ("ActionKill", TEXT, 32),
        ("Hp", INT, 4), ("MackOverTime", INT, 4), ("Attack", INT, 4),
        ("AttackKill", INT, 4), ("Desc", TEXT, 128), ("Price", INT, 4), ("IsBuy", INT, 4),
        ("IsKillLoop", INT, 4)]),
    "ToolsModel": ("10ToolsModel", 5, [
        ("Unused0", RAW, 4), ("Name", TEXT, 16), ("HeadPath", TEXT, 64), ("Price", INT, 4),
        ("PriceRote", INT, 4), ("Unused92", RAW, 16), ("AddValue", INT, 4),
        ("AddStep", INT, 4), ("Level", INT, 4), ("MaxLevel", INT, 4), ("Desc", TEXT, 64)]),
}


class RecordError(Exception):
    pass


def record_size(type_name):
    return sum(size for _, _, size in LAYOUTS[type_name][2])


def table_size(type_name):
    return record_size(type_name) * LAYOUTS[type_name][1]


def encode_field(where, name, kind, size, value):
    if kind == INT:
        if not isinstance(value, int) or isinstance(value, bool):
            raise RecordError(f"{where}: {name} must be an integer, not {value!r}")
        if not -2**31 <= value < 2**31:
            raise RecordError(f"{where}: {name} = {value} does not fit a 32-bit integer")
        return struct.pack("<i", value)
    if kind == RAW or (kind == TEXT and isinstance(value, dict)):
        text = value.get("hex") if isinstance(value, dict) else value
        if not isinstance(text, str):
            raise RecordError(f"{where}: {name} must be a hex string")
        try:
            data = bytes.fromhex(text)
        except ValueError:
            raise RecordError(f"{where}: {name} is not valid hex") from None
        if len(data) > size:
            raise RecordError(f"{where}: {name} holds {len(data)} bytes; the field has {size}")
        return data.ljust(size, b"\0")
    if not isinstance(value, str):
        raise RecordError(f"{where}: {name} must be a text, not {value!r}")
    try:
        data = value.encode("utf-8")
    except UnicodeEncodeError:
        # JSON allows lone surrogates ("\ud800"), which are no UTF-8 at all.
        raise RecordError(f"{where}: {name} is not valid Unicode text: {value!r}") from None
    if b"\0" in data:
        raise RecordError(f"{where}: {name} contains a NUL character")
    if len(data) >= size:
        raise RecordError(
            f"{where}: {name} is {len(data)} bytes as UTF-8 but the field holds at most "
            f"{size - 1} plus its NUL: {value!r}")
    return data.ljust(size, b"\0")


def encode_table(type_name, doc, source="<json>"):
    file_name, count, fields = LAYOUTS[type_name]
    if not isinstance(doc, dict) or not isinstance(doc.get("records"), list):
        raise RecordError(f"{source}: expected an object with a \"records\" list")
    if doc.get("type", type_name) != type_name:
        raise RecordError(f"{source}: type is {doc.get('type')!r}, expected {type_name!r}")
    records = doc["records"]
    if len(records) != count:
        raise RecordError(f"{source}: {len(records)} records; {type_name} has exactly {count}")
    known = {name for name, _, _ in fields}
    out = bytearray()
    for i, rec in enumerate(records):
        where = f"{source} record {i}"
        if not isinstance(rec, dict):
            raise RecordError(f"{where}: expected an object")
        unknown = sorted(set(rec) - known)
        if unknown:
            raise RecordError(f"{where}: unknown field(s) {', '.join(unknown)}")
        for name, kind, size in fields:
            if name not in rec:
                if kind == RAW:
                    out += bytes(size)
                    continue
                raise RecordError(f"{where}: field {name} is missing")
            out += encode_field(where, name, kind, size, rec[name])
    assert len(out) == table_size(type_name)
    return bytes(out)


def decode_text(raw):
    nul = raw.find(b"\0")
    body = raw if nul < 0 else raw[:nul]
    clean = nul >= 0 and not any(raw[nul:])
    try:
        text = body.decode("utf-8")
    except UnicodeDecodeError:
        clean = False
    if clean:
        return text
    return {"hex": raw.hex()}


def decode_table(type_name, data):
    file_name, count, fields = LAYOUTS[type_name]
    size = record_size(type_name)
    records = []
    for i in range(count):
        chunk = data[i * size:(i + 1) * size]
        rec, pos = {}, 0
        for name, kind, fsize in fields:
            raw = chunk[pos:pos + fsize]
            pos += fsize
            if kind == INT:
                rec[name] = struct.unpack("<i", raw)[0]
            elif kind == TEXT:
                rec[name] = decode_text(raw)
            else:
                rec[name] = raw.rstrip(b"\0").hex()
        records.append(rec)
    return {"type": type_name, "file": file_name, "records": records}


def check_design(type_name, table, all_tables):
    """Consistency rules the game relies on; only applied to the seed build."""
    recs = table["records"]
    problems = []
    if type_name == "EnemyModel":
        for i, r in enumerate(recs):
            if r["BossID"] != i + 1:
                problems.append(f"boss {i}: BossID must be {i + 1} (table order)")
        if recs[0]["IsUnLock"] != 1 or any(r["IsUnLock"] != 0 for r in recs[1:]):
            problems.append("only the first boss starts unlocked")
    if type_name == "RoleModel":
        ids = [r["RoleID"] for r in recs]
        if len(set(ids)) != len(ids):
            problems.append("RoleIDs must be distinct")
        if sum(1 for r in recs if r["IsBuy"] == 1) != 1:
            problems.append("exactly one hero is owned at the start")
    if type_name == "PlayerModel" and "RoleModel" in all_tables:
        owned = [r["RoleID"] for r in all_tables["RoleModel"]["records"] if r["IsBuy"] == 1]
        if recs[0]["CurrRoleID"] not in owned:
            problems.append(f"CurrRoleID {recs[0]['CurrRoleID']} is not an owned hero")
    return [f"{type_name}: {p}" for p in problems]


def repo_root():
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cmd_build(args):
    src = args.src or os.path.join(repo_root(), "assets-src", "records")
    out = args.out or os.path.join(repo_root(), "res", "data")
    tables, built = {}, {}
    try:
        for type_name in LAYOUTS:
            path = os.path.join(src, type_name + ".json")
            try:
                with open(path, encoding="utf-8") as f:
                    doc = json.load(f)
            except (OSError, ValueError) as e:
                raise RecordError(f"{path}: {e}") from None
            built[type_name] = encode_table(type_name, doc, path)
            tables[type_name] = decode_table(type_name, built[type_name])
    except RecordError as e:
        print(f"records: {e}", file=sys.stderr)
        return 1
    problems = []
    for type_name, table in tables.items():
        problems += check_design(type_name, table, tables)
    if problems:
        for p in problems:
            print(f"records: {p}", file=sys.stderr)
        return 1
    stale = []
    for type_name, data in built.items():
        target = os.path.join(out, LAYOUTS[type_name][0] + ".qzm")
        if args.check:
            try:
                with open(target, "rb") as f:
                    if f.read() != data:
                        stale.append(target)
            except OSError:
                stale.append(target)
            continue
        os.makedirs(out, exist_ok=True)
        tmp = target + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, target)
        print(f"{target}: {len(data)} bytes")
    if stale:
        for t in stale:
            print(f"records: {t} is out of date; run tools/records.py build", file=sys.stderr)
        return 1
    return 0


def cmd_dump(args):
    try:
        with open(args.file, "rb") as f:
            data = f.read()
    except OSError as e:
        print(f"records: {e}", file=sys.stderr)
        return 1
    type_name = args.type
    if type_name is None:
        matches = [t for t in LAYOUTS if table_size(t) == len(data)]
        if len(matches) != 1:
            sizes = ", ".join(f"{t} {table_size(t)}" for t in LAYOUTS)
            print(f"records: {args.file} is {len(data)} bytes, which is no record file "
                  f"({sizes}); name the type with --type", file=sys.stderr)
            return 1
        type_name = matches[0]
    if len(data) < table_size(type_name):
        print(f"records: {args.file} is {len(data)} bytes; a {type_name} file has "
              f"{table_size(type_name)}", file=sys.stderr)
        return 1
    if len(data) > table_size(type_name):
        print(f"records: {args.file}: {len(data) - table_size(type_name)} extra bytes "
              f"ignored, as the game does", file=sys.stderr)
    text = json.dumps(decode_table(type_name, data), ensure_ascii=False, indent=2) + "\n"
    if args.output:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    b = sub.add_parser("build", help="JSON sources -> .qzm seed files")
    b.add_argument("--src", help="directory of <Type>.json (default assets-src/records)")
    b.add_argument("--out", help="output directory (default res/data)")
    b.add_argument("--check", action="store_true",
                   help="write nothing; fail when a built file differs from its source")
    d = sub.add_parser("dump", help=".qzm -> JSON")
    d.add_argument("file")
    d.add_argument("--type", choices=sorted(LAYOUTS))
    d.add_argument("-o", "--output")
    args = parser.parse_args(argv)
    return cmd_build(args) if args.command == "build" else cmd_dump(args)


if __name__ == "__main__":
    sys.exit(main())
