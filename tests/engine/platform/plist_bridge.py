#!/usr/bin/env python3
"""Python's plistlib on the other side of the property-list tests.

Values travel as tagged JSON so that types and key order survive exactly:
{"dict": [[key, value], ...]}, {"array": [...]}, {"int": n}, {"real": "<float.hex>"},
{"bool": b}, {"string": s}, {"date": "YYYY-MM-DDTHH:MM:SSZ"}.

  plist_bridge.py describe FILE            prints the tagged JSON of the property list in FILE
  plist_bridge.py make JSON XML BINARY     writes the tagged JSON value as an XML and a binary plist
"""
import datetime
import json
import plistlib
import sys


def describe(value):
    # bool before int: a Python bool is an int.
    if isinstance(value, bool):
        return {"bool": value}
    if isinstance(value, int):
        return {"int": value}
    if isinstance(value, float):
        return {"real": value.hex()}
    if isinstance(value, str):
        return {"string": value}
    if isinstance(value, datetime.datetime):
        return {"date": value.strftime("%Y-%m-%dT%H:%M:%SZ")}
    if isinstance(value, list):
        return {"array": [describe(v) for v in value]}
    if isinstance(value, dict):
        return {"dict": [[k, describe(v)] for k, v in value.items()]}
    raise TypeError("no tagged form for %r" % type(value))


def build(tagged):
    (kind, payload), = tagged.items()
    if kind == "dict":
        return {k: build(v) for k, v in payload}
    if kind == "array":
        return [build(v) for v in payload]
    if kind == "real":
        return float.fromhex(payload)
    if kind == "date":
        return datetime.datetime.strptime(payload, "%Y-%m-%dT%H:%M:%SZ")
    return payload


def main(argv):
    if len(argv) == 3 and argv[1] == "describe":
        with open(argv[2], "rb") as f:
            print(json.dumps(describe(plistlib.load(f))))
        return 0
    if len(argv) == 5 and argv[1] == "make":
        with open(argv[2], encoding="utf-8") as f:
            value = build(json.load(f))
        with open(argv[3], "wb") as f:
            plistlib.dump(value, f, fmt=plistlib.FMT_XML, sort_keys=False)
        with open(argv[4], "wb") as f:
            plistlib.dump(value, f, fmt=plistlib.FMT_BINARY, sort_keys=False)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
